/*
 * Fills three tables from three XML files in a single call: one cost, a list of award groups and a
 * shop keyed by goods. The files are read one after another and do not depend on each other. The
 * groups are appended to a list while the shop rows are stored by key, so a repeated group stays
 * twice but a repeated shop key keeps only its last row.
 */
#include "data/MatchTables.h"

#include <string>

#include "data/TableFields.h"
#include "data/TableStore.h"
#include "data/TableXml.h"

JsonCore::Object MatchTable;
JsonCore::Array MatchAwardTable;
JsonCore::Object MatchShopTable;

namespace {

JsonCore::Value readShopGoods(tinyxml2::XMLElement* row)
{
    JsonCore::Value goods;
    goods["key"] = textOf(row, "key");
    goods["name"] = textOf(row, "name");
    goods["desc"] = textOf(row, "desc");
    goods["icon"] = textOf(row, "icon");
    goods["quality"] = intOf(row, "quality");
    goods["type"] = intOf(row, "type");
    goods["times"] = intOf(row, "times");
    // Both amounts are requested as integers here, while the award groups below request texts.
    goods["award"] = awardOf(childElement(row, "award"), AwardNum::kInteger);
    goods["cost"] = awardOf(childElement(row, "cost"), AwardNum::kInteger);
    return goods;
}

}  // namespace

void loadMatchTables()
{
    {
        // The block ends this document's lifetime before the next file is opened.
        TableDocument document("match.xml");
        if (tinyxml2::XMLElement* config = document.root("config")) {
            // The cost is nested inside the skip_cd_cost element. Without a config root the member
            // is not added at all.
            MatchTable["skip_cd_cost"] =
                awardOf(childElement(childElement(config, "skip_cd_cost"), "cost"), AwardNum::kInteger);
        }
    }
    {
        TableDocument document("match_award.xml");
        // The groups sit one level below the root's child, so only this one match_award element is
        // walked.
        tinyxml2::XMLElement* ladder = childElement(document.root("match_awards"), "match_award");
        forEachRow(ladder, "group", [](tinyxml2::XMLElement* row) {
            JsonCore::Value group;
            group["desc"] = textOf(row, "desc");
            int upper = 0;
            int lower = 0;
            // Fills both limits by reference. The label identifies the row: index "3" gives
            // "match_award.xml group 3".
            limitPairOf(textOf(row, "top_limits"), "match_award.xml group " + textOf(row, "index"), upper, lower);
            group["upper_top_limit"] = upper;
            group["lower_top_limit"] = lower;
            group["awards_key"] = textOf(row, "awards_key");
            group["index"] = textOf(row, "index");
            group["awards"] = awardListOf(childElement(row, "awards"), AwardNum::kText);
            MatchAwardTable.pushBack(group);
        });
    }
    TableDocument document("match_shop.xml");
    forEachRow(document.root("match_shop"), "shop",
               [](tinyxml2::XMLElement* row) { MatchShopTable[textOf(row, "key")] = readShopGoods(row); });
}

void clearMatchTables()
{
    clearObjectTable(MatchTable);
    clearObjectTable(MatchShopTable);
    clearListTable(MatchAwardTable);
}
