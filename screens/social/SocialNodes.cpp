/*
 * Finds a tapped button's row by its ancestors' tags and draws players' portraits and card heads
 * from card keys and friend entries.
 */
#include "screens/social/SocialNodes.h"

#include <string>

#include "data/CardTables.h"
#include "engine/core/TDNode.h"
#include "foundation/GameUtils.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/views/AwardCells.h"

int ancestorTag(tide::TDNode* node, int generations)
{
    // With generations 2 the loop ends at the grandparent; 0 gives the node's own tag, and a null
    // node gives -1.
    for (int i = 0; i < generations && node != nullptr; ++i) {
        node = node->getParent();
    }
    return node != nullptr ? node->getTag() : -1;
}

void showPortraitOf(const char* view, tide::TDNode* sprite, const std::string& cardKey)
{
    const std::string picture = cardRowOrEmpty(view, cardKey).pic_small;
    showPictureOn(sprite, picture.empty() ? std::string() : resolveResourcePath(picture, "char/"),
                  resolveResourcePath("nothing_small_card.jpg", "char/"));
}

bool fillFriendHead(const char* view, tide::TDNode* head, const JsonCore::Value& entry,
                    std::initializer_list<int> hiddenMarks)
{
    const RecordView player(entry);
    const std::string cardKey = player["card_key"].asText();
    // Checked before anything is drawn, so a false return means no part of the head was changed.
    if (head == nullptr || !CardTable.contains(cardKey)) {
        return false;
    }
    fillCardHead(view, head, cardKey, player["level"].asInt());
    for (int mark : hiddenMarks) {
        setVisibleAtPath(head, {1, mark}, false);
    }
    const int vip = player["vip"].asInt();
    tide::TDNode* vipLabel = nodeAtPath(head, {1, 4});
    // Visibility is set both ways, so a head filled again for a player with vip 0 loses the label
    // of the one before.
    setNodeVisible(vipLabel, vip >= 1);
    if (vip >= 1) {
        setNodeText(vipLabel, "VIP" + std::to_string(vip));
    }
    return true;
}
