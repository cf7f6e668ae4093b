#pragma once
// The return-to-supplier screen TFth "商品退货", the purchase screen's counterpart.

#include "goods/stockentry.h"

namespace vs::client {

class TFth : public TStockEntry {
    Q_OBJECT
public:
    explicit TFth(QWidget* parent = nullptr);
};

void openReturnToSupplier(QWidget* parent);

} // namespace vs::client
