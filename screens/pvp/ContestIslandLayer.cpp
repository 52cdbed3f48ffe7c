/*
 * Shows the contest panel and turns its buttons into notices, requests and scene switches. Loading
 * takes the saved grade and the garrison end time from the arguments, starts the countdown and
 * schedules the battle gain. The grade and the end time are the state the rest works on: a grade
 * button changes the first and sends a notice, an accepted garrison reply changes the second and
 * refreshes the label. The grade is not stored here; the leaving notice gives the scene its moment
 * to save it.
 */
#include "screens/pvp/ContestIslandLayer.h"

#include "base/TDLog.h"
#include "engine/core/TDUserDefault.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "screens/pvp/IslandNotices.h"
#include "screens/pvp/IslandRules.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TimeBinders.h"
#include "state/scene/FinishedBattle.h"
#include "state/scene/SceneKind.h"
#include "state/scene/TransitionScene.h"

namespace {

// The grade nodes under the panel's child 0, tagged with their grade; in each, the mark of the
// grade shown.
constexpr int kGradesTag = 0;
constexpr int kGradeMark = 2;

// Opens the panel with sample arguments: 5400 seconds from now gives a garrison time of an hour
// and a half.
tide::TDNode* openContestPanelFixture(tide::TDNode* parent)
{
    return openScreen<ContestIslandLayer>(parent, ContestIslandLayer::Args{secondsFromNow(5400), 0.1f});
}

}  // namespace

void ContestIslandLayer::bindings(Bindings<ContestIslandLayer>& b)
{
    b.member("CloseButton", &ContestIslandLayer::m_closeButton);
    b.member("GarrisonButton", &ContestIslandLayer::m_garrisonButton);
    b.member("StationCDBmFont", &ContestIslandLayer::m_stationCountdown);
    b.menu("GradeRoomBtn", &ContestIslandLayer::onGradeRoom);
    b.control("CloseBtn", &ContestIslandLayer::onClose);
    b.control("GarrisonBtn", &ContestIslandLayer::onGarrison);
}

void ContestIslandLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    // A reference, so the correction below lands in m_grade itself.
    int& grade = m_grade;
    grade = tide::TDUserDefault::sharedUserDefault()->getIntegerForKey("IslandRoomIndex");
    // A range whose lowest level lies above its highest marks a number that is no grade. Without
    // this test such a saved value would match no pass of showGradeMark, and no mark would show.
    if (island_rules::gradeLevelRange(grade).lowest > island_rules::gradeLevelRange(grade).highest) {
        tide::logMessage("%s: saved grade %d is no grade; grade 1 shows", kView, grade);
        grade = island_rules::kLowestGrade;
    }
    showGradeMark(grade);
    m_garrisonEndTime = args().garrisonEndTime;
    // The binder is kept so that onGarrisonReply can make it tick at once.
    m_countdown = RefreshBinder::attach(this, [this] { updateGarrisonCountdown(); });
    scheduleOnce(schedule_selector(ContestIslandLayer::showBattleReward), args().rewardDelay);
}

void ContestIslandLayer::setGarrisonEndTime(int endTime)
{
    m_garrisonEndTime = endTime;
}

void ContestIslandLayer::showGradeMark(int grade)
{
    for (int g = island_rules::kLowestGrade; g <= island_rules::kHighestGrade; ++g) {
        setVisibleAtPath(this, {kGradesTag, g, kGradeMark}, g == grade);
    }
}

void ContestIslandLayer::updateGarrisonCountdown()
{
    // Without a garrison time the label is left as it stands.
    if (m_garrisonEndTime <= 0) {
        return;
    }
    const int left = secondsUntil(m_garrisonEndTime);
    // An end already passed gives zero or a negative number of seconds; both show as zeros.
    setNodeText(m_stationCountdown.get(), left < 1 ? std::string("00:00:00") : formatCountdown(left));
}

void ContestIslandLayer::showBattleReward(float /*dt*/)
{
    // This is a reference to the kept record, so the gain text is built from it before the record
    // is forgotten. A battle without a gain text is forgotten too.
    const JsonCore::Value& record = finished_battle::record();
    if (record.isNull()) {
        return;
    }
    const std::string gain = island_rules::battleGainText(record);
    if (!gain.empty()) {
        showTip(gain);
    }
    // Told once: the next visit finds no battle.
    finished_battle::forget();
}

void ContestIslandLayer::onGradeRoom(tide::TDObject* sender)
{
    // Each grade button carries its grade as its tag, so a tap on the one tagged 3 makes the grade
    // 3. A sender that is no node leaves the grade as it was.
    if (auto* button = dynamic_cast<tide::TDNode*>(sender)) {
        m_grade = button->getTag();
    }
    showGradeMark(m_grade);
    // The grade is saved only when the scene is left.
    island_notices::roomsChanged();
}

void ContestIslandLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // The notice must come before the switch: the scene answers it by reading the grade, scale and
    // position from the panel and the map, which have to be there still.
    island_notices::leaving();
    runSceneSwitch(kSceneKindMainCity, -1, "");
}

void ContestIslandLayer::onGarrison(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // Both answers ask first: the card is used, or the shop opened, only from the dialog's
    // callback.
    if (ownedItemCount(kGarrisonCard) > 0) {
        showConfirm(lookUpText("@fightexp_009"), this, callfuncO_selector(ContestIslandLayer::useGarrisonCard));
    } else {
        showConfirm(lookUpText("@fightexp_008"), this, callfuncO_selector(ContestIslandLayer::openShop));
    }
}

void ContestIslandLayer::useGarrisonCard(tide::TDObject* /*dialog*/)
{
    sendRequest("island.use_garrison_card", JsonCore::Array(), &ContestIslandLayer::onGarrisonReply);
}

void ContestIslandLayer::openShop(tide::TDObject* /*dialog*/)
{
    openNamed("ShoppeLayer", this);
}

void ContestIslandLayer::onGarrisonReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<ContestIslandLayer>().tip(2, "@fightexp_010");
    if (!replies.accept(response, this)) {
        return;
    }
    // The reply gives the seconds left, which are turned into a point in time: 600 means ten
    // minutes from now. The tick that follows shows it without waiting for the next one.
    m_garrisonEndTime = secondsFromNow(RecordView(replyData(response))["garrison_cd"].asInt());
    if (m_countdown != nullptr) {
        m_countdown->tickNow();
    }
}

REGISTER_SCREEN(ContestIslandLayer, openContestPanelFixture);
