/*
 * Checks which parts of a server reply are kept for a crusade monster, by comparing the result as
 * JSON text. Each case goes from quoted text to a parsed value, through keepCrusadeMonster, and
 * back to text.
 */
#include "rules/CrusadeMonsterData.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

std::string textOf(const JsonCore::Object& monster)
{
    std::ostringstream text;
    JsonCore::Value(monster).writeToStream(text, false, false);
    return text.str();
}

// Apostrophes become double quotes to keep the cases readable, so a case cannot hold an apostrophe
// as data.
JsonCore::Value replyOf(std::string text)
{
    for (char& c : text) {
        c = c == '\'' ? '"' : c;
    }
    JsonCore::Value reply;
    reply.loadFromString(text);
    return reply;
}

TEST(CrusadeMonsterDataTest, TheReplysThreePartsAreTakenAndAnyOtherShapeReadsAsAnEmptyPart)
{
    const struct {
        const char* name;
        const char* reply;
        const char* kept;
    } cases[] = {
        {"all three parts",
         "{'monster_base_info':{'hp':9},'monster_role_info':{'dmg':3},'monster_buff_cards':{'c':1},"
         "'error':0}",
         "{\"monster_base_info\":{\"hp\":9},\"monster_buff_cards\":{\"c\":1},\"monster_role_info\":{\"dmg\":3}}"},
        {"a part of another shape", "{'monster_base_info':[1],'monster_role_info':'x'}",
         "{\"monster_base_info\":{},\"monster_buff_cards\":{},\"monster_role_info\":{}}"},
        {"data that is no object", "[]",
         "{\"monster_base_info\":{},\"monster_buff_cards\":{},\"monster_role_info\":{}}"},
    };
    // The first case also carries an 'error' field, which must not appear in the kept text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.kept, textOf(keepCrusadeMonster(replyOf(c.reply))));
    }
}

}  // namespace
