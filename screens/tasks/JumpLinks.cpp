/*
 * Decides what a list row's go-to button does and then does it, in two steps that share nothing
 * but a JumpPlan. Planning finds the link's window in one constant table, by list and by name,
 * tests that row's lock against the player record, and lets the row's extra fill in arguments, a
 * guide or something to open inside the target. Carrying out reads the finished plan and the list
 * screen and makes no choice about locks or windows itself. A new window is therefore mostly a new
 * table row, and a new kind of lock or extra needs a case in the matching switch.
 */
#include "screens/tasks/JumpLinks.h"

#include <algorithm>

#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/TextLookup.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/Checks.h"
#include "shell/kit/LinkDataManager.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "state/player/PlayerRecord.h"
#include "state/scene/SceneKind.h"
#include "state/scene/TransitionScene.h"

namespace {

// What must hold before a window opens.
enum class LinkLock {
    None,
    Building,        // the player has the building lockKey (the tip: its unlock level)
    MenuLevel,       // the player's level reaches the menu unlock level of lockKey
    BuildingLevel,   // the player's level reaches the building unlock level of lockKey
    TowerThenMagic,  // the tower built, then the menu unlock level of "magic"
    TurnCards,       // a card turn left in the login card-turn activity
};

// What a window does beyond opening its screen.
enum class LinkExtra {
    None,
    ForgeTab,       // the smithy on its forge tab
    PlainLineup,    // the ordinary line-up
    ManaExchange,   // the mana exchange inside the fostering screen
    ManaDonate,     // the card picker selling for mana inside it, unless the mana is full
    OpeningIn,      // the worship screen runs its "in"
    SeaMonsterTab,  // the friends screen on its sea-monster tab
    EvolutionGuide,
    TavernGuide,
    Scene,  // no screen: a scene switch
};

// Which lists know a window.
enum class LinkLists { Daily, Achievements, Both };

// One row of the table. The lock and lockKey say what is tested, screen or the scene pair says
// what opens, and tipKey is the text shown on refusal. The lockKey need not equal the window's
// name: "tower_card" asks for the building "tavern", and "can_bai" for the menu key "canbai".
struct LinkWindow {
    const char* name;
    LinkLists lists;
    LinkLock lock;
    // Looked up among the buildings or in an unlock table, depending on the lock. It is empty for
    // None and TurnCards, which read no key.
    const char* lockKey;
    // The catalogue name of the screen opened; null for a scene switch.
    const char* screen;
    LinkExtra extra;
    // The scene pair is read when screen is null; rows with a screen leave both at 0.
    int sceneKind;
    int sceneArg;
    // The level locks pass the required level as the tip's value; TurnCards passes no value, so
    // its text has to stand without one.
    const char* tipKey;
};

// The tip shared by the rows whose refusal names a level, apart from "can_bai", which has its own
// text.
constexpr char kLinkLevelTip[] = "@castle_unlock";

// The windows a link may name, and which list knows each. "star_power" is locked by the menu
// table from a daily task and by the building table from an achievement.
const LinkWindow kLinkWindows[] = {
    {"castle_info", LinkLists::Both, LinkLock::None, "", "CastleInfoLayer", LinkExtra::None, 0, 0, kLinkLevelTip},
    {"dock_info", LinkLists::Both, LinkLock::Building, "dock", "DockInfoLayer", LinkExtra::None, 0, 0, kLinkLevelTip},
    {"tower_info", LinkLists::Achievements, LinkLock::Building, "tower", "ConjureTowerInfoLayer", LinkExtra::None, 0, 0,
     kLinkLevelTip},
    {"tavern_info", LinkLists::Achievements, LinkLock::Building, "tavern", "TavernInfoLayer", LinkExtra::None, 0, 0,
     kLinkLevelTip},
    {"smithy_info", LinkLists::Achievements, LinkLock::Building, "smithy", "SmithyInfoLayer", LinkExtra::None, 0, 0,
     kLinkLevelTip},
    {"market_info", LinkLists::Achievements, LinkLock::Building, "market", "MarketInfoLayer", LinkExtra::None, 0, 0,
     kLinkLevelTip},
    {"smithy", LinkLists::Both, LinkLock::Building, "smithy", "SmithyBGLayer", LinkExtra::ForgeTab, 0, 0,
     kLinkLevelTip},
    {"formation", LinkLists::Both, LinkLock::MenuLevel, "formation", "LineupLayer", LinkExtra::PlainLineup, 0, 0,
     kLinkLevelTip},
    {"star_power", LinkLists::Daily, LinkLock::MenuLevel, "star_power", "StarPowerLayer", LinkExtra::None, 0, 0,
     kLinkLevelTip},
    {"star_power", LinkLists::Achievements, LinkLock::BuildingLevel, "star_power", "StarPowerLayer", LinkExtra::None, 0,
     0, kLinkLevelTip},
    {"lab", LinkLists::Both, LinkLock::Building, "lab", "LabLayer", LinkExtra::None, 0, 0, kLinkLevelTip},
    {"lab_info", LinkLists::Both, LinkLock::Building, "lab", "LabInfoLayer", LinkExtra::None, 0, 0, kLinkLevelTip},
    {"tower_card", LinkLists::Both, LinkLock::Building, "tavern", "CardsGroupLayer", LinkExtra::None, 0, 0,
     kLinkLevelTip},
    {"tower_mana", LinkLists::Both, LinkLock::TowerThenMagic, "magic", "ManaFosterLayer", LinkExtra::None, 0, 0,
     kLinkLevelTip},
    {"tower_exchange", LinkLists::Both, LinkLock::TowerThenMagic, "magic", "ManaFosterLayer", LinkExtra::ManaExchange,
     0, 0, kLinkLevelTip},
    {"tower_donate", LinkLists::Both, LinkLock::TowerThenMagic, "magic", "ManaFosterLayer", LinkExtra::ManaDonate, 0, 0,
     kLinkLevelTip},
    {"can_bai", LinkLists::Daily, LinkLock::MenuLevel, "canbai", "ActivityCanBaiLayer", LinkExtra::OpeningIn, 0, 0,
     "@castle_unlock12"},
    {"turn_card", LinkLists::Daily, LinkLock::TurnCards, "", "ActivityLogonLayer", LinkExtra::None, 0, 0,
     "@action_4_3_pop_desc"},
    {"dock_raid", LinkLists::Both, LinkLock::MenuLevel, "raid", "DockChooseTargetLayer", LinkExtra::None, 0, 0,
     kLinkLevelTip},
    {"friend", LinkLists::Both, LinkLock::MenuLevel, "friend", "FriendLayer", LinkExtra::None, 0, 0, kLinkLevelTip},
    {"friend_boss", LinkLists::Daily, LinkLock::MenuLevel, "friend", "FriendLayer", LinkExtra::SeaMonsterTab, 0, 0,
     kLinkLevelTip},
    {"card_train", LinkLists::Achievements, LinkLock::MenuLevel, "train", "CardsDevelopBGLayer",
     LinkExtra::EvolutionGuide, 0, 0, kLinkLevelTip},
    {"island", LinkLists::Both, LinkLock::MenuLevel, "contest_island", "GetExpCopperLayer", LinkExtra::None, 0, 0,
     kLinkLevelTip},
    {"chapter", LinkLists::Daily, LinkLock::None, "", "CustomsPassLayer", LinkExtra::TavernGuide, 0, 0, kLinkLevelTip},
    {"pvp", LinkLists::Both, LinkLock::MenuLevel, "pvp", nullptr, LinkExtra::Scene, kSceneKindArena, 4, kLinkLevelTip},
    {"match", LinkLists::Both, LinkLock::BuildingLevel, "match", nullptr, LinkExtra::Scene, kSceneKindHighLadder, -1,
     kLinkLevelTip},
};

// These two screens open inside the mana screen and do not stand in the table, so jumpScreenNames
// adds them by hand. Another inner screen has to be added there too.
constexpr char kLinkManaExchange[] = "ManaAwardLayer";
constexpr char kLinkCardPicker[] = "ChooseCardLayer";
// The card picker's mode that sells cards for mana.
constexpr int kLinkSellForMana = 4;
constexpr int kLinkSeaMonsterTab = 3;
// Where the fostering screen keeps what it opens on itself.
constexpr int kLinkInnerZ = 10;

// Returns the first row that has exactly this name and that the list knows, or null. For example,
// "can_bai" is found from the daily tasks but gives null from the achievements. The order of rows
// matters only if one list knows two rows of the same name. The pointer leads into the constant
// table, so it stays valid.
const LinkWindow* linkWindowFor(JumpList list, const std::string& name)
{
    for (const LinkWindow& window : kLinkWindows) {
        const LinkLists own = list == JumpList::DailyTasks ? LinkLists::Daily : LinkLists::Achievements;
        const bool listed = window.lists == LinkLists::Both || window.lists == own;
        if (listed && name == window.name) {
            return &window;
        }
    }
    return nullptr;
}

// Translates a building key into the record's matching flag. A key outside the seven names counts
// as not built, so a row with such a key would stay locked for the player whatever the level.
bool linkHasBuilding(const PlayerRecord& record, const std::string& key)
{
    const std::pair<const char*, bool> buildings[] = {
        {"castle", record.hasCastle}, {"dock", record.hasDock},     {"tower", record.hasTower},
        {"tavern", record.hasTavern}, {"smithy", record.hasSmithy}, {"market", record.hasMarket},
        {"lab", record.hasLab},
    };
    for (const auto& [name, has] : buildings) {
        if (key == name) {
            return has;
        }
    }
    return false;
}

// Builds the refusal for the locks that name a level: a level of 12 becomes the single tip value
// "12".
JumpPlan linkLockedAt(int level, const char* tipKey)
{
    JumpPlan plan;
    plan.kind = JumpPlan::Kind::Locked;
    plan.tipKey = tipKey;
    plan.tipValues = {std::to_string(level)};
    return plan;
}

// The plan when the window is locked for the player; Nothing when it is open.
JumpPlan linkLockOf(const LinkWindow& window, const PlayerRecord& record)
{
    // A case either returns a locked plan or breaks to the empty plan at the end, so reaching the
    // end means the window is open.
    switch (window.lock) {
        case LinkLock::None:
            break;
        case LinkLock::Building:
            // The flag decides, not the level. A player who has passed the unlock level but has
            // not put up the building is still refused, with a tip that names that level.
            if (!linkHasBuilding(record, window.lockKey)) {
                return linkLockedAt(buildingUnlockLevel(window.lockKey), window.tipKey);
            }
            break;
        case LinkLock::MenuLevel:
            // Reaching the level is enough: with an unlock level of 10, a player at 9 is refused
            // and a player at 10 gets through.
            if (record.level < menuUnlockLevel(window.lockKey)) {
                return linkLockedAt(menuUnlockLevel(window.lockKey), window.tipKey);
            }
            break;
        case LinkLock::BuildingLevel:
            if (record.level < buildingUnlockLevel(window.lockKey)) {
                return linkLockedAt(buildingUnlockLevel(window.lockKey), window.tipKey);
            }
            break;
        case LinkLock::TowerThenMagic:
            // The tower is tested first, so a player who lacks both the tower and the level is
            // told the tower's level. Once the tower stands, the tip changes to the menu level.
            if (!linkHasBuilding(record, "tower")) {
                return linkLockedAt(buildingUnlockLevel("tower"), window.tipKey);
            }
            if (record.level < menuUnlockLevel(window.lockKey)) {
                return linkLockedAt(menuUnlockLevel(window.lockKey), window.tipKey);
            }
            break;
        case LinkLock::TurnCards:
            // One remaining turn is enough. No level is involved here, so the plan is built by
            // hand and its tip values stay empty.
            if (RecordView(record.turnCard)["award_count"].asInt() < 1) {
                JumpPlan plan;
                plan.kind = JumpPlan::Kind::Locked;
                plan.tipKey = window.tipKey;
                return plan;
            }
            break;
    }
    return JumpPlan();
}

// Wraps one number as the argument object handed to a screen, such as {"mode": 4} for the card
// picker.
JsonCore::Value linkArgsWith(const char* key, int value)
{
    JsonCore::Object args;
    args[key] = JsonCore::Value(value);
    return JsonCore::Value(args);
}

// Completes a plan whose kind and screen are already set. Plain args go to the target itself,
// while innerScreen and innerArgs describe a second screen that followJump opens on it.
void addLinkExtra(JumpPlan& plan, LinkExtra extra, const PlayerRecord& record)
{
    switch (extra) {
        case LinkExtra::ForgeTab:
            plan.args = linkArgsWith("combineTab", 0);
            break;
        case LinkExtra::PlainLineup:
            plan.args = linkArgsWith("mode", 0);
            break;
        case LinkExtra::ManaExchange:
            plan.innerScreen = kLinkManaExchange;
            break;
        case LinkExtra::ManaDonate:
            // Full mana counts as no room: at 500 of 500 the plan gets the tip, at 499 the picker.
            // In both cases the mana screen itself still opens, and the tip merely takes the
            // picker's place.
            if (record.mana >= record.maxMana) {
                plan.innerTipKey = "@magic_4_desc";
            } else {
                plan.innerScreen = kLinkCardPicker;
                plan.innerArgs = linkArgsWith("mode", kLinkSellForMana);
            }
            break;
        case LinkExtra::OpeningIn:
            plan.timeline = "in";
            break;
        case LinkExtra::SeaMonsterTab:
            plan.args = linkArgsWith("tab", kLinkSeaMonsterTab);
            break;
        case LinkExtra::EvolutionGuide:
            plan.guide = JumpGuide::ShowCardEvolution;
            break;
        case LinkExtra::TavernGuide:
            plan.guide = JumpGuide::ContinueTavern;
            break;
        // Neither adds anything. Scene rows do not get this far, because planJump returns for a
        // null screen first.
        case LinkExtra::None:
        case LinkExtra::Scene:
            break;
    }
}

}  // namespace

// Settles the link in a fixed order: no link, a chapter, an unknown window, a lock, and then a
// scene or a screen. An early return leaves the later fields at their defaults, so a locked plan
// names no screen. The record is only read.
JumpPlan planJump(JumpList list, const RecordView& link, const PlayerRecord& record)
{
    JumpPlan plan;
    if (link.isNull()) {
        return plan;
    }
    // A chapter link skips the table and its locks. A link of another type is taken as a window,
    // and its name decides.
    if (link["link_type"].asText() == "0") {
        plan.kind = JumpPlan::Kind::Chapter;
        plan.chapterKey = link["chapter_key"].asText();
        plan.missionKey = link["mission_key"].asText();
        return plan;
    }
    const LinkWindow* window = linkWindowFor(list, link["link_window"].asText());
    if (window == nullptr) {
        return plan;
    }
    // This replaces the whole plan, which is still empty here. A kind of Nothing coming back means
    // "not locked", whereas Nothing returned to the caller means "do nothing", so the code below
    // has to set the kind.
    plan = linkLockOf(*window, record);
    if (plan.kind == JumpPlan::Kind::Locked) {
        return plan;
    }
    // The null screen marks a scene switch, not the extra. "pvp" thus yields kSceneKindArena with
    // argument 4.
    if (window->screen == nullptr) {
        plan.kind = JumpPlan::Kind::Scene;
        plan.sceneKind = window->sceneKind;
        plan.sceneArg = window->sceneArg;
        return plan;
    }
    plan.kind = JumpPlan::Kind::Screen;
    plan.screen = window->screen;
    addLinkExtra(plan, window->extra, record);
    return plan;
}

// Nothing, Locked, Chapter and Scene finish inside the switch; Screen leaves it and goes on below.
// The list screen may be null, and the link then begins without a source frame.
void followJump(const JumpPlan& plan, tide::TDNode* listScreen)
{
    tide::TDNode* frame = listScreen != nullptr ? listScreen->getParent() : nullptr;
    LinkDataManager* link = LinkDataManager::sharedLinkDataManager();
    switch (plan.kind) {
        case JumpPlan::Kind::Nothing:
            return;
        case JumpPlan::Kind::Locked:
            // The refusal borrows the characters of plan.tipKey, so the plan must live until the
            // call returns.
            refuse({RefusalShow::Tip, plan.tipKey.c_str()}, plan.tipValues);
            return;
        case JumpPlan::Kind::Chapter:
            // The frame comes back when the player returns to the city from the chapter.
            link->beginLink(frame);
            // The link is begun first, then given its target, and its key is read last, once the
            // target has been set. If the target is refused, no scene switch follows.
            if (link->setLinkTarget(plan.chapterKey, plan.missionKey, 1)) {
                runSceneSwitch(kSceneKindChapter, 0, link->getLinkKey());
            }
            return;
        case JumpPlan::Kind::Scene:
            link->beginLink(frame);
            runSceneSwitch(plan.sceneKind, plan.sceneArg, std::string());
            return;
        case JumpPlan::Kind::Screen:
            break;
    }
    // The task frame closes, with both lists, before the target takes the city's interface.
    OpenOptions options = OpenOptions().on(ScreenPlace::ClosingCallerFrame, listScreen);
    // The options are given a pointer into plan.timeline, which the plan keeps alive through the
    // opening below. An empty name leaves the options without a timeline.
    if (!plan.timeline.empty()) {
        options.withTimeline(plan.timeline.c_str());
    }
    tide::TDNode* screen = openNamed(plan.screen, nullptr, plan.args, options);
    // Without the target there is nothing for a guide to point at and no parent for an inner
    // screen, so both are dropped.
    if (screen == nullptr) {
        return;
    }
    if (plan.guide == JumpGuide::ShowCardEvolution) {
        showGuideStepIfArmed(GuideKind::kCardEvolution);
    } else if (plan.guide == JumpGuide::ContinueTavern) {
        continueGuideIfArmed(GuideKind::kTavern);
    }
    // addLinkExtra sets at most one of these two. If a plan held both, the tip would win.
    if (!plan.innerTipKey.empty()) {
        showTip(lookUpText(plan.innerTipKey));
    } else if (!plan.innerScreen.empty()) {
        // The target is passed as the parent, so the second screen sits on it rather than beside
        // it.
        openNamed(plan.innerScreen, screen, plan.innerArgs, OpenOptions().at(kLinkInnerZ));
    }
}

// Starts from the two inner screens and adds the table's screens in order without repeats:
// ManaFosterLayer stands in three rows but is listed once.
std::vector<std::string> jumpScreenNames()
{
    std::vector<std::string> names = {kLinkManaExchange, kLinkCardPicker};
    for (const LinkWindow& window : kLinkWindows) {
        // The null test has to come first, because std::find would otherwise compare a string with
        // a null pointer.
        if (window.screen != nullptr && std::find(names.begin(), names.end(), window.screen) == names.end()) {
            names.emplace_back(window.screen);
        }
    }
    return names;
}
