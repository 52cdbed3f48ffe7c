/*
 * Plays a scripted conversation one line per tap and then does what the mode asks. onNodeLoaded
 * shows the first line, and each touch moves lineIndex on and calls showLine until the script runs
 * out. In attack mode the last tap sends the attack request, and its reply starts the battle; in
 * guide and encounter modes it closes the dialogue and runs the callback given to
 * setDialogEndCallback. attackSent holds off further taps while a request is out and is cleared
 * again if the attack fails.
 */
#include "screens/chapters/MissionDialogLayer.h"

#include "base/TDLog.h"
#include "battle/BattleHandOff.h"
#include "battle/BattleRecord.h"
#include "data/CardTables.h"
#include "data/ChapterTables.h"
#include "engine/platform/device/DeviceModule.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "net/GameService.h"
#include "screens/chapters/MissionInfoLayer.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TouchPriority.h"
#include "shell/views/CostCell.h"

namespace {

constexpr int kMissionDialogAnalyticsLevel = 2;

// An empty key or "0" means there is no script and is passed over quietly, while an unknown key is
// logged. All three give the same static empty array, which must outlive the call because the
// result is a reference.
const JsonCore::Array& scriptLines(const std::string& key)
{
    static const JsonCore::Array kNone;
    if (key.empty() || key == "0") {
        return kNone;
    }
    const auto found = ScriptDialogTable.find(key);
    if (found == ScriptDialogTable.getEnd()) {
        tide::logMessage("%s: no script \"%s\"", MissionDialogLayer::kView, key.c_str());
        return kNone;
    }
    return found->second.getArray();
}

}  // namespace

void MissionDialogLayer::bindings(Bindings<MissionDialogLayer>& b)
{
    b.touch(TouchPriority::kStoryDialogue);
    b.member("LeftPanel", &MissionDialogLayer::LeftPanel);
    b.member("RightPanel", &MissionDialogLayer::RightPanel);
    b.member("PicturePanel", &MissionDialogLayer::PicturePanel);
    b.member("PictureLeftHead", &MissionDialogLayer::PictureLeftHead);
    b.member("PictureRightHead", &MissionDialogLayer::PictureRightHead);
    b.member("PictureNameLabel", &MissionDialogLayer::PictureNameLabel);
    b.member("PictureWordsLabel", &MissionDialogLayer::PictureWordsLabel);
    b.member("LeftIconSprite", &MissionDialogLayer::LeftIconSprite);
    b.member("RightIconSprite", &MissionDialogLayer::RightIconSprite);
    b.member("LeftNameLabel", &MissionDialogLayer::LeftNameLabel);
    b.member("RightNameLabel", &MissionDialogLayer::RightNameLabel);
    b.member("LeftMessLabel", &MissionDialogLayer::LeftMessLabel);
    b.member("RightMessLabel", &MissionDialogLayer::RightMessLabel);
}

void MissionDialogLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    lineIndex = 0;
    lineCount = 0;
    showLine();
}

// Must be set before the tap that ends the script, as it is read only then. It runs at most once,
// and attack mode does not use it.
void MissionDialogLayer::setDialogEndCallback(std::function<void()> callback)
{
    ended = std::move(callback);
}

// Hides the three panels first and shows one only when the line can be placed, so a line of
// unknown type, or of type "0" with a position other than "0" or "1", leaves the dialogue blank
// until the next tap.
void MissionDialogLayer::showLine()
{
    for (tide::TDNode* panel : {LeftPanel.get(), RightPanel.get(), PicturePanel.get()}) {
        setNodeVisible(panel, false);
    }
    const JsonCore::Array& lines = scriptLines(args().scriptKey);
    // Set before the range check because tdTouchBegan relies on it. An empty script gives 0, so
    // the first tap already counts as the end.
    lineCount = static_cast<int>(lines.getSize());
    if (lineIndex < 0 || lineIndex >= lineCount) {
        return;
    }
    const RecordView line(lines[static_cast<unsigned>(lineIndex)]);
    const std::string name = lookUpText(line["name"].asText());
    std::string words = lookUpText(line["talk"].asText());
    replaceLineBreakMarks(words);
    const std::string type = line["type"].asText();
    const std::string pos = line["pos"].asText();
    const std::string fallback = resolveResourcePath("item_nothing.jpg", "item/");

    if (type == "0") {
        const bool left = pos == "0";
        if (!left && pos != "1") {
            return;
        }
        // For type "0" the headicon field is a card key, and the card supplies both the portrait
        // and the frame quality. For type "1" the same field is a picture name under "dialog/".
        const CardRow& card = cardRowOrEmpty(kView, line["headicon"].asText());
        tide::TDNode* panel = left ? LeftPanel.get() : RightPanel.get();
        showQualityFrame(panel, card.quality);
        showPictureOn(left ? LeftIconSprite.get() : RightIconSprite.get(), resolveResourcePath(card.pic_small, "char/"),
                      fallback);
        setNodeText(left ? LeftNameLabel.get() : RightNameLabel.get(), name);
        setNodeText(left ? LeftMessLabel.get() : RightMessLabel.get(), words);
        setNodeVisible(panel, true);
    } else if (type == "1") {
        setNodeText(PictureNameLabel.get(), name);
        setNodeText(PictureWordsLabel.get(), words);
        const bool left = pos == "0";
        const bool right = pos == "1";
        setNodeVisible(PictureLeftHead.get(), left);
        setNodeVisible(PictureRightHead.get(), right);
        // Unlike type "0", a picture line with any other position still shows its name and words,
        // just without a head.
        if (left || right) {
            showPictureOn(left ? PictureLeftHead.get() : PictureRightHead.get(),
                          resolveResourcePath(line["headicon"].asText(), "dialog/"), fallback);
        }
        setNodeVisible(PicturePanel.get(), true);
    }
}

bool MissionDialogLayer::tdTouchBegan(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/)
{
    // While an attack is pending, or once its battle has started, taps are taken but change
    // nothing.
    if (attackSent) {
        return true;
    }
    // With two lines the first tap makes the index 1 and shows the second line; the next makes it
    // 2 and ends the script. After a failed attack the index is still past the end, so another tap
    // sends the request again.
    ++lineIndex;
    if (lineIndex < lineCount) {
        showLine();
        return true;
    }
    const int mode = args().mode;
    if (mode == kAttackMode) {
        // Set before sending, so that a quick second tap cannot start the same attack twice.
        attackSent = true;
        JsonCore::Array params;
        params.pushBack(JsonCore::Value(args().missionKey));
        sendRequest("rmission.attack", params, &MissionDialogLayer::onAttackReply);
    } else if (mode == kGuideMode || mode == kEncounterMode) {
        // The callback may outlive this dialogue's removal: take it first.
        std::function<void()> callback = std::move(ended);
        // A moved-from std::function is left in an unspecified state, so it is emptied explicitly
        // to keep the callback from running again.
        ended = nullptr;
        closeNow();
        if (callback) {
            callback();
        }
    }
    return true;
}

// A refused reply and one that cannot start a battle both clear attackSent, so the player can tap
// to retry. On success it stays set.
void MissionDialogLayer::onAttackReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<MissionDialogLayer>();
    if (!replies.accept(response, this)) {
        attackSent = false;
        return;
    }
    if (!mission_attack::startServerBattle(replyData(response), args().chapterKey, args().missionKey)) {
        attackSent = false;
        // The reply was accepted but startServerBattle could not use its data, so it is reported
        // as malformed.
        showRequestErrorTip(response, kMalformedReply);
        return;
    }
    // Tracked only after the battle has started, so refused or unusable replies are not counted as
    // begun missions.
    DeviceModule::sharedDeviceModule()->trackMissionBegin(kMissionDialogAnalyticsLevel, args().missionKey);
}

namespace {

tide::TDNode* openMissionDialogFixture(tide::TDNode* parent)
{
    // Encounter mode with no callback set: the last tap simply closes the dialogue, and no chapter
    // or mission key is needed because no attack is sent.
    return openScreen<MissionDialogLayer>(
        parent, MissionDialogLayer::Args{"dialog_1001", MissionDialogLayer::kEncounterMode, "", ""});
}

}  // namespace

REGISTER_SCREEN(MissionDialogLayer, openMissionDialogFixture);
