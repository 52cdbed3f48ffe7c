/*
 * Shows the text that belongs to an icon in a pop-up beside it, choosing the text by the icon's
 * tag.
 */
#include "screens/heroes/HeroScreens.h"

#include <string>

#include "foundation/TextLookup.h"
#include "shell/views/LongPressPopLayer.h"

void showIconTip(tide::TDNode* parent, tide::TDObject* sender, std::initializer_list<const char*> keysByTag)
{
    auto* anchor = dynamic_cast<tide::TDNode*>(sender);
    if (anchor == nullptr) {
        return;
    }
    const int tag = anchor->getTag();
    // With three keys, tags 0 to 2 find a text; 3 or -1 gives an empty one.
    const bool known = tag >= 0 && tag < static_cast<int>(keysByTag.size());
    const std::string text = known ? lookUpText(keysByTag.begin()[tag]) : std::string();
    LongPressPopLayer* popup = LongPressPopLayer::show(parent);
    if (popup == nullptr) {
        return;
    }
    popup->placeBeside(anchor, 0);
    popup->showTextDetail(text);
}
