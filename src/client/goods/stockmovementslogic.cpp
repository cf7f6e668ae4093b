/*
 * Builds the stock movement query text from the screen's filter, with both dates passed as date
 * text.
 */
#include "goods/stockmovementslogic.h"

#include "common/datetext.h"
#include "common/reports/stockmovements.h"
#include "goods/purchaselogic.h"

namespace vs::client::movements {

QString movementsQuery(const MovementFilter& f) {
    // The all-sorts choice becomes an empty sort, which stands for every sort.
    const QString sort = f.sort == purchase::kAllSorts ? QString() : f.sort;
    return stockMovementsSql({dateText(f.from), dateText(f.to), f.text, sort, f.states});
}

} // namespace vs::client::movements
