/*
 * Loads three goods files into three typed row maps through one template, since the files differ
 * only in name, root and row type. Each accepted element fills a new row, which the map then takes
 * over under the goods key. Clearing empties all three maps.
 */
#include "data/ShopTables.h"

#include <memory>

#include "data/TableFields.h"
#include "data/TableXml.h"

TableRowMap<Shop1Row> Shop1Table;
TableRowMap<Shop2Row> Shop2Table;
TableRowMap<Shop3Row> Shop3Table;

using tinyxml2::XMLElement;

void ShopGoodsRow::readFromElement(XMLElement* element)
{
    unlocklevel = intOf(element, "unlocklevel");
    key = textOf(element, "key");
    name = textOf(element, "name");
    desc1 = textOf(element, "desc1");
    // Keeps a missing or empty desc2 distinguishable by flag.
    hasDesc2 = hasText(element, "desc2");
    desc2 = hasDesc2 ? textOf(element, "desc2") : std::string();
    icon = textOf(element, "icon");
    // The award is nested inside sale, just as the cost is nested inside price below.
    sale = awardOf(childElement(childElement(element, "sale"), "award"), AwardNum::kText);
    hot = intOf(element, "hot");
    newMark = intOf(element, "new");
    cost_type = intOf(element, "cost_type");
    price = awardOf(childElement(childElement(element, "price"), "cost"), AwardNum::kText);
}

namespace {

template <typename Row>
void loadShopFile(const char* fileName, const char* rootName, TableRowMap<Row>& table)
{
    TableDocument document(fileName);
    forEachRow(document.root(rootName), "shop", [&](XMLElement* element) {
        std::string key;
        if (!rowKeyOf(element, "key", fileName, key)) {
            return;
        }
        // Created only after the key check, so a rejected element allocates no row.
        auto row = std::make_unique<Row>();
        row->readFromElement(element);
        table.insert(key, std::move(row));
    });
}

}  // namespace

void loadShopTables()
{
    loadShopFile("shop_1.xml", "shop1", Shop1Table);
    loadShopFile("shop_2.xml", "shop2", Shop2Table);
    loadShopFile("shop_3.xml", "shop3", Shop3Table);
}

void clearShopTables()
{
    Shop1Table.clear();
    Shop2Table.clear();
    Shop3Table.clear();
}
