/*
 * Lets the player feed spare cards to a target card and shows what the merge would bring before
 * the server is asked to do it. Loading attaches the strip of spare cards and shows the target
 * from the page's arguments; taps and the quick choice then fill slots in m_rules, and each change
 * redraws the forecast of level, stats and copper. showTarget prepares the target, its table row,
 * bonus and growth that every forecast reads, so it has to run before a material is added. The
 * forecast is for display only: the merge is a server request, and the gains shown afterwards come
 * from comparing the kept target with the player's record. The page then closes and asks for a
 * fresh one instead of resetting its own state.
 */
#include "screens/cards/CompositeLayer.h"

#include <string>
#include <vector>

#include "base/TDLog.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "foundation/Door.h"
#include "foundation/GameSound.h"
#include "foundation/GuideDoor.h"
#include "foundation/TextLookup.h"
#include "screens/cards/ChooseCardLayer.h"
#include "shell/kit/Checks.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/views/CardStrip.h"
#include "shell/views/CardViews.h"
#include "state/player/PlayerRecord.h"

using tide::TDNode;
namespace preview = composition_preview;

namespace {

constexpr char kCompositeEffectLayout[] = "15_hecheng_hecheng_newfx";
constexpr char kResultLayout[] = "15_hecheng_tishi";
constexpr char kMergeSound[] = "sound_006.mp3";
constexpr int kCompositeSortMenuZOrder = 10;
constexpr int kPercentZOrder = 100;

// A missing label reads as empty text, so showPreview can copy from it without a check of its own.
std::string labelText(tide::TDLabelTTF* label)
{
    return label != nullptr ? label->getString() : std::string();
}

}  // namespace

void CompositeLayer::bindings(Bindings<CompositeLayer>& b)
{
    b.touch(TouchPriority::kLooksAtTouches);
    b.member("CompositeMaterialMenu", &CompositeLayer::m_materialMenu);
    b.member("OpenSortMenuButton", &CompositeLayer::m_sortButton);
    b.member("ConvenientChooseButton", &CompositeLayer::m_quickChooseButton);
    b.member("EnsureCompositeButton", &CompositeLayer::m_ensureButton);
    b.member("ChooseCompositeCardButton", &CompositeLayer::m_chooseTargetButton);
    b.member("CurLvLabel", &CompositeLayer::m_curLevel);
    b.member("AfterwardsLvLabel", &CompositeLayer::m_nextLevel);
    b.member("CurAttackLabel", &CompositeLayer::m_curAttack);
    b.member("AfterwardsAttackLabel", &CompositeLayer::m_nextAttack);
    b.member("CurDefenceLabel", &CompositeLayer::m_curDefence);
    b.member("AfterwardsDefenceLabel", &CompositeLayer::m_nextDefence);
    b.member("CurHPLabel", &CompositeLayer::m_curHitPoints);
    b.member("AfterwardsHPLabel", &CompositeLayer::m_nextHitPoints);
    b.member("GetExpLabel", &CompositeLayer::m_gainedExpLabel);
    b.member("CostCopperLabel", &CompositeLayer::m_copperLabel);
    b.member("LevelProcessBar", &CompositeLayer::m_levelBar);
    b.member("LevelProcessLabel", &CompositeLayer::m_levelPercent);
    b.member("BigCardTDBNode", &CompositeLayer::m_bigCard);
    b.member("MaterialCardsNode", &CompositeLayer::m_materialViews);
    b.member("EffectsNode01", &CompositeLayer::m_effects01);
    b.member("EffectsNode02", &CompositeLayer::m_effects02);
    b.member("VoidCardNode", &CompositeLayer::m_voidCard);
    b.member("SkillNode", &CompositeLayer::m_skillNode);
    b.member("FirstSkillNameLabel", &CompositeLayer::m_firstSkillName);
    b.member("SecondSkillNameLabel", &CompositeLayer::m_secondSkillName);
    // The result pop-up's, read after a merge that gained levels.
    b.cellMember("GainedLevelsLabel", &CompositeLayer::m_gainedLevels);
    b.cellMember("GainedAttackLabel", &CompositeLayer::m_gainedAttack);
    b.cellMember("GainedDefenceLabel", &CompositeLayer::m_gainedDefence);
    b.cellMember("GainedHPLabel", &CompositeLayer::m_gainedHitPoints);
    b.menu("CompositeMaterialCardBtn", &CompositeLayer::removeMaterial);
    b.menu("ChooseCompositeCardBtn", &CompositeLayer::openCardPicker);
    b.cellMenu("CloseOneselfBtn", &CompositeLayer::onResultClosed);
    b.control("OpenSortMenuBtn", &CompositeLayer::toggleSortMenu);
    b.control("EnsureCompositeBtn", &CompositeLayer::onEnsureComposite);
    b.control("ConvenientChooseCardsBt", &CompositeLayer::quickChoose);
}

void CompositeLayer::onNodeLoaded(TDNode* node, tide::extension::TDNodeLoader* loader)
{
    m_pool = CardStrip::attachTo(this, CardStripLook{{160, 0}, {800, 120}, 5.0f});
    if (m_pool != nullptr) {
        // The flag marks a tap as opposed to the quick choice; it only changes the wording of a
        // log line.
        m_pool->setOnCardTapped([this](int index) { addMaterial(index, true); });
        m_pool->setOnSorted([this] { showChosenMarks(); });
        // A sort takes the cards as they are: those a merge took are gone.
        m_pool->setCardSource([this] { return poolCards(); });
        m_pool->attachSortMenu(kCompositeSortMenuZOrder);
    }
    // Comes after the strip is attached, because showTarget hands it the spare cards. Without a
    // strip the target is still shown.
    showTarget();
}

// The base class finishes its exit first; only then is the reload acted on that leaveForFreshPage
// asked for with setReloadOnExit.
void CompositeLayer::onExit()
{
    GameLayer<CompositeLayer>::onExit();
    rebuildIfAsked(this);
}

// Gives the id of the card in the slot, or a negative number for an empty one.
int CompositeLayer::materialAt(int slot) const
{
    return m_rules.at(slot);
}

// Returns a reference, so the case without a strip needs an empty array that outlives the call.
const JsonCore::Array& CompositeLayer::pool() const
{
    static const JsonCore::Array kNone;
    return m_pool != nullptr ? m_pool->getCards() : kNone;
}

// ---- the target ----

void CompositeLayer::wrapProgressBar()
{
    TDNode* holder = m_levelPercent != nullptr ? m_levelPercent->getParent() : nullptr;
    if (m_levelBar == nullptr || holder == nullptr) {
        tide::logMessage("%s: no level bar or percentage label; the progress is not drawn", kView);
        return;
    }
    // The bar has to leave its parent first, since from here on the timer draws it; left in place,
    // the full bar would show as well.
    m_levelBar->removeFromParentAndCleanup(false);
    m_levelTimer = tide::TDProgressTimer::create(m_levelBar);
    if (m_levelTimer == nullptr) {
        return;
    }
    m_levelTimer->setType(tide::kTDProgressBar);
    // A midpoint at x 0 with a change rate of 1 by 0 makes the bar grow from its left edge along x
    // only: 40 percent shows the left 40 percent at full height.
    m_levelTimer->setMidpoint(tide::TDPoint(0, 0));
    m_levelTimer->setBarChangeRate(tide::TDPoint(1, 0));
    m_levelTimer->setPosition(m_levelBar->getPosition());
    m_levelTimer->setAnchorPoint(m_levelBar->getAnchorPoint());
    holder->addChild(m_levelTimer);
}

void CompositeLayer::showProgress(int percent)
{
    if (m_levelTimer != nullptr) {
        m_levelTimer->setPercentage(static_cast<float>(percent));
    }
    setNodeText(m_levelPercent, std::to_string(percent) + "%");
    if (m_levelPercent != nullptr && m_levelPercent->getParent() != nullptr) {
        // The timer was added to the same parent after the label and would cover it, so the label
        // is raised above it.
        m_levelPercent->getParent()->reorderChild(m_levelPercent, kPercentZOrder);
    }
}

// Clearing m_hasTarget also makes targetAtMaxLevel answer false and showOwnProgress draw 0, so
// neither reads a target that is not there.
void CompositeLayer::showEmptyTarget()
{
    m_hasTarget = false;
    setNodeVisible(m_bigCard, false);
    for (tide::TDLabelTTF* label :
         {m_curLevel.get(), m_nextLevel.get(), m_curAttack.get(), m_nextAttack.get(), m_curDefence.get(),
          m_nextDefence.get(), m_curHitPoints.get(), m_nextHitPoints.get()}) {
        setNodeText(label, "");
    }
    showProgress(0);
}

void CompositeLayer::showTarget()
{
    // Needed on both paths below, since the empty page draws its 0 percent through the timer too.
    wrapProgressBar();
    const int targetId = args().cardId;
    // Card ids start at 1 here; 0 or less means the page was opened without a target.
    if (targetId < 1) {
        showEmptyTarget();
        return;
    }
    std::string key;
    // The lookup also fills in key, which the table row below is found by.
    m_target = playerEntryOf(kView, playerRecord().cards, "card", targetId, key);
    if (m_target.isNull()) {
        // A target sold or spent meanwhile: the page starts as without one.
        showEmptyTarget();
        return;
    }
    m_hasTarget = true;
    m_targetRow = cardRowOrEmpty(kView, key);
    const RecordView target(m_target);
    // Kept in a member because the maximum level check, the copper price of each material and the
    // forecast all compare against it.
    m_targetLevel = target["level"].asInt();

    setNodeVisible(m_bigCard, true);
    if (m_pool != nullptr) {
        m_pool->setCards(poolCards());
    }
    std::string shownKey;
    fillBigCardView(m_bigCard, targetId, shownKey);
    setNodeText(m_curLevel, std::to_string(m_targetLevel) + "(" + std::to_string(cardLevelCap()) + ")");
    setNodeText(m_curAttack, std::to_string(target["attack"].asInt()));
    setNodeText(m_curDefence, std::to_string(target["defence"].asInt()));
    setNodeText(m_curHitPoints, std::to_string(target["max_hp"].asInt()));
    for (tide::TDLabelTTF* label :
         {m_nextLevel.get(), m_nextAttack.get(), m_nextDefence.get(), m_nextHitPoints.get()}) {
        setNodeText(label, "");
    }
    // The growth is worked out with the bonus as an input, so the bonus comes first. Both stay
    // fixed while the page is up, as the target does not change on it.
    m_bonus = preview::equipmentBonusOf(m_target, playerRecord().items);
    m_growth = preview::growthOf(m_target, m_bonus);
    showOwnProgress();
}

void CompositeLayer::showOwnProgress()
{
    showProgress(m_hasTarget ? preview::ownProgress(m_target, m_targetRow, CardLevelupTable) : 0);
}

bool CompositeLayer::targetAtMaxLevel() const
{
    return m_hasTarget && m_targetLevel == cardLevelCap();
}

// ---- the pool ----

JsonCore::Array CompositeLayer::poolCards() const
{
    // Worked out from the player's record on each call, so cards that have left the record do not
    // come back with a sort.
    return CompositionRules::poolOf(playerRecord().cards, args().cardId);
}

// Cards are searched by id because a sort changes their indexes. The result is -1 when the strip
// does not hold the card.
int CompositeLayer::poolIndexOf(int cardId) const
{
    const JsonCore::Array& cards = pool();
    for (unsigned i = 0; i < cards.getSize(); ++i) {
        if (RecordView(cards[i])["id"].asInt() == cardId) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The mark belongs to the strip's cell, not to the card, so it has to be found through the card's
// current index. The result can be null, as without a strip.
TDNode* CompositeLayer::chosenMarkOf(int poolIndex) const
{
    return m_pool != nullptr ? nodeAtPath(m_pool->cellAt(poolIndex), {0, 1, 3, 100}) : nullptr;
}

// The slots hold card ids, so the marks can be put back after a sort: a chosen card 7 that moved
// from index 2 to index 5 gets its mark on cell 5.
void CompositeLayer::showChosenMarks()
{
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (m_rules.at(slot) >= 0) {
            setNodeVisible(chosenMarkOf(poolIndexOf(m_rules.at(slot))), true);
        }
    }
}

// ---- materials ----

void CompositeLayer::addMaterial(int poolIndex, bool tapped)
{
    if (targetAtMaxLevel()) {
        showTip(lookUpText("@pop_cardcombine_6"));
        return;
    }
    // A drag across the strip must not choose the card it ends on.
    if (m_pool == nullptr || m_pool->hasMoved()) {
        return;
    }
    const JsonCore::Array& cards = pool();
    if (poolIndex < 0 || poolIndex >= static_cast<int>(cards.getSize())) {
        tide::logMessage("%s: no spare card at %d (%s)", kView, poolIndex, tapped ? "tapped" : "quick choose");
        return;
    }
    // With every slot taken the result is negative: the card is ignored, but the guide still goes
    // on below.
    const int slot = m_rules.firstEmptySlot();
    if (slot >= 0) {
        const JsonCore::Value card = cards[static_cast<unsigned>(poolIndex)];
        const int cardId = RecordView(card)["id"].asInt();
        TDNode* mark = chosenMarkOf(poolIndex);
        // Keeps one card from filling two slots. The slots are asked as well as the mark, because
        // the mark can be null.
        if (m_rules.holds(cardId) || (mark != nullptr && mark->isVisible())) {
            return;
        }
        setNodeVisible(mark, true);
        TDNode* slotView = m_materialViews != nullptr ? m_materialViews->getChildByTag(slot) : nullptr;
        setNodeVisible(slotView, true);
        std::string key;
        fillSmallCardView(requiredNodeAtPath(kView, slotView, {0}), cardId, key);

        const CardRow& row = cardRowOrEmpty(kView, RecordView(card)["key"].asText());
        // The experience and the copper price are worked out once, when the card goes in, and the
        // rules add them up later. They depend on the target's level and row, which do not change
        // on this page.
        m_rules.put(slot, cardId, preview::materialValue(card, row, CardLevelupTable),
                    preview::materialCopper(card, m_targetLevel, m_targetRow));
        showPreview();
    }
    continueGuideIfUnfinished(develop_guides::kComposition);
}

void CompositeLayer::removeMaterial(tide::TDObject* sender)
{
    auto* button = dynamic_cast<TDNode*>(sender);
    const int slot = button != nullptr ? button->getTag() : -1;
    // One test covers an empty slot and a sender that is no node, which asks for slot -1; it
    // counts on a negative answer for both.
    if (m_rules.at(slot) < 0) {
        return;
    }
    // Taking the card out of the rules returns its id, which then leads to the mark to hide in the
    // strip.
    setNodeVisible(chosenMarkOf(poolIndexOf(m_rules.take(slot))), false);
    setNodeVisible(m_materialViews != nullptr ? m_materialViews->getChildByTag(slot) : nullptr, false);
    showPreview();
    // Comes after showPreview, which has just written a forecast for zero experience and set the
    // copper label. With no material left that forecast is blanked and the bar returns to the
    // target's own progress.
    if (!m_rules.any()) {
        for (tide::TDLabelTTF* label :
             {m_nextLevel.get(), m_nextAttack.get(), m_nextDefence.get(), m_nextHitPoints.get()}) {
            setNodeText(label, "");
        }
        setNodeText(m_gainedExpLabel, "0");
        showOwnProgress();
    }
}

// Redraws everything that depends on the chosen materials from the totals in m_rules, so it can be
// called after any change and in any state of the slots.
void CompositeLayer::showPreview()
{
    const float gainedExp = m_rules.gainedExp();
    setNodeText(m_gainedExpLabel, std::to_string(preview::shownValue(gainedExp)));
    const preview::LevelPreview next =
        preview::previewLevel(m_target, m_targetRow, gainedExp, cardLevelCap(), CardLevelupTable);
    setNodeText(m_nextLevel, std::to_string(next.level));
    showProgress(next.percent);
    // Without a new level the current texts are copied, not computed, so the two columns cannot
    // differ through rounding. With a target at level 10, a forecast of 10 lands here and one of
    // 11 predicts the stats.
    if (next.level == m_targetLevel) {
        setNodeText(m_nextAttack, labelText(m_curAttack));
        setNodeText(m_nextDefence, labelText(m_curDefence));
        setNodeText(m_nextHitPoints, labelText(m_curHitPoints));
    } else {
        const preview::Stats stats = preview::predictedStats(m_target, m_targetRow, m_growth, m_bonus, next.level);
        setNodeText(m_nextAttack, std::to_string(preview::shownValue(stats.attack)));
        setNodeText(m_nextDefence, std::to_string(preview::shownValue(stats.defence)));
        setNodeText(m_nextHitPoints, std::to_string(preview::shownValue(stats.hitPoints)));
        // Replaces the plain number set above, since the text for a gained level also takes the
        // cap and the word for the maximum into account.
        setNodeText(m_nextLevel,
                    preview::previewLevelText(next.level, m_targetLevel, cardLevelCap(), lookUpText("@maxlv")));
    }
    setNodeText(m_copperLabel, std::to_string(m_rules.copperCost()));
}

void CompositeLayer::quickChoose(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    if (targetAtMaxLevel()) {
        showTip(lookUpText("@pop_cardcombine_6"));
        return;
    }
    // The choices come as ids, so each is looked up in the strip's current order. Cards already
    // marked are passed over, and once the slots are full further ones change nothing.
    for (int cardId : CompositionRules::quickChoices(pool())) {
        const int index = poolIndexOf(cardId);
        TDNode* mark = chosenMarkOf(index);
        if (mark == nullptr || !mark->isVisible()) {
            addMaterial(index, false);
        }
    }
    // Asks about all slots, not just this press: a card chosen by hand earlier keeps the tip away
    // even if nothing was added now.
    if (!m_rules.any()) {
        showTip(lookUpText("@quick_choose_1"));
    }
}

void CompositeLayer::toggleSortMenu(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    if (m_pool != nullptr) {
        m_pool->toggleSortMenu();
    }
}

void CompositeLayer::openCardPicker(tide::TDObject* sender)
{
    // Mode 0 lists possible targets; a pick rebuilds this page around the chosen card.
    openForResult<ChooseCardLayer>(this, ChooseCardLayer::Args{0}, rebuildOnPick(this));
    continueGuideIfUnfinished(develop_guides::kComposition);
}

// ---- the merge ----

void CompositeLayer::onEnsureComposite(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    if (args().cardId <= 0) {
        showTip(lookUpText("@pop_cardcombine_2"));
        return;
    }
    if (!m_rules.any()) {
        showTip(lookUpText("@pop_cardcombine_5"));
        return;
    }
    // The ids are fixed before the question is asked, since sendMergeRequest may run only when the
    // dialog is answered and sends this list.
    m_materialIds = m_rules.materialIds();
    bool valuable = false;
    for (unsigned i = 0; i < m_materialIds.getSize(); ++i) {
        // The player's cards are keyed by id as text, hence the conversion.
        const RecordView card = RecordView(playerRecord().cards)[RecordView(m_materialIds).at(i).asText()];
        // One valuable card among the materials is enough to ask before merging.
        valuable = valuable || CompositionRules::isValuable(CardTable.find(card["key"].asText()));
    }
    if (valuable) {
        showConfirm(lookUpText("@pop_cardcombine_4"), this, callfuncO_selector(CompositeLayer::sendMergeRequest));
    } else {
        sendMergeRequest(nullptr);
    }
}

void CompositeLayer::sendMergeRequest(tide::TDObject* dialog)
{
    // With no ids noted there is nothing to merge, and the call ends without a request.
    if (m_materialIds.getSize() == 0) {
        return;
    }
    static const std::vector<Shortfall> kCopper = {{"copper", {RefusalShow::Dialog, "@no_resource_1"}}};
    // Too little copper ends here with a dialog, before anything is sent.
    if (!checkBalance("copper", m_rules.copperCost(), kCopper, this)) {
        return;
    }
    JsonCore::Array params;
    // The target goes first and the materials follow as one nested list: target 1 with materials 5
    // and 9 is sent as 1 and then the list of 5 and 9.
    params.pushBack(JsonCore::Value(args().cardId));
    params.pushBack(JsonCore::Value(m_materialIds));
    sendRequest("rcard.merge_card", params, &CompositeLayer::onMergeReply);
}

void CompositeLayer::onMergeReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<CompositeLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    // Stays off until onMergeEffectDone, so no second merge can be started from these buttons
    // while the effect plays.
    setControlsEnabled(false);
    TDNode* effect = loadTdbiNode(kCompositeEffectLayout, this,
                                  tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (effect != nullptr) {
        addChild(effect);
        // Only slots that hold a card light up, which works because the rules still hold the
        // materials after the merge.
        for (int slot = 0; slot < kSlotCount; ++slot) {
            if (m_rules.at(slot) >= 0) {
                setVisibleAtPath(m_effects01, {slot}, true);
                setVisibleAtPath(m_effects02, {slot}, true);
            }
        }
    }
    playSoundEffect(kMergeSound, false);
    GuideDoor* guide = door<GuideDoor>();
    if (guide->isUnfinished(develop_guides::kComposition) && guide->isArmed(develop_guides::kComposition)) {
        guide->setButtonsEnabled(false);
    }
    if (!runTimeline("play", &CompositeLayer::onMergeEffectDone)) {
        // Without the effect's timeline nothing would ever end it.
        onMergeEffectDone();
    }
}

void CompositeLayer::onMergeEffectDone()
{
    if (tide::extension::TDBAnimationManager* timelines = getAnimationManager()) {
        // Clears the callback so that another timeline ending on the same manager does not run
        // this method again.
        timelines->setAnimationCompletedCallback(nullptr, nullptr);
    }
    setControlsEnabled(true);
    std::string key;
    const JsonCore::Value result = playerEntryOf(kView, playerRecord().cards, "card", args().cardId, key);
    // m_target still holds the card as it was when the page was shown, and the record now holds
    // the merged one. Refreshing m_target before this line would make the gains vanish.
    const CompositionRules::Gains gains = CompositionRules::gainsOf(m_target, result);
    // Experience that only moves the bar gives no level; there is nothing to announce, and the
    // page is replaced at once.
    if (gains.levels < 1) {
        leaveForFreshPage();
        return;
    }
    TDNode* popup =
        loadTdbiNode(kResultLayout, this, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (popup == nullptr) {
        return;
    }
    GuideDoor* guide = door<GuideDoor>();
    if (guide->isUnfinished(develop_guides::kComposition) && guide->isArmed(develop_guides::kComposition)) {
        guide->setButtonsEnabled(true);
        guide->continueGuide(develop_guides::kComposition, true);
    }
    // These labels belong to the pop-up and are bound while it loads, so they can be filled only
    // after loadTdbiNode.
    setNodeText(m_gainedLevels, std::to_string(gains.levels));
    setNodeText(m_gainedAttack, "+" + std::to_string(gains.attack));
    setNodeText(m_gainedDefence, "+" + std::to_string(gains.defence));
    setNodeText(m_gainedHitPoints, "+" + std::to_string(gains.hitPoints));
    addChild(popup);
}

void CompositeLayer::onResultClosed(tide::TDObject* sender)
{
    leaveForFreshPage();
    continueGuideIfUnfinished(develop_guides::kComposition);
}

// The reload has to be asked for before closeNow, because onExit is where it is acted on.
void CompositeLayer::leaveForFreshPage()
{
    // The fresh page shows the same target.
    setReloadOnExit(true, args().cardId);
    // The handler that asked may belong to a node of this page.
    retain();
    closeNow();
    release();
}

void CompositeLayer::setControlsEnabled(bool enabled)
{
    for (tide::extension::TDControlButton* button :
         {m_ensureButton.get(), m_sortButton.get(), m_quickChooseButton.get()}) {
        if (button != nullptr) {
            button->setEnabled(enabled);
        }
    }
    if (m_chooseTargetButton != nullptr) {
        m_chooseTargetButton->setEnabled(enabled);
    }
    // The buttons of the surrounding frame follow along, so they cannot be used during the effect
    // either.
    setFrameButtonsEnabled(this, enabled);
}

namespace {

// The demo player's first hero as the target.
TDNode* openCompositeFixture(TDNode* parent)
{
    return openScreen<CompositeLayer>(parent, CompositeLayer::Args{1});
}

}  // namespace

REGISTER_SCREEN(CompositeLayer, openCompositeFixture);
