#pragma once
// The raw receipt layouts: ESC/POS byte streams for a 32-column receipt printer, composed from a
// record, the receipt frame of the settings and the receipt context. Text goes out in GBK.

#include "devices/receiptrecords.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace vs::devices::escpos {

// Text in the printer's code page (GBK).
QByteArray toPrinterText(const QString& text);

// The text's GBK bytes cut or padded to exactly n bytes, never splitting a character: a cut that
// would fall inside a double-byte character is made one byte earlier; a short text is padded with
// spaces (at most 39 added); an empty text gives n spaces.
QByteArray LeftStrEx(const QString& text, int n);

// ESC p: kick the cash drawer (pin 2).
QByteArray drawerKick();

// The picture of the file (.jpg/.jpeg as JPEG, anything else as a bitmap) as bit-image bands,
// scaled down to maxWidthDots when wider. Empty when the file is missing or unreadable.
QByteArray pictureBlock(const QString& path, int maxWidthDots);

// The four receipts, every copy of them, with the drawer kick before the first copy when the
// frame asks for it (never for the count-card receipt).
QByteArray consumeReceipt(const TPrintXP_Member_Consume& record, const std::vector<ConsumeGoodsLine>& lines,
                          const ConsumeReceiptItems& items, const TPrint_Record& frame,
                          const ReceiptContext& context);
QByteArray moneyReceipt(const TPrintXP_Member_Money& record, const TPrint_Record& frame,
                        const ReceiptContext& context);
QByteArray degreeReceipt(const TPrintXP_Member_Degree& record, const TPrint_Record& frame,
                         const ReceiptContext& context);
QByteArray exchangeReceipt(const ExchangeMember& member, const std::vector<TPrintXP_Dhsp_Line>& lines,
                           const TPrint_Record& frame, const ReceiptContext& context);

} // namespace vs::devices::escpos
