/*
 * Binds goods page buttons 2, 3 and 4 to the purchase, return-to-supplier and stock movement
 * screens.
 */
#include "stockscreens.h"

#include "goods/purchase.h"
#include "goods/stockmovements.h"
#include "goods/supplierreturn.h"
#include "shell/panels.h"

namespace vs::client {

void registerStockScreens() {
    setPanelAction(PanelId::Goods, 2, openPurchase);
    setPanelAction(PanelId::Goods, 3, openReturnToSupplier);
    setPanelAction(PanelId::Goods, 4, openStockMovements);
}

} // namespace vs::client
