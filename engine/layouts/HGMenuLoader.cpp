/*
 * Hands the layout reader an empty, autoreleased menu, ignoring both arguments.
 */
#include "engine/layouts/HGMenuLoader.h"

#include "engine/layouts/HGMenu.h"

tide::TDNode* HGMenuLoader::createNode(tide::TDNode* /*parent*/, tide::extension::TDBReader* /*reader*/)
{
    return HGMenu::create();
}
