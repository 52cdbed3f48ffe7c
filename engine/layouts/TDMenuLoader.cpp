/*
 * Answers a fresh menu for each call, using neither parent nor reader.
 */
#include "engine/layouts/TDMenuLoader.h"

#include "engine/render/TDMenu.h"

namespace tide::extension {

TDNode* TDMenuLoader::createNode(TDNode* /*parent*/, TDBReader* /*reader*/)
{
    return TDMenu::create();
}

}  // namespace tide::extension
