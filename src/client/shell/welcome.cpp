/*
 * Draws the splash picture in code and runs the splash dialog's start-up sequence. The dialog's
 * timer is started when the dialog is shown. Its first tick stops the timer and runs three steps
 * in order: the server link, the loading of parameters, and the SMS sign-in callback. The caption
 * is updated before each step, and the dialog is then accepted. All steps run on the application's
 * thread, so the caption is repainted and events are processed by hand between the blocking calls.
 */
#include "welcome.h"

#include "serverlink.h"
#include "setdatadialog.h"
#include "systemparams.h"

#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QThread>
#include <QTimer>

namespace vs::client {

// Paints into a fresh RGB32 image of the requested size: a diagonal gradient, translucent rings
// centred near the top right, a rounded card, and the title text. The card and texts sit at fixed
// pixel positions. Only the gradient, the ring centre and the title widths follow size, so a
// 714x511 dialog gives a title width of 354.
QImage welcomePicture(const QSize& size) {
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, size.width(), size.height());
    bg.setColorAt(0, QColor(0x1d, 0x4e, 0x89));
    bg.setColorAt(1, QColor(0x0b, 0x2a, 0x4a));
    p.fillRect(img.rect(), bg);
    // A few soft rings as the shop's card motif.
    p.setPen(Qt::NoPen);
    // Radii shrink from 320 to 100 (320 - 4*55) while alpha rises from 12 to 28. The smaller rings
    // are drawn over the larger ones, so the centre gets brighter.
    for (int i = 0; i < 5; ++i) {
        p.setBrush(QColor(255, 255, 255, 12 + i * 4));
        const int r = 320 - i * 55;
        p.drawEllipse(QPoint(size.width() - 120, 110), r, r);
    }
    // A member card.
    QPainterPath card;
    card.addRoundedRect(QRectF(70, 120, 230, 145), 14, 14);
    QLinearGradient gold(70, 120, 300, 265);
    gold.setColorAt(0, QColor(0xf7, 0xd9, 0x7b));
    gold.setColorAt(1, QColor(0xd4, 0x9a, 0x2a));
    p.fillPath(card, gold);
    p.fillRect(QRectF(70, 150, 230, 24), QColor(40, 40, 40, 160));
    p.setPen(QColor(80, 50, 10));
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(18);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(86, 200, 200, 30), QStringLiteral("VIP 会员卡"));
    f.setPixelSize(13);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRectF(86, 232, 200, 24), QStringLiteral("No. 00001"));
    // Title.
    p.setPen(Qt::white);
    f.setPixelSize(38);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(340, 150, size.width() - 360, 60), QStringLiteral("澄嵘会员管理系统"));
    f.setPixelSize(16);
    f.setBold(false);
    p.setFont(f);
    p.setPen(QColor(0xc8, 0xd8, 0xf0));
    p.drawText(QRectF(344, 214, size.width() - 360, 30), QStringLiteral("会员 · 收银 · 积分 · 储值 · 库存"));
    return img;
}

// The label and timer are children of the dialog and are deleted with it. The timer repeats every
// second but stays stopped until showEvent, and startUp stops it on its first tick, so the
// sequence runs once per show.
TF_Welcome::TF_Welcome(std::function<void()> smsSignIn, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog), Label1(new QLabel(this)),
      Timer1(new QTimer(this)), smsSignIn_(std::move(smsSignIn)) {
    setObjectName(QStringLiteral("F_Welcome"));
    setFixedSize(714, 511);
    Label1->setText(QStringLiteral("正在启动....."));
    QFont f(QStringLiteral("微软雅黑"));
    f.setPixelSize(16);
    f.setBold(true);
    Label1->setFont(f);
    Label1->setStyleSheet(QStringLiteral("color: white;"));
    Label1->setGeometry(40, 440, 640, 30);
    Timer1->setInterval(1000);
    Timer1->setSingleShot(false);
    Timer1->stop();
    connect(Timer1, &QTimer::timeout, this, &TF_Welcome::startUp);
}

void TF_Welcome::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Started after the base showEvent, so the first tick comes about a second after showing and
    // the picture has been painted first.
    Timer1->start();
}

void TF_Welcome::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The picture is rebuilt on every paint event, at the dialog's current size.
    p.drawImage(0, 0, welcomePicture(size()));
}

// repaint draws the label at once, and processEvents lets pending events run, because the caller
// blocks the event loop between steps.
void TF_Welcome::step(const QString& caption) {
    Label1->setText(caption);
    Label1->repaint();
    QCoreApplication::processEvents();
}

void TF_Welcome::startUp() {
    // Stopped first: the processEvents calls inside the steps could otherwise deliver another tick
    // and re-enter startUp.
    Timer1->stop();
    step(QStringLiteral("正在连接服务器...."));
    Open_Server();
    QThread::msleep(1500);
    LinkData();
    QCoreApplication::processEvents();

    step(QStringLiteral("正在加载系统参数...."));
    Load_Xtcs();
    QThread::msleep(1000);
    QCoreApplication::processEvents();

    step(QStringLiteral("正在验证用户信息...."));
    // An empty callback, which is the default, skips the sign-in, but the caption and the pause of
    // this step still happen.
    if (smsSignIn_) smsSignIn_();
    QThread::msleep(1000);
    QCoreApplication::processEvents();
    // Accepts whatever the steps did; their results are not checked here.
    accept();
}

} // namespace vs::client
