/*
 * Compares a hero's former troop with the present one and uncovers the rows on a repeating timer.
 * The step count drives the pop-up: a row shows once the count passes its number, and when the
 * count passes the last row the timer stops and a tap closes. onNodeLoaded takes step 1 itself,
 * which fills the labels while the rows are hidden, and the timer from init takes steps 2 to 5.
 * Each step reads the card from the player record again.
 */
#include "screens/heroes/SoldiersEvolutionLayer.h"

#include <string>

#include "base/TDLog.h"
#include "data/TroopTables.h"
#include "foundation/GameUtils.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "state/player/PlayerRecord.h"

using tide::TDNode;

namespace {

constexpr float kRevealInterval = 0.3f;
// The rows that show one after another: children 1 to 4 of the root's child 1's child 1.
constexpr const char* kRows[] = {"Row1", "Row2", "Row3", "Row4"};

void showValues(const TroopValues& values, TDNode* attack, TDNode* defence, TDNode* speed)
{
    setNodeText(attack, std::to_string(values.attack));
    setNodeText(defence, std::to_string(values.defence));
    setNodeText(speed, std::to_string(values.speed));
}

}  // namespace

void SoldiersEvolutionLayer::bindings(Bindings<SoldiersEvolutionLayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
    // Rows count from 1 in the layout path and from 0 in kRows, hence row - 1. kRows needs exactly
    // kRowCount names, since onNodeLoaded hides by the array and revealStep shows by the count.
    for (int row = 1; row <= kRowCount; ++row) {
        b.path(kRows[row - 1], {1, 1, row});
    }
    b.member("EvolutionAfterSprite", &SoldiersEvolutionLayer::m_afterSprite);
    b.member("TroopAttackNumerical", &SoldiersEvolutionLayer::m_attackLabel);
    b.member("TroopDefenseNumerical", &SoldiersEvolutionLayer::m_defenseLabel);
    b.member("TroopSpeedNumerical", &SoldiersEvolutionLayer::m_speedLabel);
    b.member("TroopNextAtkValLabel", &SoldiersEvolutionLayer::m_nextAttackLabel);
    b.member("TroopNextDefenseNumerical", &SoldiersEvolutionLayer::m_nextDefenseLabel);
    b.member("TroopNextSpeedNumerical", &SoldiersEvolutionLayer::m_nextSpeedLabel);
}

bool SoldiersEvolutionLayer::init()
{
    if (!GameLayer::init()) {
        return false;
    }
    // Runs from the pop-up's entering the scene on.
    schedule(schedule_selector(SoldiersEvolutionLayer::revealStep), kRevealInterval);
    return true;
}

void SoldiersEvolutionLayer::onNodeLoaded(TDNode* node, tide::extension::TDNodeLoader* loader)
{
    for (const char* row : kRows) {
        setNodeVisible(pathNode(row), false);
    }
    revealStep(0);
}

bool SoldiersEvolutionLayer::tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event)
{
    if (m_revealCount > kRowCount) {
        closeNow();
    }
    return true;
}

void SoldiersEvolutionLayer::revealStep(float dt)
{
    ++m_revealCount;
    const int cardId = args().cardId;
    const RecordView card = RecordView(playerRecord().cards)[std::to_string(cardId)];
    if (!card.isNull()) {
        // The null test above has shown that the key is present, so the iterator can be followed.
        m_heroCard = playerRecord().cards.find(std::to_string(cardId))->second;
        m_troopKey = card["tp"].asText();
        const int level = card["troop_level"].asInt();
        const TroopRow* now = TroopTable.find(m_troopKey);
        if (now == nullptr) {
            tide::logMessage("%s: no troop row for key '%s'", SoldiersEvolutionLayer::kView, m_troopKey.c_str());
        } else {
            showPictureOn(m_afterSprite, resolveResourcePath(now->pic, "char/"), "");
            if (m_afterSprite != nullptr) {
                m_afterSprite->setFlipX(true);
            }
            // The card holds the new troop already, so its own key gives the "Next" labels; the
            // former troop is reached back through beforeid_client.
            showValues(troopValuesAt(m_troopKey, level), m_nextAttackLabel, m_nextDefenseLabel, m_nextSpeedLabel);
            // Both columns at the level the card holds after the change.
            if (TroopTable.find(now->beforeid_client) != nullptr) {
                showValues(troopValuesAt(now->beforeid_client, level), m_attackLabel, m_defenseLabel, m_speedLabel);
            } else if (m_revealCount == 1) {
                // Tied to step 1, since this code can run five times in one pop-up and would
                // repeat the message.
                tide::logMessage("%s: troop '%s' names no known previous troop ('%s'); the before column stays",
                                 SoldiersEvolutionLayer::kView, m_troopKey.c_str(), now->beforeid_client.c_str());
            }
        }
    } else if (m_revealCount == 1) {
        tide::logMessage("%s: the player has no card %d; the pop-up shows its layout", SoldiersEvolutionLayer::kView,
                         cardId);
    }

    for (int row = 1; row <= kRowCount; ++row) {
        // At step 1 no row passes, at step 2 row 1 shows, at step 5 row 4 does. Rows already
        // visible are set visible again, which changes nothing.
        if (m_revealCount > row) {
            setNodeVisible(pathNode(kRows[row - 1]), true);
        }
    }
    if (m_revealCount > kRowCount) {
        // Step 5 is the last, about 1.2 s after the timer began (four intervals of 0.3 s).
        unschedule(schedule_selector(SoldiersEvolutionLayer::revealStep));
    }
}

namespace {

// The pop-up after the demo's third hero changed into its troop, which names the one before.
TDNode* openSoldiersEvolutionFixture(TDNode* parent)
{
    return openScreen<SoldiersEvolutionLayer>(parent, SoldiersEvolutionLayer::Args{3});
}

}  // namespace

REGISTER_SCREEN(SoldiersEvolutionLayer, openSoldiersEvolutionFixture);
