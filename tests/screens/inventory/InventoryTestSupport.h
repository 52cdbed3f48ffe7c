#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "json/JsonValue.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/CatalogueStandIns.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/StandinServer.h"

// The shop and storehouse screens on the headless context over the built bundle, with the
// shipped texts (a key the content lacks reads as itself unless a test sets it), tables and the
// player record made by each test,
// the other areas' screens stood in the catalogue, and requests answered by the stand-in server
// from replies each test writes (the replies merge into the live record as the game's do).
namespace inventory_test {

// A goods row of the props (Shop1Table) or equipment (Shop3Table) goods: name "@goods_<key>",
// first description "@goods_<key>_desc", the second "@goods_<key>_more" when asked for, the
// icon "<award key>.png", one of the item awardKey for price of the currency.
struct Goods {
    std::string key;
    int unlockLevel = 1;
    std::string currency = "gold";
    int price = 10;
    std::string awardKey = "sail";
    bool secondLine = false;
    int costType = 1;
};

class InventoryTest : public tide::test::ScreenTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the stand-in server; requests sent afterwards reach it.
    void startServer();
    // The reply (or list of replies) the server gives to the request from now on.
    void reply(const std::string& request, const std::string& json);
    // Frames until every request sent has been answered and handled; false after 20 s.
    bool settle();
    // The parameters of each call of the request the server received, as compact JSON.
    std::vector<std::string> calls(const std::string& request) const;
    // The analytics reports so far ("call:arg,arg"), in order.
    std::vector<std::string> analyticsCalls() const;

    // An item row of the item table: its name "@<key>", "@<key>_desc", the type and quality, and
    // further fields given as JSON members ({"pack_key": "k", "wareroom_num": 2}).
    static JsonCore::Value& addItem(const std::string& key, int itemType, int quality = 1,
                                    const std::string& moreJson = "{}");
    static void addPropGoods(const Goods& goods);
    static void addEquipmentGoods(const Goods& goods);

    // A held item {"id", "key", "num"} with further members.
    static JsonCore::Value heldItem(int id, const std::string& key, int num = 1, const std::string& moreJson = "{}");
    // The player: level 12, the items given, room for capacity items, the base values given.
    static void installPlayer(const std::vector<JsonCore::Value>& items, int capacity = 20,
                              const std::string& baseJson = "{}", const std::string& moreSectionsJson = "{}");
    static JsonCore::Value json(const std::string& text);

    // The text of the newest floating tip, of every tip up (oldest first), of the open dialogs.
    static std::string tip();
    static std::vector<std::string> tips();
    static std::vector<std::string> dialogs();
    // The text of the named label of the topmost screen, shown or hidden.
    static std::string labelText(const std::string& name);
    // Presses the newest dialog's Ok (or Close) / Cancel button.
    static bool pressOk();
    static bool pressCancel();

    tide::test::FileSandbox sandbox;
    tide::test::StandinServer server;
    tide::test::CatalogueStandIns standIns;
    // Texts of keys the content lacks, which the look-up answers first.
    std::map<std::string, std::string> texts;

private:
    std::string m_scenario;
};

// The nodes of a list's container (its rows), in order.
std::vector<tide::TDNode*> childrenOf(tide::TDNode* node);
// Whether the node at the path is there and visible.
bool shownAt(tide::TDNode* root, std::initializer_list<int> tags);

}  // namespace inventory_test
