#pragma once
// The goods catalogue joined to the main window.

namespace vs::client {

// Goods page button 1 opens the goods list (the panel checks Goods right 8 first).
void registerGoodsListScreens();

} // namespace vs::client
