#pragma once
// The stock screens on the goods page: purchase, return to supplier, stock movements.

namespace vs::client {

// Sets the goods page buttons 2 (商品进货), 3 (商品退货) and 4 (商品变动查询); the page checks
// the rights before it opens them.
void registerStockScreens();

} // namespace vs::client
