/*
 * Works out the three line-up hints from the player record, the menu unlock levels and the guide's
 * progress. It first counts filled positions, owned heroes and free friendship slots, then
 * combines those counts with the level gates. The guide and card development doors are asked
 * afresh on each call.
 */
#include "rules/LineupHints.h"
#include "foundation/GuideKind.h"

#include "shell/common/CardDevelopmentDoor.h"
#include "foundation/Door.h"
#include "foundation/GuideDoor.h"
#include "shell/kit/Checks.h"
#include "shell/kit/RecordView.h"
#include "state/player/PlayerRecord.h"

namespace {

bool reached(const PlayerRecord& record, const char* unlockKey)
{
    return record.level >= menuUnlockLevel(unlockKey);
}

}  // namespace

LineupHints lineupHintsOf(const PlayerRecord& record)
{
    LineupHints hints;
    GuideDoor* guide = door<GuideDoor>();
    const int unlocked = RecordView(record.lineups)[record.baseLineupKey]["unlock_count"].asInt();
    int filled = 0;
    const RecordView lineup(record.baseLineupInfo);
    for (unsigned i = 0; i < lineup.size(); ++i) {
        // A zero entry is an empty position, so only non-zero ones count as filled.
        filled += lineup.at(i).asInt() != 0 ? 1 : 0;
    }
    int heroes = 0;
    for (auto it = record.cards.getBegin(); it != record.cards.getEnd(); ++it) {
        heroes += RecordView(it->second)["type"].asInt() == 1 ? 1 : 0;
    }
    bool freeFriendSlot = false;
    const JsonCore::Object& slots = RecordView(record.modules)["friendship"].asObject();
    // One free slot is enough, so the loop ends at the first that is unlocked and has no card.
    for (auto it = slots.getBegin(); it != slots.getEnd() && !freeFriendSlot; ++it) {
        const RecordView slot(it->second);
        freeFriendSlot = slot["is_unlock"].asInt() == 1 && slot["card_id"].asInt() == 0;
    }

    // With 5 positions unlocked and 4 filled, 5 heroes raise the hint but 4 do not. The friendship
    // slot needs a hero beyond the line-up, so there 5 heroes are too few and 6 suffice, even when
    // the line-up is full.
    hints.formation =
        (filled < unlocked && heroes >= unlocked) || (reached(record, "love") && freeFriendSlot && heroes > unlocked);
    hints.hero = reached(record, "troop_lvup") && guide->isUnfinished(GuideKind::kTroopLevelUp);
    // The card development door is asked last, only once the level is reached and the guide is
    // still unfinished.
    hints.train = reached(record, "card_evolution") && guide->isUnfinished(GuideKind::kCardEvolution) &&
                  door<CardDevelopmentDoor>()->canGuideEvolution();
    return hints;
}
