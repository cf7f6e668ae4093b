#pragma once
// The purchase screen TFjh "商品进货": enabled stock goods picked, lines of price and quantity
// collected, the whole list sent to the server in one call.

#include "goods/stockentry.h"

namespace vs::client {

class TFjh : public TStockEntry {
    Q_OBJECT
public:
    explicit TFjh(QWidget* parent = nullptr);
};

void openPurchase(QWidget* parent);

} // namespace vs::client
