/*
 * Plays the result of a card draw, in a one-card or a ten-card layout, and then serves its
 * buttons. onEnterTransitionDidFinish sets one of two timeline managers from args().tenCards, and
 * the later methods tell the layouts apart by which one is set. The cards shown are read from the
 * player record's list of new cards, not from the arguments. When the timeline ends,
 * onSequenceCompleted sets the flags that let a touch close the layer and the buttons act. Before
 * that, a touch in the one-card layout goes through skipToResult, which plays a shorter timeline
 * that ends in the same callback. A further draw is handed back to the screen that opened this
 * one.
 */
#include "screens/cards/LotteryCardsAnimationLayer.h"

#include <cstdlib>
#include <iterator>

#include "base/TDLog.h"
#include "data/CardTables.h"
#include "data/ConfigTable.h"
#include "data/GuideTables.h"
#include "data/SummonTables.h"
#include "data/TroopTables.h"
#include "engine/core/TDActionInterval.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/render/TDHierarchiesAnimate.h"
#include "engine/render/TDHierarchiesSprite.h"
#include "engine/render/TDMenuItem.h"
#include "foundation/Door.h"
#include "foundation/GameSound.h"
#include "foundation/GameUtils.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/TextLookup.h"
#include "screens/cards/LotteryCardInfoLayer.h"
#include "screens/cards/SummonSlots.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/ScreenShare.h"
#include "shell/views/CardViews.h"
#include "state/player/PlayerRecord.h"

namespace {

// The one-card layout's effect nodes (children 0 to 4, the first a panel filled like the result),
// named paths of the table.
constexpr const char* kEffectNodes[] = {"EffectPanel", "EffectNode1", "EffectNode2", "EffectNode3", "EffectNode4"};
// What the one-card layout's panels hold: the share group 14, the paid draw-again group 15.
constexpr int kShareGroup = 14;
constexpr int kCostGroup = 15;
constexpr int kLotteryCardsAnimationTenCount = 10;
const tide::TDPoint kEffectCentre(480, 320);

// The wider of the two guide tests: it blocks the one-card draw buttons. The armed test below also
// picks the scripted card and hides the draw-again groups.
bool drawGuideUnfinished()
{
    return door<GuideDoor>()->isUnfinished(GuideKind::kNewMain);
}

bool drawGuideArmed()
{
    return drawGuideUnfinished() && door<GuideDoor>()->isArmed(GuideKind::kNewMain);
}

// The player's card of that id (null members when there is none).
RecordView playerCard(const std::string& id)
{
    return RecordView(playerRecord().cards)[id];
}

// The guide's scripted card: the first of the player's cards with the key its step shows.
std::string guideCardId()
{
    const int progress = RecordView(playerRecord().guideProgress)[door<GuideDoor>()->name(GuideKind::kNewMain)].asInt();
    std::string key;
    // Each of the two guide steps has its own card key. At any other progress the key stays empty,
    // no id is returned and fillSingleCard leaves the panel as laid out.
    if (progress == RecordView(GuideTable)["point_step_01"].asInt()) {
        key = "role_26_0";
    } else if (progress == RecordView(GuideTable)["point_step_02"].asInt()) {
        key = "role_1_0";
    }
    if (key.empty()) {
        return std::string();
    }
    const JsonCore::Object& cards = playerRecord().cards;
    for (auto it = cards.getBegin(); it != cards.getEnd(); ++it) {
        if (RecordView(it->second)["key"].asText() == key) {
            return it->first;
        }
    }
    return std::string();
}

}  // namespace

void LotteryCardsAnimationLayer::bindings(Bindings<LotteryCardsAnimationLayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
    // The array index doubles as the child number, so \"EffectNode2\" is bound to child 2.
    // Reordering kEffectNodes would bind the names to other nodes.
    for (int tag = 0; tag < static_cast<int>(std::size(kEffectNodes)); ++tag) {
        b.layoutPath(kOneCardLayout, kEffectNodes[tag], {tag});
    }
    b.layoutPath(kOneCardLayout, "ResultPanel", {5});
    // The ten-card layout: the cards' views 0/1/i and places 0/2/i, the cost of ten more 1.
    b.layoutPath(kTenCardLayout, "CardViews", {0, 1});
    b.layoutPath(kTenCardLayout, "CardPlaces", {0, 2});
    b.layoutPath(kTenCardLayout, "TenCostGroup", {1});
    b.member("EnsureLotteryCardButton", &LotteryCardsAnimationLayer::m_ensureButton);
    b.member("EnsureLotteryCardSprite", &LotteryCardsAnimationLayer::m_ensureSprite);
    b.member("LotteryMultipleCardButton", &LotteryCardsAnimationLayer::m_multipleButton);
    b.menu("ViewCardBtn", &LotteryCardsAnimationLayer::onViewCard);
    b.control("ShareBtn", &LotteryCardsAnimationLayer::onShare);
    b.control("LotteryAloneCardBtn", &LotteryCardsAnimationLayer::onDrawOneAgain);
    b.control("LotteryMultipleCardBtn", &LotteryCardsAnimationLayer::onDrawTenAgain);
    b.control("LotteryFreeCardBtn", &LotteryCardsAnimationLayer::onFreeDrawAgain);
}

void LotteryCardsAnimationLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    setNodeVisible(m_ensureButton, false);
    setNodeVisible(m_ensureSprite, false);
}

// Reads the player record afresh on each call, so the panels and the view button follow what it
// holds at that moment.
std::vector<std::string> LotteryCardsAnimationLayer::newCardIds() const
{
    std::vector<std::string> ids;
    const RecordView list(playerRecord().newCardIds);
    for (unsigned i = 0; i < list.size(); ++i) {
        // Tested before adding, so a list of exactly kMaxCards ends quietly and only a longer one
        // is logged and cut.
        if (ids.size() == static_cast<std::size_t>(kMaxCards)) {
            tide::logMessage("%s: %u new cards; the first %d are shown", kView, list.size(), kMaxCards);
            break;
        }
        ids.push_back(list.at(i).asText());
    }
    return ids;
}

void LotteryCardsAnimationLayer::onEnterTransitionDidFinish()
{
    GameLayer::onEnterTransitionDidFinish();
    (args().tenCards ? m_tenManager : m_singleManager) = layoutTimelines(this);
    const std::vector<std::string> ids = newCardIds();
    showNextDrawCost();
    if (m_singleManager != nullptr) {
        const bool share = RecordView(ConfigTable)["shares_switch"].asText() == "1";
        // Both panels get the same content, because the result panel takes over from the effect
        // panel when the player skips.
        for (const char* panel : {"EffectPanel", "ResultPanel"}) {
            setVisibleAtPath(pathNode(panel), {kShareGroup}, share);
            fillSingleCard(pathNode(panel));
        }
        // The callback is set before the timeline starts, so its end cannot be missed; without it
        // m_finished would stay false and touches could not close the layer.
        m_singleManager->setAnimationCompletedCallback(
            this, callfunc_selector(LotteryCardsAnimationLayer::onSequenceCompleted));
        m_singleManager->runAnimationsForSequenceNamed("play");
        // Plays \"run\" and then \"lv1\". The tag lets skipToResult find the effect and remove it.
        if (tide::TDNode* effect = makeEffect("run", "lv1")) {
            addChild(effect, kEffectTag, kEffectTag);
        }
    } else if (m_tenManager != nullptr) {
        layoutTenCards();
        m_tenManager->setAnimationCompletedCallback(this,
                                                    callfunc_selector(LotteryCardsAnimationLayer::onSequenceCompleted));
        m_tenManager->runAnimationsForSequenceNamed("play");
        // One effect per new card, named from 1: three cards play \"p1\", \"p2\" and \"p3\". They
        // carry no tag, as the ten-card layout is not skipped.
        for (std::size_t i = 1; i <= ids.size(); ++i) {
            const std::string name = "p" + std::to_string(i);
            if (tide::TDNode* effect = makeEffect(name.c_str(), nullptr)) {
                addChild(effect);
            }
        }
    }
}

// Returns an autoreleased sprite that the caller must add to a parent to keep, or null when its
// files cannot be loaded. nextAnimation may be null when a single animation is enough.
tide::TDNode* LotteryCardsAnimationLayer::makeEffect(const char* animationName, const char* nextAnimation)
{
    std::string sheet;
    std::string animation;
    getResFullPath(sheet, kEffectSheet, "anim/");
    getResFullPath(animation, kEffectAnimation, "anim/");
    auto* effect = new tide::extension::TDHierarchiesSprite();
    if (!effect->initWithFiles(sheet.c_str(), animation.c_str(), nullptr, "res/anim/")) {
        // The sprite is not in the autorelease pool yet, so the reference from new has to be given
        // up by hand on this path.
        effect->release();
        tide::logMessage("%s: the summoning effect %s cannot be shown", kView, sheet.c_str());
        return nullptr;
    }
    effect->autorelease();
    effect->setAnchorPoint(tide::TDPoint(0.5f, 0.5f));
    effect->setPosition(kEffectCentre);
    // An animation the file lacks is left out (logged by the engine).
    tide::TDArray* steps = tide::TDArray::create();
    for (const char* name : {animationName, nextAnimation}) {
        if (name == nullptr) {
            continue;
        }
        if (auto* step = tide::extension::TDHierarchiesAnimate::create(name, effect->getAnimation())) {
            steps->addObject(step);
        }
    }
    // With no animation found there is nothing to put in sequence; the sprite is still returned,
    // without an action.
    if (steps->count() > 0) {
        effect->runAction(tide::TDSequence::createWithArray(steps));
    }
    return effect;
}

// Ends both \"play\" and \"showResult\". m_finished lets a touch close the layer and a button draw
// again, while m_resultShown lets a press on a card open its information.
void LotteryCardsAnimationLayer::onSequenceCompleted()
{
    m_finished = true;
    tide::extension::TDBAnimationManager* manager = m_singleManager != nullptr ? m_singleManager : m_tenManager;
    if (manager != nullptr) {
        m_resultShown = true;
        // The callback is cleared so that a timeline run later on this manager does not report
        // here again.
        manager->setAnimationCompletedCallback(nullptr, nullptr);
    }
}

bool LotteryCardsAnimationLayer::tdTouchBegan(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/)
{
    // Once finished, a touch moves an armed guide on and then closes the layer. Before that it
    // only asks for the skip, and in both cases the touch is claimed.
    if (m_finished) {
        continueGuideIfArmed(GuideKind::kNewMain);
        closeNow();
        return true;
    }
    skipToResult();
    return true;
}

void LotteryCardsAnimationLayer::skipToResult()
{
    // The ten-card layout cannot be skipped, so touches there wait for the timeline. m_skipping
    // keeps a second touch from restarting \"showResult\" while it runs.
    if (m_finished || m_skipping || m_tenManager != nullptr || m_singleManager == nullptr) {
        return;
    }
    m_skipping = true;
    // Stopped before the nodes are hidden, so the running timeline cannot change them again.
    m_singleManager->stopAllAnimations("play");
    for (const char* effectNode : kEffectNodes) {
        setNodeVisible(pathNode(effectNode), false);
    }
    // The effect is absent when makeEffect failed, hence the check.
    if (tide::TDNode* effect = getChildByTag(kEffectTag)) {
        effect->stopAllActions();
        effect->removeFromParentAndCleanup(true);
    }
    setNodeVisible(pathNode("ResultPanel"), true);
    // Checked before the cast, which would turn a negative id into a large unsigned one.
    if (m_soundId >= 0) {
        stopSoundEffect(static_cast<unsigned int>(m_soundId));
    }
    // From here the end of \"showResult\" sets the finished flags in place of the end of \"play\".
    m_singleManager->setAnimationCompletedCallback(this,
                                                   callfunc_selector(LotteryCardsAnimationLayer::onSequenceCompleted));
    m_singleManager->runAnimationsForSequenceNamed("showResult");
}

// ---- what the result shows ----

void LotteryCardsAnimationLayer::fillSingleCard(tide::TDNode* panel)
{
    // Called once for each of the two panels. It takes the guide's card or the first new card,
    // then writes its looks, its values and the draw-again groups.
    if (panel == nullptr) {
        return;
    }
    std::string id;
    // An armed guide replaces the drawn card with its scripted one. m_guideDraw stays true once
    // set, and onViewCard then moves the guide on instead of opening the card's information.
    if (drawGuideArmed()) {
        id = guideCardId();
        m_guideDraw = m_guideDraw || !id.empty();
    } else {
        const std::vector<std::string> ids = newCardIds();
        if (!ids.empty()) {
            id = ids.front();
        }
    }
    // With no card to show, the panel keeps the layout's content, including its draw-again groups
    // and counter.
    if (id.empty()) {
        return;
    }
    const RecordView card = playerCard(id);
    const CardRow& row = cardRowOrEmpty(kView, card["key"].asText());
    showPictureOn(nodeAtPath(panel, {10}), resolveResourcePath(row.pic_big, "char/"),
                  resolveResourcePath("nothing_big_card.jpg", "char/"));
    // The quality number itself selects the frame, so quality 4 shows child 4 of group 11.
    setVisibleAtPath(panel, {11, row.quality}, true);
    setVisibleAtPath(panel, {13, 5}, true);
    std::string name = row.name.empty() ? std::string() : lookUpText(row.name);
    // Rank 2 adds \"+2\" to the name; rank 0 adds nothing.
    if (row.rank > 0) {
        name += "+" + std::to_string(row.rank);
    }
    setNodeText(nodeAtPath(panel, {12, 3}), name);
    const std::string troopKey = card["tp"].asText();
    // Three outcomes: a known troop shows its name, a key missing from the table leaves the label
    // blank, and a card without a troop key hides the label.
    if (!troopKey.empty()) {
        const TroopRow* troop = TroopTable.find(troopKey);
        setNodeText(nodeAtPath(panel, {12, 7}), troop != nullptr ? lookUpText(troop->name) : std::string());
    } else {
        setVisibleAtPath(panel, {12, 7}, false);
    }
    setNodeText(nodeAtPath(panel, {12, 4}), "lv." + std::to_string(card["level"].asInt()));
    setNodeText(nodeAtPath(panel, {12, 0, 0}), std::to_string(card["might"].asInt()));
    setNodeText(nodeAtPath(panel, {12, 1, 0}), std::to_string(card["leadership"].asInt()));
    setNodeText(nodeAtPath(panel, {12, 2, 0}), std::to_string(card["wisdom"].asInt()));
    setNodeText(nodeAtPath(panel, {30, 0}), row.desc.empty() ? std::string() : lookUpText(row.desc));

    const int free = freeDrawsLeft();
    // Groups 15 and 16 exclude each other: no free draw left shows the paid group, and two left
    // show the free group with \"2\".
    setVisibleAtPath(panel, {15}, free == 0);
    setVisibleAtPath(panel, {16}, free > 0);
    if (free > 0) {
        setNodeText(nodeAtPath(panel, {16, 0, 1}), std::to_string(free));
    }
    // This has to follow the choice above, because an armed guide hides both groups whatever the
    // free count is.
    if (drawGuideArmed()) {
        setVisibleAtPath(panel, {15}, false);
        setVisibleAtPath(panel, {16}, false);
    }
    showDrawCounter(panel);
}

// Counts the draws that can be taken free right now, so a running wait gives 0 even when some are
// left. With free 3 and used 1 the result is 2, or 0 while secondsLeft is above zero. The item
// slot reports at most 1.
int LotteryCardsAnimationLayer::freeDrawsLeft() const
{
    const std::string& slot = args().slotKey;
    const summon_slots::FreeState state = summon_slots::freeStateOf(slot);
    if (!state.present || state.used >= state.free || state.secondsLeft > 0) {
        return 0;
    }
    return slot == summon_slots::kItemSlot ? 1 : state.free - state.used;
}

void LotteryCardsAnimationLayer::showDrawCounter(tide::TDNode* panel)
{
    // Only the counted slot has its counter written; for other slots these nodes are not touched.
    if (args().slotKey == summon_slots::kCountedSlot) {
        summon_slots::showDrawCounter(nodeAtPath(panel, {17, 0}), nodeAtPath(panel, {17, 1}),
                                      summon_slots::freeStateOf(summon_slots::kCountedSlot).times);
    }
}

void LotteryCardsAnimationLayer::showNextDrawCost()
{
    const SummonRow* row = SummonTable.find(args().slotKey);
    if (row == nullptr) {
        return;
    }
    // Only the first cost entry is shown. The item slot takes its icon from the entry's key, other
    // slots from its type.
    const RecordView cost = RecordView(row->choose_cost).at(0);
    const bool itemSlot = args().slotKey == summon_slots::kItemSlot;
    const std::string iconKey = itemSlot ? cost["key"].asText() : cost["type"].asText();
    auto show = [&](tide::TDNode* target, int num) {
        setNodeText(nodeAtPath(target, {2}), "x" + std::to_string(num));
        summon_slots::showCostIcon(nodeAtPath(target, {1}), iconKey, true);
    };
    const int num = cost["num"].asInt();
    if (m_singleManager != nullptr) {
        show(nodeAtPath(pathNode("EffectPanel"), {kCostGroup}), num);
        show(nodeAtPath(pathNode("ResultPanel"), {kCostGroup}), num);
    } else if (!itemSlot) {
        // The price of ten is ten times the single one, so 30 is written as \"x300\". For the item
        // slot this group is left as laid out.
        show(pathNode("TenCostGroup"), num * kLotteryCardsAnimationTenCount);
    }
}

// Fills one place and one view per new card. The keys are appended to m_drawnCardKeys, so this
// must run only once per layer for the button tags to match them.
void LotteryCardsAnimationLayer::layoutTenCards()
{
    const std::vector<std::string> ids = newCardIds();
    for (std::size_t n = 0; n < ids.size(); ++n) {
        const int i = static_cast<int>(n) + 1;
        // Added even when the key is empty, so that index n always belongs to card n.
        m_drawnCardKeys.push_back(playerCard(ids[n])["key"].asText());
        setVisibleAtPath(pathNode("CardPlaces"), {i}, true);
        setVisibleAtPath(pathNode("CardViews"), {i}, true);
        tide::TDNode* view = nodeAtPath(pathNode("CardViews"), {i, i});
        if (auto* item = nodeAtPath<tide::TDMenuItem>(view, {0, 4, 0})) {
            // Views count from 1 and tags from 0: the third card sits at view 3 and its button
            // carries tag 2, the index of its key.
            item->setTag(i - 1);
            item->setTarget(this, menu_selector(LotteryCardsAnimationLayer::onViewCard));
        }
        std::string key;
        // The player's card is named by its id, turned from text into a number; the key is passed
        // in empty.
        fillBigCardView(view, std::atoi(ids[n].c_str()), key);
    }
}

// ---- the buttons ----

void LotteryCardsAnimationLayer::onViewCard(tide::TDObject* sender)
{
    // Until the result is shown, a press on the card counts as a touch to skip, which does nothing
    // in the ten-card layout.
    if (!m_resultShown) {
        skipToResult();
        return;
    }
    if (m_guideDraw) {
        continueGuideIfArmed(GuideKind::kNewMain);
        closeNow();
        return;
    }
    std::string key;
    // With one card the sender does not matter and the first new card is looked up again. With
    // ten, the pressed button's tag selects the key.
    if (m_singleManager != nullptr) {
        const std::vector<std::string> ids = newCardIds();
        key = ids.empty() ? std::string() : playerCard(ids.front())["key"].asText();
    } else {
        auto* button = dynamic_cast<tide::TDNode*>(sender);
        const int index = button != nullptr ? button->getTag() : -1;
        // A sender that is not a node gives -1, and this check turns that or any tag out of range
        // into an empty key, which opens nothing.
        if (index >= 0 && static_cast<std::size_t>(index) < m_drawnCardKeys.size()) {
            key = m_drawnCardKeys[static_cast<std::size_t>(index)];
        }
    }
    if (key.empty()) {
        return;
    }
    openScreen<LotteryCardInfoLayer>(this, LotteryCardInfoLayer::Args{key, 1});
}

void LotteryCardsAnimationLayer::onShare(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    shareScreenPicture(kView, this);
}

void LotteryCardsAnimationLayer::drawAgain(bool ten)
{
    // Presses during the animation are ignored, so a new draw cannot start before this result has
    // played out.
    if (!m_finished) {
        return;
    }
    // The summon screen that opened it draws; its reply opens a fresh layer.
    if (!handResult(summon_slots::DrawAsked{ten})) {
        // If the request is not taken, the layer stays open with its result and the buttons can be
        // pressed again.
        return;
    }
    closeNow();
}

void LotteryCardsAnimationLayer::onDrawOneAgain(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // Blocks the draw for as long as the guide is unfinished, even when it is not armed; the free
    // button below has the same rule.
    if (!drawGuideUnfinished()) {
        drawAgain(false);
    }
}

void LotteryCardsAnimationLayer::onFreeDrawAgain(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    if (!drawGuideUnfinished()) {
        drawAgain(false);
    }
}

void LotteryCardsAnimationLayer::onDrawTenAgain(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    drawAgain(true);
}

namespace {

tide::TDNode* openDrawAnimationFixture(tide::TDNode* parent)
{
    // Only the slot is given, so tenCards keeps its default. The counted slot is the one for which
    // fillSingleCard also writes the draw counter.
    return openScreen<LotteryCardsAnimationLayer>(parent, LotteryCardsAnimationLayer::Args{summon_slots::kCountedSlot});
}

}  // namespace

REGISTER_SCREEN(LotteryCardsAnimationLayer, openDrawAnimationFixture);
