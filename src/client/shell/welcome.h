#pragma once
// TF_Welcome: the start-up splash. Its first timer tick starts the local server, links to it,
// loads the shop's parameters and signs in to the SMS service, then closes.

#include <QDialog>

class QLabel;
class QTimer;

namespace vs::client {

class TF_Welcome : public QDialog {
    Q_OBJECT
public:
    explicit TF_Welcome(QWidget* parent = nullptr);
    QLabel* Label1;
    QTimer* Timer1;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void startUp();
    void step(const QString& caption);
};

// The splash's picture: drawn here, no artwork files.
QImage welcomePicture(const QSize& size);

} // namespace vs::client
