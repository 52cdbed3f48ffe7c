/*
 * Lets the player buy soldiers with copper by moving a slider. Loading the layout reads the player
 * record once, notes the soldiers held and fixes the slider's upper end; from then on the slider's
 * value is the only source of the count. Each move rewrites the count and cost labels, and the
 * enlist button sends the same count to the server. An accepted reply closes the layer and shows
 * the gain as a tip; a refused one leaves it open.
 */
#include "screens/buildings/TavernEnlistLayer.h"

#include <algorithm>
#include <string>

#include "base/TDLog.h"
#include "engine/render/TDSprite.h"
#include "foundation/Door.h"
#include "foundation/GameSound.h"
#include "foundation/GameUtils.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/TextLookup.h"
#include "json/JsonValue.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TouchPriority.h"
#include "shell/kit/UIFactory.h"
#include "state/player/PlayerRecord.h"

namespace {
constexpr char kTavernEnlistEnlistSound[] = "sound_016.mp3";
// Subtracted from the visible centre's y, so a centre at y 320 puts the slider at y 270.
constexpr float kSliderBelowCentre = 50.0f;

tide::TDSprite* sliderSprite(const char* name)
{
    const std::string path = getFullPath(name, "game_common/");
    return tide::TDSprite::createWithFile(path.c_str());
}
}  // namespace

void TavernEnlistLayer::bindings(Bindings<TavernEnlistLayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
    b.member("CurrentSoldiersCountLabel", &TavernEnlistLayer::m_soldiersLabel);
    b.member("EnlistSoldiersCountLabel", &TavernEnlistLayer::m_countLabel);
    b.member("CostCopperLabel", &TavernEnlistLayer::m_costLabel);
    b.control("EnsureBtn", &TavernEnlistLayer::onEnlist);
    b.control("CancelBtn", &TavernEnlistLayer::onCancel);
}

bool TavernEnlistLayer::tdTouchBegan(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/)
{
    // Claims the touch wherever it lands, so the screen underneath does not act on it.
    return true;
}

void TavernEnlistLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    const PlayerRecord& record = playerRecord();
    m_soldiersAtOpen = record.hp;
    // The smaller of what can be paid for and what still fits: with 300 copper and 800 of 1000
    // soldiers this is min(300, 200) = 200.
    const int most = std::min(record.copper, record.maxHp - record.hp);
    setNodeText(m_soldiersLabel.get(), std::to_string(record.hp) + "/" + std::to_string(record.maxHp));
    setNodeText(m_countLabel.get(), "0");
    setNodeText(m_costLabel.get(), "0");

    tide::TDSprite* track = sliderSprite("ui__barrack__main_1.png");
    tide::TDSprite* progress = sliderSprite("ui__barrack__main_2.png");
    tide::TDSprite* thumb = sliderSprite("ui__barrack__main_3.png");
    m_slider = tide::extension::TDControlSlider::create(track, progress, thumb);
    // The layer still opens without a slider: both labels stay at 0 and chosenCount() returns 0,
    // so the enlist button sends nothing.
    if (m_slider == nullptr) {
        tide::logMessage("%s: the slider's pictures are missing; nothing can be chosen", kView);
        return;
    }
    // The z-orders put the progress picture (100) under the track (101) and the thumb (102) on top
    // of both.
    m_slider->reorderChild(track, 101);
    m_slider->reorderChild(progress, 100);
    m_slider->reorderChild(thumb, 102);
    m_slider->addTargetWithActionForControlEvents(this, tdcontrol_selector(TavernEnlistLayer::onSliderChanged),
                                                  tide::extension::kTDControlEventValueChanged);
    m_slider->addTargetWithActionForControlEvents(this, tdcontrol_selector(TavernEnlistLayer::onSliderCancelled),
                                                  tide::extension::kTDControlEventTouchCancel);
    m_slider->setAnchorPoint(tide::TDPoint(0.5f, 0.5f));
    const tide::TDPoint centre = getVisibleCenter();
    m_slider->setPosition(tide::TDPoint(centre.x, centre.y - kSliderBelowCentre));
    m_slider->setMinimumValue(0.0f);
    m_slider->setMaximumValue(static_cast<float>(most));
    addChild(m_slider);
}

// The cast drops the fraction, so a slider at 12.9 means 12 soldiers. The labels and the request
// both go through here, so what is shown is what is sent.
int TavernEnlistLayer::chosenCount() const
{
    // With nothing to buy the slider's range dips below zero: that is still no soldier.
    return m_slider != nullptr ? std::max(0, static_cast<int>(m_slider->getValue())) : 0;
}

void TavernEnlistLayer::onSliderChanged(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // One text serves both labels because a soldier costs one copper; another price would need its
    // own figure here.
    const std::string count = std::to_string(chosenCount());
    setNodeText(m_countLabel.get(), count);
    setNodeText(m_costLabel.get(), count);
    // Value changes also arrive during a drag; the guide moves on only once the finger has lifted.
    if (m_slider != nullptr && m_slider->isTouchEnded()) {
        continueGuideIfUnfinished(GuideKind::kTavern);
    }
}

void TavernEnlistLayer::onSliderCancelled(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/) {}

void TavernEnlistLayer::onEnlist(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    const int count = chosenCount();
    // Nothing is sent for a count of 0, but the guide still moves on, so a player who cannot buy
    // is not held in that step.
    if (count < 1) {
        continueGuideIfUnfinished(GuideKind::kTavern);
        return;
    }
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(count));
    sendRequest("rtavern.pay_enlist", params, &TavernEnlistLayer::onPaidEnlistReply);
    playSoundEffect(kTavernEnlistEnlistSound, false);
}

void TavernEnlistLayer::onPaidEnlistReply(GameServiceResponse* response)
{
    // Runs before the reply is judged, so a refusal moves the guide on as well.
    continueGuideIfUnfinished(GuideKind::kTavern);
    static const auto replies = ReplyTable<TavernEnlistLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    // The reply's soldiers are merged into the record by now.
    const std::string text = lookUpText("@pop_loothp", {std::to_string(playerRecord().hp - m_soldiersAtOpen)});
    // The tip's text is built before closing because it needs m_soldiersAtOpen from this layer.
    closeNow();
    showTip(text);
}

void TavernEnlistLayer::onCancel(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // While the tavern guide is armed and on display the button does nothing, which keeps the
    // player inside the guided step.
    if (door<GuideDoor>()->isArmed(GuideKind::kTavern) && door<GuideDoor>()->isShown()) {
        return;
    }
    closeNow();
}

REGISTER_SCREEN(TavernEnlistLayer, nullptr);
