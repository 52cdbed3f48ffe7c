#include "battle/PromoteHeroLayer.h"

#include <string>
#include <vector>

#include "engine/base/TDLog.h"
#include "foundation/GameSound.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/common/ScreenFacets.h"
#include "foundation/ScreenGlobals.h"
#include "shell/kit/Checks.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "state/scene/SceneLoadSteps.h"

using tide::TDNode;

namespace {

constexpr char kPromoteHeroView[] = "PromoteHeroLayer";
constexpr int kPromoteHeroButtonPriority = -129;

// The entry shows its open or its locked form (the other keeps the layout's visibility), and
// the shown form's button is served before the screens below.
void showForm(const char* entryName, TDNode* entry, bool open)
{
    if (entry == nullptr) {
        tide::logMessage("%s: the layout has no %s", kPromoteHeroView, entryName);
        return;
    }
    TDNode* form = entry->getChildByTag(open ? PromoteHeroLayer::kOpenForm : PromoteHeroLayer::kLockedForm);
    if (form == nullptr) {
        tide::logMessage("%s: %s has no %s form", kPromoteHeroView, entryName, open ? "open" : "locked");
        return;
    }
    form->setVisible(true);
    setNodeTouchPriority(form->getChildByTag(PromoteHeroLayer::kFormButton), kPromoteHeroButtonPriority);
}

}  // namespace

struct PromoteHeroLayer::Feature {
    const char* name;
    // The screen's name in the catalogue.
    const char* screen;
    const char* tipKey;
    int (*unlockLevel)();
    // Before the screen loads and once it has replaced the pop-up.
    void (*before)();
    void (*after)();
};

namespace {

const PromoteHeroLayer::Feature kCardSummon{"card summoning", "CardsGroupLayer",
                                            "@castle_unlock", [] { return buildingUnlockLevel("tower"); },
                                            nullptr,          nullptr};

const PromoteHeroLayer::Feature kCardDevelop{"card development",
                                             "CardsDevelopBGLayer",
                                             "@castle_unlock",
                                             [] { return menuUnlockLevel("train"); },
                                             nullptr,
                                             [] { showGuideStepIfArmed(GuideKind::kCardEvolution); }};

const PromoteHeroLayer::Feature kSmithy{"smithy",
                                        "SmithyBGLayer",
                                        "@castle_unlock2",
                                        [] { return buildingUnlockLevel("smithy"); },
                                        [] { screenGlobals().mainCity.smithyOpensOnCombineTab = 0; },
                                        nullptr};

const PromoteHeroLayer::Feature kTroops{"troops",
                                        "HeroBGLayer",
                                        "@castle_unlock14",
                                        [] { return menuUnlockLevel("troop_lvup"); },
                                        [] { screenGlobals().mainCity.heroStartTab = 2; },
                                        nullptr};

const PromoteHeroLayer::Feature kLab{
    "laboratory", "LabLayer", "@castle_unlock5", [] { return buildingUnlockLevel("lab"); }, nullptr, nullptr};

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
    const PlayerRecord& record = playerRecord();
    showForm(kCardSummon.name, summonEntry, record.hasTavern);
    showForm(kCardDevelop.name, developEntry, kCardDevelop.unlockLevel() <= record.level);
    showForm(kSmithy.name, smithyEntry, record.hasSmithy);
    showForm(kTroops.name, troopEntry, kTroops.unlockLevel() <= record.level);
    showForm(kLab.name, labEntry, record.hasLab);
    setNodeTouchPriority(requiredNodeAtPath(kPromoteHeroView, this, {0, 10}), kPromoteHeroButtonPriority);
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
        // The form, not the level, decides: a player without a tavern sees the tower's level
        // however high they are.
        refuse({RefusalShow::Tip, feature.tipKey}, {std::to_string(feature.unlockLevel())});
        return;
    }
    if (feature.before != nullptr) {
        feature.before();
    }
    auto* chapter = dynamic_cast<TDNode*>(findScreenFacet<ChapterInterface>());
    if (chapter == nullptr) {
        // Leaving now would take the advice away and show nothing in its place.
        tide::logMessage("%s: no chapter screen to open the %s on; the advice stays", kPromoteHeroView, feature.name);
        return;
    }
    TDNode* screen = loadNamed(feature.screen, chapter);
    if (screen == nullptr) {
        return;
    }
    if (!placeScreen(screen, chapter, OpenOptions().on(ScreenPlace::ReplacingCaller, this))) {
        return;
    }
    if (feature.after != nullptr) {
        feature.after();
    }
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
