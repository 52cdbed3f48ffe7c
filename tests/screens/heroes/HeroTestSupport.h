#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/TDLayer.h"
#include "engine/layouts/TDBAnimationManager.h"
#include "foundation/GuideDoor.h"
#include "json/JsonValue.h"
#include "screens/heroes/HeroBGLayer.h"
#include "screens/heroes/HeroPage.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/RunningScene.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/RecordingGuide.h"

class HeroAttributeLayer;

namespace tide::test {

// A point as "x,y" to a tenth of a point, for comparisons that read well when they fail.
std::string pointText(const TDPoint& point);
// The colour of a node as "r,g,b" ("none" for a node without one).
std::string colourOf(TDNode* node);

// The equipment page another area builds, as the frame meets it: what it was asked, in order.
class FakeEquipmentPage : public TDLayer, public HeroEquipmentPage {
public:
    static FakeEquipmentPage* create();
    void refreshCardValues() override { calls.push_back("refreshCardValues"); }
    void filterByType(int slot) override { calls.push_back("filterByType " + std::to_string(slot)); }
    void fillFilteredList() override { calls.push_back("fillFilteredList"); }
    bool isDragging() override { return dragging; }
    SEL_DropAccept slotAcceptHandler() override { return dropaccept_selector(FakeEquipmentPage::onDropOnSlot); }
    bool onDropOnSlot(HGDroppable* source, TDNode* node, HGDroppable* slot)
    {
        calls.push_back("onDropOnSlot");
        return false;
    }
    std::vector<std::string> calls;
    bool dragging = false;
};

// The troop page, likewise; it keeps the timelines it was handed.
class FakeTroopPage : public TDLayer, public HeroTroopPage {
public:
    static FakeTroopPage* create();
    void showCurrentTroop() override { calls.push_back("showCurrentTroop"); }
    void setAnimationManager(extension::TDBAnimationManager* manager) override { timelines = manager; }
    std::vector<std::string> calls;
    extension::TDBAnimationManager* timelines = nullptr;
};

// The running scene's class kind as a test sets it.
class SceneKindStandIn : public RunningSceneDoor {
public:
    int sceneClassKind(TDScene* scene) override { return kind; }
    int kind = -1;
};

// The hero frame and its pages on the headless context, over the built bundle (a linked copy
// that also holds the layouts of the equipment and troop pages, each with an "in" timeline),
// with those pages stood in by the fakes above, the guides recorded and the scene kind set by
// the test. The tables, texts and player record start empty: the level-12 player holds what a
// test adds.
class HeroScreenTest : public ScreenTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A card of the player: its id, key, type, level, status, no items, skills or affections.
    static JsonCore::Value& addHero(int id, const std::string& key, int level = 1, int status = 0, int type = 1);
    // A troop row of the name key.
    static void addTroop(const std::string& key, const std::string& name);
    // The frame opened as the function menu opens it, on the page startTab, one frame on.
    HeroBGLayer* openFrame(int startTab = 0);
    // The frame's page of the tab while loaded.
    static FakeEquipmentPage* equipmentPage(HeroBGLayer* frame);
    static FakeTroopPage* troopPage(HeroBGLayer* frame);
    // A tap at the centre of the strip's cell of the index.
    static void tapCell(HeroBGLayer* frame, int index);
    // The ids of the strip's cards, in order.
    static std::vector<int> stripIds(HeroBGLayer* frame);
    // The indexes of the strip's cells whose mark shows.
    static std::vector<int> markedCells(HeroBGLayer* frame);
    // The text of a label (empty for another node).
    static std::string textOf(TDNode* node);
    static bool visible(TDNode* node) { return node != nullptr && node->isVisible(); }

    FileSandbox sandbox;
    tide::test::RecordingGuide guides;
    SceneKindStandIn sceneKind;

private:
    std::vector<std::pair<std::string, std::optional<ScreenEntry>>> m_originals;
};

}  // namespace tide::test
