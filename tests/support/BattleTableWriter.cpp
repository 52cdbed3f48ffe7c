/*
 * Writes the battle's design tables as XML text, one function per table. Each streams the XML
 * declaration, a root element, one element per row in the order given, and the closing tag, then
 * returns the string; saving it is left to the caller. Row values pass through field(), which
 * escapes them, while element names and fixed parts go out as they stand. With no rows the result
 * is still a complete document.
 */
#include "tests/support/BattleTableWriter.h"

#include <sstream>

namespace tide::test {

namespace {

// Quotes are left alone because values are written as element text, not as attributes. A single
// pass over the input means the ampersands it adds aren't escaped again.
std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// <name>text</name>
std::string field(const char* name, const std::string& text)
{
    return std::string("<") + name + ">" + escaped(text) + "</" + name + ">";
}

std::string field(const char* name, int number)
{
    return field(name, std::to_string(number));
}

// An XML declaration must be the very start of a document, so each table streams this before
// anything else.
const char* const kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

}  // namespace

// The one troop key fills both "troop_basic" and "troop_default", and the type is fixed at 1.
std::string cardTableXml(const std::vector<CardSpec>& cards)
{
    std::ostringstream out;
    out << kHeader << "<cards>\n";
    for (const CardSpec& card : cards) {
        out << "  <card>" << field("key", card.key) << field("name", card.nameKey) << field("pic_small", card.picSmall)
            << field("type", 1) << field("rank", card.rank) << field("quality", card.quality)
            << field("hp_basic", card.hp) << "<troops>" << field("troop_basic", card.troop)
            << field("troop_default", card.troop) << "</troops></card>\n";
    }
    out << "</cards>\n";
    return out.str();
}

std::string troopTableXml(const std::vector<TroopSpec>& troops)
{
    std::ostringstream out;
    out << kHeader << "<troops>\n  <initial_troop><id></id></initial_troop>\n";
    // Numbered by position from 1, so reordering the rows changes their index.
    int index = 1;
    for (const TroopSpec& troop : troops) {
        out << "  <troop>" << field("index", index++) << field("key", troop.key) << field("type1", troop.type1)
            << field("sprites", troop.sprites) << field("hanims", troop.hanims)
            << field("attack_sound", troop.attackSound) << field("unattack_sound", troop.unattackSound)
            << field("die_sound", troop.dieSound);
        // Without a scale the element is left out rather than written empty.
        if (!troop.scale.empty()) {
            out << field("scale", troop.scale);
        }
        out << "</troop>\n";
    }
    out << "</troops>\n";
    return out.str();
}

std::string skillTableXml(const std::vector<SkillSpec>& skills)
{
    std::ostringstream out;
    out << kHeader << "<skills>\n";
    for (const SkillSpec& skill : skills) {
        out << "  <skill>" << field("key", skill.key) << field("name", skill.nameKey) << field("sound", skill.sound)
            << "<effect>" << field("effect_type", skill.effectType) << field("efa", skill.efa)
            << field("efb", skill.efb) << field("efc", skill.efc) << "</effect></skill>\n";
    }
    out << "</skills>\n";
    return out.str();
}

// A fight's place in the list is its troop type, so a type without an effect still needs an entry:
// with {"", "hit"}, "hit" belongs to type 1.
std::string effectTableXml(const std::vector<std::string>& fights, const std::vector<EffectSpec>& effects)
{
    std::ostringstream out;
    out << kHeader << "<effects>\n  <fights>";
    for (const std::string& fight : fights) {
        out << field("fight", fight);
    }
    out << "</fights>\n";
    for (const EffectSpec& effect : effects) {
        out << "  <effect>" << field("id", effect.id) << field("spr", effect.spr) << field("ani", effect.ani)
            << field("type", effect.type) << field("sound", effect.sound) << "</effect>\n";
    }
    out << "</effects>\n";
    return out.str();
}

std::string unitTableXml(const std::string& defaultId, const std::vector<FormationSpec>& formations)
{
    std::ostringstream out;
    out << kHeader << "<units>\n  <config>" << field("default", defaultId)
        // Places in a line 60 points apart; depth lines 20 points across and 48 up from each other.
        << "<phone><uw>60</uw><uh>48</uh><ex>12</ex><ey>8</ey><ax>0.5</ax><ay>0.3</ay><ox>20</ox></phone>"
        << "<pad><uw>64</uw><uh>52</uh><ex>12</ex><ey>8</ey><ax>0.5</ax><ay>0.3</ay><ox>22</ox></pad></config>\n";
    // num and the offset lists are written as given, with no check that num matches how many
    // offsets they hold.
    for (const FormationSpec& formation : formations) {
        out << "  <unit>" << field("id", formation.id) << field("num", formation.num) << field("scale", formation.scale)
            << "<data>" << field("x", formation.xs) << field("y", formation.ys) << "</data></unit>\n";
    }
    out << "</units>\n";
    return out.str();
}

// Unlike a troop's, the index comes from the row, so gaps and repeats go out as given.
std::string fightSpeedTableXml(const std::vector<SpeedSpec>& speeds)
{
    std::ostringstream out;
    out << kHeader << "<fight_speed>\n";
    for (const SpeedSpec& speed : speeds) {
        out << "  <speed>" << field("index", speed.index) << field("rate", speed.rate)
            << field("unlock_lv", speed.unlockLevel) << "</speed>\n";
    }
    out << "</fight_speed>\n";
    return out.str();
}

std::string configTableXml(const std::map<std::string, std::string>& turns, const std::string& bossMusic)
{
    std::ostringstream out;
    out << kHeader << "<config>\n  <max_turns>";
    // The map yields its keys in sorted order, whatever order they were added in. A key becomes
    // the element's name unescaped, so it must be a valid XML name: {"mission_turns", "10"} gives
    // a mission_turns element holding 10.
    for (const auto& entry : turns) {
        out << field(entry.first.c_str(), entry.second);
    }
    out << "</max_turns>\n  <mission>" << field("boss_music", bossMusic) << "</mission>\n</config>\n";
    return out.str();
}

}  // namespace tide::test
