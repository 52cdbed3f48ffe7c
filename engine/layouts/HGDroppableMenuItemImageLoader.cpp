/*
 * Creates an empty slot item for a record, using neither the parent nor the reader.
 */
#include "engine/layouts/HGDroppableMenuItemImageLoader.h"

#include "engine/layouts/HGDroppableMenuItemImage.h"

tide::TDNode* HGDroppableMenuItemImageLoader::createNode(tide::TDNode* /*parent*/,
                                                         tide::extension::TDBReader* /*reader*/)
{
    return HGDroppableMenuItemImage::create();
}
