/*
 * Runs the mana rite screen from the "get_mana" module of the player record. refreshRiteState
 * derives one of three states from it, idle, fostering or ready, and sets the buttons, hints and
 * animation to match; it runs on entering, after replies and when the countdown ends. One button
 * serves both ends of the rite: idle, it starts the chosen hour option, and ready, it collects the
 * mana. The selected option is the player's choice until a refresh replaces it with the record's.
 * The mana figure is refreshed separately, so a change made on a child screen shows here too.
 */
#include "screens/cards/ManaFosterLayer.h"

#include <string>

#include "base/TDLog.h"
#include "data/SummonTables.h"
#include "foundation/GameUtils.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/TextLookup.h"
#include "net/GameServiceRequest.h"
#include "screens/cards/ChooseCardLayer.h"
#include "screens/cards/ManaAwardLayer.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/StartupDoors.h"
#include "shell/kit/TimeBinders.h"
#include "state/player/PlayerRecord.h"
#include "state/player/ProgressRecordEdits.h"

using tide::TDNode;
using tide::extension::TDControlButton;

namespace {

// Sizes both the slot names and the table keys, whose order must agree: index 2 is "HourOption3"
// in the layout, tag 3, and "hour_C" in the table.
constexpr int kHourOptions = 4;
constexpr int kFosteringTag = 10;
// The root's four hour option slots (tags 1 to 4, the option index + 1), each replaced by an
// option of the same tag: named paths of the table.
constexpr const char* kHourOptionNames[kHourOptions] = {"HourOption1", "HourOption2", "HourOption3", "HourOption4"};
constexpr int kStartMarkTag = 0;
constexpr int kCollectMarkTag = 1;
constexpr int kChildZ = 10;
constexpr int kSellForMana = 4;
const char* const kHourKeys[kHourOptions] = {"hour_A", "hour_B", "hour_C", "hour_D"};

RecordView getManaModule()
{
    return RecordView(playerRecord().modules)["get_mana"];
}

// Mana above the maximum counts as full too. Both collecting and offering cards are held back
// then.
bool manaAtCeiling()
{
    return playerRecord().mana >= playerRecord().maxMana;
}

int fosterTowerLevel()
{
    return RecordView(playerRecord().tower)["lv"].asInt();
}

// The table's minimum for an option ("level" or "vip" row); 0 when the row is missing.
std::string optionMinimum(const char* row, const char* key)
{
    return RecordView(MagicSummonTable)[row][key].asText();
}

}  // namespace

void ManaFosterLayer::bindings(Bindings<ManaFosterLayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
    // The names resolve by tag, so they lead to the replacement nodes once onNodeLoaded has
    // swapped them in.
    for (int tag = 1; tag <= kHourOptions; ++tag) {
        b.path(kHourOptionNames[tag - 1], {tag});
    }
    // The fostering animation, replaced on loading by one of the same tag.
    b.path("FosteringAnimation", {kFosteringTag});
    b.member("CloseButton", &ManaFosterLayer::m_closeButton);
    b.member("ExchangeMagicButton", &ManaFosterLayer::m_exchangeMagicButton);
    b.member("OpenButton", &ManaFosterLayer::m_openButton);
    b.member("OfferButton", &ManaFosterLayer::m_offerButton);
    b.member("MagicValueLabel", &ManaFosterLayer::m_magicValueLabel);
    b.member("MagicValueBarSprite", &ManaFosterLayer::m_magicValueBarSprite);
    b.member("FosterMessLabel", &ManaFosterLayer::m_fosterMessLabel);
    b.member("TATimeLabel", &ManaFosterLayer::m_cdTimeLabel);
    b.member("TimeNumLabel", &ManaFosterLayer::m_timeNumLabel);
    b.member("ManaNumLabel", &ManaFosterLayer::m_manaNumLabel);
    b.member("RestingNode", &ManaFosterLayer::m_restingNode);
    b.member("RiteRunningNode", &ManaFosterLayer::m_riteRunningNode);
    b.control("CloseBtn", &ManaFosterLayer::onClose);
    b.control("ExchangeMagicBtn", &ManaFosterLayer::onExchangeMagic);
    b.control("OpenBtn", &ManaFosterLayer::onOpen);
    b.control("OfferBtn", &ManaFosterLayer::onOffer);
    // Asked for by the hour option layouts read with this screen as owner.
    b.cellControl("ManaFosterHourBtn", &ManaFosterLayer::onHourButton);
}

void ManaFosterLayer::onNodeLoaded(TDNode* node, tide::extension::TDNodeLoader* loader)
{
    for (int tag = 1; tag <= kHourOptions; ++tag) {
        TDNode* slot = pathNode(kHourOptionNames[tag - 1]);
        // The position is read before the slot is removed, since the removal may free the node.
        const tide::TDPoint at = slot != nullptr ? slot->getPosition() : tide::TDPoint(0, 0);
        if (slot != nullptr) {
            slot->removeFromParentAndCleanup(true);
        }
        TDNode* option = loadTdbiNode(kOptionLayout, this,
                                      tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
        if (option == nullptr) {
            tide::logMessage("%s: the hour option %d did not load", kView, tag);
            // The slot is already gone by now, so a failed load leaves a gap while the other
            // options keep their tags and indexes.
            continue;
        }
        option->setPosition(at);
        addChild(option, 1, tag);
        // The four options share one layout; the child whose tag matches the option is the part
        // that sets it apart.
        setVisibleAtPath(option, {0, tag}, true);
    }

    // The rite's countdown; its end brings the ready state, once, while it is on show.
    CountdownOptions countdown;
    countdown.onEnded = [this] {
        // refreshRiteState hides this label on leaving the fostering state, so a further call
        // after that does nothing.
        if (m_cdTimeLabel != nullptr && m_cdTimeLabel->isVisible()) {
            refreshRiteState();
        }
    };
    m_countdown = CountdownBinder::attach(
        this, m_cdTimeLabel, [] { return getManaModule()["cd"].asInt(); }, countdown);
    // The mana follows the record: a sale in the picker or a collect shows within a second.
    RefreshBinder::attach(this, [this] { updateManaDisplay(); });

    armAndShowGuideIfUnfinished(GuideKind::kMagic);

    if (TDNode* old = pathNode("FosteringAnimation")) {
        // The old node has to go first, because the new one takes the same tag and the path would
        // otherwise find two.
        old->removeFromParentAndCleanup(true);
    }
    if (TDNode* fostering = loadTdbiNode(kFosteringLayout, this,
                                         tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr)) {
        fostering->setPosition(tide::TDPoint(480, 370));
        addChild(fostering, 1, kFosteringTag);
    }
}

void ManaFosterLayer::onEnter()
{
    // The first refresh waits for entering, when the options and the animation are already in
    // place to be shown or hidden.
    GameLayer::onEnter();
    refreshRiteState();
}

void ManaFosterLayer::updateManaDisplay(float /*dt*/)
{
    const int mana = playerRecord().mana;
    const int ceiling = playerRecord().maxMana;
    // A zero ceiling would divide by zero below, so the label and the bar are left as they are.
    if (ceiling == 0) {
        return;
    }
    setNodeText(m_magicValueLabel, std::to_string(mana) + "/" + std::to_string(ceiling));
    if (m_magicValueBarSprite != nullptr) {
        // The bar is scaled by the filled share: 150 of 300 gives half its width.
        m_magicValueBarSprite->setScaleX(static_cast<float>(mana) / static_cast<float>(ceiling));
    }
}

// Rebuilds the whole view from the record, so it can be called at any moment and repeated. The
// order matters: the old option is unlit before the index changes, and the state is settled before
// the nodes that depend on it are shown.
void ManaFosterLayer::refreshRiteState()
{
    const RecordView rite = getManaModule();
    const int status = rite["status"].asInt();
    const int remaining = secondsUntil(rite["cd"].asInt());
    // A null index has to be told apart from 0, which is the first option.
    int index = rite["index"].isNull() ? -1 : rite["index"].asInt();
    if (index >= kHourOptions) {
        tide::logMessage("%s: the rite's option %d is none of the four; taken as no option", kView, index);
        index = -1;
    }
    // Whatever option was lit goes back to its idle look before the server's one is lit.
    if (m_selectedHourIndex >= 0) {
        setHourChosen(m_selectedHourIndex, false);
    }
    // The record's option takes over here, so a choice the player has not yet sent is dropped by a
    // refresh.
    m_selectedHourIndex = index;

    if (status == 0 && index >= 0) {
        // A rite needs status 0 and an option. With 90 seconds left it is fostering; with 0 left
        // or the time passed it is ready. Any other combination is idle.
        m_state = remaining >= 1 ? kManaRiteFostering : kManaRiteReady;
    } else {
        m_state = kManaRiteIdle;
    }
    const bool fostering = m_state == kManaRiteFostering;
    const bool ready = m_state == kManaRiteReady;
    // This is true while fostering as well as when ready, which locks the hour buttons in both.
    // The open button's group is hidden while fostering, so its collecting branch is reached from
    // the ready state.
    m_collectMode = m_state != kManaRiteIdle;

    setNodeVisible(pathNode("FosteringAnimation"), fostering);
    setNodeVisible(m_cdTimeLabel, fostering);
    if (fostering && m_countdown != nullptr) {
        // The label has just come on show, so it is brought up to date now instead of at the next
        // tick.
        m_countdown->tickNow();
    }
    TDNode* openGroup = m_openButton != nullptr ? m_openButton->getParent() : nullptr;
    setNodeVisible(openGroup, !fostering);
    // The hint asks for a choice the running rite no longer offers.
    setNodeVisible(m_fosterMessLabel, !fostering);
    // While fostering the group and the hint are hidden, so their marks and text are left alone.
    if (!fostering) {
        setVisibleAtPath(openGroup, {kStartMarkTag}, !ready);
        setVisibleAtPath(openGroup, {kCollectMarkTag}, ready);
        setNodeText(m_fosterMessLabel, lookUpText(ready ? "@guide_2104_text" : "@guide_1501_text"));
    }
    setNodeVisible(m_restingNode, !fostering);
    setNodeVisible(m_riteRunningNode, fostering);
    for (int tag = 1; tag <= kHourOptions; ++tag) {
        setNodeVisible(pathNode(kHourOptionNames[tag - 1]), m_state == kManaRiteIdle);
    }

    if (m_selectedHourIndex >= 0) {
        setHourChosen(m_selectedHourIndex, true);
        showHourOption(m_selectedHourIndex);
    } else {
        // With no option chosen the figures of the first one are shown, but its button is not lit
        // and the index stays -1.
        showHourOption(0);
    }
}

void ManaFosterLayer::showHourOption(int index)
{
    const RecordView table(MagicSummonTable);
    setNodeText(m_timeNumLabel, table["time"].at(static_cast<unsigned>(index)).asText());
    // The yield depends on the tower's level as well as the option: at level 3 the third option
    // reads magic, "3", "2".
    setNodeText(m_manaNumLabel, table["magic"][std::to_string(fosterTowerLevel())][std::to_string(index)].asText());
}

TDControlButton* ManaFosterLayer::hourButton(int index)
{
    const bool known = index >= 0 && index < kHourOptions;
    // Null for an index outside the options, so setHourChosen can be called with it and does
    // nothing.
    return known ? nodeAtPath<TDControlButton>(pathNode(kHourOptionNames[index]), {0, 0}) : nullptr;
}

void ManaFosterLayer::setHourChosen(int index, bool chosen)
{
    if (TDControlButton* button = hourButton(index)) {
        button->setHighlighted(chosen);
        // The chosen button takes no touches, so it cannot be chosen twice. It has to be unlit
        // through this method before another is lit, or it would stay unresponsive.
        button->setTouchEnabled(!chosen);
    }
}

void ManaFosterLayer::onHourButton(tide::TDObject* sender, tide::extension::TDControlEvent /*event*/)
{
    if (m_collectMode) {
        return;
    }
    auto* button = dynamic_cast<TDNode*>(sender);
    // The button sits two levels below the option node, whose tag is the option number: tag 3
    // gives index 2. The tag is on the option because the four buttons come from one layout.
    TDNode* option = button != nullptr && button->getParent() != nullptr ? button->getParent()->getParent() : nullptr;
    const int index = option != nullptr ? option->getTag() - 1 : -1;
    if (index < 0 || index >= kHourOptions) {
        tide::logMessage("%s: an hour button outside the four options", kView);
        return;
    }
    if (index == 0) {
        // The guide's step is the tap on the first option, and it counts before the level and vip
        // checks below.
        continueGuideIfUnfinished(GuideKind::kMagic);
    }
    const char* key = kHourKeys[index];
    const std::string level = optionMinimum("level", key);
    // A tower exactly at the minimum passes, and the vip check works the same way. A refused tap
    // leaves the earlier choice lit.
    if (fosterTowerLevel() < RecordView(MagicSummonTable)["level"][key].asInt()) {
        showTip(lookUpText("@magic_1_desc", {level}));
        return;
    }
    const std::string vip = optionMinimum("vip", key);
    if (playerRecord().vip < RecordView(MagicSummonTable)["vip"][key].asInt()) {
        showTip(lookUpText("@pop_pay_5", {vip}));
        return;
    }
    if (m_selectedHourIndex >= 0) {
        setHourChosen(m_selectedHourIndex, false);
    }
    m_selectedHourIndex = index;
    setHourChosen(index, true);
    showHourOption(index);
}

void ManaFosterLayer::onOpen(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    if (m_collectMode) {
        // Noted before the request goes out, because the reply handler shows the gain as the
        // difference from it.
        m_manaBeforeCollect = playerRecord().mana;
        if (manaAtCeiling()) {
            showTip(lookUpText("@magic_4_desc"));
            // The rite stays ready, so the mana can be collected once there is room for it.
            return;
        }
        sendRequest("rtower.get_mana", JsonCore::Array(), &ManaFosterLayer::onGetManaReply);
        return;
    }
    if (m_selectedHourIndex < 0) {
        showTip(lookUpText("@guide_1501_text"));
        return;
    }
    JsonCore::Array params;
    // The request carries the option's index, 0 to 3, and not its tag.
    params.pushBack(JsonCore::Value(m_selectedHourIndex));
    sendRequest("rtower.start_rite", params, &ManaFosterLayer::onStartRiteReply);
}

void ManaFosterLayer::onStartRiteReply(GameServiceResponse* response)
{
    continueGuideIfUnfinished(GuideKind::kMagic);
    static const auto replies = ReplyTable<ManaFosterLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    // The state comes from the record and not from the tap, so the option lit afterwards is the
    // one the record names. A reply that is not accepted leaves the player's choice in place.
    refreshRiteState();
}

void ManaFosterLayer::onGetManaReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<ManaFosterLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    refreshRiteState();
    if (m_state == kManaRiteReady) {
        // The mana is collected, so the rite is over whatever the reply said of it; left ready,
        // the button would only collect again.
        progress_record::endCollectedManaRite();
        // The first refresh saw the rite as it stood before the record was edited, so the view is
        // derived once more.
        refreshRiteState();
    }
    updateManaDisplay();
    // Going from 120 to 200 mana shows 80.
    showTip(lookUpText("@magic_3_desc", {std::to_string(playerRecord().mana - m_manaBeforeCollect)}));
}

void ManaFosterLayer::onOffer(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    if (manaAtCeiling()) {
        showTip(lookUpText("@magic_4_desc"));
        return;
    }
    // Nothing is reported back from the picker here; the refresh attached on loading shows the new
    // mana from the record.
    openScreen<ChooseCardLayer>(this, ChooseCardLayer::Args{kSellForMana}, OpenOptions().at(kChildZ));
}

void ManaFosterLayer::onExchangeMagic(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // The guide moves on just when the exchange screen did open, so a failed opening leaves its
    // step in place.
    if (openScreen<ManaAwardLayer>(this, OpenOptions().at(kChildZ)) != nullptr) {
        continueGuideIfUnfinished(GuideKind::kMagic);
    }
}

void ManaFosterLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // The city's tower marks follow the rite left behind once the city is uncovered.
    closeNow();
}

REGISTER_SCREEN(ManaFosterLayer, nullptr);
