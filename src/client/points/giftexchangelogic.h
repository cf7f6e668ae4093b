#pragma once
// Gift exchange without windows: the exchangeable goods and their search, the gift lines sent to
// the server, the points check, the receipt lines and the exchange notice.

#include "common/dataset.h"
#include "shell/receipts.h"
#include "sms/notices.h"

#include <QString>
#include <vector>

namespace vs::client::giftexchange {

// The exchangeable goods in use; a typed text (trimmed, matched literally) narrows them by
// number, name or short code.
QString exchangeGoodsQuery(const QString& text = QString());

// One goods row of that query, as the quantity dialog needs it.
struct GiftGoods {
    QString id;
    QString name;
    int pointsPerUnit = 0; // E_Integral
    double costPrice = 0;  // Cost_Price
};
GiftGoods goodsFromRow(DataSet& goods);

// The gift lines packet (CDS_tDhsp): G_id, G_Name, Exchange_Amount, Exchange_Integral,
// Exchange_Bz, Cost_Price.
DataSet emptyGiftLines();

// "请输入兑换数量！"
extern const QString kNoQuantity;
// A quantity whose whole-number part is 0 is refused (0.5 is, 1.5 is not).
bool quantityAccepted(double quantity);
// The points of a line: quantity × points per unit, kept as a whole number (halves to even).
int linePoints(double quantity, int pointsPerUnit);

// Appends one line to the packet.
void appendGiftLine(DataSet& lines, const GiftGoods& goods, double quantity, const QString& note);

// The points of all lines.
int pointsOfLines(const DataSet& lines);

// "兑换商品所需积分大于余额积分，不能兑换！" when the lines need more than the member holds.
extern const QString kNotEnoughPoints;
QString pointsRefusal(int needed, int memberPoints);

// "是否要删除该兑换商品?"
extern const QString kAskRemoveLine;

// The receipt lines of the packet.
std::vector<TPrintXP_Dhsp_Line> receiptLines(const DataSet& lines);

// The member as the server holds him after the exchange.
QString memberAfterQuery(const QString& card);
// The exchange notice from that row (phone as read, even when empty).
Thyxx_SMS exchangeNotice(DataSet& after, int exchangedPoints, const QString& templateText);

} // namespace vs::client::giftexchange
