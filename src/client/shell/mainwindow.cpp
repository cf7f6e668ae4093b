#include "mainwindow.h"

#include "messagebox.h"
#include "serverlink.h"
#include "welcome.h"

#include <QLabel>
#include <QStatusBar>

namespace vs::client {

TForm1* Form1 = nullptr;

void setStatusHint(const QString& text) {
    if (Form1) Form1->statusPane(2)->setText(text);
}

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    Form1 = this;
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf8(kMainCaption));
    resize(1024, 700);
    for (auto*& pane : panes_) {
        pane = new QLabel(this);
        statusBar()->addWidget(pane, 1);
    }

    TF_Welcome splash;
    ui::Modal::exec(splash);

    panes_[0]->setText(QStringLiteral("服务器：%1:%2").arg(Con1.params.host, Con1.params.port));
}

} // namespace vs::client
