#pragma once

#include "screens/inventory/GoodsTabLayer.h"

// The shop's equipment tab ("11_shangdian_zhuangbei"): the goods of shop_3.xml; goods of cost
// type 3 cost more with every purchase.
class EquipmentGoodsLayer : public GoodsTabLayer<EquipmentGoodsLayer> {
public:
    static constexpr char kLayout[] = "11_shangdian_zhuangbei";
    static constexpr GoodsShop kShop = GoodsShop::Equipment;
};
DEFINE_LAYER_LOADER(EquipmentGoodsLayer);
extern template class GoodsTabLayer<EquipmentGoodsLayer>;
