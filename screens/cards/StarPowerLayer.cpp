/*
 * Runs a star power raise as a loop around refresh(), which redraws the screen from the player
 * record and flies in the stars above m_settledStars. A tap on the raise button checks level,
 * stars and copper locally before the request goes out; an accepted reply sends the spent stars
 * away, and the callback at the end of that flight leads back to refresh(). The departure works
 * from m_starsShown and m_nextStarCost as the previous refresh left them, and sets m_settledStars
 * for the next one. onNodeLoaded() has to record the star positions before the first refresh moves
 * anything.
 */
#include "screens/cards/StarPowerLayer.h"

#include <algorithm>
#include <string>

#include "base/TDLog.h"
#include "data/StarPowerTables.h"
#include "engine/core/TDActionInstant.h"
#include "engine/core/TDActionInterval.h"
#include "engine/core/TDDirector.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/TextLookup.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/views/CostCell.h"
#include "state/player/PlayerRecord.h"

using tide::TDNode;

namespace {

// Line j belongs to star j + 1 and lights when that star lands, so seven stars need six lines.
constexpr int kLines = 6;
// Seconds between the starts of neighbouring stars. The seventh waits 6 * 0.05 = 0.3 and, with
// kFlight added, lands after 1.3.
constexpr float kStarStep = 0.05f;
constexpr float kFlight = 1.0f;
constexpr char kIconFolder[] = "res/tdb/tdbResources/30_xingli/";
// A price the player can pay.
const tide::tdColor3B kPayable{169, 199, 255};

// Serves as the highest level too, which holds as long as the table's keys run 1, 2, 3 and on
// without a gap.
int rowCount()
{
    return static_cast<int>(StarPowerTable.getSize());
}

// Rows are keyed by the level as decimal text. showNextLevel() and onRaise() test the result with
// isNull() before they read prices from it.
RecordView levelRow(int level)
{
    return RecordView(StarPowerTable)[std::to_string(level)];
}

// A level above the table counts as its highest.
int starLevel()
{
    return std::min(playerRecord().starLevel, rowCount());
}

}  // namespace

// The quoted names tie this class to the layout, so a rename has to be made on both sides.
void StarPowerLayer::bindings(Bindings<StarPowerLayer>& b)
{
    b.member("PropertySprite1", &StarPowerLayer::m_propertySprite1);
    b.member("PropertySprite2", &StarPowerLayer::m_propertySprite2);
    b.member("PropertyValLabel1", &StarPowerLayer::m_propertyValLabel1);
    b.member("PropertyValLabel2", &StarPowerLayer::m_propertyValLabel2);
    b.member("NeedStarNumlabel", &StarPowerLayer::m_needStarLabel);
    b.member("NeedCopperlabel", &StarPowerLayer::m_needCopperLabel);
    b.member("PlayerStarNum", &StarPowerLayer::m_playerStarNum);
    b.member("PlayerCopperNum", &StarPowerLayer::m_playerCopperNum);
    b.member("ItemNode", &StarPowerLayer::m_itemNode);
    b.member("atkLabel", &StarPowerLayer::m_atkLabel);
    b.member("defLabel", &StarPowerLayer::m_defLabel);
    b.member("spdLabel", &StarPowerLayer::m_spdLabel);
    b.member("mightLabel", &StarPowerLayer::m_mightLabel);
    b.member("wisdomLabel", &StarPowerLayer::m_wisdomLabel);
    b.member("leadershipLabel", &StarPowerLayer::m_leadershipLabel);
    b.member("hpLabel", &StarPowerLayer::m_hpLabel);
    b.member("BrightNode", &StarPowerLayer::m_brightNode);
    b.member("StarNode", &StarPowerLayer::m_starNode);
    b.member("StarSprite", &StarPowerLayer::m_starSprite);
    b.member("GrayNode", &StarPowerLayer::m_grayNode);
    b.member("AllItemNode", &StarPowerLayer::m_allItemNode);
    b.control("CloseBtn", &StarPowerLayer::onClose);
    b.control("AddChiefPropertyBtn", &StarPowerLayer::onRaise);
    b.control("AddChiefAllPropertyBtn", &StarPowerLayer::onRaiseAll);
}

// Records where each star rests while the nodes still stand as the layout placed them; after the
// first refresh a star may be in flight or at the screen's centre. Star tags count from 1, the
// array from 0.
void StarPowerLayer::onNodeLoaded(TDNode* node, tide::extension::TDNodeLoader* loader)
{
    for (int i = 1; i <= kStars; ++i) {
        if (TDNode* s = star(i)) {
            m_starHomes[static_cast<std::size_t>(i - 1)] = s->getPosition();
        }
    }
    // With no star settled, the first refresh flies in every star it shows.
    m_settledStars = 0;
    // Kept in world space because the spawn sprite and the stars may have different parents;
    // refresh() converts it into the stars' space.
    if (m_starSprite != nullptr && m_starSprite->getParent() != nullptr) {
        m_starSpawnPoint = m_starSprite->getParent()->convertToWorldSpace(m_starSprite->getPosition());
    }
    // The lines are children of this node, so it must be visible for them to appear one by one.
    setNodeVisible(m_brightNode, true);
}

void StarPowerLayer::onEnterTransitionDidFinish()
{
    GameLayer::onEnterTransitionDidFinish();
    refresh();
    armAndShowGuideIfUnfinished(GuideKind::kStarPower);
}

// Takes the star's tag, 1 to kStars. The result is null when the container or the child is
// missing, and callers check for that.
TDNode* StarPowerLayer::star(int number) const
{
    return m_starNode != nullptr ? m_starNode->getChildByTag(number) : nullptr;
}

// Keeps the flag and the button's node in step. onRaise() tests the flag itself, so changing only
// the visibility would not block a raise.
void StarPowerLayer::setCanRaise(bool can)
{
    m_canRaise = can;
    setNodeVisible(m_itemNode, can);
}

// Hides all stars and lines, then rebuilds the constellation: stars up to m_settledStars are put
// straight at home and the rest fly in. It also renews m_starsShown and, through showNextLevel(),
// m_nextStarCost, which the next departure needs.
void StarPowerLayer::refresh()
{
    runTimeline("jingzhi");
    const int stars = playerRecord().star;
    m_starsShown = stars;
    setNodeText(m_playerStarNum, std::to_string(stars));
    for (int i = 1; i <= kStars; ++i) {
        setNodeVisible(star(i), false);
    }
    for (int j = 1; j <= kLines; ++j) {
        setVisibleAtPath(m_brightNode, {j}, false);
    }
    // Ten stars held still show seven, and a negative count shows none.
    const int shown = std::clamp(stars, 0, kStars);
    for (int j = 0; j < shown; ++j) {
        // A star found here also proves that m_starNode is set, which the conversion to its space
        // below relies on.
        TDNode* node = star(j + 1);
        if (node == nullptr) {
            continue;
        }
        const tide::TDPoint home = m_starHomes[static_cast<std::size_t>(j)];
        if (j < m_settledStars) {
            node->setVisible(true);
            node->setScale(1.0f);
            node->setPosition(home);
            setCanRaise(true);
            continue;
        }
        // The star flies in from the spawn point (in the stars' own space).
        node->setPosition(m_starNode->convertToNodeSpace(m_starSpawnPoint));
        node->setVisible(true);
        node->setScale(0.0f);
        // A pulse left from onLineShown() would otherwise go on changing the scale during the
        // flight.
        node->stopAllActions();
        auto* flight =
            tide::TDSpawn::create(tide::TDMoveTo::create(kFlight, home), tide::TDScaleTo::create(kFlight, 1.0f),
                                  tide::TDRotateBy::create(kFlight, 360.0f), nullptr);
        auto* delay = tide::TDDelayTime::create(j * kStarStep);
        // The last star has the longest delay, so its landing ends the whole flight and gives the
        // button back. Being last in the loop, it also overrides the setCanRaise(true) of settled
        // stars.
        if (j == shown - 1) {
            setCanRaise(false);
            node->runAction(tide::TDSequence::create(
                delay, flight, tide::TDCallFunc::create(this, callfunc_selector(StarPowerLayer::onStarsSettled)),
                nullptr));
        } else {
            node->runAction(tide::TDSequence::createWithTwoActions(delay, flight));
        }
        if (j > 0) {
            if (TDNode* line = m_brightNode != nullptr ? m_brightNode->getChildByTag(j) : nullptr) {
                line->stopAllActions();
                line->runAction(tide::TDSequence::createWithTwoActions(
                    tide::TDDelayTime::create(j * kStarStep + kFlight),
                    tide::TDCallFuncN::create(this, callfuncN_selector(StarPowerLayer::onLineShown))));
            }
        }
    }
    // With no star flying nothing would call onStarsSettled(), so the button is restored here.
    if (shown == 0) {
        setCanRaise(true);
    }
    setNodeText(m_playerCopperNum, std::to_string(playerRecord().copper));
    showTotals();
    showNextLevel();
}

// Each level's row already holds the full totals, so nothing is summed over lower levels. Level 0
// has no gains yet and reads "+0".
void StarPowerLayer::showTotals()
{
    const int level = starLevel();
    const RecordView row = level > 0 ? levelRow(level) : RecordView();
    const std::pair<tide::TDLabelTTF*, const char*> totals[] = {
        {m_atkLabel, "attack"},    {m_defLabel, "defence"},           {m_spdLabel, "speed"}, {m_mightLabel, "might"},
        {m_wisdomLabel, "wisdom"}, {m_leadershipLabel, "leadership"}, {m_hpLabel, "hp"}};
    for (const auto& [label, field] : totals) {
        setNodeText(label, level > 0 ? "+" + row[field].asText() : std::string("+0"));
    }
}

void StarPowerLayer::showNextLevel()
{
    const int level = starLevel();
    // At the highest level there is no next row: the gains are hidden and the prices read zero.
    if (level >= rowCount()) {
        for (TDNode* node :
             {static_cast<TDNode*>(m_propertySprite1.get()), static_cast<TDNode*>(m_propertySprite2.get()),
              static_cast<TDNode*>(m_propertyValLabel1.get()), static_cast<TDNode*>(m_propertyValLabel2.get())}) {
            setNodeVisible(node, false);
        }
        setNodeText(m_needStarLabel, "X0");
        setNodeText(m_needCopperLabel, "0");
        return;
    }
    const RecordView row = levelRow(level + 1);
    if (row.isNull()) {
        tide::logMessage("%s: no star power row for level %d", kView, level + 1);
        return;
    }
    // Kept until the next refresh, so that after a raise playConsumeAnimation() still sees the
    // price just paid and not that of the following level.
    m_nextStarCost = row["starconsume"].asInt();
    const int copperCost = row["moneyconsume"].asInt();
    setNodeText(m_needStarLabel, "X" + std::to_string(m_nextStarCost));
    colourCost(m_needStarLabel, costCovered(playerRecord().star, m_nextStarCost), kPayable);
    setNodeText(m_needCopperLabel, std::to_string(copperCost));
    colourCost(m_needCopperLabel, costCovered(playerRecord().copper, copperCost), kPayable);

    // The two lists run in parallel: the amount at index i belongs to the property at index i. The
    // layout has room for two gains.
    const RecordView keys = row["propertykey"];
    const RecordView values = row["propertyval"];
    const unsigned added = keys.size();
    if (added != 1 && added != 2) {
        return;
    }
    tide::TDSprite* icons[] = {m_propertySprite1, m_propertySprite2};
    tide::TDLabelTTF* amounts[] = {m_propertyValLabel1, m_propertyValLabel2};
    for (unsigned i = 0; i < added; ++i) {
        setNodeVisible(icons[i], true);
        setNodeVisible(amounts[i], true);
        showPictureOn(icons[i], kIconFolder + keys.at(i).asText() + ".png", "");
        setNodeText(amounts[i], "+" + values.at(i).asText());
    }
    // The second gain's holder comes back after a one-gain level hid it.
    TDNode* secondHolder = m_propertySprite2 != nullptr ? m_propertySprite2->getParent() : nullptr;
    setNodeVisible(secondHolder, added == 2);
}

void StarPowerLayer::onStarsSettled()
{
    setCanRaise(true);
}

void StarPowerLayer::onLineShown(TDNode* line)
{
    setNodeVisible(line, true);
    if (line == nullptr || line->getTag() != kLines) {
        return;
    }
    for (int i = 1; i <= kStars; ++i) {
        if (TDNode* s = star(i)) {
            // The endless pulse grows to 1.1 and returns to 1.0 in one second, so whoever moves a
            // star later has to stop its actions first.
            s->stopAllActions();
            s->runAction(tide::TDRepeatForever::create(tide::TDSequence::createWithTwoActions(
                tide::TDScaleTo::create(0.5f, 1.1f), tide::TDScaleTo::create(0.5f, 1.0f))));
        }
    }
    runTimeline("dongtai");
}

// Refuses on the first condition that fails: level, then stars, then copper. A player short of
// both stars and copper is told only about the stars.
void StarPowerLayer::onRaise(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    if (!m_canRaise) {
        return;
    }
    const char* refusal = nullptr;
    // The unclamped level is used here, so a level at or beyond the table's end is refused before
    // any row is looked up.
    const int level = playerRecord().starLevel;
    if (level < 0 || level >= rowCount()) {
        refusal = "@star_3";
    } else {
        const RecordView row = levelRow(level + 1);
        if (row.isNull()) {
            return;
        }
        if (playerRecord().star < row["starconsume"].asInt()) {
            refusal = "@star_1";
        } else if (playerRecord().copper < row["moneyconsume"].asInt()) {
            refusal = "@star_2";
        }
    }
    if (refusal != nullptr) {
        showTip(lookUpText(refusal));
        continueGuideIfUnfinished(GuideKind::kStarPower);
        return;
    }
    sendRequest("rcard.star_energy", JsonCore::Array(), &StarPowerLayer::onStarEnergyResponse);
    // Blocks a second request while this one is out. A refused reply lifts the block directly, an
    // accepted one through the refresh after the animation.
    setCanRaise(false);
}

void StarPowerLayer::onRaiseAll(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/) {}

void StarPowerLayer::onStarEnergyResponse(GameServiceResponse* response)
{
    continueGuideIfUnfinished(GuideKind::kStarPower);
    static const auto replies = ReplyTable<StarPowerLayer>().otherwise(nullptr);
    // A refused reply starts no animation and no refresh, so the button has to come back here.
    if (!replies.accept(response, this)) {
        setCanRaise(true);
        return;
    }
    playConsumeAnimation();
}

// Sends the highest-numbered stars to the centre of the window. With 10 held and a price of 3,
// seven are shown, stars 7, 6 and 5 leave and m_settledStars becomes 4; the refresh then keeps
// stars 1 to 4 in place and flies in the others still held.
void StarPowerLayer::playConsumeAnimation()
{
    // Only stars on show fly away; the rest stay in place for the refresh.
    const int shown = std::clamp(m_starsShown, 0, kStars);
    const int leaving = std::clamp(m_nextStarCost, 0, shown);
    m_settledStars = shown - leaving;
    for (int j = 1; j <= kLines; ++j) {
        setVisibleAtPath(m_brightNode, {j}, false);
    }
    // Without a departing star there is no action to end in onStarsGone(), so the refresh is
    // called directly.
    if (leaving == 0) {
        refresh();
        return;
    }
    const tide::TDSize window = tide::TDDirector::sharedDirector()->getWinSize();
    // Move actions work in the parent's coordinates, hence the conversion of the window's centre.
    const tide::TDPoint centre =
        m_starNode != nullptr ? m_starNode->convertToNodeSpace(tide::TDPoint(window.width / 2, window.height / 2))
                              : tide::TDPoint(window.width / 2, window.height / 2);
    for (int number = shown; number > m_settledStars; --number) {
        TDNode* s = star(number);
        if (s == nullptr) {
            continue;
        }
        s->stopAllActions();
        auto* away =
            tide::TDSpawn::create(tide::TDMoveTo::create(kFlight, centre), tide::TDRotateBy::create(kFlight, 360.0f),
                                  tide::TDScaleTo::create(kFlight, 0.0f), nullptr);
        // All departures take the same time, so one of them is enough to carry the callback, and
        // refresh() runs once.
        if (number == m_settledStars + 1) {
            s->runAction(tide::TDSequence::createWithTwoActions(
                away, tide::TDCallFunc::create(this, callfunc_selector(StarPowerLayer::onStarsGone))));
        } else {
            s->runAction(away);
        }
    }
}

void StarPowerLayer::onStarsGone()
{
    refresh();
}

void StarPowerLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    closeNow();
}

REGISTER_SCREEN(StarPowerLayer, nullptr);
