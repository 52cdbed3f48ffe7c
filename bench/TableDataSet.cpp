/*
 * Grows small XML fixture files into a large set of tables and points the engine's file utilities
 * at the result while a TableDataSet lives. generate() reads each fixture, sends the listed ones
 * through scaleRows and writes them under m_root, then grows the mission and task files chapter by
 * chapter. scaleRows works on the text itself: childElements finds the offsets of elements, the
 * commonest child of the root is taken as the row, and varyRow gives each copy its own key. The
 * platform paths are shared by the whole process, so only one data set can be in force at a time.
 */
#include "bench/TableDataSet.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "base/TDLog.h"
#include "engine/core/TDFileUtils.h"
#include "engine/core/TDUserDefault.h"
#include "engine/core/linux/TDPlatformPaths.h"
#include "tests/support/TemporaryFolder.h"

namespace harbour::bench {

namespace {

// Rows per file in the generated set: a live game's order of size. Files not listed (the
// one-record configuration files and the few fixed lists) are copied as they are.
const std::map<std::string, int> kRowCounts = {
    // cards and what hangs off them
    {"card.xml", 400},
    {"card_levelup.xml", 120},
    {"skill.xml", 300},
    {"loves.xml", 200},
    {"mana_award.xml", 120},
    {"transmitexp.xml", 120},
    {"starpower.xml", 100},
    {"deck_normal.xml", 400},
    {"deck_gold.xml", 200},
    {"unit.xml", 200},
    {"effect.xml", 200},
    // troops
    {"troop.xml", 200},
    {"troop_lvup.xml", 200},
    {"troop_list.xml", 100},
    // items: 600 in all
    {"item_equip.xml", 200},
    {"item_material.xml", 150},
    {"item_part.xml", 150},
    {"item_pack.xml", 60},
    {"item_scroll.xml", 40},
    {"item_resources.xml", 20},
    {"equip_combine.xml", 200},
    {"droplinks.xml", 300},
    {"item_unlock.xml", 100},
    {"item_unlock_card.xml", 100},
    // chapters (their mission and task files are written separately)
    {"chapter.xml", 30},
    {"scriptdialog.xml", 300},
    // texts
    {"contents.xml", 3000},
    {"message.xml", 200},
    {"help.xml", 60},
    {"helplist.xml", 60},
    // buildings and their levels
    {"building_castle.xml", 60},
    {"building_castle_lvup.xml", 60},
    {"building_dock.xml", 60},
    {"building_lab.xml", 60},
    {"building_market.xml", 60},
    {"building_smithy.xml", 60},
    {"building_tavern.xml", 60},
    {"building_tower.xml", 60},
    {"building_position.xml", 40},
    {"building_unlock.xml", 40},
    {"menu_unlock.xml", 40},
    {"dock_plunder.xml", 60},
    {"dock_raid.xml", 60},
    {"dock_raid_target_new.xml", 50},
    {"Researchskills.xml", 100},
    {"formation.xml", 20},
    {"jobs.xml", 20},
    // player progress
    {"achievement.xml", 150},
    {"story_achievement.xml", 60},
    {"daily_task.xml", 30},
    {"days_reward.xml", 30},
    {"vip.xml", 16},
    {"vip_fun.xml", 50},
    {"partake.xml", 20},
    {"fightcoppers.xml", 30},
    {"fightexp.xml", 30},
    // shops, arena, endless, match, encounters
    {"shop_1.xml", 60},
    {"shop_2.xml", 60},
    {"shop_3.xml", 60},
    {"arena.xml", 10},
    {"arena_award.xml", 50},
    {"endless_mission.xml", 100},
    {"endless_award.xml", 50},
    {"match_shop.xml", 50},
    {"encounter_shops.xml", 20},
    {"encounter_superior.xml", 60},
};

// chapter.xml is sized by this constant and not by its kRowCounts entry, so that each chapter row
// has a mission file and a task file of its own.
constexpr int kChapters = 30;
constexpr int kMissionsPerChapter = 10;
constexpr int kTasksPerChapter = 5;

// The key-like field of a row, in order of preference.
const char* const kKeyFields[] = {"key",   "Key", "id",        "lvnumber", "lv",          "level",
                                  "index", "day", "formatkey", "link_key", "itemcellnum", "cardcellnum"};

// One element of the text: [begin, end) is the whole element, [contentBegin, contentEnd) what
// lies between its tags.
struct Span {
    std::string tag;
    // The offsets count from the start of the whole text that was searched, not from the start of
    // the searched range, and they go stale once that text is edited.
    size_t begin = 0;
    size_t end = 0;
    size_t contentBegin = 0;
    size_t contentEnd = 0;
};

// Position just past the next '>' from `from` (or past the comment's end); npos when none.
size_t skipMarkup(const std::string& text, size_t from)
{
    // A comment may hold a '>' of its own, so only its full end mark closes it.
    if (text.compare(from, 4, "<!--") == 0) {
        size_t close = text.find("-->", from);
        return close == std::string::npos ? close : close + 3;
    }
    size_t close = text.find('>', from);
    return close == std::string::npos ? close : close + 1;
}

// The child elements of the content text[from, to). The fixture files are plain: no CDATA,
// no '>' inside attribute values.
std::vector<Span> childElements(const std::string& text, size_t from, size_t to)
{
    std::vector<Span> children;
    size_t at = from;
    while (true) {
        size_t open = text.find('<', at);
        if (open == std::string::npos || open >= to) {
            break;
        }
        char next = open + 1 < text.size() ? text[open + 1] : '\0';
        if (next == '?' || next == '!') {
            at = skipMarkup(text, open);
            if (at == std::string::npos) {
                break;
            }
            continue;
        }
        // An end tag at this level belongs to the parent, so the content is over. Callers that
        // pass a whole row rely on this: they give the row's full size as the limit, and the row's
        // own end tag stops the walk.
        if (next == '/') {
            break;
        }
        size_t nameEnd = text.find_first_of(" \t\r\n/>", open + 1);
        size_t startEnd = text.find('>', open);
        if (nameEnd == std::string::npos || startEnd == std::string::npos) {
            break;
        }
        Span span;
        span.tag = text.substr(open + 1, nameEnd - open - 1);
        span.begin = open;
        if (text[startEnd - 1] == '/') {
            // A self-closing element gets an empty content range, so fieldText reads it as an
            // empty text.
            span.contentBegin = span.contentEnd = span.end = startEnd + 1;
            children.push_back(span);
            at = span.end;
            continue;
        }
        span.contentBegin = startEnd + 1;
        // depth counts the open elements, this one included. A start tag that is not self-closing
        // adds one and an end tag takes one away, so a row with two plain fields runs 1, 2, 1, 2,
        // 1, 0. Tag names are not compared, so the text has to be well formed.
        int depth = 1;
        size_t scan = span.contentBegin;
        while (depth > 0) {
            size_t tag = text.find('<', scan);
            if (tag == std::string::npos) {
                // An element that is never closed is dropped, and the children found before it are
                // still returned.
                return children;
            }
            size_t after = skipMarkup(text, tag);
            if (after == std::string::npos) {
                return children;
            }
            if (text[tag + 1] == '/') {
                if (--depth == 0) {
                    span.contentEnd = tag;
                    span.end = after;
                }
            } else if (text[tag + 1] != '!' && text[tag + 1] != '?' && text[after - 2] != '/') {
                ++depth;
            }
            scan = after;
        }
        children.push_back(span);
        at = span.end;
    }
    return children;
}

bool isInteger(const std::string& text)
{
    // At most nine digits pass, so the value fits a long on any platform. A sign, a point or a
    // space makes the value a text.
    return !text.empty() && text.size() < 10 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The first key-like field among the row's direct children, or "" when it has none.
std::string keyFieldOf(const std::string& row)
{
    // The search starts past the row's own start tag, so only its children are looked at.
    std::vector<Span> fields = childElements(row, row.find('>') + 1, row.size());
    // The names form the outer loop, so preference beats position: a row that has "id" before
    // "key" still yields "key".
    for (const char* name : kKeyFields) {
        for (const Span& field : fields) {
            if (field.tag == name) {
                return field.tag;
            }
        }
    }
    return "";
}

// A missing field and an empty one both give "", and the first of several fields with the same
// name wins.
std::string fieldText(const std::string& row, const std::string& field)
{
    for (const Span& span : childElements(row, row.find('>') + 1, row.size())) {
        if (span.tag == field) {
            return row.substr(span.contentBegin, span.contentEnd - span.contentBegin);
        }
    }
    return "";
}

// The value of one field in copy `copy`: numbers move by whole spans of the original values
// (value + copy * span), texts get the copy number appended.
std::string variedValue(const std::string& value, int copy, long span)
{
    if (isInteger(value)) {
        // With original values 1 to 5 the span is 5, so value 3 becomes 8 in copy 1 and 13 in copy
        // 2.
        return std::to_string(std::stol(value) + copy * span);
    }
    return value + "_" + std::to_string(copy);
}

// Copy `copy` of one original row.
std::string varyRow(std::string row, int copy, const std::map<std::string, long>& spans)
{
    if (copy == 0) {
        return row;
    }
    bool varied = false;
    for (const auto& [field, span] : spans) {
        std::string value = fieldText(row, field);
        // The |= does not short-circuit, so a second field is still replaced after the first one
        // has succeeded.
        varied |= replaceField(row, field, variedValue(value, copy, span));
    }
    // Text rows carry their key as an attribute.
    size_t attribute = row.find(" key=\"");
    // The attribute is used only when no child field was varied, and only when it stands inside
    // the row's own start tag.
    if (!varied && attribute != std::string::npos && attribute < row.find('>')) {
        // The searched text is six characters long and ends with the opening quote, so this finds
        // the closing one; the key hello becomes hello_3 in copy 3.
        size_t quote = row.find('"', attribute + 6);
        row.insert(quote, "_" + std::to_string(copy));
    }
    return row;
}

std::string readFile(const std::string& path, bool& ok)
{
    std::ifstream in(path, std::ios::binary);
    // ok separates a file that cannot be opened from one that is empty, since both give an empty
    // string.
    ok = in.is_open();
    std::ostringstream bytes;
    if (ok) {
        bytes << in.rdbuf();
    }
    return bytes.str();
}

}  // namespace

// Only the first match is changed. The value goes in as raw text without escaping, so it must
// already be valid XML content.
bool replaceField(std::string& row, const std::string& field, const std::string& value)
{
    for (const Span& span : childElements(row, row.find('>') + 1, row.size())) {
        if (span.tag == field) {
            row.replace(span.contentBegin, span.contentEnd - span.contentBegin, value);
            return true;
        }
    }
    return false;
}

std::string scaleRows(const std::string& xml, int rowCount, int firstCopy, const RowEdit& edit)
{
    std::vector<Span> top = childElements(xml, 0, xml.size());
    if (top.empty()) {
        return xml;
    }
    // Only the first top-level element counts as the root; childElements has already passed over
    // the declaration and any comments before it.
    std::vector<Span> children = childElements(xml, top[0].contentBegin, top[0].contentEnd);
    std::map<std::string, int> counts;
    std::string rowTag;
    for (const Span& child : children) {
        // Because of the >=, the tag that reaches the top count last wins a tie: a, a, b, b gives
        // b. The empty starting tag counts 0, so the first child always replaces it.
        if (++counts[child.tag] >= counts[rowTag]) {
            rowTag = child.tag;
        }
    }
    std::vector<std::string> originals;
    size_t firstBegin = 0;
    size_t lastEnd = 0;
    for (const Span& child : children) {
        if (child.tag == rowTag) {
            firstBegin = originals.empty() ? child.begin : firstBegin;
            lastEnd = child.end;
            originals.push_back(xml.substr(child.begin, child.end - child.begin));
        }
    }
    int originalCount = static_cast<int>(originals.size());
    // The text goes back untouched only when there is nothing to add, shift or edit. With a later
    // first copy or an edit, a rowCount below the original count cuts the list short instead.
    if (originalCount == 0 || (rowCount <= originalCount && firstCopy == 0 && !edit)) {
        return xml;
    }

    // The fields a copy varies, each with the span of its numeric values among the originals
    // (largest - smallest + 1), so that a copy's numbers lie past the previous copy's.
    std::vector<std::string> varied;
    // The first row alone decides which field is the key, so the rows of a file are expected to
    // share one shape.
    std::string keyField = keyFieldOf(originals[0]);
    if (!keyField.empty()) {
        varied.push_back(keyField);
    }
    if (keyField != "index" && !fieldText(originals[0], "index").empty()) {
        varied.push_back("index");
    }
    std::map<std::string, long> spans;
    for (const std::string& field : varied) {
        long smallest = 0;
        long largest = 0;
        bool any = false;
        for (const std::string& row : originals) {
            std::string value = fieldText(row, field);
            if (isInteger(value)) {
                long number = std::stol(value);
                smallest = any ? std::min(smallest, number) : number;
                largest = any ? std::max(largest, number) : number;
                any = true;
            }
        }
        // Values 101, 102 and 105 give a span of 5, so copy 1 holds 106, 107 and 110. When no
        // value is a number the span is 1, and it goes unused because texts get a suffix.
        spans[field] = largest - smallest + 1;
    }

    std::string rows;
    for (int i = 0; i < rowCount; ++i) {
        // With 3 originals, 8 rows and first copy 0, rows 0 to 2 are the originals, rows 3 to 5
        // are copy 1 and rows 6 and 7 are copy 2.
        std::string row = varyRow(originals[i % originalCount], i / originalCount + firstCopy, spans);
        if (edit) {
            // The edit comes after the key has been varied, so it sees the final key and has the
            // last word on the row.
            edit(row, i);
        }
        rows += (i == 0 ? "" : "\n  ") + row;
    }
    // The text before the first row and after the last one is carried over as it was, which keeps
    // the root's own tags.
    return xml.substr(0, firstBegin) + rows + xml.substr(lastEnd);
}

TableDataSet::TableDataSet(const std::string& fixtureDataPath)
{
    const std::string made = tide::test::makeTemporaryFolder("harbour-bench-");
    if (made.empty()) {
        tide::logMessage("bench: cannot create a temporary folder in %s", tide::test::temporaryRoot().c_str());
        // Leaving here keeps m_root empty and m_ready false, and the platform paths are not
        // touched.
        return;
    }
    m_root = made + "/";
    std::filesystem::create_directories(m_root + "bundle/download/data/chapter_info");
    std::filesystem::create_directories(m_root + "data");
    // Generation writes through m_root directly, so it does not need the platform paths that are
    // set below.
    m_ready = generate(fixtureDataPath);

    tide::TDUserDefault::purgeSharedUserDefault();
    tide::TDFileUtils::purgeFileUtils();
    tide::setPlatformBundlePath(m_root + "bundle/");
    tide::setPlatformDataPath(m_root + "data/");
}

TableDataSet::~TableDataSet()
{
    // This part runs even when the constructor gave up early. The shared objects are purged while
    // the folder still exists, and the folder goes last.
    tide::TDUserDefault::purgeSharedUserDefault();
    tide::TDFileUtils::purgeFileUtils();
    tide::setPlatformBundlePath("");
    tide::setPlatformDataPath("");
    if (!m_root.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
}

bool TableDataSet::writeFile(const std::string& relativePath, const std::string& xml)
{
    // The stream does not create folders, so any subfolder in relativePath must exist already; the
    // constructor makes chapter_info.
    std::string path = m_root + "bundle/download/data/" + relativePath;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(xml.data(), static_cast<std::streamsize>(xml.size()));
    // A failed open shows up here as well, because writing to an unopened stream sets its error
    // state.
    if (!out) {
        tide::logMessage("bench: cannot write %s", path.c_str());
        return false;
    }
    m_totalBytes += xml.size();
    return true;
}

bool TableDataSet::generate(const std::string& fixtureDataPath)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(fixtureDataPath, error)) {
        // The listing does not descend, so the chapter_info folder is skipped here and handled
        // after the loop.
        if (!entry.is_regular_file()) {
            continue;
        }
        std::string name = entry.path().filename().string();
        bool ok = false;
        std::string xml = readFile(entry.path().string(), ok);
        if (!ok) {
            tide::logMessage("bench: cannot read %s", entry.path().c_str());
            return false;
        }
        auto wanted = kRowCounts.find(name);
        if (name == "chapter.xml") {
            // Each chapter names its own mission and task file.
            xml = scaleRows(xml, kChapters, 0, [](std::string& row, int ordinal) {
                // Ordinals start at 0 and file numbers at 1, so the first row names mission_1.xml
                // and task_1.xml, matching the names written below.
                replaceField(row, "mission", "mission_" + std::to_string(ordinal + 1) + ".xml");
                replaceField(row, "task", "task_" + std::to_string(ordinal + 1) + ".xml");
            });
        } else if (wanted != kRowCounts.end()) {
            xml = scaleRows(xml, wanted->second);
        }
        if (!writeFile(name, xml)) {
            return false;
        }
    }
    // When the folder cannot be opened the iterator starts at its end, so the loop body never runs
    // and the failure is noticed only here.
    if (error) {
        tide::logMessage("bench: cannot list %s", fixtureDataPath.c_str());
        return false;
    }

    // Every chapter's missions and tasks, grown from the first chapter's files; each chapter
    // starts at a later copy number so that keys stay distinct across chapters.
    bool ok = false;
    std::string missions = readFile(fixtureDataPath + "/chapter_info/mission_1.xml", ok);
    // The second read happens only after the first has succeeded, so the one flag covers both
    // files.
    std::string tasks = ok ? readFile(fixtureDataPath + "/chapter_info/task_1.xml", ok) : "";
    if (!ok) {
        tide::logMessage("bench: cannot read the chapter files under %s", fixtureDataPath.c_str());
        return false;
    }
    // Chapter 1 starts at copy 0 and keeps the fixture's keys. Chapter 3 starts its missions at
    // copy 20, and ten rows reach copy 29 at most, even from a single original, so chapter 4 can
    // start at 30 without an overlap.
    for (int chapter = 1; chapter <= kChapters; ++chapter) {
        std::string suffix = std::to_string(chapter) + ".xml";
        if (!writeFile("chapter_info/mission_" + suffix,
                       scaleRows(missions, kMissionsPerChapter, (chapter - 1) * kMissionsPerChapter)) ||
            !writeFile("chapter_info/task_" + suffix,
                       scaleRows(tasks, kTasksPerChapter, (chapter - 1) * kTasksPerChapter))) {
            return false;
        }
    }
    return true;
}

}  // namespace harbour::bench
