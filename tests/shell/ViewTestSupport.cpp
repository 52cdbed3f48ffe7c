/*
 * Gives view tests a throwaway resource root and empty game data, with helpers to fill both and to
 * read back what a view shows. Set-up copies the built layouts into a sandbox and points the
 * resource root there; a test then adds pictures, rows, cards and texts before it builds its view.
 * The data lives in global tables and singletons, so one reset function clears it for both the
 * registered reset and the tear-down.
 */
#include "tests/shell/ViewTestSupport.h"

#include <png.h>

#include <cstdio>

#include "data/ArenaTables.h"
#include "data/ItemTables.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/render/TDLabelProtocol.h"
#include "engine/render/TDSprite.h"
#include "engine/render/TDSpriteFrame.h"
#include "foundation/TextLookup.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/NodePaths.h"
#include "shell/views/SortCardsLayerModule.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/platform/ImageFixtures.h"
#include "tests/support/SingletonResets.h"

namespace tide::test {

namespace {

// A view that loads any other layout from the sandbox needs its name added here, as set-up copies
// just these.
const char* const kViewLayouts[] = {"99_card_big", "99_card_small_no_drag", "08_tongyong_tanchu", "99_kapai_paixu",
                                    "99_card_small"};

void resetViewData()
{
    clearCardTables();
    TroopTable.clear();
    clearItemTables();
    clearArenaTables();
    PlayerLoadData::sharedPlayerLoadData()->record = PlayerRecord();
    setTextLookup(nullptr);
    cardSortKind = 0;
}

}  // namespace

TIDE_TEST_RESET(sharedViews)
{
    resetViewData();
}

std::string pointText(const TDPoint& point)
{
    char text[64];
    snprintf(text, sizeof(text), "%.1f,%.1f", point.x, point.y);
    return text;
}

std::string colourText(const tdColor3B& colour)
{
    // to_string writes each channel as a number, so orange gives "255,128,0".
    return std::to_string(colour.r) + "," + std::to_string(colour.g) + "," + std::to_string(colour.b);
}

void ViewTest::SetUp()
{
    ScreenTest::SetUp();
    sandbox = std::make_unique<FileSandbox>();
    for (const char* layout : kViewLayouts) {
        const std::string file = std::string("res/tdb/") + layout + ".tdbi";
        const std::string bytes = FileSandbox::read(std::string(HARBOUR_BUNDLE_DIR) + file);
        // A missing layout ends set-up here, before the resource root is switched, and the test
        // body does not run.
        ASSERT_FALSE(bytes.empty()) << "no built layout " << file;
        sandbox->write("bundle/" + file, bytes);
    }
    useResourceRoot(sandbox->bundlePath());
}

void ViewTest::TearDown()
{
    resetViewData();
    ScreenTest::TearDown();
    // Released last, so the sandbox outlives the base class's tear-down of the screen.
    sandbox.reset();
}

void ViewTest::writePicture(const std::string& path, int width, int height)
{
    PngSpec spec;
    spec.width = width;
    spec.height = height;
    spec.colorType = PNG_COLOR_TYPE_RGBA;
    // Four samples a pixel, all 255, make opaque white: 40 x 60 takes 9600. The cast comes first
    // so that the product is computed as size_t.
    spec.samples.assign(static_cast<std::size_t>(width) * height * 4, 255);
    sandbox->write("bundle/" + path, makePNG(spec));
    TDFileUtils::purgeFileUtils();
}

TDNode* ViewTest::loadLayout(const char* name)
{
    return loadTdbiNode(name, scene, extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
}

void ViewTest::setTexts(const std::map<std::string, std::string>& texts)
{
    // The lambda keeps its own copy of the map, so the caller's may be a temporary. An unknown key
    // answers with an empty text.
    setTextLookup([texts](const std::string& key) {
        auto found = texts.find(key);
        return found != texts.end() ? found->second : std::string();
    });
}

CardRow& ViewTest::addCardRow(const std::string& key)
{
    auto row = std::make_unique<CardRow>();
    row->key = key;
    // The table takes ownership; the returned reference lets a test fill in the other fields in
    // place.
    return *CardTable.insert(key, std::move(row));
}

TroopRow& ViewTest::addTroopRow(const std::string& key, const std::string& name)
{
    auto row = std::make_unique<TroopRow>();
    row->key = key;
    row->index = key;
    row->name = name;
    // Insert is given no separate key here, so the row's fields are set before it is moved in.
    return *TroopTable.insert(std::move(row));
}

PlayerRecord& ViewTest::record()
{
    return PlayerLoadData::sharedPlayerLoadData()->record;
}

JsonCore::Value& ViewTest::addPlayerCard(int id, const std::string& key)
{
    // The entry is filed under the id as text, while its "id" member stays a number. Adding an id
    // again reuses the entry and keeps its other members.
    JsonCore::Value& card = record().cards[std::to_string(id)];
    card["id"] = id;
    card["key"] = key;
    return card;
}

std::set<int> ViewTest::visibleChildren(TDNode* root, std::initializer_list<int> path)
{
    std::set<int> tags;
    TDNode* parent = nodeAtPath(root, path);
    // A path that leads nowhere, a node without children and one whose children are all hidden
    // give the same empty set.
    if (parent != nullptr && parent->getChildren() != nullptr) {
        for (TDObject* child : *parent->getChildren()) {
            auto* node = static_cast<TDNode*>(child);
            // Only the child's own flag counts, so a hidden ancestor goes unnoticed; children
            // sharing a tag appear once.
            if (node->isVisible()) {
                tags.insert(node->getTag());
            }
        }
    }
    return tags;
}

std::string ViewTest::frameSize(TDNode* root, std::initializer_list<int> path)
{
    // The cast also gives null for a node that is not a sprite, which then reads as "none".
    auto* sprite = dynamic_cast<TDSprite*>(nodeAtPath(root, path));
    if (sprite == nullptr || sprite->getDisplayFrame() == nullptr) {
        return "none";
    }
    const TDSize size = sprite->getDisplayFrame()->getOriginalSize();
    return std::to_string(static_cast<int>(size.width)) + "x" + std::to_string(static_cast<int>(size.height));
}

}  // namespace tide::test
