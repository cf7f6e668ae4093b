/*
 * The return-to-supplier screen is the shared stock entry screen in the return kind, run as a
 * modal dialog.
 */
#include "goods/supplierreturn.h"

#include "goods/purchaselogic.h"
#include "shell/messagebox.h"

namespace vs::client {

using purchase::Kind;

TFth::TFth(QWidget* parent) : TStockEntry(Kind::Return, parent) {}

void openReturnToSupplier(QWidget* parent) {
    TFth screen(parent);
    ui::Modal::exec(screen);
}

} // namespace vs::client
