/*
 * Reads and writes the counter's receipt settings, mapping each field to a key of the [printer]
 * section and the qx flag to [F_xp]. The consumption receipt's item switches share one table of
 * keys and member pointers, so loading and saving walk the same list. A new switch therefore needs
 * only one entry in that table. A key missing from the file takes the default given at its read.
 */
#include "shell/receiptsettings.h"

#include <utility>
#include <vector>

namespace vs::client {

namespace {

const QString kPrinter = QStringLiteral("printer");

// The item switches of the consumption receipt by their key.
std::vector<std::pair<const char*, bool devices::ConsumeReceiptItems::*>> itemKeys() {
    using I = devices::ConsumeReceiptItems;
    // Each pair names an ini key and the bool member it fills. Load and save both iterate this
    // list, so a switch left out here is neither read nor written. Keys must be unique, and the
    // order does not matter.
    return {{"bt1", &I::bt1},     {"bt2", &I::bt2},       {"lsdh", &I::lsdh},     {"hykh", &I::hykh},
            {"hyxm", &I::hyxm},   {"dqjf", &I::dqjf},     {"knye", &I::knye},     {"G_id", &I::G_id},
            {"Price", &I::Price}, {"Rebate", &I::Rebate}, {"Amount", &I::Amount}, {"sum", &I::sum},
            {"xfbz", &I::xfbz},   {"xfhj", &I::xfhj},     {"bcjf", &I::bcjf},     {"yfje", &I::yfje},
            {"sfje", &I::sfje},   {"czy", &I::czy},       {"cdsj", &I::cdsj},     {"jz1", &I::jz1},
            {"jz2", &I::jz2},     {"G_Name", &I::G_Name}, {"fkfs", &I::fkfs}};
}

} // namespace

devices::ReceiptSettings loadReceiptSettings(const IniFile& ini) {
    devices::ReceiptSettings s;
    // Missing keys give off receipts, printer kind 0, an empty printer name and width 0.
    s.qydyj_YN = ini.readBool(kPrinter, QStringLiteral("qydyj_YN"), false);
    s.dyfs = ini.readInteger(kPrinter, QStringLiteral("dyfs"), 0);
    s.printer_name = ini.readString(kPrinter, QStringLiteral("printer_name"));
    s.kd = ini.readInteger(kPrinter, QStringLiteral("kd"), 0);
    // The copy count and blank lines are kept as text: "1" copy and "8" blank lines when the key
    // is absent.
    s.p_sl = ini.readString(kPrinter, QStringLiteral("p_sl"), QStringLiteral("1"));
    s.blankline = ini.readString(kPrinter, QStringLiteral("blankline"), QStringLiteral("8"));
    s.C1_name = ini.readString(kPrinter, QStringLiteral("C1_name"));
    s.C2_name = ini.readString(kPrinter, QStringLiteral("C2_name"));
    s.F1_name = ini.readString(kPrinter, QStringLiteral("F1_name"));
    s.F2_name = ini.readString(kPrinter, QStringLiteral("F2_name"));
    s.CheckBox25 = ini.readBool(kPrinter, QStringLiteral("CheckBox25"), false);
    s.CheckBox26 = ini.readBool(kPrinter, QStringLiteral("CheckBox26"), false);
    s.AdvEdit11 = ini.readString(kPrinter, QStringLiteral("AdvEdit11"));
    s.AdvEdit12 = ini.readString(kPrinter, QStringLiteral("AdvEdit12"));
    // A switch absent from the file reads as true, so a fresh file shows every item on the
    // consumption receipt.
    for (const auto& [key, item] : itemKeys())
        s.items.*item = ini.readBool(kPrinter, QString::fromLatin1(key), true);
    // Read from the [F_xp] section with default true; saveReceiptSettings never writes it back.
    s.qx = ini.readBool(QStringLiteral("F_xp"), QStringLiteral("qx"), true);
    return s;
}

void saveReceiptSettings(IniFile& ini, const devices::ReceiptSettings& s) {
    ini.writeBool(kPrinter, QStringLiteral("qydyj_YN"), s.qydyj_YN);
    ini.writeInteger(kPrinter, QStringLiteral("dyfs"), s.dyfs);
    ini.writeString(kPrinter, QStringLiteral("printer_name"), s.printer_name);
    ini.writeInteger(kPrinter, QStringLiteral("kd"), s.kd);
    ini.writeString(kPrinter, QStringLiteral("p_sl"), s.p_sl);
    ini.writeString(kPrinter, QStringLiteral("blankline"), s.blankline);
    ini.writeString(kPrinter, QStringLiteral("C1_name"), s.C1_name);
    ini.writeString(kPrinter, QStringLiteral("C2_name"), s.C2_name);
    ini.writeString(kPrinter, QStringLiteral("F1_name"), s.F1_name);
    ini.writeString(kPrinter, QStringLiteral("F2_name"), s.F2_name);
    ini.writeBool(kPrinter, QStringLiteral("CheckBox25"), s.CheckBox25);
    ini.writeBool(kPrinter, QStringLiteral("CheckBox26"), s.CheckBox26);
    // A picture whose box is off is written empty, so the frame prints none.
    ini.writeString(kPrinter, QStringLiteral("AdvEdit11"), s.CheckBox25 ? s.AdvEdit11 : QString());
    ini.writeString(kPrinter, QStringLiteral("AdvEdit12"), s.CheckBox26 ? s.AdvEdit12 : QString());
    // Every switch is written explicitly, so after one save the load default of true no longer
    // applies to any of them.
    for (const auto& [key, item] : itemKeys())
        ini.writeBool(kPrinter, QString::fromLatin1(key), s.items.*item);
}

} // namespace vs::client
