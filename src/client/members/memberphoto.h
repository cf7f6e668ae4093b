#pragma once
// The member photo: a JPEG picture chosen from a file or taken with a camera (TF_Picture
// "照片采集"). The camera's frame goes through "Capture.bmp" in the workstation folder.

#include <QByteArray>
#include <QDialog>
#include <QString>

class QCamera;
class QImageCapture;
class QMediaCaptureSession;
class QLabel;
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

// What the preview says on a workstation without a camera.
inline const QString kNoCameraText = QStringLiteral(
    "没有找到摄像头，无法拍照。\n请连接摄像头后重新打开本窗口，或在会员资料中用“选择照片”载入照片文件。");

// TF_Picture "照片采集": preview of camera 0 where one exists (else it says no camera was found),
// "拍照" saves the frame as Capture.bmp and closes with OK; "退出" or Esc closes.
class TF_Picture : public QDialog {
    Q_OBJECT
public:
    explicit TF_Picture(QWidget* parent = nullptr);
    ~TF_Picture() override;

    bool hasCamera() const { return camera_ != nullptr; }

    QWidget* Panel1;        // 视频预览
    QLabel* Label_NoCamera; // shown in the preview when the workstation has no camera
    QPushButton* Button1;   // 拍照
    QPushButton* Button2;   // 退出

private:
    void startCamera();
    void takePicture();
    void saveFrame(const QImage& frame);

    QMediaCaptureSession* session_ = nullptr;
    QCamera* camera_ = nullptr;
    QImageCapture* capture_ = nullptr;
};

} // namespace vs::client
