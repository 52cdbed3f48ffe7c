/*
 * Shows the noon and night claim windows and carries a claim from button to answer pop-up. Each
 * refresh derives the phase from the player record and redraws both sections from the operations
 * table, the phase and the claimed flags. A claim goes through the same state rule as the drawing,
 * so button and panel judge a window alike. What the claim will add is stored before the request
 * and read back when the reply opens the pop-up. While that pop-up is open, claim and close
 * presses only dismiss it.
 */
#include "screens/activities/ActivityTiaWitchLayer.h"

#include <string>

#include "data/OperationsTables.h"
#include "engine/layouts/TDBAnimationManager.h"
#include "engine/render/TDLabelTTF.h"
#include "foundation/GameSound.h"
#include "foundation/TextLookup.h"
#include "shell/kit/Checks.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/PopupSlot.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TimeBinders.h"
#include "shell/kit/TouchPriority.h"
#include "state/player/PlayerRecord.h"

using tide::TDNode;

namespace {

// The first three serve as panel states, and two of them double as refusal tips; a claimed window
// is refused with the fourth text instead.
constexpr char kNotYetOpen[] = "@action_4_7_desc";
constexpr char kOver[] = "@action_4_8_desc";
constexpr char kClaimed[] = "@action_4_6_desc";
constexpr char kAlreadyClaimed[] = "@action_4_5_pop_desc";
// A code in the claim's reply, not to be mixed up with the record's status fields, where 1 marks a
// claimed window.
constexpr int kClaimedToday = 2;

// A section (body child 1 for noon, 2 for night) holds the claim panel 0 (description 1,
// button 2) and the state panel 1 (description 1, state 2, button 3).
constexpr int kClaimPanel = 0;
constexpr int kStatePanel = 1;

// The window's row of the table: its times, description and award; null when the table
// lacks it.
RecordView windowRow(int window)
{
    return RecordView(OperationsAction4Table)["actiontime"].at(static_cast<unsigned>(window));
}

// The named path of the window's section.
const char* sectionOf(int window)
{
    return window == 0 ? "NoonSection" : "NightSection";
}

// What a window shows in a phase: the claim panel (empty key), or the state panel's key.
const char* windowState(int window, WitchPhase phase, bool claimed)
{
    // During NoonOpen the night window compares lower than its own phase and reads not yet open;
    // during NightOpen the noon window reads over. This holds only while the WitchPhase values
    // follow the order of the day. The claimed flag counts only in the window's own phase, so a
    // claimed noon window also turns to over later.
    const WitchPhase open = window == 0 ? WitchPhase::NoonOpen : WitchPhase::NightOpen;
    if (phase == open) {
        return claimed ? kClaimed : "";
    }
    return static_cast<int>(phase) < static_cast<int>(open) ? kNotYetOpen : kOver;
}

bool windowClaimed(int window)
{
    // Any status other than 1 counts as not claimed.
    return RecordView(playerRecord().witch)[window == 0 ? "status1" : "status2"].asInt() == 1;
}

}  // namespace

void ActivityTiaWitchLayer::bindings(Bindings<ActivityTiaWitchLayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
    b.path("NoonSection", {0, 1});
    b.path("NightSection", {0, 2});
    b.member("DetialLabel", &ActivityTiaWitchLayer::m_detailLabel);
    b.member("GoldNumLabel", &ActivityTiaWitchLayer::m_goldLabel);
    b.member("DiamondNumLabel", &ActivityTiaWitchLayer::m_cashLabel);
    b.control("TiaCloseBtn", &ActivityTiaWitchLayer::onClose);
    b.control("NoonObtainEnargyBtn", &ActivityTiaWitchLayer::onNoonObtain);
    b.control("NightObtainEnargyBtn", &ActivityTiaWitchLayer::onNightObtain);
}

void ActivityTiaWitchLayer::onNodeLoaded(TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    showCurrencyAmount(m_goldLabel, "gold", std::to_string(playerRecord().gold));
    showCurrencyAmount(m_cashLabel, "cash", std::to_string(playerRecord().cash));
    m_answer = PopupSlot::attach(this);
    // The windows open and close with the clock.
    RefreshBinder::attach(this, [this] { refreshPhase(); });
}

void ActivityTiaWitchLayer::refreshPhase()
{
    // The phase is stored because claim() judges a press by it, between refreshes as well.
    m_phase = witchPhaseOf(playerRecord());
    fillWindows();
}

void ActivityTiaWitchLayer::fillWindows()
{
    // Both rows are fetched before the loop because the detail text below it needs the two
    // together.
    const RecordView rows[2] = {windowRow(kNoon), windowRow(kNight)};
    for (int window : {kNoon, kNight}) {
        const RecordView& row = rows[window];
        TDNode* section = pathNode(sectionOf(window));
        const std::string description =
            row.isNull() ? std::string()
                         : lookUpText(row["action_desc"].asText(),
                                      {row["actionbegintime"].asText(), row["actionendtime"].asText()});
        // A window the table lacks shows empty texts and no claim.
        const char* state = windowState(window, m_phase, windowClaimed(window));
        // The empty key stands for open and unclaimed; the other keys are text to look up.
        const bool open = *state == '\0';
        const bool claimable = open && !row.isNull();
        setVisibleAtPath(section, {kClaimPanel}, claimable);
        setVisibleAtPath(section, {kStatePanel}, !claimable);
        setNodeText(nodeAtPath(section, {claimable ? kClaimPanel : kStatePanel, 1}), description);
        if (!claimable) {
            // An open window gets here only when its row is missing, and its empty key must not go
            // to the lookup.
            setNodeText(nodeAtPath(section, {kStatePanel, 2}), row.isNull() || open ? "" : lookUpText(state));
        }
    }
    // The order of the arguments matters to the text: noon begin and end, night begin and end,
    // then the amount, which is taken from the noon row.
    setNodeText(m_detailLabel,
                lookUpText(RecordView(OperationsAction4Table)["action_desc"].asText(),
                           {rows[kNoon]["actionbegintime"].asText(), rows[kNoon]["actionendtime"].asText(),
                            rows[kNight]["actionbegintime"].asText(), rows[kNight]["actionendtime"].asText(),
                            rows[kNoon]["num"].asText()}));
}

bool ActivityTiaWitchLayer::tdTouchBegan(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/)
{
    // Taking the touch is what lets its end reach tdTouchEnded, where the answer is dismissed.
    return true;
}

void ActivityTiaWitchLayer::tdTouchEnded(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/)
{
    if (m_answer != nullptr && !m_answer->isClosing()) {
        m_answer->close();
    }
}

void ActivityTiaWitchLayer::onNoonObtain(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    claim(kNoon);
}

void ActivityTiaWitchLayer::onNightObtain(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    claim(kNight);
}

void ActivityTiaWitchLayer::claim(Window window)
{
    // Presses are dropped while the answer is closing, so a new claim starts only once it is gone.
    if (m_answer == nullptr || m_answer->isClosing()) {
        return;
    }
    if (m_answer->isOpen()) {
        m_answer->close();
        return;
    }
    // The claimed flag is read from the record at the press, while the phase is that of the last
    // refresh.
    const char* state = windowState(window, m_phase, windowClaimed(window));
    // Comparing pointers works here because windowState returns the kClaimed array itself, not a
    // copy of its text.
    if (state == kClaimed) {
        refuse({RefusalShow::Tip, kAlreadyClaimed});
    } else if (*state != '\0') {
        refuse({RefusalShow::Tip, state});
    } else if (!windowRow(window).isNull()) {
        // A window the table lacks is never claimed: nothing says what it pays. A full value
        // takes only what fills it, so the answer names what the claim adds, not the table's
        // amount.
        const RecordView row = windowRow(window);
        // Both fields must be set before sending: the reply handler takes the window and the gain
        // from them, and by then the record may no longer give the same gain.
        m_claimedWindow = window;
        m_claimGain = currencyGain(row["type"].asText(), row["num"].asInt());
        sendRequest("ract.get_award_from_witch", JsonCore::Array(), &ActivityTiaWitchLayer::onWitchAwardResponse);
    }
}

void ActivityTiaWitchLayer::onWitchAwardResponse(GameServiceResponse* response)
{
    // Built once and shared by later replies. Code 2 shows the already-claimed tip; when accept
    // returns false the handler stops, with no sound and no pop-up.
    static const auto replies = ReplyTable<ActivityTiaWitchLayer>().tip(kClaimedToday, kAlreadyClaimed);
    if (!replies.accept(response, this)) {
        return;
    }
    playSoundEffect("sound_015.mp3", false);
    // m_answer needs no null check, since claim() sends nothing without it. If the layout does not
    // load, the sound has played but no amount is shown.
    TDNode* answer = m_answer->open(kAmountLayout);
    if (answer == nullptr) {
        return;
    }
    TDNode* amount = nodeAtPath(answer, {1, 0});
    setNodeText(amount, std::to_string(m_claimGain));
    // The currency comes from the row of the window claimed, not from the phase, which may have
    // moved on since the request.
    markCurrency(amount, windowRow(m_claimedWindow)["type"].asText());
    if (tide::extension::TDBAnimationManager* timelines = m_answer->timelines()) {
        timelines->runAnimationsForSequenceNamed("in");
    }
}

void ActivityTiaWitchLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    if (m_answer == nullptr || m_answer->isClosing()) {
        return;
    }
    // With the answer open, the first press closes just the answer, and a later one leaves the
    // screen.
    if (m_answer->isOpen()) {
        m_answer->close();
        return;
    }
    leaveWithTimeline("out");
}

REGISTER_SCREEN(ActivityTiaWitchLayer, nullptr);
