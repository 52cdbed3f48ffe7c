#include "data/ItemTables.h"

#include <vector>

#include "data/ItemUnlockTables.h"
#include "data/TableFields.h"
#include "data/TableStore.h"
#include "data/TableXml.h"

JsonCore::Object ItemResourcesTable;
JsonCore::Object ItemTable;

using tinyxml2::XMLElement;

namespace {

enum class FieldKind {
    kText,
    kInt,
    kListWhenText,     // a comma list, only when the element has text
    kTextWhenPresent,  // only when the element exists
    kTextOrEmpty,      // always; the empty text unless the element has text
};

struct Column {
    const char* name;
    FieldKind kind;
};

struct ItemFile {
    const char* fileName;
    const char* rootName;
    const char* rowName;
    std::vector<Column> columns;
};

// One-letter names keep each file's columns readable as one block.
constexpr FieldKind T = FieldKind::kText;
constexpr FieldKind I = FieldKind::kInt;
constexpr FieldKind L = FieldKind::kListWhenText;
constexpr FieldKind P = FieldKind::kTextWhenPresent;
constexpr FieldKind E = FieldKind::kTextOrEmpty;

const ItemFile kItemFiles[] = {
    {"item_equip.xml",
     "equipments",
     "equipment",
     {{"key", T},       {"name", T},     {"desc", T},      {"icon", T},       {"item_type", I},
      {"type", I},      {"quality", I},  {"stack", I},     {"value", I},      {"require_level", I},
      {"max_lv", I},    {"property", T}, {"provalue", I},  {"upgrade", I},    {"extra", L},
      {"extra_num", L}, {"skill", L},    {"skilldesc", L}, {"basic_cost", I}, {"update_cost", I}}},
    {"item_material.xml",
     "materials",
     "material",
     {{"key", T},
      {"name", T},
      {"desc", T},
      {"icon", T},
      {"quality", I},
      {"item_type", I},
      {"value", I},
      {"stack", I},
      {"pack_key", P}}},
    {"item_part.xml",
     "parts",
     "part",
     {{"key", T}, {"name", T}, {"desc", T}, {"icon", T}, {"quality", I}, {"item_type", I}, {"value", I}, {"stack", I}}},
    {"item_scroll.xml",
     "scrolls",
     "scroll",
     {{"key", T}, {"name", T}, {"desc", T}, {"icon", T}, {"quality", I}, {"item_type", I}, {"value", I}, {"stack", I}}},
    {"item_pack.xml",
     "packs",
     "pack",
     {{"key", T},
      {"name", T},
      {"desc", T},
      {"icon", T},
      {"quality", I},
      {"item_type", I},
      {"value", I},
      {"require_level", I},
      {"stack", I},
      {"wareroom_num", I},
      {"bag_num", I},
      {"pack_key", E}}},
};

void readColumn(XMLElement* row, const Column& column, JsonCore::Object& item)
{
    switch (column.kind) {
        case FieldKind::kText:
        case FieldKind::kTextOrEmpty:
            item[column.name] = JsonCore::Value(textOf(row, column.name));
            break;
        case FieldKind::kInt:
            item[column.name] = JsonCore::Value(intOf(row, column.name));
            break;
        case FieldKind::kListWhenText:
            if (hasText(row, column.name)) {
                item[column.name] = JsonCore::Value(listOf(row, column.name));
            }
            break;
        case FieldKind::kTextWhenPresent:
            if (childElement(row, column.name) != nullptr) {
                item[column.name] = JsonCore::Value(textOf(row, column.name));
            }
            break;
    }
}

void loadItemFile(const ItemFile& file)
{
    TableDocument document(file.fileName);
    forEachRow(document.root(file.rootName), file.rowName, [&](XMLElement* row) {
        std::string key;
        if (!rowKeyOf(row, "key", file.fileName, key)) {
            return;
        }
        JsonCore::Object item;
        for (const Column& column : file.columns) {
            readColumn(row, column, item);
        }
        // The whole row replaces an earlier one of the same key, from any item file.
        ItemTable[key] = JsonCore::Value(item);
    });
}

void loadResources()
{
    TableDocument document("item_resources.xml");
    forEachRow(document.root("resources"), "resource", [](XMLElement* row) {
        std::string key;
        if (!rowKeyOf(row, "key", "item_resources.xml", key)) {
            return;
        }
        JsonCore::Object resource;
        for (const char* field : {"key", "name", "desc"}) {
            resource[field] = JsonCore::Value(textOf(row, field));
        }
        resource["quality"] = JsonCore::Value(intOf(row, "quality"));
        for (const char* field : {"icon", "iconx30", "iconx50", "iconx100"}) {
            resource[field] = JsonCore::Value(textOf(row, field));
        }
        ItemResourcesTable[key] = JsonCore::Value(resource);
    });
}

}  // namespace

void loadItemTables()
{
    loadResources();
    for (const ItemFile& file : kItemFiles) {
        loadItemFile(file);
    }
    loadItemUnlockTables();
}

void clearItemTables()
{
    clearObjectTable(ItemResourcesTable);
    clearObjectTable(ItemTable);
    clearItemUnlockTables();
}
