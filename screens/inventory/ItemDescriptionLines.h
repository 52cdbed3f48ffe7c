#pragma once

#include <string>

#include "shell/kit/RecordView.h"

namespace tide {
class TDLabelTTF;
class TDNode;
}  // namespace tide

// How a description panel writes what a piece of equipment is: its main attribute, its extra
// attributes and its skills. The storehouse's panel and the award box's both fill theirs here;
// they differ only in the value the main line shows. Texts come from the text map ("@" and the
// attribute's name), numbers in plain decimal. Rows and items are read through views and never
// changed. Main thread.

// The equipment block of a panel; any label may be null (left alone).
struct EquipmentLabels {
    // Holds the lines: shown for equipment, hidden for anything else.
    tide::TDNode* block = nullptr;
    tide::TDLabelTTF* mainLine = nullptr;
    tide::TDLabelTTF* extraLines[3] = {nullptr, nullptr, nullptr};
    tide::TDLabelTTF* skills = nullptr;
};

// The main attribute of a held piece: its value now and, in brackets, the value it reaches
// when strengthened to the smithy's limit (twice the smithy's level, at most the row's
// "max_lv"). A piece already past that limit reaches what it has.
std::string heldAttributeLine(const RecordView& row, const RecordView& item, int smithyLevel);
// The main attribute of a new piece: the row's base value ("provalue").
std::string newAttributeLine(const RecordView& row);

// The row's extras on the three labels: all hidden, then the first for one extra or more, the
// second for two or more, the third for exactly three (four or more show two).
void showExtraLines(const RecordView& row, tide::TDLabelTTF* const lines[3]);
// The skills' text: the first description, then an empty line and the second; "" without
// skills. Further skills are not shown.
std::string skillText(const RecordView& row);

// The whole block for an equipment row: shown, with the main line, the extras and the skills.
void showEquipmentLines(const EquipmentLabels& labels, const RecordView& row, const std::string& mainLine);
// Hides the block; its labels keep their texts.
void hideEquipmentLines(const EquipmentLabels& labels);
