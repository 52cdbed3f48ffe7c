/*
 * Lays one guide step at a time over the running scene and moves on as the server confirms each
 * one. showStep reads the stored progress and shows the step after it as a message, touch box,
 * drag or conversation; requestNextStep reports that step, and onStepResponse stores the new
 * progress and calls showStep again. g_shared points to the overlay in use and is cleared as soon
 * as that overlay is taken away. The rest of the game comes in through NewbieGuideDoor, which
 * makes an overlay only for calls that need one.
 */
#include "screens/city/NewbieGuideLayer.h"

#include <utility>

#include "base/TDLog.h"
#include "engine/core/TDActionInterval.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDTouch.h"
#include "engine/layouts/HGListGuideDoor.h"
#include "foundation/Door.h"
#include "foundation/GameSound.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/TextLookup.h"
#include "net/GameService.h"
#include "screens/city/GuideStepRules.h"
#include "screens/city/NewbieGuide.h"
#include "shell/common/ScreenFacets.h"
#include "shell/kit/AlertDialog.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "state/player/ProgressRecordEdits.h"

namespace {

// Time of the hand's stroke one way; the way back takes as long again, so a full cycle lasts two
// seconds.
constexpr float kHandStrokeSeconds = 1.0f;
constexpr char kStoryDialogue[] = "MissionDialogLayer";
constexpr int kGuideConversationMode = 1;

NewbieGuideLayer* g_shared = nullptr;  // borrowed: the running scene owns it

// Visibility is written only when it changes.
void showNode(tide::TDNode* node, bool visible)
{
    // A null node is passed over, so callers can hand in layout parts without checking that they
    // were found.
    if (node != nullptr && node->isVisible() != visible) {
        node->setVisible(visible);
    }
}

tide::TDPoint pointOf(const RecordView& area, const char* x, const char* y)
{
    return tide::TDPoint(static_cast<float>(area[x].asInt()), static_cast<float>(area[y].asInt()));
}

}  // namespace

void NewbieGuideLayer::bindings(Bindings<NewbieGuideLayer>& b)
{
    // The strings must match the names in the layout exactly, including the spelling "Guid" in the
    // skip button's entries.
    b.touch(TouchPriority::kGuide);
    b.member("SkipGuidButton", &NewbieGuideLayer::m_skipButton);
    b.member("HighLightButton", &NewbieGuideLayer::m_highLightButton);
    b.member("HighLightSprite", &NewbieGuideLayer::m_highLightSprite);
    b.member("HighLightNode", &NewbieGuideLayer::m_highLightNode);
    b.member("HighLightDragNode", &NewbieGuideLayer::m_highLightDragNode);
    b.member("ArrowDirectionNode", &NewbieGuideLayer::m_arrowDirectionNode);
    b.member("UpArrowLabel", &NewbieGuideLayer::m_upArrowLabel);
    b.member("DownArrowLabel", &NewbieGuideLayer::m_downArrowLabel);
    b.member("LeftArrowLabel", &NewbieGuideLayer::m_leftArrowLabel);
    b.member("RightArrowLabel", &NewbieGuideLayer::m_rightArrowLabel);
    b.menu("HighLightBtn", &NewbieGuideLayer::onHighLightClicked);
    b.control("SkipGuidBtn", &NewbieGuideLayer::onSkipClicked);
}

NewbieGuideLayer* NewbieGuideLayer::sharedNewbieGuideLayer()
{
    if (g_shared != nullptr) {
        return g_shared;
    }
    // The running scene becomes the parent, so an overlay cannot be made before a scene runs.
    tide::TDNode* scene = screen_detail::runningSceneOrNull();
    if (scene == nullptr) {
        tide::logMessage("%s: no running scene to lay the guide over", kView);
        return nullptr;
    }
    NewbieGuideLayer* layer = openScreen<NewbieGuideLayer>(scene, OpenOptions().at(kZOrder));
    if (layer == nullptr) {
        tide::logMessage("%s: the layout \"%s\" did not load; the guide is skipped", kView, kLayout);
        return nullptr;
    }
    // Set only after the layout has loaded, so a failed load leaves isShown false and the next
    // call tries again.
    g_shared = layer;
    return layer;
}

NewbieGuideLayer* NewbieGuideLayer::existingLayer()
{
    return g_shared;
}

bool NewbieGuideLayer::isShown()
{
    return g_shared != nullptr;
}

NewbieGuideLayer::NewbieGuideLayer()
{
    // The voices are loaded for the lifetime of the overlay; the destructor unloads them.
    preloadGuideVoices();
}

NewbieGuideLayer::~NewbieGuideLayer()
{
    // removeOverlay may have cleared g_shared already, and a newer overlay may have taken its
    // place before this one is destroyed. The check keeps this destructor from wiping out the
    // newer pointer.
    if (g_shared == this) {
        g_shared = nullptr;
    }
    unloadGuideVoices();
}

void NewbieGuideLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    if (m_skipButton != nullptr) {
        m_skipButton->setTouchPriority(kSkipButtonPriority);
        showNode(m_skipButton->getParent(), false);
    }
    // Drag strokes move this hand, so its layout position is kept here for showDragStep to start
    // from each time.
    if (tide::TDNode* hand = nodeAtPath(m_highLightNode, {kMovingHandTag})) {
        m_movingHandHome = hand->getPosition();
    }
}

// ---- touches ----

bool NewbieGuideLayer::tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* /*event*/)
{
    // Another road (a screen's own report) may have moved the guide on since the step showed.
    m_progress = guideProgressOf(m_guideName);
    tide::TDSize frame;
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    // Without the sprite, the frame size and both scales stay 0 when passed to the rule below.
    if (m_highLightSprite != nullptr) {
        frame = m_highLightSprite->getContentSize();
        scaleX = m_highLightSprite->getScaleX();
        scaleY = m_highLightSprite->getScaleY();
    }
    // Touches arrive in view coordinates; they are converted to the engine's GL coordinates before
    // being compared with the box.
    const tide::TDPoint point = tide::TDDirector::sharedDirector()->convertToGL(touch->getLocationInView());
    // Returning true claims the touch and keeps it from the game below, hence the negation: a
    // touch that may reach the game must return false here.
    return !guide_steps::touchReachesGame(m_progress, guideStepCount(m_guideName),
                                          guideStep(m_guideName, m_progress + 1), frame, scaleX, scaleY, point);
}

// ---- steps ----

void NewbieGuideLayer::showStep(int guideKind)
{
    // Nothing may follow removeOverlay here: the guide is finished or guides are off, so there is
    // no step to read.
    if (!isGuideUnfinished(guideKind)) {
        removeOverlay();
        return;
    }
    closeStepPanel();
    m_kind = guideKind;
    // Every highlight and hint is hidden first, so each kind of step below only has to turn on
    // what it uses and nothing is left over from the step before.
    showNode(m_highLightNode, false);
    showNode(m_highLightDragNode, false);
    showNode(nodeAtPath(m_arrowDirectionNode, {kTouchHintTag}), false);
    showNode(nodeAtPath(m_arrowDirectionNode, {kDragHintTag}), false);

    // The name and progress are kept as members because requestNextStep later reports the step
    // they point to.
    m_guideName = getGuideName(guideKind);
    m_progress = guideProgressOf(m_guideName);
    // Steps are numbered from 1 and progress counts those done: with 2 done, step 3 is shown.
    const RecordView step = guideStep(m_guideName, m_progress + 1);
    if (guide_steps::speaks(step, m_playVoice)) {
        playSoundEffect("guide/" + step["sound"].asText(), false);
    }
    switch (guide_steps::kindOf(step)) {
        case guide_steps::StepKind::Message:
            showMessageStep(step);
            break;
        case guide_steps::StepKind::Touch:
            showTouchStep(step["touch"]);
            break;
        case guide_steps::StepKind::Drag:
            showDragStep(step["drag"]);
            break;
        case guide_steps::StepKind::Conversation:
            showConversationStep(step);
            break;
        // The overlay stays up with its highlights hidden.
        case guide_steps::StepKind::Nothing:
            break;
    }
}

void NewbieGuideLayer::showMessageStep(const RecordView& step)
{
    // The dialog's Next button calls onMessageNext, which reports the step.
    AlertDialog* dialog = showNextDialog(lookUpText(step["pop"]["desc"].asText(), {}), this, this,
                                         callfuncO_selector(NewbieGuideLayer::onMessageNext));
    if (dialog == nullptr) {
        return;
    }
    // Only the dialog's own background is hidden; the box itself stays.
    showNode(dialog->getBackground(), false);
    m_stepPanel = tide::TDWeakRef(dialog);
}

void NewbieGuideLayer::showTouchStep(const RecordView& touch)
{
    tide::TDNode* tappingHand = nodeAtPath(m_highLightNode, {kTappingHandTag});
    showNode(m_highLightNode, true);
    // Positions the whole node, so the frame and the hands, its children, move together.
    if (m_highLightNode != nullptr) {
        m_highLightNode->setPosition(pointOf(touch, "box_x", "box_y"));
    }
    const double boxSize = touch["box_size"].asDouble();
    // The box size decides whether the step has a frame at all. Without one the frame and the
    // tapping hand are hidden, but the hint below is still shown.
    if (guide_steps::touchFrameShown(boxSize)) {
        if (m_highLightNode != nullptr) {
            m_highLightNode->setScale(static_cast<float>(boxSize));
        }
        showNode(m_highLightSprite, true);
        showNode(tappingHand, true);
    } else {
        showNode(m_highLightSprite, false);
        showNode(tappingHand, false);
    }
    // An earlier drag step may have left the moving hand visible.
    showNode(nodeAtPath(m_highLightNode, {kMovingHandTag}), false);
    showHint(kTouchHintTag, touch["text"].asText(), pointOf(touch, "text_x", "text_y"));
    if (tappingHand != nullptr) {
        tappingHand->setRotation(static_cast<float>(touch["hand_rot"].asInt()));
    }
}

void NewbieGuideLayer::showDragStep(const RecordView& drag)
{
    showNode(m_highLightNode, true);
    if (m_highLightNode != nullptr) {
        // box_x and box_y mark the source of the drag; box2_x and box2_y below mark its target.
        m_highLightNode->setPosition(pointOf(drag, "box_x", "box_y"));
        m_highLightNode->setScale(static_cast<float>(drag["box_size"].asDouble()));
    }
    showHint(kDragHintTag, drag["text"].asText(), pointOf(drag, "hand_rot_x", "hand_rot_y"));
    showNode(nodeAtPath(m_highLightNode, {kTappingHandTag}), false);
    if (tide::TDNode* hand = nodeAtPath(m_highLightNode, {kMovingHandTag})) {
        showNode(hand, true);
        // One stroke at a time: an earlier drag step's motion stops, and the hand starts from
        // its resting place.
        hand->stopAllActions();
        hand->setPosition(m_movingHandHome);
        // The hand was found beneath m_highLightNode, so that node exists here and needs no check
        // of its own.
        const tide::TDPoint from = m_highLightNode->getPosition();
        const tide::TDPoint to = pointOf(drag, "hand_rot_moveto_x", "hand_rot_moveto_y");
        // The stroke is a relative move, the difference between the target point and the source
        // box. With the box at (100, 200) and the target at (300, 150) the hand moves by (200,
        // -50).
        tide::TDMoveBy* stroke =
            tide::TDMoveBy::create(kHandStrokeSeconds, tide::TDPoint(to.x - from.x, to.y - from.y));
        hand->setRotation(static_cast<float>(drag["hand_rot"].asInt()));
        // The reversed move takes back the same distance, so the hand ends each cycle where it
        // began and does not drift as the sequence repeats.
        hand->runAction(
            tide::TDRepeatForever::create(tide::TDSequence::createWithTwoActions(stroke, stroke->reverse())));
    }
    showNode(m_highLightDragNode, true);
    if (m_highLightDragNode != nullptr) {
        m_highLightDragNode->setPosition(pointOf(drag, "box2_x", "box2_y"));
        m_highLightDragNode->setScale(static_cast<float>(drag["box2_size"].asDouble()));
    }
}

void NewbieGuideLayer::showConversationStep(const RecordView& step)
{
    const std::string script = step["dialog"]["dialog_key"].asText();
    // The script key picks the conversation, and the mode tells the dialogue it is opened for the
    // guide.
    JsonCore::Object args;
    args["scriptKey"] = script;
    args["mode"] = kGuideConversationMode;
    tide::TDNode* dialogue = loadNamed(kStoryDialogue, this, JsonCore::Value(args));
    if (dialogue == nullptr) {
        // The guide waits with every touch held: nothing but the conversation could end it.
        tide::logMessage("%s: the conversation \"%s\" did not open", kView, script.c_str());
        return;
    }
    // The conversation reports the step when it ends. The callback holds only a weak reference, so
    // it does nothing if the overlay is gone by then.
    if (auto* story = dynamic_cast<StoryDialogue*>(dialogue)) {
        const tide::TDWeakRef guide(this);
        story->setDialogEndCallback([guide] {
            if (auto* layer = static_cast<NewbieGuideLayer*>(guide.get())) {
                layer->requestNextStep();
            }
        });
    } else {
        tide::logMessage("%s: the conversation opened is no story dialogue; its end reports nothing", kView);
    }
    placeScreen(dialogue, this, OpenOptions());
    // Kept so that closeStepPanel can take the conversation away before another step shows.
    m_stepPanel = tide::TDWeakRef(dialogue);
}

// Shared by touch and drag steps: hintTag picks which of the two hints under m_arrowDirectionNode
// appears. The text key is looked up in the game's texts, and only the bubble moves, not the hint.
void NewbieGuideLayer::showHint(int hintTag, const std::string& textKey, const tide::TDPoint& bubbleAt)
{
    tide::TDNode* hint = nodeAtPath(m_arrowDirectionNode, {hintTag});
    showNode(hint, true);
    tide::TDNode* bubble = nodeAtPath(hint, {kBubbleTag});
    setNodeText(nodeAtPath<tide::TDLabelTTF>(bubble, {kBubbleLabelTag}), lookUpText(textKey));
    if (bubble != nullptr) {
        bubble->setPosition(bubbleAt);
    }
}

void NewbieGuideLayer::closeStepPanel()
{
    // A box left from an earlier step would report a step the player has not done yet.
    if (auto* panel = static_cast<tide::TDNode*>(m_stepPanel.get())) {
        panel->removeFromParentAndCleanup(true);
    }
    // Reset even when the panel was already gone, so no reference to an earlier step remains.
    m_stepPanel.reset();
}

// Works on the three holder nodes, not on the hints or hands inside them, which keep their own
// visibility. Passing true shows both highlight nodes whatever the step needs; showStep then hides
// them again and picks.
void NewbieGuideLayer::setButtonsEnabled(bool enabled)
{
    showNode(m_highLightNode, enabled);
    showNode(m_highLightDragNode, enabled);
    showNode(m_arrowDirectionNode, enabled);
}

// ---- reports ----

void NewbieGuideLayer::continueGuide(int guideKind, bool playVoice)
{
    // Stored now but used later: showStep reads it for the next step, after the server's reply.
    m_playVoice = playVoice;
    // A guide must be both unfinished and armed to be reported; otherwise the overlay goes without
    // sending anything.
    if (isGuideUnfinished(guideKind) && isGuideArmed(guideKind)) {
        requestNextStep();
    } else {
        removeOverlay();
    }
}

void NewbieGuideLayer::setStepCallback(std::function<void()> callback)
{
    m_stepCallback = std::move(callback);
}

void NewbieGuideLayer::requestNextStep()
{
    // The step reported is the one after m_progress, the same one showStep put on screen.
    const std::optional<JsonCore::Array> report =
        guide_steps::reportOf(m_guideName, guideStep(m_guideName, m_progress + 1));
    if (!report.has_value()) {
        tide::logMessage("%s: no step %d of guide \"%s\" to report; the guide steps aside", kView, m_progress + 1,
                         m_guideName.c_str());
        // The callback is taken out before the overlay goes and run last, so it already finds
        // isShown false and may open a new overlay.
        std::function<void()> callback = std::move(m_stepCallback);
        m_stepCallback = nullptr;
        removeOverlay();
        if (callback) {
            callback();
        }
        return;
    }
    sendRequest("rguide.step", *report, &NewbieGuideLayer::onStepResponse);
    // The highlights stay hidden until onStepResponse turns them on again.
    setButtonsEnabled(false);
}

void NewbieGuideLayer::onStepResponse(GameServiceResponse* response)
{
    // Built once and shared by every overlay; replies that are refused go to onStepRefused.
    static const auto replies = ReplyTable<NewbieGuideLayer>().otherwise(&NewbieGuideLayer::onStepRefused);
    // What the step callback does may take the overlay away: it lives to the end of the reply.
    retain();
    autorelease();
    // Needed before showStep, which shows a hint but not m_arrowDirectionNode, the holder hidden
    // when the report was sent.
    setButtonsEnabled(true);
    // On a refusal no progress is stored and the step callback stays set.
    if (!replies.accept(response, this)) {
        return;
    }
    // Taken out and cleared before it runs, so it runs once and may itself set a new callback
    // without that one being lost.
    std::function<void()> callback = std::move(m_stepCallback);
    m_stepCallback = nullptr;
    if (callback) {
        callback();
    }
    // Stored even if the callback took the overlay away, because the server has already confirmed
    // the step. With m_progress at 2 this stores 3, and showStep below then shows step 4.
    setGuideProgress(m_guideName, m_progress + 1);
    // The callback may have removed this overlay or put another in its place; then this one must
    // not show a step.
    if (g_shared != this) {
        return;
    }
    // Hidden while deferred work waited for the server.
    showNode(this, true);
    // Reads the progress just stored, and removes the overlay if that was the last step.
    showStep(m_kind);
}

void NewbieGuideLayer::onStepRefused(const RefusedReply& /*reply*/)
{
    // A refused step cannot be passed over: closing the dialog returns the player to login.
    showDialog(lookUpText("@connect_error_8", {}), this, callfuncO_selector(NewbieGuideLayer::onReturnToLogin));
}

void NewbieGuideLayer::onReturnToLogin(tide::TDObject* /*dialog*/)
{
    GameService::returnToLogin();
}

void NewbieGuideLayer::onMessageNext(tide::TDObject* /*dialog*/)
{
    // The box that made this call is forgotten first, so closeStepPanel will not try to remove it
    // when the next step shows.
    m_stepPanel.reset();
    requestNextStep();
}

// ---- the layout's buttons ----

void NewbieGuideLayer::onHighLightClicked(tide::TDObject* /*sender*/) {}

void NewbieGuideLayer::onSkipClicked(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // Nothing changes until the player confirms; onSkipConfirmed does the work.
    showConfirm(lookUpText("@pop_skip_guide", {}), this, callfuncO_selector(NewbieGuideLayer::onSkipConfirmed));
}

void NewbieGuideLayer::onSkipConfirmed(tide::TDObject* /*dialog*/)
{
    // Changes only the overlay's own copy, so that requestNextStep reports the step the skip leads
    // to. The player record is written later, when the server confirms.
    m_progress = guide_steps::progressForSkip(guideSkipStep(m_guideName));
    requestNextStep();
}

void NewbieGuideLayer::removeOverlay()
{
    // Cleared before the removal, so isShown is false at once and a new overlay can be made while
    // this one still waits to be released.
    if (g_shared == this) {
        g_shared = nullptr;
    }
    // The caller may still be inside one of this layer's functions.
    retain();
    autorelease();
    removeFromParentAndCleanup(true);
}

// ---- how the rest of the game reaches the guide ----

namespace {

// Passes calls from the rest of the game to the rules in NewbieGuide and to the overlay. It holds
// no state of its own, so one instance can serve for the whole run.
class NewbieGuideDoor : public GuideDoor {
public:
    bool isShown() override { return NewbieGuideLayer::isShown(); }
    bool isUnfinished(int guideKind) override { return isGuideUnfinished(guideKind); }
    std::string name(int guideKind) override { return getGuideName(guideKind); }
    bool isArmed(int guideKind) override { return isGuideArmed(guideKind); }
    void arm(int guideKind) override { armGuide(guideKind); }
    void disarm(int guideKind) override { disarmGuide(guideKind); }
    void disarmAll() override { disarmAllGuides(); }
    void armAndShow(int guideKind) override
    {
        // Armed before showing, because continueGuide reports a step only for an armed guide. If
        // the guide turns out to be finished, showStep's check disarms it again.
        armGuide(guideKind);
        showStep(guideKind);
    }
    void showStep(int guideKind) override
    {
        // A guide with nothing left only takes an overlay away: none is made for it.
        NewbieGuideLayer* guide = isGuideUnfinished(guideKind) ? NewbieGuideLayer::sharedNewbieGuideLayer()
                                                               : NewbieGuideLayer::existingLayer();
        if (guide != nullptr) {
            guide->showStep(guideKind);
        }
    }
    void continueGuide(int guideKind, bool playVoice) override
    {
        // An overlay is made only when there is a step to report. Otherwise an existing one gets
        // the call and removes itself.
        NewbieGuideLayer* guide = isGuideUnfinished(guideKind) && isGuideArmed(guideKind)
                                      ? NewbieGuideLayer::sharedNewbieGuideLayer()
                                      : NewbieGuideLayer::existingLayer();
        if (guide != nullptr) {
            guide->continueGuide(guideKind, playVoice);
        }
    }
    // Holds work back until the server confirms the next report. This sends nothing itself: the
    // report must come from a later call such as continueGuide.
    void runAfterStep(std::function<void()> done) override
    {
        NewbieGuideLayer* guide = NewbieGuideLayer::sharedNewbieGuideLayer();
        if (guide == nullptr) {
            // Without an overlay no step is reported: the work goes ahead now.
            if (done) {
                done();
            }
            return;
        }
        guide->setStepCallback(std::move(done));
        // Hidden, not removed, while the work waits; onStepResponse shows it again.
        guide->setVisible(false);
    }
    void setButtonsEnabled(bool enabled) override
    {
        if (NewbieGuideLayer* guide = NewbieGuideLayer::existingLayer()) {
            guide->setButtonsEnabled(enabled);
        }
    }
};

// A plain function, as setNewbieGuideShownQuery is given a function's address.
bool guideShown()
{
    return NewbieGuideLayer::isShown();
}

// The demo's new player one step into the first guide, at its first "touch" step; the bare
// overlay when the tables hold no such step.
tide::TDNode* openNewbieGuideFixture(tide::TDNode* /*parent*/)
{
    NewbieGuideLayer* guide = NewbieGuideLayer::sharedNewbieGuideLayer();
    const std::string name = getGuideName(GuideKind::kNewMain);
    // Stops at the first touch step. If that is step 3, progress is set to 2, so showStep brings
    // up step 3.
    for (int step = 1; guide != nullptr && step <= guideStepCount(name); ++step) {
        if (guideStep(name, step)["type"].asText() == "touch") {
            // Guides are turned on before showStep, which removes the overlay when the guide does
            // not count as unfinished.
            progress_record::turnGuidesOn();
            setGuideProgress(name, step - 1);
            guide->showStep(GuideKind::kNewMain);
            break;
        }
    }
    // Asked for again rather than returning guide, since showStep may have removed the overlay.
    return NewbieGuideLayer::existingLayer();
}

// Initialising this constant runs the installation as the program starts; the comma expression
// only supplies a value to store.
[[maybe_unused]] const bool g_installed = (installNewbieGuide(), true);

}  // namespace

void installNewbieGuide()
{
    // Made on the first call and never deleted, so calling again installs the same object rather
    // than a second one.
    static NewbieGuideDoor* answer = new NewbieGuideDoor();
    installDoor<GuideDoor>(answer);
    setNewbieGuideShownQuery(&guideShown);
}

REGISTER_SCREEN(NewbieGuideLayer, openNewbieGuideFixture);
