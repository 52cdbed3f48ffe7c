#include "tests/screens/inventory/InventoryTestSupport.h"

#include <cstdlib>
#include <memory>
#include <sstream>

#include "data/ItemTables.h"
#include "data/ShopTables.h"
#include "engine/core/TDArray.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/platform/device/AnalyticsService.h"
#include "engine/render/TDLabelTTF.h"
#include "foundation/ScreenGlobals.h"
#include "net/GameService.h"
#include "net/ReleaseService.h"
#include "net/TDHttpClient.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RisingTextLayer.h"
#include "shell/views/SortCardsLayerModule.h"
#include "state/scene/PlayerLoadData.h"
#include "state/scene/SceneKind.h"
#include "tests/shell/OverlayReading.h"
#include "tests/shell/ShippedTextLookup.h"
#include "tests/shell/StandinLogin.h"
#include "tests/support/AnalyticsCalls.h"
#include "tests/support/FixtureData.h"
#include "tests/support/SingletonResets.h"
#include "tests/support/StandinSession.h"

namespace {

// Purchases and openings play their sounds on OpenAL's silent device; the environment must name
// it before OpenAL's first call.
const bool g_silentAudio [[maybe_unused]] = (setenv("ALSOFT_DRIVERS", "null", 0), true);

}  // namespace

TIDE_TEST_RESET(inventoryScreens)
{
    cardSortKind = 0;
    currentSceneKind = -1;
    tide::extension::TDNodeLoaderLibrary::purgeSharedTDNodeLoaderLibrary();
}

namespace inventory_test {

void InventoryTest::SetUp()
{
    ScreenTest::SetUp();
    // The lookup gets the address of the texts, so entries a test adds after SetUp count too.
    shell_test::useShippedTexts(&texts);
    // The analytics log is a file that could still hold another test's lines. If there is none,
    // remove merely fails and its result is ignored.
    std::remove(AnalyticsService::logFilePath().c_str());
}

void InventoryTest::TearDown()
{
    shell_test::expectOnlyKeysTheContentLacks(texts);
    standIns.restore();
    ScreenTest::TearDown();
}

void InventoryTest::startServer()
{
    // The folder is fixed here and used by reply, so a reply set earlier would be written to a
    // wrong place. The hello answer has to exist before the login below.
    m_scenario = sandbox.root() + "scenario/";
    sandbox.write(m_scenario + "game.hello.json", R"({"code": 0, "data": {}})");
    // A failed ASSERT leaves this function only: login and connection are skipped, but the calling
    // test runs on.
    ASSERT_TRUE(server.start(m_scenario, sandbox.root() + "calls.log")) << server.error();
    shell_test::logInTo(server);
    // Replies change the live record, which posts its change notifications, as in the game.
    connectRepliesToPlayerRecord();
}

void InventoryTest::reply(const std::string& request, const std::string& json)
{
    // There is one file per request name, so a second reply for the same request replaces the
    // first.
    sandbox.write(m_scenario + request + ".json", json);
}

bool InventoryTest::settle()
{
    return tide::test::StandinSession::settle([this] { frame(0); });
}

std::vector<std::string> InventoryTest::calls(const std::string& request) const
{
    // Each log line is one JSON object. The parameters come back as compact text, such as
    // [2,"sale"], in the order of the log. The log is never cut between calls, so a test with
    // several rounds compares counts.
    std::vector<std::string> found;
    for (const std::string& line : server.logLines()) {
        JsonCore::Value entry;
        entry.loadFromString(line);
        if (entry["name"].getString() == request) {
            std::ostringstream text;
            entry["params"].writeToStream(text, false, false);
            found.push_back(text.str());
        }
    }
    return found;
}

std::vector<std::string> InventoryTest::analyticsCalls() const
{
    return tide::test::analyticsCallsLogged();
}

JsonCore::Value InventoryTest::json(const std::string& text)
{
    JsonCore::Value value;
    value.loadFromString(text);
    // An ASSERT cannot be used in a function that returns a value, so broken text is reported here
    // and the null value is still returned.
    EXPECT_FALSE(value.isNull()) << "not JSON: " << text;
    return value;
}

JsonCore::Value& InventoryTest::addItem(const std::string& key, int itemType, int quality, const std::string& moreJson)
{
    JsonCore::Value& row = tide::test::addItemRow(key, "@" + key, quality, key + ".png");
    row["desc"] = "@" + key + "_desc";
    row["item_type"] = itemType;
    // The extra fields are copied last and override the ones above. They must form a JSON object,
    // and "{}" adds nothing.
    const JsonCore::Value more = json(moreJson);
    for (auto it = more.getObject().getBegin(); it != more.getObject().getEnd(); ++it) {
        row[it->first] = it->second;
    }
    return row;
}

namespace {

// Both shop tables share these fields. Goods with key "2", price 10 in gold and award "sail"
// become the name "@goods_2", a price num of "10" and a sale of one "sail"; the numbers in price
// and sale are stored as text.
void fillGoods(ShopGoodsRow& row, const Goods& goods)
{
    row.unlocklevel = goods.unlockLevel;
    row.key = goods.key;
    row.name = "@goods_" + goods.key;
    row.desc1 = "@goods_" + goods.key + "_desc";
    row.hasDesc2 = goods.secondLine;
    row.desc2 = goods.secondLine ? "@goods_" + goods.key + "_more" : std::string();
    row.icon = goods.awardKey + ".png";
    row.sale["type"] = "item";
    row.sale["key"] = goods.awardKey;
    row.sale["num"] = "1";
    row.cost_type = goods.costType;
    row.price["type"] = goods.currency;
    row.price["key"] = goods.currency;
    row.price["num"] = std::to_string(goods.price);
}

}  // namespace

void InventoryTest::addPropGoods(const Goods& goods)
{
    auto row = std::make_unique<Shop1Row>();
    fillGoods(*row, goods);
    Shop1Table.insert(goods.key, std::move(row));
}

void InventoryTest::addEquipmentGoods(const Goods& goods)
{
    auto row = std::make_unique<Shop3Row>();
    fillGoods(*row, goods);
    Shop3Table.insert(goods.key, std::move(row));
}

JsonCore::Value InventoryTest::heldItem(int id, const std::string& key, int num, const std::string& moreJson)
{
    JsonCore::Value item = json(moreJson);
    // Id, key and num are written over whatever the extra JSON holds.
    item["id"] = id;
    item["key"] = key;
    item["num"] = num;
    return item;
}

void InventoryTest::installPlayer(const std::vector<JsonCore::Value>& items, int capacity, const std::string& baseJson,
                                  const std::string& moreSectionsJson)
{
    tide::test::PlayerRecordBuilder builder;
    // The defaults go in before the caller's base fields, so that {"level": 9} can replace the 12.
    builder.level(12).base("max_item_count", JsonCore::Value(capacity)).base("max_card_count", JsonCore::Value(50));
    const JsonCore::Value base = json(baseJson);
    for (auto it = base.getObject().getBegin(); it != base.getObject().getEnd(); ++it) {
        builder.base(it->first, it->second);
    }
    // It starts as an empty object, so a player without items gets an empty section and not a null
    // one.
    JsonCore::Value held{JsonCore::Object()};
    for (const JsonCore::Value& item : items) {
        // The id becomes the section's key, so two items with the same id leave only the later
        // one. Each item must have an id, as the result of find is used unchecked.
        held[std::to_string(item.getObject().find("id")->second.getInt())] = item;
    }
    builder.section("items", held);
    const JsonCore::Value sections = json(moreSectionsJson);
    for (auto it = sections.getObject().getBegin(); it != sections.getObject().getEnd(); ++it) {
        builder.section(it->first, it->second);
    }
    // The sections are only collected until this call, which makes them the player's record.
    builder.install();
}

std::string InventoryTest::tip()
{
    return overlay_test::tipText();
}

std::vector<std::string> InventoryTest::tips()
{
    std::vector<std::string> found;
    RisingTextLayer* layer = RisingTextLayer::existingLayer();
    // Without a tip layer childrenOf receives null and yields an empty list, so no tips is a
    // normal answer and not a failure.
    for (tide::TDNode* child : childrenOf(layer != nullptr ? layer->getTipContainer() : nullptr)) {
        if (auto* label = dynamic_cast<tide::TDLabelTTF*>(child)) {
            found.push_back(label->getString());
        }
    }
    return found;
}

std::vector<std::string> InventoryTest::dialogs()
{
    return overlay_test::dialogTexts();
}

bool InventoryTest::pressOk()
{
    // The result tells whether a button was pressed, which lets a test loop until no dialog is
    // left.
    return overlay_test::pressDialog(overlay_test::DialogButton::CloseOrOk);
}

bool InventoryTest::pressCancel()
{
    return overlay_test::pressDialog(overlay_test::DialogButton::Cancel);
}

std::vector<tide::TDNode*> childrenOf(tide::TDNode* node)
{
    // The pointers are copied into a list of their own, but the nodes still belong to the tree and
    // are not kept alive by it.
    std::vector<tide::TDNode*> children;
    if (node != nullptr && node->getChildren() != nullptr) {
        for (tide::TDObject* child : *node->getChildren()) {
            children.push_back(static_cast<tide::TDNode*>(child));
        }
    }
    return children;
}

std::string InventoryTest::labelText(const std::string& name)
{
    auto* label = dynamic_cast<tide::TDLabelTTF*>(named(name));
    // A missing or differently typed node is reported and reads as empty text, so the test can go
    // on to its other checks.
    EXPECT_NE(nullptr, label) << name << " is no label";
    return label != nullptr ? label->getString() : std::string();
}

bool shownAt(tide::TDNode* root, std::initializer_list<int> tags)
{
    tide::TDNode* node = nodeAtPath(root, tags);
    // A path that leads nowhere counts as not shown. An expectation that something is hidden
    // therefore also passes when its tags are wrong.
    return node != nullptr && node->isVisible();
}

}  // namespace inventory_test
