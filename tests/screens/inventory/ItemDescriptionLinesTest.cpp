// The description lines of equipment: the value a held piece reaches at the smithy, a new piece's
// base value, the extra attributes and the skills.
#include "screens/inventory/ItemDescriptionLines.h"

#include <gtest/gtest.h>

#include "engine/render/TDLabelTTF.h"
#include "tests/screens/inventory/InventoryTestSupport.h"

namespace {

JsonCore::Value parsed(const std::string& text)
{
    JsonCore::Value value;
    value.loadFromString(text);
    return value;
}

class ItemDescriptionLinesTest : public inventory_test::InventoryTest {};

TEST_F(ItemDescriptionLinesTest, AHeldPieceShowsTheValueItReachesAtTheSmithysLimit)
{
    struct Case {
        int smithyLevel;
        int maxLevel;
        const char* item;
        const char* line;
    } cases[] = {
        // Twice the smithy's level is below the piece's own limit.
        {10, 30, R"({"level": 5, "effect": 100, "next_effect": 110})", "Attack +100(250)"},
        // At its limit already.
        {20, 30, R"({"level": 30, "effect": 400, "next_effect": 415})", "Attack +400(400)"},
        // The piece's own limit caps what the smithy allows.
        {20, 12, R"({"level": 2, "effect": 50, "next_effect": 60})", "Attack +50(150)"},
        // Above what this smithy reaches: it keeps what it has.
        {2, 20, R"({"level": 6, "effect": 64, "next_effect": 72})", "Attack +64(64)"},
        // A record without values reads 0.
        {10, 30, "{}", "Attack +0(0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const JsonCore::Value row = parsed(R"({"property": "attack", "max_lv": )" + std::to_string(c.maxLevel) + "}");
        EXPECT_EQ(c.line, heldAttributeLine(row, parsed(c.item), c.smithyLevel));
    }
    EXPECT_EQ("Attack +40", newAttributeLine(parsed(R"({"property": "attack", "provalue": 40})")));
}

TEST_F(ItemDescriptionLinesTest, ExtraLinesShowTwoOrExactlyThreeAndSkillsTheFirstTwo)
{
    struct Case {
        const char* row;
        std::vector<std::string> shown;  // the texts of the shown lines, in order
        const char* skills;
    } cases[] = {
        {R"({})", {}, ""},
        {R"({"extra": ["hp"], "extra_num": ["300"], "skilldesc": ["@wall"]})", {"Health +300"}, "@wall"},
        {R"({"extra": ["hp", "speed"], "extra_num": ["300", "5"], "skilldesc": ["@wall", "@tow", "@third"]})",
         {"Health +300", "Speed +5"},
         "@wall\n\n@tow"},
        {R"({"extra": ["hp", "speed", "might"], "extra_num": ["300", "5", "7"]})",
         {"Health +300", "Speed +5", "Might +7"},
         ""},
        {R"({"extra": ["hp", "speed", "might", "wisdom"], "extra_num": ["300", "5", "7", "9"]})",
         {"Health +300", "Speed +5"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        tide::TDLabelTTF* lines[3];
        for (tide::TDLabelTTF*& line : lines) {
            line = tide::TDLabelTTF::createWithString("old", "", 12);
        }
        const JsonCore::Value row = parsed(c.row);
        showExtraLines(row, lines);
        std::vector<std::string> shown;
        for (tide::TDLabelTTF* line : lines) {
            if (line->isVisible()) {
                shown.push_back(line->getString());
            }
        }
        EXPECT_EQ(c.shown, shown);
        EXPECT_EQ(c.skills, skillText(row));
    }
}

}  // namespace
