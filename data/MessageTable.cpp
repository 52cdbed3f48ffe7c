#include "data/MessageTable.h"

#include <string>

#include "data/TableStore.h"
#include "data/TableXml.h"

JsonCore::Object MessageTable;

void loadMessageTable()
{
    TableDocument document("message.xml");
    forEachRow(document.root("message"), "base", [](tinyxml2::XMLElement* row) {
        int id = intOf(row, "id");
        JsonCore::Value message;
        message["id"] = id;
        message["data"] = textOf(row, "data");
        // Keyed by the number, not its text, so "007" and "7" are the same message.
        MessageTable[std::to_string(id)] = message;
    });
}

void clearMessageTable()
{
    clearObjectTable(MessageTable);
}
