/*
 * Turns an equipment row into the texts of a description panel. The caller first builds the main
 * line with heldAttributeLine or newAttributeLine and hands it to showEquipmentLines, which
 * reveals the block and fills in the extras and skills from the same row. No state is kept between
 * calls.
 */
#include "screens/inventory/ItemDescriptionLines.h"

#include <algorithm>

#include "engine/render/TDLabelTTF.h"
#include "foundation/TextLookup.h"
#include "shell/kit/NodePaths.h"

namespace {

constexpr unsigned kExtraLines = 3;

std::string attributeName(const RecordView& row, const char* field, unsigned index)
{
    return lookUpText("@" + row[field].at(index).asText());
}

}  // namespace

std::string heldAttributeLine(const RecordView& row, const RecordView& item, int smithyLevel)
{
    const int effect = item["effect"].asInt();
    const int next = item["next_effect"].asInt();
    const int level = item["level"].asInt();
    // A piece above the smithy's limit (bought or strengthened before) keeps what it has.
    const int reachable = std::max(std::min(2 * smithyLevel, row["max_lv"].asInt()), level);
    // Every level is taken to add as much as the next one. With effect 100, next_effect 110, level
    // 5, smithy level 10 and max_lv 15, the limit is min(20, 15) = 15, so the result is 100 + 10 *
    // 10 = 200 and the line ends in "+100(200)". The product is widened first so that it can't
    // overflow an int.
    const long long reached = effect + static_cast<long long>(next - effect) * (reachable - level);
    return lookUpText("@" + row["property"].asText()) + " +" + std::to_string(effect) + "(" + std::to_string(reached) +
           ")";
}

std::string newAttributeLine(const RecordView& row)
{
    return lookUpText("@" + row["property"].asText()) + " +" + std::to_string(row["provalue"].asInt());
}

void showExtraLines(const RecordView& row, tide::TDLabelTTF* const lines[3])
{
    // Labels are reused from item to item, so all are hidden first; otherwise a row with fewer
    // extras would still show the previous one's lines.
    for (unsigned i = 0; i < kExtraLines; ++i) {
        setNodeVisible(lines[i], false);
    }
    const unsigned count = row["extra"].size();
    // Two lines for two or more extras; the third only for exactly three.
    const unsigned shown = count == kExtraLines ? kExtraLines : std::min(count, 2u);
    for (unsigned i = 0; i < shown; ++i) {
        setNodeText(lines[i], attributeName(row, "extra", i) + " +" + row["extra_num"].at(i).asText());
        setNodeVisible(lines[i], true);
    }
}

std::string skillText(const RecordView& row)
{
    const RecordView skills = row["skilldesc"];
    if (skills.size() == 0) {
        return "";
    }
    std::string text = lookUpText(skills.at(0).asText());
    if (skills.size() >= 2) {
        text += "\n\n" + lookUpText(skills.at(1).asText());
    }
    return text;
}

void showEquipmentLines(const EquipmentLabels& labels, const RecordView& row, const std::string& mainLine)
{
    setNodeVisible(labels.block, true);
    setNodeText(labels.mainLine, mainLine);
    showExtraLines(row, labels.extraLines);
    setNodeText(labels.skills, skillText(row));
}

void hideEquipmentLines(const EquipmentLabels& labels)
{
    setNodeVisible(labels.block, false);
}
