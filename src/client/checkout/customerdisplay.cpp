#include "customerdisplay.h"

#include "shell/workstation.h"

namespace vs::client {

namespace {

const char kClear = '\x0C';

QList<CustomerDisplayCall>& calls() {
    static QList<CustomerDisplayCall> list;
    return list;
}

bool record(const QString& routine, const QByteArray& bytes, int port = 0, int baud = 0) {
    calls().append({routine, bytes, port, baud});
    return true;
}

} // namespace

int customerDisplayPort() {
    return sysSetupIni2().readInteger(QStringLiteral("F_Set_KX"), QStringLiteral("COM_KX"), 0);
}

QString displayValueText(Currency value) {
    QString text = value.toWireString();
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
    return text;
}

bool COM_Open(int port, int baud) {
    return record(QStringLiteral("COM_Open"), QByteArray(1, kClear), port, baud);
}

bool COM_Data(int kind, Currency value) {
    QByteArray bytes("\x1B\x73");
    bytes += QByteArray::number(kind);
    bytes += "\x1B\x51\x41";
    bytes += displayValueText(value).toLatin1();
    bytes += '\x0D';
    return record(QStringLiteral("COM_Data"), bytes);
}

bool COM_Clear() {
    return record(QStringLiteral("COM_Clear"), QByteArray(1, kClear));
}

bool COM_Close() {
    return record(QStringLiteral("COM_Close"), QByteArray(1, kClear));
}

QList<CustomerDisplayCall> takeCustomerDisplayCalls() {
    return std::exchange(calls(), {});
}

} // namespace vs::client
