#pragma once
// The member photo: a JPEG picture chosen from a file or taken with a camera (TF_Picture
// "照片采集"). The camera's frame goes through "Capture.bmp" in the workstation folder.

#include <QByteArray>
#include <QDialog>
#include <QString>

class QCamera;
class QImageCapture;
class QMediaCaptureSession;
class QPushButton;
class QWidget;

namespace vs::client {

// The file a captured frame is saved to and read back from.
QString captureFilePath();

// The picture of a file as JPEG: a JPEG file unchanged, any other picture converted.
// Empty when the file does not load as a picture.
QByteArray jpegFromFile(const QString& path);
// The filter of "选择照片".
QString photoFileFilter();

// "选择照片": the JPEG of the chosen file; false when cancelled or not a picture.
bool choosePhotoFile(QWidget* parent, QByteArray& jpeg);
// "采集照片": TF_Picture; on OK the captured frame as JPEG.
bool capturePhoto(QWidget* parent, QByteArray& jpeg);

// TF_Picture "照片采集": preview of camera 0 where one exists (else the preview stays empty),
// "拍照" saves the frame as Capture.bmp and closes with OK; "退出" or Esc closes.
class TF_Picture : public QDialog {
    Q_OBJECT
public:
    explicit TF_Picture(QWidget* parent = nullptr);
    ~TF_Picture() override;

    bool hasCamera() const { return camera_ != nullptr; }

    QWidget* Panel1;      // 视频预览
    QPushButton* Button1; // 拍照
    QPushButton* Button2; // 退出

private:
    void startCamera();
    void takePicture();
    void saveFrame(const QImage& frame);

    QMediaCaptureSession* session_ = nullptr;
    QCamera* camera_ = nullptr;
    QImageCapture* capture_ = nullptr;
};

} // namespace vs::client
