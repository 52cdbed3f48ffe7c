#pragma once

#include <tinyxml2.h>

#include <string>

#include "data/TableRowMap.h"
#include "json/JsonValue.h"

// The shop's goods lists (stage 15): props (shop_1.xml), diamond goods (shop_2.xml) and
// equipment (shop_3.xml), each walked in key order by its shop tab.

// The goods fields the three row types share.
struct ShopGoodsRow {
    int unlocklevel = 0;
    std::string key;
    std::string name;  // text-map key
    std::string desc1;
    bool hasDesc2 = false;
    std::string desc2;  // text-map key; empty when hasDesc2 is false
    std::string icon;
    JsonCore::Value sale;  // what the buyer receives: "type", "key", "num" texts
    int hot = 0;
    int newMark = 0;  // the row's "new" element (a keyword in C++)
    int cost_type = 0;
    JsonCore::Value price;  // what the goods cost: "type", "key", "num" texts

    // Fills this row from one row element; missing fields read as "" or 0.
    void readFromElement(tinyxml2::XMLElement* element);
};

struct Shop1Row : ShopGoodsRow {};
struct Shop2Row : ShopGoodsRow {};
struct Shop3Row : ShopGoodsRow {};

extern TableRowMap<Shop1Row> Shop1Table;
extern TableRowMap<Shop2Row> Shop2Table;
extern TableRowMap<Shop3Row> Shop3Table;

// Stage 15: reads shop_1.xml, shop_2.xml and shop_3.xml. Main thread, once per run.
void loadShopTables();
// Deletes every row of the three tables (the purge).
void clearShopTables();
