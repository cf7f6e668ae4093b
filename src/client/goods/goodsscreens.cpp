/*
 * Attaches the goods list opener to the Goods panel's button 1.
 */
#include "goodsscreens.h"

#include "goods/goodslist.h"
#include "shell/panels.h"

namespace vs::client {

void registerGoodsListScreens() {
    setPanelAction(PanelId::Goods, 1, openGoodsList);
}

} // namespace vs::client
