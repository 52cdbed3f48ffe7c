/*
 * Fills the city menu's player panel and badges from the player record and turns taps into opened
 * screens. Loading the layout, a record notification and the closing of a screen above all lead
 * into the same refresh methods, which read the record, set the shared activity count and may arm
 * the card evolution guide. A tap runs the other way: a handler loads a screen by name, moves a
 * guide on where one applies, and passes the screen to placeFeature. Loading comes before the
 * guide steps, so a screen that does not load moves no guide.
 */
#include "screens/city/FunctionMenuLayer.h"

#include <string>

#include "data/CardTables.h"
#include "shell/kit/FunctionBar.h"
#include "rules/FunctionMenuRules.h"
#include "foundation/Door.h"
#include "foundation/GameUtils.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "shell/kit/ActivityBadgeCount.h"
#include "shell/kit/ChapterSession.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "state/player/PlayerRecord.h"
#include "state/scene/SceneKind.h"
#include "state/scene/TransitionScene.h"

bool FunctionMenuLayer::menuToggledByUser = false;

namespace {

// The screens the entries open, by the names they are registered under.
constexpr char kShop[] = "ShoppeLayer";
constexpr char kChapterChoice[] = "CustomsPassLayer";
constexpr char kPlayerCard[] = "PlayerInfoLayer";
constexpr char kVip[] = "VipLayer";
constexpr char kActivities[] = "ActivityBGLayer";
constexpr char kTasks[] = "TaskAchievementBGLayer";
constexpr char kFirstDeposit[] = "FirstRechargeLayer";

// The holders of the function buttons in the strip, by tag.
enum FunctionTag {
    // These numbers tie taps, rows and nodes together: holderTagOf gives one for a tapped button,
    // buttonAt finds its row by it, and it begins the path to the holder's children. For training
    // that path is {3, 100} to the face and {3, 200} to the line-up badge. A change here has to
    // match the tags in the layout.
    kHero = 1,
    kFormation = 2,
    kTrain = 3,
    kBagTag = 4,
    kShopTag = 5,
    kFriend = 6,
    kAward = 7,
    kInformation = 8,
    kNewsTag = 9,
};
// Child tags inside a holder: 100 is the face shown once the function is unlocked, 200 the badge
// set by refreshLineupBadges. The friend, message and award badges sit at child 0 of their holders
// and are set by refreshMenuBadges.
constexpr int kUnlockedFace = 100;
constexpr int kLineupBadge = 200;

// The strip: each holder's unlock row and what it opens, with the hero frame's first page, the
// line-up's mode and the bag frame's first tab. The messages and the news open at any level.
const FunctionBar kFunctionStrip = {
    {kHero, "hero", "HeroBGLayer", "startTab", 0},
    {kFormation, "formation", "LineupLayer", "mode", 0},
    {kTrain, "train", "CardsDevelopBGLayer"},
    {kBagTag, "bag", "PlayerGoodsBGLayer", "mode", 0},
    {kShopTag, "shop", kShop},
    {kFriend, "friend", "FriendLayer"},
    {kAward, "award", "PlayerGoodsBGLayer", "mode", 2},
    {kInformation, "information", "MessageLayer", nullptr, 0, true},
    {kNewsTag, "news", "ActivityNoticeLayer", nullptr, 0, true},
};

// The badge in an entry's holder (the task and activity entries), and the first deposit's.
constexpr int kEntryBadge = 1;
constexpr int kDepositBadge = 0;

// Continues the guide with its voice line when it is unfinished and armed; whether it did.
bool continueArmedGuide(int guideKind)
{
    GuideDoor* guide = door<GuideDoor>();
    // Being unfinished is not enough, the guide must also be armed. The false result lets
    // onCustomsPassClicked try a second guide when the first has nothing to continue.
    if (!guide->isUnfinished(guideKind) || !guide->isArmed(guideKind)) {
        return false;
    }
    guide->continueGuide(guideKind, true);
    return true;
}

}  // namespace

void FunctionMenuLayer::bindings(Bindings<FunctionMenuLayer>& b)
{
    // The strings are the names used in the layout and by the notifications, so they must stay
    // equal to those. The strip's buttons share the one "FunctionMenu" handler, which tells them
    // apart by their holder's tag, while "MainFunctionBtn" is the toggle that folds the strip. The
    // three notifications end in the same full refresh, whichever part of the record changed.
    b.member("ResNode", &FunctionMenuLayer::m_resNode);
    b.member("PlayerRoleNode", &FunctionMenuLayer::m_playerRoleNode);
    b.member("VipNode", &FunctionMenuLayer::m_vipNode);
    b.member("GuideNode", &FunctionMenuLayer::m_guideNode);
    b.member("ActivityNode", &FunctionMenuLayer::m_activityNode);
    b.member("VentureNode", &FunctionMenuLayer::m_ventureNode);
    b.member("ChargeNode", &FunctionMenuLayer::m_chargeNode);
    b.member("DepositReplacementNode", &FunctionMenuLayer::m_depositReplacement);
    b.member("FunctionStrip", &FunctionMenuLayer::m_menuPanel);
    b.menu("ShowUserInfomationBtn", &FunctionMenuLayer::onShowUserInfoClicked);
    b.menu("EnterVipBtn", &FunctionMenuLayer::onEnterVipClicked);
    b.control("MainFunctionBtn", &FunctionMenuLayer::onMainFunctionClicked);
    b.control("FunctionMenu", &FunctionMenuLayer::onFunctionClicked);
    b.control("ChargeBtn", &FunctionMenuLayer::onChargeClicked);
    b.control("CustomsPassBtn", &FunctionMenuLayer::onCustomsPassClicked);
    b.control("MainActivityBtn", &FunctionMenuLayer::onMainActivityClicked);
    b.control("MainLineBtn", &FunctionMenuLayer::onMainLineClicked);
    b.control("FirstDepositBtn", &FunctionMenuLayer::onFirstDepositClicked);
    b.observe("function_items_value_change", &FunctionMenuLayer::onRecordChanged);
    b.observe("news_tip_Data__change", &FunctionMenuLayer::onRecordChanged);
    b.observe("play_base_value_change", &FunctionMenuLayer::onRecordChanged);
}

FunctionMenuLayer::FunctionMenuLayer()
{
    // The activity count lives outside the menu, in activity_badge. Clearing it both here and in
    // the destructor keeps a number from one menu from showing in the next.
    activity_badge::setCount(0);
}

FunctionMenuLayer::~FunctionMenuLayer()
{
    activity_badge::setCount(0);
}

void FunctionMenuLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    // The first fill does not wait for a notification: it runs the four refreshes of refreshBadges
    // and also shows the unlocked faces, which refreshBadges leaves alone.
    refreshPlayerPanel();
    showUnlockedFunctions();
    refreshMenuBadges();
    refreshActivityBadge();
    refreshLineupBadges();
}

void FunctionMenuLayer::onEnter()
{
    GameLayer::onEnter();
    // m_fold.open() supplies the timeline to run and leaves the fold open, so the first use of the
    // toggle shuts the strip. Once the flag is set, entering the city runs no timeline.
    if (!menuToggledByUser) {
        runTimeline(m_fold.open());
    }
}

void FunctionMenuLayer::onRecordChanged(tide::TDObject* /*object*/)
{
    refreshBadges();
}

void FunctionMenuLayer::onUncovered()
{
    refreshBadges();
}

// ---- badges and the player panel ----

void FunctionMenuLayer::refreshBadges()
{
    refreshMenuBadges();
    refreshPlayerPanel();
    refreshActivityBadge();
    refreshLineupBadges();
}

void FunctionMenuLayer::refreshPlayerPanel()
{
    const PlayerRecord& record = playerRecord();
    // Cards are looked up by their id written as decimal text, so main card 12 is found under
    // "12". When no key comes back, the card table is not asked and the picture name stays empty;
    // nothing_small_card.jpg is passed along as the fallback picture.
    const std::string cardKey = RecordView(record.cards)[std::to_string(record.mainCardId)]["key"].asText();
    const std::string picture = cardKey.empty() ? std::string() : cardRowOrEmpty(kView, cardKey).pic_small;
    showPictureOn(nodeAtPath(m_playerRoleNode.get(), {1}), resolveResourcePath(picture, "char/"),
                  resolveResourcePath("nothing_small_card.jpg", "char/"));
    setNodeText(nodeAtPath(m_playerRoleNode.get(), {3}), record.name);
    setNodeText(nodeAtPath(m_playerRoleNode.get(), {0}), std::to_string(record.level));

    const bool vip = record.vip != 0;
    // Children 0 and 1 of the VIP node exclude each other. At vip 0 child 0 shows; at vip 3 child
    // 1 shows, with "3" written into its own child 0. The number is left untouched at 0 because
    // its parent is hidden then.
    setVisibleAtPath(m_vipNode.get(), {0}, !vip);
    setVisibleAtPath(m_vipNode.get(), {1}, vip);
    if (vip) {
        setNodeText(nodeAtPath(m_vipNode.get(), {1, 0}), std::to_string(record.vip));
    }

    // Copper and cash go through formatLargeNumber, while the compass count is written digit for
    // digit.
    showCurrencyAmount(nodeAtPath(m_resNode.get(), {0}), "copper", formatLargeNumber(record.copper));
    showCurrencyAmount(nodeAtPath(m_resNode.get(), {1}), "compass", std::to_string(record.compass));
    showCurrencyAmount(nodeAtPath(m_resNode.get(), {2}), "cash", formatLargeNumber(record.cash));
}

void FunctionMenuLayer::showUnlockedFunctions()
{
    const int level = playerRecord().level;
    for (const FunctionButton& button : kFunctionStrip.buttons()) {
        if (FunctionBar::isUnlockedAt(button, level)) {
            setVisibleAtPath(m_menuPanel.get(), {button.tag, kUnlockedFace}, true);
        }
    }
}

void FunctionMenuLayer::refreshMenuBadges()
{
    tide::TDNode* panel = m_menuPanel.get();
    const MenuBadges badges = menuBadgesOf(playerRecord());
    setVisibleAtPath(panel, {kFriend, 0}, badges.friends);
    setVisibleAtPath(panel, {kInformation, 0}, badges.messages);
    setVisibleAtPath(m_guideNode.get(), {kEntryBadge}, badges.tasks);
    setVisibleAtPath(panel, {kAward, 0}, badges.awards);
    // The deposit state sets three nodes together. Replaced hides the charge entry and shows the
    // node that takes its place; OfferWithBadge shows the entry with its badge; any other state
    // shows the entry without one. The entry and its replacement are therefore never set visible
    // together.
    const bool offer = badges.deposit != FirstDepositEntry::Replaced;
    setNodeVisible(m_chargeNode.get(), offer);
    setVisibleAtPath(m_chargeNode.get(), {kDepositBadge}, badges.deposit == FirstDepositEntry::OfferWithBadge);
    setNodeVisible(m_depositReplacement.get(), !offer);
}

void FunctionMenuLayer::refreshActivityBadge()
{
    // Sets the shared count anew from the record, replacing whatever was added to it before.
    // showActivityBadgeByCount is the counterpart for when only the count has moved: it redraws
    // the badge and leaves the count as it is.
    const int count = activityRewardCount(playerRecord());
    activity_badge::setCount(count);
    setVisibleAtPath(m_activityNode.get(), {kEntryBadge}, activity_badge::shows());
}

void FunctionMenuLayer::showActivityBadgeByCount()
{
    setVisibleAtPath(m_activityNode.get(), {kEntryBadge}, activity_badge::shows());
}

void FunctionMenuLayer::refreshLineupBadges()
{
    const LineupBadges badges = lineupBadgesOf(playerRecord());
    // More than a redraw: this may arm the card evolution guide, whose step openFunction then
    // shows when the training button is tapped. Arming happens on a refresh, so it precedes the
    // tap that needs it.
    if (badges.armEvolutionGuide) {
        door<GuideDoor>()->arm(GuideKind::kCardEvolution);
    }
    tide::TDNode* panel = m_menuPanel.get();
    setVisibleAtPath(panel, {kFormation, kLineupBadge}, badges.formation);
    setVisibleAtPath(panel, {kHero, kLineupBadge}, badges.hero);
    setVisibleAtPath(panel, {kTrain, kLineupBadge}, badges.train);
}

// ---- the strip ----

void FunctionMenuLayer::onMainFunctionClicked(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // Set before the timeline runs and shared by every menu in the process, so from the first tap
    // on the strip no longer opens by itself.
    menuToggledByUser = true;
    runTimeline(m_fold.toggle());
}

void FunctionMenuLayer::onFunctionClicked(tide::TDObject* sender, tide::extension::TDControlEvent /*event*/)
{
    openFunction(FunctionBar::holderTagOf(sender));
}

void FunctionMenuLayer::openFunction(int tag)
{
    const FunctionButton* button = kFunctionStrip.buttonAt(tag);
    if (button == nullptr) {
        return;
    }
    // The first guide leads through the city before heroes and training.
    if ((tag == kHero || tag == kTrain) && door<GuideDoor>()->isUnfinished(GuideKind::kNewMain)) {
        return;
    }
    // Asked after the guide test, so a hero or training tap during the first guide is dropped
    // silently, without a tip about the level needed.
    if (!FunctionBar::checkOpens(*button)) {
        return;
    }
    tide::TDNode* screen = loadFeature(button->screen, FunctionBar::argsOf(*button));
    if (screen == nullptr) {
        return;
    }
    // The line-up button moves the first guide on only if it is armed. Training can touch two
    // guides in turn: the experience one when unfinished, then the card evolution step if a badge
    // refresh has armed it. The other functions touch none.
    if (tag == kFormation) {
        continueArmedGuide(GuideKind::kNewMain);
    } else if (tag == kTrain) {
        continueGuideIfUnfinished(GuideKind::kPassOnExp);
        showGuideStepIfArmed(GuideKind::kCardEvolution);
    }
    placeFeature(screen, tag == kNewsTag ? "in" : nullptr);
}

// ---- the entries ----

void FunctionMenuLayer::onCustomsPassClicked(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // A chapter already shown in this session is entered directly by a scene switch, with no
    // choice screen and no guide step. An empty name means there is none, and the player chooses.
    const std::string chapter = chapter_session::shownChapter();
    if (!chapter.empty()) {
        runSceneSwitch(kSceneKindChapter, 0, chapter);
        return;
    }
    if (tide::TDNode* choice = loadFeature(kChapterChoice)) {
        // One tap continues at most one guide: the first guide has precedence, and the tavern's
        // gets its turn only when the first is finished or not armed.
        if (!continueArmedGuide(GuideKind::kNewMain)) {
            continueArmedGuide(GuideKind::kTavern);
        }
        placeFeature(choice);
    }
}

void FunctionMenuLayer::onShowUserInfoClicked(tide::TDObject* /*sender*/)
{
    openFeature(kPlayerCard);
}

void FunctionMenuLayer::onEnterVipClicked(tide::TDObject* /*sender*/)
{
    openFeature(kVip);
}

void FunctionMenuLayer::onChargeClicked(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    openFeature(kShop);
}

void FunctionMenuLayer::onMainActivityClicked(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    openFeature(kActivities, ScreenArgs(), "play");
}

void FunctionMenuLayer::onMainLineClicked(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    openFeature(kTasks);
}

void FunctionMenuLayer::onFirstDepositClicked(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    openFeature(kFirstDeposit);
}

// ---- opening ----

tide::TDNode* FunctionMenuLayer::loadFeature(const char* name, const ScreenArgs& args)
{
    return loadNamed(name, this, args);
}

OpenOptions FunctionMenuLayer::featureOptions(const char* timeline)
{
    OpenOptions options = OpenOptions().on(ScreenPlace::OnSceneInterface);
    if (timeline != nullptr) {
        options.withTimeline(timeline);
    }
    return options;
}

void FunctionMenuLayer::placeFeature(tide::TDNode* screen, const char* timeline)
{
    // The main interface that opened the menu places it; the running scene's interface when
    // no opener hears.
    if (!handResult(FeatureLoaded{screen, timeline})) {
        // A false from handResult means no opener took the screen. It has to be placed here then,
        // since only the autorelease pool still holds it and it would be gone once the pool
        // drains.
        placeScreen(screen, nullptr, featureOptions(timeline));
    }
}

void FunctionMenuLayer::openFeature(const char* name, const ScreenArgs& args, const char* timeline)
{
    // A screen that did not load ends the tap here, so placeFeature and the opener are not handed
    // a null screen.
    if (tide::TDNode* screen = loadFeature(name, args)) {
        placeFeature(screen, timeline);
    }
}

REGISTER_SCREEN(FunctionMenuLayer, nullptr);
