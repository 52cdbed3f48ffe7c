/*
 * Reads sea-monster settings and card names from the tables and draws table cards and hit-point
 * bars on nodes the caller owns, leaving the bar's arithmetic to sea_rules.
 */
#include "screens/social/SeaEventNodes.h"

#include "data/CardTables.h"
#include "data/FriendTables.h"
#include "engine/render/TDSprite.h"
#include "foundation/TextLookup.h"
#include "screens/social/SeaEventRules.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/views/CardViews.h"

int seaMonsterConfig(const char* key)
{
    return RecordView(FriendBossTable)["config"][key].asInt();
}

std::string tableCardName(const char* view, const std::string& cardKey)
{
    // An empty key never reaches the card table, and an empty name never reaches the text lookup.
    const std::string nameKey = cardKey.empty() ? std::string() : cardRowOrEmpty(view, cardKey).name;
    return nameKey.empty() ? std::string() : lookUpText(nameKey);
}

void showTableCard(tide::TDNode* view, const std::string& cardKey, int level)
{
    if (view == nullptr) {
        return;
    }
    std::string key = cardKey;
    fillSmallCardView(view, 0, key);
    // The card view's level label is its head's 1/1; the marks 1/3 are a player's card's.
    setNodeText(nodeAtPath(view, {0, 1, 1}), std::to_string(level));
    setVisibleAtPath(view, {0, 1, 3}, false);
}

void showHitPointBar(tide::TDNode* bar, int hp, int maxHp)
{
    if (auto* sprite = dynamic_cast<tide::TDSprite*>(bar)) {
        const tide::TDSize size = sprite->getContentSize();
        // The cut starts at the texture's left edge and keeps the full height: a 200 wide bar at
        // 30 of 120 hit points keeps 50.
        sprite->setTextureRect(tide::TDRect(0, 0, sea_rules::hpBarWidth(size.width, hp, maxHp), size.height));
    }
}
