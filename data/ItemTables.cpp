/*
 * Loads items of several kinds into one table, driven by a list that names each file's elements
 * and columns. loadItemFile registers a file's columns once, has each row read into an ItemRead,
 * and then stores the results in a second pass. readColumn decides from the column's kind how a
 * value is stored and whether it may be missing. Resources have a fixed shape and go to their own
 * table. A new column usually needs only an entry in the list.
 */
#include "data/ItemTables.h"

#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "base/TDLog.h"
#include "data/ItemUnlockTables.h"
#include "data/RowColumns.h"
#include "data/TableFields.h"
#include "data/TableStore.h"
#include "data/TableXml.h"
#include "foundation/GameUtils.h"

JsonCore::Object ItemResourcesTable;
JsonCore::Object ItemTable;

using tinyxml2::XMLElement;

namespace {

// The kind fixes both the stored type and whether the member exists. Readers may rely on kText,
// kInt and kTextOrEmpty members being there, but must check for the other two kinds.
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

// Files load in this order into one table, so for a key used twice a row of item_pack.xml wins
// over one of item_equip.xml. "pack_key" may be missing on a material but is always set on a pack.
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

// The number is the column's position in the file's list and must match the number RowColumns gave
// it. A mismatch would store one column's value under another's name.
void readColumn(const RowColumns& columns, int number, const Column& column, JsonCore::Value& item)
{
    switch (column.kind) {
        case FieldKind::kText:
        case FieldKind::kTextOrEmpty:
            item[column.name] = JsonCore::Value(columns.textOf(number));
            break;
        case FieldKind::kInt:
            item[column.name] = JsonCore::Value(columns.intOf(number));
            break;
        case FieldKind::kListWhenText:
            if (columns.hasText(number)) {
                // The pieces stay texts, even for columns that hold numbers: "5,10" becomes ["5",
                // "10"]. Without text no member is made at all, not an empty list.
                JsonCore::Array list;
                for (const std::string& piece : splitString(columns.rawText(number), ',')) {
                    list.pushBack(JsonCore::Value(piece));
                }
                item[column.name] = JsonCore::Value(list);
            }
            break;
        case FieldKind::kTextWhenPresent:
            // This tests for the element, not its text, so an empty element still creates the
            // member.
            if (columns.element(number) != TableRow::kNone) {
                item[column.name] = JsonCore::Value(columns.textOf(number));
            }
            break;
    }
}

// A row as read: its key and fields, or (without a key) its element's name for the log.
struct ItemRead {
    std::string key;
    std::string rowName;
    JsonCore::Value item;
};

void loadItemFile(const ItemFile& file)
{
    // Each file's columns, numbered as its Column list and kept for the whole run.
    struct FileColumns {
        RowColumns columns;
        int key = -1;
        bool ready = false;
    };
    // Static, with one slot per entry of kItemFiles, so the registration outlives the call and a
    // later load can reuse it.
    static std::vector<FileColumns> allColumns(std::size(kItemFiles));
    // The slot comes from the address of the entry: item_part.xml is third, giving 2. The argument
    // must therefore be a reference into kItemFiles itself; a copy would give a meaningless index.
    FileColumns& fileColumns = allColumns[static_cast<size_t>(&file - kItemFiles)];
    RowColumns& columns = fileColumns.columns;
    // Registering the columns a second time would add them again behind the first set, so the flag
    // limits it to the first load of this file.
    if (!fileColumns.ready) {
        fileColumns.ready = true;
        for (const Column& column : file.columns) {
            // Columns are added in list order, because the row reader below passes list positions
            // as column numbers. For materials "pack_key" is the ninth entry and so has to be
            // number 8.
            const int added = columns.add(column.name);
            if (fileColumns.key < 0 && strcmp(column.name, "key") == 0) {
                fileColumns.key = added;
            }
        }
    }
    const int keyColumn = fileColumns.key;
    // The callback only builds values and leaves ItemTable and the log alone; both are touched in
    // the loop after all rows have been read.
    std::vector<ItemRead> rows = readTableRowData(file.fileName, file.rootName, file.rowName, [&](const TableRow& row) {
        columns.readRow(row);
        ItemRead read;
        read.key = keyColumn >= 0 ? columns.textOf(keyColumn) : std::string();
        // A row without a key skips the column work. It still returns its element name, because
        // the loop below no longer has the TableRow to ask when it writes the message.
        if (read.key.empty()) {
            read.rowName = row.nameOf(row.root());
            return read;
        }
        for (size_t column = 0; column < file.columns.size(); ++column) {
            readColumn(columns, static_cast<int>(column), file.columns[column], read.item);
        }
        return read;
    });
    // Rows are stored in the order returned, and moving the item out avoids copying all its
    // columns.
    for (ItemRead& read : rows) {
        if (read.key.empty()) {
            tide::logMessage("table file data/%s: a <%s> row has no <key> text; skipped", file.fileName,
                             read.rowName.c_str());
            continue;
        }
        // The whole row replaces an earlier one of the same key, from any item file.
        ItemTable[read.key] = std::move(read.item);
    }
}

void loadResources()
{
    TableDocument document("item_resources.xml");
    forEachRow(document.root("resources"), "resource", [](XMLElement* row) {
        std::string key;
        // The key is checked before the resource is built, so a row without one adds nothing to
        // the table.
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
    // Iterating by reference matters: loadItemFile works out its slot from the entry's address in
    // the array.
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
