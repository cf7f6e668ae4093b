/*
 * Produces a member photo as JPEG bytes, taken either from a chosen file or from a camera frame.
 * capturePhoto runs TF_Picture, whose capture handler writes the frame to Capture.bmp and then
 * accepts. capturePhoto then reads that file back through jpegFromFile, so the file is the
 * hand-off between the dialog and its caller. Both paths return false and leave the caller's bytes
 * untouched when nothing usable was obtained.
 */
#include "memberphoto.h"

#include "shell/filedialog.h"
#include "shell/messagebox.h"
#include "shell/workstation.h"

#include <QBuffer>
#include <QCamera>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageCapture>
#include <QImageReader>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVideoWidget>

namespace vs::client {

namespace {

// Encodes in memory through a QBuffer; a failed encode throws instead of returning empty bytes.
QByteArray toJpeg(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG")) throw std::runtime_error("照片无法转换为JPEG格式");
    return bytes;
}

} // namespace

QString captureFilePath() {
    return QDir(workstationDir()).filePath(QStringLiteral("Capture.bmp"));
}

QByteArray jpegFromFile(const QString& path) {
    QImageReader reader(path);
    // A file that QImageReader identifies as JPEG is passed through byte for byte, with no second
    // lossy encode. Any other readable format is decoded and re-encoded, and a file that cannot be
    // read gives empty bytes.
    if (reader.format() == "jpeg") {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) return file.readAll();
        return {};
    }
    const QImage image = reader.read();
    if (image.isNull()) return {};
    return toJpeg(image);
}

QString photoFileFilter() {
    return QStringLiteral("All (*.gif *.jpg *.jpeg *.bmp *.ico *.emf *.wmf);;JPEG Image File (*.jpg);;"
                          "JPEG Image File (*.jpeg);;Bitmaps (*.bmp)");
}

bool choosePhotoFile(QWidget* parent, QByteArray& jpeg) {
    const QString path = ui::askOpenFileName(parent, QStringLiteral("选择照片"), photoFileFilter());
    if (path.isEmpty()) return false;
    QByteArray picture = jpegFromFile(path);
    if (picture.isEmpty()) return false;
    // The caller's bytes are replaced only when a picture was obtained.
    jpeg = std::move(picture);
    return true;
}

bool capturePhoto(QWidget* parent, QByteArray& jpeg) {
    TF_Picture dialog(parent);
    // The file is read only after the dialog was accepted, and saveFrame accepts only once the BMP
    // was written.
    if (ui::Modal::exec(dialog) != QDialog::Accepted) return false;
    QByteArray picture = jpegFromFile(captureFilePath());
    if (picture.isEmpty()) return false;
    jpeg = std::move(picture);
    return true;
}

TF_Picture::TF_Picture(QWidget* parent)
    : QDialog(parent), Panel1(new QGroupBox(QStringLiteral("视频预览"), this)),
      Label_NoCamera(new QLabel(kNoCameraText, Panel1)),
      Button1(new QPushButton(QStringLiteral("拍照"), this)),
      Button2(new QPushButton(QStringLiteral("退出"), this)) {
    setObjectName(QStringLiteral("F_Picture"));
    setWindowTitle(QStringLiteral("照片采集"));
    Panel1->setMinimumSize(320, 240);
    Label_NoCamera->setObjectName(QStringLiteral("Label_NoCamera"));
    Label_NoCamera->setAlignment(Qt::AlignCenter);
    Label_NoCamera->setWordWrap(true);
    Label_NoCamera->hide();
    (new QVBoxLayout(Panel1))->addWidget(Label_NoCamera);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel1, 1);
    layout->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &TF_Picture::takePicture);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    startCamera();
}

TF_Picture::~TF_Picture() {
    // camera_ stays null when no video input was found, so there is then nothing to stop.
    if (camera_) camera_->stop();
}

void TF_Picture::startCamera() {
    // No camera on this workstation: the preview stays empty and there is nothing to take.
    const auto inputs = QMediaDevices::videoInputs();
    if (inputs.isEmpty()) {
        Button1->setEnabled(false);
        Label_NoCamera->show();
        return;
    }
    // The session, camera and capture are children of the dialog, so they are freed with it; the
    // first listed video input is used.
    session_ = new QMediaCaptureSession(this);
    camera_ = new QCamera(inputs.first(), this);
    capture_ = new QImageCapture(this);
    auto* preview = new QVideoWidget(Panel1);
    Panel1->layout()->addWidget(preview);
    session_->setCamera(camera_);
    session_->setImageCapture(capture_);
    session_->setVideoOutput(preview);
    // Capture is asynchronous: the frame arrives through imageCaptured and is saved there, while
    // errors show as notices and the dialog stays open.
    connect(capture_, &QImageCapture::imageCaptured, this,
            [this](int, const QImage& frame) { saveFrame(frame); });
    connect(capture_, &QImageCapture::errorOccurred, this,
            [this](int, QImageCapture::Error, const QString& text) { ui::MessageBox::notice(this, text); });
    camera_->start();
}

void TF_Picture::takePicture() {
    // Without a camera, or while the capture is not ready, the click does nothing.
    if (capture_ && capture_->isReadyForCapture()) capture_->capture();
}

void TF_Picture::saveFrame(const QImage& frame) {
    // When the save fails, the dialog stays open for another attempt.
    if (!frame.save(captureFilePath(), "BMP")) {
        ui::MessageBox::notice(this, QStringLiteral("照片保存失败：") + captureFilePath());
        return;
    }
    accept();
}

} // namespace vs::client
