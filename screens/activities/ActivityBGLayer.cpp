/*
 * Builds the activity board and opens the screen behind the tile a player taps. Loading creates
 * the list, takes the activity names from the player record and makes one tile per name, whose
 * button carries the activity's type as its tag. A tap reads that tag back and openActivity
 * chooses the screen. Names and tiles are kept in parallel, so the periodic refresh can reapply
 * each claim rule to its tile and publish a new total to the badge count shared with the menu.
 */
#include "screens/activities/ActivityBGLayer.h"

#include <map>

#include "engine/layouts/HGVList.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "screens/activities/ActivityCanBaiLayer.h"
#include "screens/activities/ActivityGradeRewardLayer.h"
#include "screens/activities/ActivityHolidayLayer.h"
#include "screens/activities/ActivityLogonLayer.h"
#include "screens/activities/ActivityTiaWitchLayer.h"
#include "screens/activities/ExChangeLayer.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "screens/activities/OpenServerBaglayer.h"
#include "screens/activities/RechargeActivityLayer.h"
#include "shell/kit/ActivityBadgeCount.h"
#include "shell/kit/Checks.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/ListBuilders.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TimeBinders.h"
#include "state/player/ActivityClaims.h"
#include "state/player/PlayerRecord.h"

using tide::TDNode;

namespace {

// The tile's nodes under its body (the tile's child 0).
constexpr std::initializer_list<int> kTileBackground = {0, 0};
constexpr std::initializer_list<int> kTileTitle = {0, 1};
constexpr std::initializer_list<int> kTileBadge = {0, 2};
constexpr std::initializer_list<int> kTileButton = {0, 3, 0};

// Built once, on the first call, and shared by all later lookups. Two names may lead to one type,
// as "first_deposit" and "exchange" do, so a type cannot be turned back into a name.
const std::map<std::string, int>& activityTypes()
{
    static const std::map<std::string, int> types = {
        {"witch", ActivityBGLayer::kWitch},
        {"worship", ActivityBGLayer::kWorship},
        {"turn_card", ActivityBGLayer::kTurnCard},
        {"first_deposit", ActivityBGLayer::kExchange},  // never a tile (the menu has its own button)
        {"exchange", ActivityBGLayer::kExchange},       // the exchange listed as an activity of its own
        {"grade_reward", ActivityBGLayer::kGradeReward},
        {kRechargeTileName, ActivityBGLayer::kRecharge},
        {"vip_bag", ActivityBGLayer::kVipBag},
        {"login_bag", ActivityBGLayer::kLoginBag},
        {"island", ActivityBGLayer::kIsland},
        {"holiday", ActivityBGLayer::kHoliday},
    };
    return types;
}

// The tile's picture of the activity, under "common/" (a downloaded copy first).
std::string tilePicture(const std::string& name, const char* suffix)
{
    // For "witch" and the suffix "_bg.png" the file looked for is "witch_bg.png", so a new
    // activity's pictures must be named after its key in the record.
    return resolveResourcePath(name + suffix, "common/");
}

}  // namespace

void ActivityBGLayer::bindings(Bindings<ActivityBGLayer>& b)
{
    b.path("ListHolder", {0, 0});
    b.control("CloseBtn", &ActivityBGLayer::onClose);
    // One handler serves the buttons of all tiles; it tells them apart by the tag makeTile sets.
    b.cellMenu("ActivityMenuItem", &ActivityBGLayer::onActivitySelected);
}

int ActivityBGLayer::activityTypeOf(const std::string& name)
{
    // Looks up with find, as indexing would need a mutable map and would add unknown names as type
    // 0, which is kWitch.
    const auto found = activityTypes().find(name);
    return found != activityTypes().end() ? found->second : kNoActivity;
}

void ActivityBGLayer::onNodeLoaded(TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    m_list = HGVList::create();
    TDNode* holder = pathNode("ListHolder");
    // Without a list or a place to put it the board stays empty: no tiles are built and no refresh
    // is attached. Clearing m_list keeps later code from using a list that was never added to the
    // frame.
    if (m_list == nullptr || holder == nullptr) {
        m_list = nullptr;
        return;
    }
    m_list->setContentSize(tide::TDSize(620, 220));
    m_list->setItemSpacing(10);
    m_list->setPosition(tide::TDPoint(100, 105));
    m_list->setClipEnabled(true);
    m_list->setScrollBar(nullptr);
    holder->addChild(m_list);
    buildActivityList();
    // The marks follow the clock (a window opening, a day turning).
    RefreshBinder::attach(this, [this] { refreshBadges(); });
}

void ActivityBGLayer::buildActivityList()
{
    // The old rows go first, and the assign below then replaces the pointers to their tiles, which
    // this class does not own.
    m_list->removeAllItems();
    m_tileNames = activityTileNames(playerRecord().activities);
    // Both vectors need their full size before the grid is built, since makeTile reads the name
    // and stores the tile at its index.
    m_tiles.assign(m_tileNames.size(), nullptr);
    // Starts from zero because makeTile adds one for each marked tile; without this a rebuild
    // would add to the previous total.
    activity_badge::setCount(0);
    // Three columns: seven activities, for example, fill two rows and leave one tile in a third.
    buildGrid(m_list, static_cast<int>(m_tileNames.size()), GridShape{3, tide::TDSize(620, 100), 150, 0},
              [this](int index) { return makeTile(index); });
}

TDNode* ActivityBGLayer::makeTile(int index)
{
    TDNode* tile =
        loadTdbiNode(kTileLayout, this, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    // The slot in m_tiles stays null, which is how refreshBadges knows to pass over this activity.
    if (tile == nullptr) {
        return nullptr;
    }
    const std::string& name = m_tileNames[static_cast<std::size_t>(index)];
    // A picture that does not load leaves the layout's.
    showPictureOn(nodeAtPath(tile, kTileBackground), tilePicture(name, "_bg.png"), "");
    showPictureOn(nodeAtPath(tile, kTileTitle), tilePicture(name, ".png"), "");
    if (TDNode* button = requiredNodeAtPath(kView, tile, kTileButton)) {
        // An unknown name gives the tag kNoActivity, so its tile still shows but a tap on it opens
        // nothing.
        button->setTag(activityTypeOf(name));
    }
    if (refreshTileBadge(tile, name)) {
        activity_badge::countOne();
    }
    m_tiles[static_cast<std::size_t>(index)] = tile;
    return tile;
}

// Counts afresh and sets the total instead of adding to it, so repeated refreshes cannot inflate
// the menu's badge. Only a tile that loaded and whose rule reports something waiting is counted.
void ActivityBGLayer::refreshBadges()
{
    int count = 0;
    for (std::size_t i = 0; i < m_tiles.size(); ++i) {
        if (m_tiles[i] != nullptr && refreshTileBadge(m_tiles[i], m_tileNames[i])) {
            ++count;
        }
    }
    activity_badge::setCount(count);
}

// The rule has three outcomes: waiting, not waiting, and no rule for this name. The last returns
// false without touching the mark, so such a tile is left out of the count even if its layout
// shows one.
bool ActivityBGLayer::refreshTileBadge(TDNode* tile, const std::string& name)
{
    const std::optional<bool> waiting = activityClaimWaiting(playerRecord(), name);
    if (!waiting.has_value()) {
        return false;  // no rule: the mark keeps what it shows
    }
    setVisibleAtPath(tile, kTileBadge, *waiting);
    return *waiting;
}

void ActivityBGLayer::onActivitySelected(tide::TDObject* sender)
{
    auto* button = dynamic_cast<TDNode*>(sender);
    // A touch during which the list reports having moved is taken as scrolling, not as a choice of
    // tile.
    if (button == nullptr || (m_list != nullptr && m_list->hasMoved())) {
        return;
    }
    openActivity(button->getTag());
}

void ActivityBGLayer::openActivity(int type)
{
    // Used by the witch, worship, exchange and grade reward screens; the other cases open without
    // this timeline.
    const OpenOptions withIn = OpenOptions().withTimeline("in");
    switch (type) {
        case kWitch:
            openScreen<ActivityTiaWitchLayer>(this, withIn);
            return;
        case kWorship:
            // The level comes from the menu unlock table, and when the check fails the board stays
            // as it is.
            if (checkUnlocked(menuUnlockLevel("canbai"), "@castle_unlock12")) {
                openScreen<ActivityCanBaiLayer>(this, withIn);
            }
            return;
        case kTurnCard:
            // The card screen opens only while at least one award is left to turn; at zero the
            // player gets a tip instead.
            if (RecordView(playerRecord().turnCard)["award_count"].asInt() >= 1) {
                openScreen<ActivityLogonLayer>(this);
            } else {
                showTip(lookUpText("@action_4_3_pop_desc"));
            }
            return;
        case kExchange:
            openScreen<ExChangeLayer>(this, ExChangeLayer::Args{1}, withIn);
            return;
        case kGradeReward:
            openScreen<ActivityGradeRewardLayer>(this, withIn);
            return;
        case kRecharge:
            openScreen<RechargeActivityLayer>(this);
            return;
        case kVipBag:
            // Opened by its registered name, so this code needs no include of that screen's class.
            // It takes the board's place instead of opening over it.
            openNamed("VipLayer", nullptr, ScreenArgs(), OpenOptions().on(ScreenPlace::ReplacingCaller, this));
            return;
        case kLoginBag:
            openScreen<OpenServerBaglayer>(this);
            return;
        case kHoliday:
            // The board is named in the options as the caller to replace, while the first argument
            // is null.
            openScreen<ActivityHolidayLayer>(nullptr, OpenOptions().on(ScreenPlace::ReplacingCaller, this));
            return;
        default:
            return;  // the island, and names the board does not know
    }
}

void ActivityBGLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // The menu under it takes its badge from the board's count once it is uncovered.
    closeNow();
}

REGISTER_SCREEN(ActivityBGLayer, nullptr);
