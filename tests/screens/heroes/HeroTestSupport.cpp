/*
 * Builds the fixture for tests of the hero frame. Two of its pages, equipment and troops, are
 * replaced by fake classes: the set-up writes small layouts for them into a copied bundle and
 * swaps their catalogue entries, and the tear-down puts the entries back. Tests then add heroes
 * and troops to the shared record and tables, open the frame, and read or press its strip through
 * the helpers. Catalogue, record, tables and doors are global, so what the set-up changes must be
 * undone.
 */
#include "tests/screens/heroes/HeroTestSupport.h"

#include <cstdio>
#include <memory>

#include "data/GuideTables.h"
#include "data/TroopTables.h"
#include "engine/core/TDNodeRGBA.h"
#include "engine/layouts/TDLayerLoader.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/render/TDLabelProtocol.h"
#include "foundation/Door.h"
#include "foundation/ScreenGlobals.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/LinkDataManager.h"
#include "shell/kit/NodePaths.h"
#include "shell/views/CardStrip.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/support/CompiledLayouts.h"

namespace tide::test {

namespace {

// Finishes a node made with new: it is initialised and handed to the autorelease pool, so a caller
// that wants to keep it has to retain it or add it to a parent.
template <typename Node>
Node* made(Node* node)
{
    node->init();
    node->autorelease();
    return node;
}

// Lets the layout reader create the fake class where the layout names the page's custom class.
template <typename Page>
class FakePageLoader : public extension::TDLayerLoader {
public:
    static FakePageLoader* create() { return extension::createLoader<FakePageLoader>(); }

protected:
    TDNode* createNode(TDNode* parent, extension::TDBReader* reader) override { return Page::create(); }
};

// A catalogue entry loading the page of that class from its layout, as the other area will.
template <typename Page>
ScreenEntry fakePageEntry(const std::string& name, const std::string& layout)
{
    ScreenEntry entry;
    entry.name = name;
    entry.layout = layout;
    // Name and layout are captured by value, because the entry lives on in the catalogue after
    // this function's arguments are gone.
    entry.load = [name, layout](TDObject* owner) -> TDNode* {
        extension::TDNodeLoaderLibrary* library = extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary();
        // The loader is registered under the screen's name, which is also the custom class in the
        // fake layout. If the two differed, the reader would not find the fake page's loader.
        library->registerTDNodeLoader(name.c_str(), FakePageLoader<Page>::create());
        return loadTdbiNode(layout.c_str(), owner, library, nullptr);
    };
    entry.isInstance = [](TDNode* node) { return dynamic_cast<Page*>(node) != nullptr; };
    entry.openFixture = [](TDNode* parent) -> TDNode* { return nullptr; };
    entry.unboundNames = [](TDNode*) { return std::vector<std::string>{}; };
    return entry;
}

std::string fakePageLayout(const std::string& customClass)
{
    // The root's custom class is the one part that varies; the reader uses it to pick the loader.
    // The raw string is closed and reopened around it.
    return compiledLayout(layoutSource(R"({"sequences": [{"name": "in", "duration": 0.1}], "root": {"class": "TDLayer",
        "customClass": ")" + customClass +
                                       R"(", "properties": {"contentSize": [960, 640]}}})"));
}

}  // namespace

// One decimal is enough for a layout position and keeps tiny float differences out of the
// comparison: 12.04 reads as 12.0.
std::string pointText(const TDPoint& point)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.1f,%.1f", point.x, point.y);
    return text;
}

// Gives the colour as decimal channels, such as "255,255,0", and "none" for a null node or one
// without a colour, so a wrong path fails a comparison instead of crashing.
std::string colourOf(TDNode* node)
{
    auto* rgba = dynamic_cast<TDRGBAProtocol*>(node);
    if (rgba == nullptr) {
        return "none";
    }
    const tdColor3B colour = rgba->getColor();
    return std::to_string(colour.r) + "," + std::to_string(colour.g) + "," + std::to_string(colour.b);
}

FakeEquipmentPage* FakeEquipmentPage::create()
{
    return made(new FakeEquipmentPage());
}

FakeTroopPage* FakeTroopPage::create()
{
    return made(new FakeTroopPage());
}

void HeroScreenTest::SetUp()
{
    ScreenTest::SetUp();
    // The built bundle is linked first and the two fake layouts are written afterwards at their
    // paths in the copy. The resource root is then set to that copy, so the layouts are found
    // there.
    sandbox.linkBuiltBundle(HARBOUR_BUNDLE_DIR);
    const std::string copy = sandbox.bundlePath();
    sandbox.write(copy + "res/tdb/08_yingxiong_zhuangbei.tdbi", fakePageLayout("HeroEquipmentLayer"));
    sandbox.write(copy + "res/tdb/08_yingxiong_bingzhong_new.tdbi", fakePageLayout("HeroTroopLayer"));
    useResourceRoot(sandbox.bundlePath());
    // The replaced entry is kept with its name. It may be empty when the catalogue had none, and
    // the tear-down needs to tell the two cases apart.
    m_originals.emplace_back("HeroEquipmentLayer", ScreenCatalogue::shared().replace(fakePageEntry<FakeEquipmentPage>(
                                                       "HeroEquipmentLayer", "08_yingxiong_zhuangbei")));
    m_originals.emplace_back("HeroTroopLayer", ScreenCatalogue::shared().replace(fakePageEntry<FakeTroopPage>(
                                                   "HeroTroopLayer", "08_yingxiong_bingzhong_new")));

    // Both doors point at members of this fixture and are reset in the tear-down, before those
    // members are destroyed.
    installDoor<GuideDoor>(&guides);
    installDoor<RunningSceneDoor>(&sceneKind);
    resetScreenGlobals(ScreenGlobalsGroup::MainCity);
    PlayerRecord& player = PlayerLoadData::sharedPlayerLoadData()->record;
    player.level = 12;
    player.maxCardCount = 80;
    MenuUnlockTable["troop_lvup"] = 10;
}

void HeroScreenTest::TearDown()
{
    LinkDataManager::sharedLinkDataManager()->clear();
    // An entry that existed before is put back; a name that had none is removed, so that no fake
    // page stays in the catalogue.
    for (auto& [name, original] : m_originals) {
        if (original.has_value()) {
            ScreenCatalogue::shared().replace(std::move(*original));
        } else {
            ScreenCatalogue::shared().remove(name);
        }
    }
    // The entries that were put back have been moved from, so the list is of no further use.
    m_originals.clear();
    // The fake pages' loaders go with them: the real pages register under the same names.
    extension::TDNodeLoaderLibrary::purgeSharedTDNodeLoaderLibrary();
    installDoor<GuideDoor>(nullptr);
    installDoor<RunningSceneDoor>(nullptr);
    resetScreenGlobals(ScreenGlobalsGroup::MainCity);
    TroopTable.clear();
    ScreenTest::TearDown();
}

// Adds a card with the fields filled in that the pages read, and returns the entry inside the
// record. A test can go on changing it, for example by adding unlocked affections.
JsonCore::Value& HeroScreenTest::addHero(int id, const std::string& key, int level, int status, int type)
{
    JsonCore::Value card{JsonCore::Object()};
    card["id"] = id;
    card["key"] = key;
    card["type"] = type;
    card["level"] = level;
    card["exp"] = 0;
    card["status"] = status;
    JsonCore::Value slots{JsonCore::Object()};
    // All five slots are listed with 0, which stands for an empty slot.
    for (const char* slot : {"1", "2", "3", "4", "5"}) {
        slots[slot] = 0;
    }
    card["equiped_items"] = slots;
    card["learn_skills"] = JsonCore::Array();
    card["unlock_loves"] = JsonCore::Object();
    JsonCore::Object& cards = PlayerLoadData::sharedPlayerLoadData()->record.cards;
    cards[std::to_string(id)] = card;
    // The record holds its own copy, so the entry is looked up again; a reference to the local
    // card would dangle.
    return cards[std::to_string(id)];
}

// The index and picture are derived from the key: "bow" gives "ibow" and "bow.png".
void HeroScreenTest::addTroop(const std::string& key, const std::string& name)
{
    auto row = std::make_unique<TroopRow>();
    row->key = key;
    row->index = "i" + key;
    row->name = name;
    row->pic = key + ".png";
    // The table takes over the row, and the local pointer is empty afterwards.
    TroopTable.insert(std::move(row));
}

HeroBGLayer* HeroScreenTest::openFrame(int startTab)
{
    HeroBGLayer* frame = openScreen<HeroBGLayer>(scene, HeroBGLayer::Args{startTab});
    // One frame runs before the frame layer is handed back. The call names the base class because
    // the local variable hides the method of the same name.
    ScreenTest::frame();
    return frame;
}

// Gives null when the frame has no equipment page yet or the page is of another class, so a test
// can also use it to check that.
FakeEquipmentPage* HeroScreenTest::equipmentPage(HeroBGLayer* frame)
{
    return dynamic_cast<FakeEquipmentPage*>(frame->pageOf(HeroTab::Equipment));
}

FakeTroopPage* HeroScreenTest::troopPage(HeroBGLayer* frame)
{
    return dynamic_cast<FakeTroopPage*>(frame->pageOf(HeroTab::Troop));
}

void HeroScreenTest::tapCell(HeroBGLayer* frame, int index)
{
    // The path ends in the cell's own index: cell 3 is pressed through {0, 2, 3}.
    press(nodeAtPath(frame->getStrip()->cellAt(index), {0, 2, index}));
}

// Lists the ids by strip position, which makes the strip's order directly comparable.
std::vector<int> HeroScreenTest::stripIds(HeroBGLayer* frame)
{
    std::vector<int> ids;
    for (unsigned i = 0; i < frame->getStrip()->getCards().getSize(); ++i) {
        ids.push_back(frame->getStrip()->cardIdAt(static_cast<int>(i)));
    }
    return ids;
}

// Returns the tags of the cells whose node at {0, 3} is visible. They come in the order of the
// container's children, so that order is part of a comparison.
std::vector<int> HeroScreenTest::markedCells(HeroBGLayer* frame)
{
    std::vector<int> marked;
    for (TDObject* child : *frame->getStrip()->getContainer()->getChildren()) {
        auto* cell = static_cast<TDNode*>(child);
        if (visible(nodeAtPath(cell, {0, 3}))) {
            marked.push_back(cell->getTag());
        }
    }
    return marked;
}

// A node that is no label, a null node and a label without a string all read as an empty text.
std::string HeroScreenTest::textOf(TDNode* node)
{
    auto* label = dynamic_cast<TDLabelProtocol*>(node);
    return label != nullptr && label->getString() != nullptr ? label->getString() : "";
}

}  // namespace tide::test
