/*
 * Shows an open or a locked form for five entries and turns a tap on one into either a new screen
 * or a tip with the unlock level. The bound members give onNodeLoaded the entry nodes, and it
 * turns on one form in each from the player record. Every open handler passes its entry and a
 * constant Feature to openFeature. That method reads the open form's visibility back instead of
 * asking the record again, so the nodes themselves carry the decision from loading to the tap. The
 * members must be bound before onNodeLoaded runs, because showForm only logs a null entry.
 */
#include "battle/PromoteHeroLayer.h"

#include <string>
#include <vector>

#include "base/TDLog.h"
#include "foundation/GameSound.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/common/ScreenFacets.h"
#include "shell/kit/Checks.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "state/scene/FinishedBattle.h"

using tide::TDNode;

namespace {

// The entry shows its open or its locked form (the other keeps the layout's visibility).
void showForm(const char* entryName, TDNode* entry, bool open)
{
    if (entry == nullptr) {
        tide::logMessage("%s: the layout has no %s", PromoteHeroLayer::kView, entryName);
        return;
    }
    // The forms are found by tag among the entry's direct children: 0 for open, 1 for locked.
    TDNode* form = entry->getChildByTag(open ? PromoteHeroLayer::kOpenForm : PromoteHeroLayer::kLockedForm);
    if (form == nullptr) {
        tide::logMessage("%s: %s has no %s form", PromoteHeroLayer::kView, entryName, open ? "open" : "locked");
        return;
    }
    // Only the chosen form is touched, so for one form to show alone the layout has to start with
    // both hidden.
    form->setVisible(true);
}

}  // namespace

// One row of constant data per entry, so that the five buttons can share openFeature. The rows are
// namespace constants and outlive any layer that refers to them.
struct PromoteHeroLayer::Feature {
    const char* name;
    // The screen's name in the catalogue.
    const char* screen;
    const char* tipKey;
    // A function and not a number: the level is looked up at each call, not while the constants
    // are being initialised.
    int (*unlockLevel)();
    // The page the screen opens on: its argument's key ("" for none) and value.
    const char* pageKey;
    int page;
    // Once the screen has replaced the pop-up.
    void (*after)();
};

namespace {

const PromoteHeroLayer::Feature kCardSummon{
    "card summoning", "CardsGroupLayer", "@castle_unlock", [] { return buildingUnlockLevel("tower"); }, "", 0, nullptr};

const PromoteHeroLayer::Feature kCardDevelop{"card development",
                                             "CardsDevelopBGLayer",
                                             "@castle_unlock",
                                             [] { return menuUnlockLevel("train"); },
                                             "",
                                             0,
                                             [] { showGuideStepIfArmed(GuideKind::kCardEvolution); }};

// Page 0 is a real argument here: the key decides whether a page is sent, so this screen receives
// "combineTab" = 0.
const PromoteHeroLayer::Feature kSmithy{
    "smithy", "SmithyBGLayer", "@castle_unlock2", [] { return buildingUnlockLevel("smithy"); }, "combineTab",
    0,        nullptr};

const PromoteHeroLayer::Feature kTroops{
    "troops", "HeroBGLayer", "@castle_unlock14", [] { return menuUnlockLevel("troop_lvup"); }, "startTab", 2, nullptr};

const PromoteHeroLayer::Feature kLab{
    "laboratory", "LabLayer", "@castle_unlock5", [] { return buildingUnlockLevel("lab"); }, "", 0, nullptr};

}  // namespace

// The strings are looked up in the layout, so their spelling has to stay the same as there,
// "ArmTpye" included.
void PromoteHeroLayer::bindings(Bindings<PromoteHeroLayer>& b)
{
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
    // Being in the destructor, this runs however the pop-up leaves, by its close button or by
    // being replaced.
    finished_battle::forget();
}

void PromoteHeroLayer::onNodeLoaded(TDNode* node, tide::extension::TDNodeLoader* loader)
{
    // Two rules are in use. Card summoning, the smithy and the laboratory open by a flag of the
    // record, whatever the level; card development and the troops open by level. The level test
    // includes the limit: with an unlock level of 10, a player at 10 gets the open form and one at
    // 9 the locked form.
    const PlayerRecord& record = playerRecord();
    showForm(kCardSummon.name, summonEntry, record.hasTavern);
    showForm(kCardDevelop.name, developEntry, kCardDevelop.unlockLevel() <= record.level);
    showForm(kSmithy.name, smithyEntry, record.hasSmithy);
    showForm(kTroops.name, troopEntry, kTroops.unlockLevel() <= record.level);
    showForm(kLab.name, labEntry, record.hasLab);
}

bool PromoteHeroLayer::tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event)
{
    return true;
}

void PromoteHeroLayer::close(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    closeNow();
}

// This handler and the four below serve both forms of their entry; openFeature tells them apart.
// The entry and the Feature passed must belong together, or the visibility of one entry would
// decide for another.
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
    // A missing entry or a missing open form counts as locked, so a tap then ends in the tip and
    // never in a null access.
    TDNode* openForm = entry != nullptr ? entry->getChildByTag(kOpenForm) : nullptr;
    if (openForm == nullptr || !openForm->isVisible()) {
        // The form, not the level, decides: a player without a tavern sees the tower's level
        // however high they are.
        refuse({RefusalShow::Tip, feature.tipKey}, {std::to_string(feature.unlockLevel())});
        return;
    }
    // The facet is an interface, but the new screen needs a node as parent. The cast of a null
    // facet is null too, so the one test below covers both no chapter screen and one that is no
    // node.
    auto* chapter = dynamic_cast<TDNode*>(findScreenFacet<ChapterInterface>());
    if (chapter == nullptr) {
        // Leaving now would take the advice away and show nothing in its place.
        tide::logMessage("%s: no chapter screen to open the %s on; the advice stays", kView, feature.name);
        return;
    }
    JsonCore::Object args;
    // Without a key the object stays empty. The troops, for example, send {"startTab": 2}.
    if (*feature.pageKey != '\0') {
        args[feature.pageKey] = feature.page;
    }
    // A null result means that no screen was opened, so the follow-up step is skipped.
    if (openNamed(feature.screen, chapter, JsonCore::Value(args),
                  OpenOptions().on(ScreenPlace::ReplacingCaller, this)) == nullptr) {
        return;
    }
    // This layer has just been replaced, so only the feature is used from here on, not a member of
    // the layer.
    if (feature.after != nullptr) {
        feature.after();
    }
}

namespace {

// The advice as the chapter screen shows it after a lost fight, with its sound and entrance.
TDNode* openPromoteHeroFixture(TDNode* parent)
{
    PromoteHeroLayer* advice = openScreen<PromoteHeroLayer>(parent);
    // The sound and the "in" timeline belong to this opener, not to the layer: a layer opened in
    // another way has to start them itself.
    if (advice != nullptr) {
        playSoundEffect("sound_014_1.mp3", false);
        advice->runTimeline("in");
    }
    return advice;
}

}  // namespace

REGISTER_SCREEN(PromoteHeroLayer, openPromoteHeroFixture);
