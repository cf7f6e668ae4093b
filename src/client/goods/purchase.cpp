/*
 * Purchase screen: TStockEntry set to the Purchase kind, which openPurchase shows modally and
 * which blocks until the screen closes.
 */
#include "goods/purchase.h"

#include "goods/purchaselogic.h"
#include "shell/messagebox.h"

namespace vs::client {

using purchase::Kind;

TFjh::TFjh(QWidget* parent) : TStockEntry(Kind::Purchase, parent) {}

void openPurchase(QWidget* parent) {
    TFjh screen(parent);
    ui::Modal::exec(screen);
}

} // namespace vs::client
