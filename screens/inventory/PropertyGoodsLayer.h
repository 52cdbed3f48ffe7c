#pragma once

#include "screens/inventory/GoodsTabLayer.h"

// The shop's props tab ("11_shangdian_daoju"): the goods of shop_1.xml at the server's prices.
class PropertyGoodsLayer : public GoodsTabLayer<PropertyGoodsLayer> {
public:
    static constexpr char kLayout[] = "11_shangdian_daoju";
    static constexpr GoodsShop kShop = GoodsShop::Props;
};
DEFINE_LAYER_LOADER(PropertyGoodsLayer);
extern template class GoodsTabLayer<PropertyGoodsLayer>;
