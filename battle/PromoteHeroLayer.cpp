#include "battle/PromoteHeroLayer.h"

#include <string>
#include <vector>

#include "battle/BattleResultDoors.h"
#include "data/GuideTables.h"
#include "engine/layouts/HGDroppableMenuItemImageLoader.h"
#include "engine/layouts/HGMenuLoader.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/platform/TDLog.h"
#include "shell/GameSound.h"
#include "shell/GameUtils.h"
#include "shell/RisingTextLayer.h"
#include "shell/ScreenHandoffs.h"
#include "shell/ScreenLoaders.h"
#include "shell/ScreenRegistry.h"
#include "shell/TextLookup.h"
#include "shell/ViewNodes.h"
#include "state/player/RecordReading.h"
#include "state/scene/PlayerLoadData.h"
#include "state/scene/SceneFlowDoors.h"
#include "state/scene/SceneLoadSteps.h"

using tide::TDNode;

namespace {

constexpr char kView[] = "PromoteHeroLayer";
constexpr int kButtonPriority = -129;
// The card development's step of the newbie guide.
constexpr int kDevelopGuideKind = 10;

const PlayerRecord& player()
{
    return PlayerLoadData::sharedPlayerLoadData()->record;
}

// The unlock levels; a missing key reads 0.
int buildingUnlockLevel(const char* key)
{
    auto found = BuildingUnlockTable.find(key);
    return found != BuildingUnlockTable.getEnd() ? found->second.getInt() : 0;
}

int menuUnlockLevel(const char* key)
{
    return record_reading::intOf(MenuUnlockTable, key);
}

// The entry shows its open or its locked form (the other keeps the layout's visibility), and
// the shown form's button is served before the screens below.
void showForm(const char* entryName, TDNode* entry, bool open)
{
    if (entry == nullptr) {
        tide::logMessage("%s: the layout has no %s", kView, entryName);
        return;
    }
    TDNode* form = entry->getChildByTag(open ? PromoteHeroLayer::kOpenForm : PromoteHeroLayer::kLockedForm);
    if (form == nullptr) {
        tide::logMessage("%s: %s has no %s form", kView, entryName, open ? "open" : "locked");
        return;
    }
    form->setVisible(true);
    setNodeTouchPriority(form->getChildByTag(PromoteHeroLayer::kFormButton), kButtonPriority);
}

}  // namespace

struct PromoteHeroLayer::Feature {
    const char* name;
    // The screen's loader as the layout names it, and its layout.
    const char* loaderName;
    const char* layout;
    // The hero frame's layout also holds the drag-and-drop menu and wants its timelines.
    bool heroFrame;
    const char* tipKey;
    int (*unlockLevel)();
    // Before the screen loads and once it has replaced the pop-up.
    void (*before)();
    void (*after)(TDNode* screen, tide::extension::TDBAnimationManager* manager);
};

namespace {

const PromoteHeroLayer::Feature kCardSummon{"card summoning",
                                            "ConjureCardsGroupLayer",
                                            "06_xinzhaohuan_zhujiemian",
                                            false,
                                            "@castle_unlock",
                                            [] { return buildingUnlockLevel("tower"); },
                                            nullptr,
                                            nullptr};

const PromoteHeroLayer::Feature kCardDevelop{
    "card development",
    "CardsDevelopBGLayer",
    "15_hecheng_new",
    false,
    "@castle_unlock",
    [] { return menuUnlockLevel("train"); },
    nullptr,
    [](TDNode*, tide::extension::TDBAnimationManager*) {
        GameScreensDoor* screens = gameScreens();
        if (screens->isGuideUnfinished(kDevelopGuideKind) && screens->isGuideArmed(kDevelopGuideKind)) {
            screens->showGuideStep(kDevelopGuideKind);
        }
    }};

const PromoteHeroLayer::Feature kSmithy{"smithy",
                                        "SmithyBGLayer",
                                        "07_tiejiangpu_duanzao",
                                        false,
                                        "@castle_unlock2",
                                        [] { return buildingUnlockLevel("smithy"); },
                                        [] { smithyOpensOnCombineTab = 0; },
                                        nullptr};

const PromoteHeroLayer::Feature kTroops{"troops",
                                        "HeroLayer",
                                        "08_yingxiong",
                                        true,
                                        "@castle_unlock14",
                                        [] { return menuUnlockLevel("troop_lvup"); },
                                        [] { heroStartTab = 2; },
                                        [](TDNode* screen, tide::extension::TDBAnimationManager* manager) {
                                            if (auto* taker = dynamic_cast<AnimationManagerTaker*>(screen)) {
                                                taker->setAnimationManager(manager);
                                            }
                                        }};

const PromoteHeroLayer::Feature kLab{"laboratory",
                                     "LabLayer",
                                     "13_yanjiusuo_mianban_new",
                                     false,
                                     "@castle_unlock5",
                                     [] { return buildingUnlockLevel("lab"); },
                                     nullptr,
                                     nullptr};

}  // namespace

void PromoteHeroLayer::bindings(Bindings<PromoteHeroLayer>& b)
{
    b.touch(TouchPriority::kModule);
    b.member("ConjureTowerNode", &PromoteHeroLayer::summonEntry);
    b.member("CardsDevelopNode", &PromoteHeroLayer::developEntry);
    b.member("SmithyNode", &PromoteHeroLayer::smithyEntry);
    b.member("ArmTpyeNode", &PromoteHeroLayer::troopEntry);
    b.member("LabNode", &PromoteHeroLayer::labEntry);
    b.control("CloseBtn", &PromoteHeroLayer::close);
    b.control("OpenConjureTowerBtn", &PromoteHeroLayer::openCardSummon);
    b.control("OpenCardsDevelopBtn", &PromoteHeroLayer::openCardDevelop);
    b.control("OpenSmithyBtn", &PromoteHeroLayer::openSmithy);
    b.control("OpenArmTpyeBtn", &PromoteHeroLayer::openTroops);
    b.control("OpenLabBtn", &PromoteHeroLayer::openLab);
}

PromoteHeroLayer::~PromoteHeroLayer()
{
    BattleSceneLoadData::sharedBattleSceneLoadData()->battleRecord.setNull();
}

void PromoteHeroLayer::onNodeLoaded(TDNode* node, tide::extension::TDNodeLoader* loader)
{
    const PlayerRecord& record = player();
    showForm(kCardSummon.name, summonEntry, record.hasTavern);
    showForm(kCardDevelop.name, developEntry, kCardDevelop.unlockLevel() <= record.level);
    showForm(kSmithy.name, smithyEntry, record.hasSmithy);
    showForm(kTroops.name, troopEntry, kTroops.unlockLevel() <= record.level);
    showForm(kLab.name, labEntry, record.hasLab);
    setNodeTouchPriority(requiredNodeAtPath(kView, this, {0, 10}), kButtonPriority);
}

bool PromoteHeroLayer::tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event)
{
    return true;
}

void PromoteHeroLayer::close(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    closeNow();
}

void PromoteHeroLayer::openCardSummon(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    openFeature(summonEntry, kCardSummon);
}

void PromoteHeroLayer::openCardDevelop(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    openFeature(developEntry, kCardDevelop);
}

void PromoteHeroLayer::openSmithy(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    openFeature(smithyEntry, kSmithy);
}

void PromoteHeroLayer::openTroops(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    openFeature(troopEntry, kTroops);
}

void PromoteHeroLayer::openLab(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    openFeature(labEntry, kLab);
}

void PromoteHeroLayer::openFeature(TDNode* entry, const Feature& feature)
{
    TDNode* openForm = entry != nullptr ? entry->getChildByTag(kOpenForm) : nullptr;
    if (openForm == nullptr || !openForm->isVisible()) {
        std::string tip = lookUpText(feature.tipKey);
        formatPlaceholders(tip, {std::to_string(feature.unlockLevel())});
        if (RisingTextLayer* tips = RisingTextLayer::sharedRisingTextLayer()) {
            tips->showText(tip);
        }
        return;
    }
    if (feature.before != nullptr) {
        feature.before();
    }
    if (feature.heroFrame) {
        tide::extension::TDNodeLoaderLibrary* library =
            tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary();
        library->registerTDNodeLoader("HGMenu", HGMenuLoader::create());
        library->registerTDNodeLoader("HGDroppableMenuItemImage", HGDroppableMenuItemImageLoader::create());
    }
    tide::extension::TDBAnimationManager* manager = nullptr;
    TDNode* screen =
        loadScreenWithLoaders(feature.layout, {feature.loaderName}, this, feature.heroFrame ? &manager : nullptr);
    if (screen == nullptr) {
        return;
    }
    TDNode* chapter = chapterScreens()->chapterInterfaceLayer();
    if (chapter == nullptr) {
        // Leaving now would take the advice away and show nothing in its place.
        tide::logMessage("%s: no chapter screen to open the %s on; the advice stays", kView, feature.name);
        return;
    }
    // Held until the end: leaving the parent may be this pop-up's last reference.
    retain();
    closeNow();
    if (feature.after != nullptr) {
        feature.after(screen, manager);
    }
    chapter->addChild(screen);
    release();
}

namespace {

// The advice as the chapter screen shows it after a lost fight, with its sound and entrance.
TDNode* openPromoteHeroFixture(TDNode* parent)
{
    PromoteHeroLayer* advice = openScreen<PromoteHeroLayer>(parent);
    if (advice != nullptr) {
        playSoundEffect("sound_014_1.mp3", false);
        advice->runTimeline("in");
    }
    return advice;
}

}  // namespace

REGISTER_SCREEN(PromoteHeroLayer, openPromoteHeroFixture);
