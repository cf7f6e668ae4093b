#pragma once
// TF_Welcome: the start-up splash. Its first timer tick starts the local server, links to it,
// loads the shop's parameters and signs in to the SMS service, then closes.

#include <QDialog>
#include <functional>

class QLabel;
class QTimer;

namespace vs::client {

class TF_Welcome : public QDialog {
    Q_OBJECT
public:
    // signIn: the SMS sign-in of the third step (the SMS subsystem lies above the shell).
    explicit TF_Welcome(std::function<void()> smsSignIn = {}, QWidget* parent = nullptr);
    QLabel* Label1;
    QTimer* Timer1;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void startUp();
    void step(const QString& caption);
    std::function<void()> smsSignIn_;
};

// The splash's picture: drawn here, no artwork files.
QImage welcomePicture(const QSize& size);

} // namespace vs::client
