#include "devices/escpos.h"

namespace vs::devices {

TPrint_Record Get_Print_Record(const ReceiptSettings& settings) {
    TPrint_Record r;
    r.bt1 = settings.C1_name;
    r.bt2 = settings.C2_name;
    r.P_Name = settings.printer_name;
    r.jz1 = settings.F1_name;
    r.jz2 = settings.F2_name;
    r.XP_KH = settings.blankline.trimmed().toInt();
    r.fs = settings.p_sl.trimmed().toInt();
    r.XP_Image1 = !settings.AdvEdit11.isEmpty();
    r.XP_Image2 = !settings.AdvEdit12.isEmpty();
    r.Image_Str1 = settings.AdvEdit11;
    r.Image_Str2 = settings.AdvEdit12;
    r.qx = settings.qx;
    return r;
}

namespace escpos {

// Placeholders until the layouts are written.
QByteArray toPrinterText(const QString&) {
    return {};
}
QByteArray LeftStrEx(const QString&, int n) {
    return QByteArray(n, ' ');
}
QByteArray drawerKick() {
    return QByteArray("\x1B\x70\x00\x3C\x3F", 5);
}
QByteArray pictureBlock(const QString&, int) {
    return {};
}
QByteArray consumeReceipt(const TPrintXP_Member_Consume&, const std::vector<ConsumeGoodsLine>&,
                          const ConsumeReceiptItems&, const TPrint_Record&, const ReceiptContext&) {
    return {};
}
QByteArray moneyReceipt(const TPrintXP_Member_Money&, const TPrint_Record&, const ReceiptContext&) {
    return {};
}
QByteArray degreeReceipt(const TPrintXP_Member_Degree&, const TPrint_Record&, const ReceiptContext&) {
    return {};
}
QByteArray exchangeReceipt(const ExchangeMember&, const std::vector<TPrintXP_Dhsp_Line>&,
                           const TPrint_Record&, const ReceiptContext&) {
    return {};
}

} // namespace escpos
} // namespace vs::devices
