/*
 * Holds the hero frame's decisions as plain functions that keep no state: each result follows from
 * the arguments, so the frame can ask again at any time.
 */
#include "screens/heroes/HeroFrameRules.h"

namespace hero_frame {

namespace {

constexpr int kFrameHeroType = 1;
constexpr int kFrameLineupStatus = 2;

}  // namespace

JsonCore::Array stripCards(const JsonCore::Object& cards)
{
    JsonCore::Array lineup;
    JsonCore::Array others;
    for (auto it = cards.getBegin(); it != cards.getEnd(); ++it) {
        const RecordView card(it->second);
        if (card["type"].asInt() != kFrameHeroType) {
            continue;
        }
        (card["status"].asInt() == kFrameLineupStatus ? lineup : others).pushBack(it->second);
    }
    // The rest follow the line-up: with 10 and 3 in the line-up and 2 outside it, the strip reads
    // 10, 3, 2, as ids sort as text.
    for (auto it = others.getBegin(); it != others.getEnd(); ++it) {
        lineup.pushBack(*it);
    }
    return lineup;
}

StartPage startPageOf(int startTab)
{
    if (startTab == static_cast<int>(HeroTab::Troop)) {
        return StartPage{HeroTab::Troop, true};
    }
    // Other numbers still open the attributes: 0 gives known true, while 1 gives known false.
    return StartPage{HeroTab::Attribute, startTab == static_cast<int>(HeroTab::Attribute)};
}

bool troopMarkShown(int playerLevel, int troopUnlockLevel, bool troopGuideUnfinished)
{
    return playerLevel >= troopUnlockLevel && troopGuideUnfinished;
}

TabLook tabLookOf(HeroTab tab)
{
    TabLook look;
    look.iconTipsEnabled = tab != HeroTab::Troop;
    look.slotsEnabled = tab == HeroTab::Equipment;
    look.keepsItemDetail = tab == HeroTab::Equipment;
    return look;
}

std::string cardCountText(unsigned cards, int most)
{
    return std::to_string(cards) + "/" + std::to_string(most);
}

int equippedItemOf(const RecordView& card, int slot)
{
    return card["equiped_items"][std::to_string(slot)].asInt();
}

}  // namespace hero_frame
