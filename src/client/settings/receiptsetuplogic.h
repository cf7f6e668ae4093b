#pragma once
// The receipt settings screen without windows: the items of the consumption receipt and their
// captions, the printer list as the operator sees it, the printer name that is saved, the ranges
// of copies and blank lines, and what stops a save.

#include "devices/receiptrecords.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace vs::client::receiptsetup {

inline constexpr int kPosPrinter = 1; // dyfs of the raw path; any other value prints templates
inline constexpr int kPosHeight = 600;
inline constexpr int kOrdinaryHeight = 200;
int windowHeight(int dyfs);

// Copies per receipt and line feeds before the cut, as whole numbers in these ranges.
inline constexpr int kMinCopies = 1;
inline constexpr int kMaxCopies = 9;
inline constexpr int kMinBlankLines = 0;
inline constexpr int kMaxBlankLines = 50;
inline constexpr int kDefaultCopies = 1;
inline constexpr int kDefaultBlankLines = 8;
// The stored text shown as a number: a text that is no number gives the default, a number out of
// range its nearest end, so a hand-edited file never opens the screen with a value it refuses.
int copiesShown(const QString& stored);
int blankLinesShown(const QString& stored);

// One switch of "消费小票内容设计": its caption and the item it turns on or off.
struct ItemSwitch {
    const char* caption;
    bool devices::ConsumeReceiptItems::*item;
};
inline constexpr int kItemCount = 23;
const std::array<ItemSwitch, kItemCount>& itemSwitches();

// One entry of the printer list. A saved printer the spooler does not list now stays in the
// list, marked, so that opening and saving the screen never loses it.
struct PrinterEntry {
    QString name;    // the queue as the spooler names it
    QString caption; // what the list shows
    bool listed = true;
    friend bool operator==(const PrinterEntry&, const PrinterEntry&) = default;
};
QList<PrinterEntry> printerEntries(const QStringList& queues, const QString& saved);
inline constexpr const char* kNotFoundMark = "（未找到）";

// The name saved for a list entry: a name "<printer> on <port>" keeps the part after " on ".
QString printerNameToSave(const QString& entry);

// What stops a save (or a test print), with the field that gets the focus.
enum class Field { LogoPath, QrPath, Copies, BlankLines, Printer };
struct Problem {
    Field field;
    QString text;
};
std::optional<Problem> settingsProblem(const devices::ReceiptSettings& s);

inline constexpr const char* kNoLogo = "请选择要打印的图片！";
inline constexpr const char* kNoQrCode = "请选择要打印的二维码图片！";
inline constexpr const char* kNoPrinter = "请选择POS打印机！";
inline constexpr const char* kSaved = "保存成功！";
inline constexpr const char* kSaveFailed = "保存失败！";
inline constexpr const char* kPictureNote = "图片像素不能超过500*500。二维码图片可由第三方软件生成。";
// Both kinds first; names are matched with their case on this system, so both cases are listed.
inline constexpr const char* kPictureFilter =
    "图片文件 (*.bmp *.jpg *.BMP *.JPG);;Bitmaps (*.bmp *.BMP);;JPEG Image File (*.jpg *.JPG)";

} // namespace vs::client::receiptsetup
