/*
 * Shows the outcome of a finished chapter and lets the player claim its award. Loading reads the
 * chapter's table row and the player's record and settles grade and clearAward, which the
 * animation, the claim and the award tip all rely on, so it must come first. A claim goes to the
 * server, and its reply, accepted or not, ends in close, as does the close button. Closing hands
 * the result to the opener, may open the chapter pages, and then removes the layer.
 */
#include "screens/chapters/OverPassLayer.h"

#include "base/TDLog.h"
#include "data/ChapterTables.h"
#include "data/ConfigTable.h"
#include "engine/layouts/TDBAnimationManager.h"
#include "foundation/Door.h"
#include "foundation/GameUtils.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/TextLookup.h"
#include "net/GameService.h"
#include "screens/chapters/CustomsPassLayer.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/AwardRoomCheck.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/ScreenShare.h"
#include "shell/views/AwardCells.h"
#include "state/player/PlayerRecord.h"
#include "state/player/RecordReading.h"

namespace {

// Puts the pages high in the interface layer's drawing order.
constexpr int kPagesZ = 9999;

}  // namespace

// Members fill the Retained fields, and controls route the claim, close and share buttons to their
// handlers.
void OverPassLayer::bindings(Bindings<OverPassLayer>& b)
{
    b.member("ClearTextLabel", &OverPassLayer::ClearTextLabel);
    b.member("PerfectTextLabel", &OverPassLayer::PerfectTextLabel);
    b.member("ChapterNumberLabel", &OverPassLayer::ChapterNumberLabel);
    b.member("ChapterNameLabel", &OverPassLayer::ChapterNameLabel);
    b.member("ChapterPicture", &OverPassLayer::ChapterPicture);
    b.member("SilverMark", &OverPassLayer::SilverMark);
    b.member("GoldMark", &OverPassLayer::GoldMark);
    b.member("AwardCell", &OverPassLayer::AwardCell);
    b.member("ClearedTitle", &OverPassLayer::ClearedTitle);
    b.member("PerfectTitle", &OverPassLayer::PerfectTitle);
    b.member("ShareGroup", &OverPassLayer::ShareGroup);
    b.member("ShareButton", &OverPassLayer::ShareButton);
    b.control("ClearingAwardBtn", &OverPassLayer::onClaimAward);
    b.control("CloseBtn", &OverPassLayer::onClose);
    b.control("ShareBtn", &OverPassLayer::onShare);
}

// Settles the grade first and fills the award cell afterwards, because the cell draws whatever
// clearAward has become. A chapter neither cleared nor perfect keeps grade 0 and a null award.
void OverPassLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    const std::string& chapterKey = args().chapterKey;
    const ChapterRow* row = ChapterTable.find(chapterKey);
    if (row == nullptr) {
        tide::logMessage("%s: no chapter row for %s", kView, chapterKey.c_str());
    }
    // Without a row the number reads 0, the name is empty and the picture stays as the layout has
    // it.
    setNodeText(ChapterNumberLabel.get(), std::to_string(row != nullptr ? row->index : 0));
    setNodeText(ChapterNameLabel.get(), row != nullptr ? lookUpText(row->name) : std::string());
    if (row != nullptr) {
        showPictureOn(ChapterPicture.get(), resolveResourcePath(row->background, "chapter/"),
                      resolveResourcePath("item_nothing.jpg", "item/"));
    }

    const auto held = playerRecord().chapters.find(chapterKey);
    const JsonCore::Value stateValue = held != playerRecord().chapters.getEnd() ? held->second : JsonCore::Value();
    const RecordView state(stateValue);
    const bool cleared = state["status"].asInt() == 1;
    // Perfect counts only on top of cleared: a record with "perfect" 1 but "status" 0 stays at
    // grade 0.
    const bool perfect = cleared && state["perfect"].asInt() == 1;
    std::string text;
    if (cleared) {
        grade = perfect ? 2 : 1;
        text = lookUpText(perfect ? "@pve_clearing_1" : "@pve_clearing_2");
        // A perfect chapter takes its award from clearing_all and a cleared one from clearing.
        // Only the first entry is used; an empty list or a missing row leaves clearAward null.
        const JsonCore::Array* awards = row == nullptr ? nullptr : (perfect ? &row->clearing_all : &row->clearing);
        if (awards != nullptr && awards->getSize() > 0) {
            clearAward = (*awards)[0];
        }
        setNodeVisible(ClearedTitle.get(), !perfect);
        setNodeVisible(PerfectTitle.get(), perfect);
        setNodeVisible(ClearTextLabel.get(), !perfect);
        setNodeVisible(PerfectTextLabel.get(), perfect);
        // Shows only the mark of the grade reached; playClearAnimation brings the silver one back
        // when it needs both.
        setNodeVisible(perfect ? GoldMark.get() : SilverMark.get(), true);
    } else {
        setNodeVisible(PerfectTextLabel.get(), false);
    }
    setNodeText(ClearTextLabel.get(), text);

    tide::TDNode* cell = AwardCell.get();
    const AwardLook look = awardLookOf(kView, clearAward);
    showAwardLook(kView, nodeAtPath(cell, {1}), look, AwardFallback::ItemNothing);
    setNodeText(nodeAtPath(cell, {0, 0}), RecordView(clearAward)["num"].asText());
    setNodeText(nodeAtPath(cell, {0, 1}), look.nameKey.empty() ? std::string() : lookUpText(look.nameKey));

    // The switch is compared as text, so only the exact value "1" shows the share group.
    setNodeVisible(ShareGroup.get(), RecordView(ConfigTable)["shares_switch"].asText() == "1");
}

// Takes every touch and closes nothing, so a stray tap cannot dismiss an award that has not been
// claimed.
bool OverPassLayer::tdTouchBegan(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/)
{
    return true;
}

// Picks the timeline from the grade set at loading, so calling it earlier plays nothing. Grade 1
// plays "yin" whatever afterBattle says; grade 2 plays "yintojin" after a battle and "jin"
// otherwise.
void OverPassLayer::playClearAnimation(tide::extension::TDBAnimationManager* manager, bool afterBattle)
{
    if (manager == nullptr || grade == 0) {
        return;
    }
    // Drops any completion callback set earlier, so it does not fire when one of these timelines
    // ends.
    manager->setAnimationCompletedCallback(nullptr, nullptr);
    if (grade == 1) {
        manager->runAnimationsForSequenceNamed("yin");
    } else if (afterBattle) {
        // Loading made only the gold mark visible for a perfect chapter, but this timeline begins
        // with the silver one.
        setNodeVisible(SilverMark.get(), true);
        manager->runAnimationsForSequenceNamed("yintojin");
    } else {
        manager->runAnimationsForSequenceNamed("jin");
    }
}

// Checks for room before asking the server, so a full bag costs no request. A perfect "chapter_1"
// sends ["chapter_1", 2]; with grade 0 the chapter key goes alone.
void OverPassLayer::onClaimAward(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    if (!checkRoomForAward(RecordView(clearAward)["type"].asText())) {
        return;
    }
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(args().chapterKey));
    if (grade != 0) {
        params.pushBack(JsonCore::Value(grade));
    }
    sendRequest("rchapter.get_award", params, &OverPassLayer::onClaimAwardReply);
}

// Moves the guide on before looking at the reply, so a refused claim does not leave an armed guide
// waiting.
void OverPassLayer::onClaimAwardReply(GameServiceResponse* response)
{
    continueGuideIfArmed(GuideKind::kPassMission);
    // Refused or not, the result closes: the award stays on the server to claim later.
    static const auto replies = ReplyTable<OverPassLayer>();
    // The tip shows the award worked out at loading, not one read from the reply.
    if (replies.accept(response, this)) {
        showAwardsTip(clearAward, 1);
    }
    close();
}

void OverPassLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    close();
}

// Shared by the claim's reply and the close button. The result is handed over and the pages opened
// while this layer is still in place; closeNow comes last.
void OverPassLayer::close()
{
    handResult(ChapterClearClosed{playerRecord().newChapterOpened});
    openNewChapterPages();
    closeNow();
}

// Reads the new-chapter flag from the player record again instead of from the result just handed
// over. While the guide is shown the pages stay closed, even if a chapter was opened.
void OverPassLayer::openNewChapterPages()
{
    if (!playerRecord().newChapterOpened) {
        return;
    }
    if (!door<GuideDoor>()->isShown()) {
        // The pages outlive this result: the interface owns them.
        openScreen<CustomsPassLayer>(sceneInterfaceLayer(), OpenOptions().at(kPagesZ));
    }
}

void OverPassLayer::onShare(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    shareScreenPicture(kView, this);
}

namespace {

tide::TDNode* openOverPassFixture(tide::TDNode* parent)
{
    // The returning player's first chapter, cleared.
    OverPassLayer* layer = openScreen<OverPassLayer>(parent, OverPassLayer::Args{"chapter_1"});
    // The open may return null, so the animation is started only on a real layer. Passing true for
    // afterBattle matters only for a perfect chapter.
    if (layer != nullptr) {
        layer->playClearAnimation(layer->getAnimationManager(), true);
    }
    return layer;
}

}  // namespace

REGISTER_SCREEN(OverPassLayer, openOverPassFixture);
