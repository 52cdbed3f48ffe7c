/*
 * Checks how chapter.xml, the mission and task files it names, and scriptdialog.xml become the
 * global chapter tables. A test writes small XML files as shipped or downloaded data, or switches
 * to the fixture set, then calls loadChapterTables and inspects the globals. Files have to be in
 * place before the load, and a LogCapture has to exist before it too, because messages are only
 * compared after loading. ChapterTable holds typed rows, while the mission, task and dialogue
 * tables hold JSON values, so many checks are about which fields stay text and which become
 * integers.
 */
#include "data/ChapterTables.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/data/JsonText.h"
#include "tests/data/TableTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SingletonResets.h"

namespace {

using tide::test::jsonText;

// The tables are globals that outlive a test, so rows left behind by one test would change the
// counts and absence checks of another.
TIDE_TEST_RESET(chapterTables)
{
    clearChapterTables();
}

// Builds the smallest chapter row these tests need. The index is fixed at 1, so a test that must
// tell two rows of one key apart writes its second row by hand. Arguments are pasted in unescaped
// and must not contain markup characters.
std::string chapterXml(const std::string& key, const std::string& missionFile, const std::string& taskFile)
{
    return "<chapter><index>1</index><key>" + key + "</key><mission>" + missionFile + "</mission><task>" + taskFile +
           "</task></chapter>";
}

// The index is fixed at 1 here as well; the duplicate test relies on that to recognise its own row
// with index 7.
std::string missionXml(const std::string& key)
{
    return "<mission><index>1</index><key>" + key + "</key></mission>";
}

// The member names of an object value, in the table's order.
std::string memberNames(const JsonCore::Value& value)
{
    std::string names;
    const JsonCore::Object& object = value.getObject();
    for (auto it = object.getBegin(); it != object.getEnd(); ++it) {
        // Each name is followed by a space, the last one included, so expected strings end in a
        // space, as in "10 2 9 ".
        names += it->first + " ";
    }
    return names;
}

// One valid task, for tests that look at missions but still name a task file.
const char* const kTasks = "<tasks><task><key>t</key><index>1</index></task></tasks>";
const char* const kDialogues = "<scrtptdialog/>";

class ChapterTablesTest : public tide::test::TableTest {};

TEST_F(ChapterTablesTest, AChapterRowReadsEveryFieldWithItsType)
{
    writeShipped("chapter.xml", R"(<chapters><chapter>
        <index>2</index><key>chapter_2</key><next_chapter>0</next_chapter><name>@n</name><desc>@d</desc>
        <background>bg.png</background><mission>m.xml</mission><task>t.xml</task><main_min>4</main_min>
        <main_max>6</main_max><map>map_2.png</map><stagetype>1</stagetype><isnew>1</isnew><ishide>0</ishide>
        <showlv>8</showlv><compass>1</compass><require_chapter>chapter_1</require_chapter><cg>cg_2</cg>
        <synopsis>@s</synopsis>
        <clearing><award><type>resource</type><key>copper</key><num>800</num></award></clearing>
        <clearing_all/>
    </chapter></chapters>)");
    writeShipped("scriptdialog.xml", kDialogues);
    loadChapterTables();

    ASSERT_EQ(1u, ChapterTable.size());
    const ChapterRow* row = ChapterTable.find("chapter_2");
    ASSERT_NE(nullptr, row);
    EXPECT_EQ(2, row->index);
    EXPECT_EQ("0", row->next_chapter);
    EXPECT_EQ("@n", row->name);
    EXPECT_EQ("@d", row->desc);
    EXPECT_EQ("bg.png", row->background);
    EXPECT_EQ("m.xml", row->mission);
    EXPECT_EQ("t.xml", row->task);
    EXPECT_EQ(4, row->main_min);
    EXPECT_EQ(6, row->main_max);
    EXPECT_EQ("map_2.png", row->map);
    EXPECT_EQ(1, row->stagetype);
    EXPECT_EQ(1, row->isnew);
    EXPECT_EQ(0, row->ishide);
    EXPECT_EQ(8, row->showlv);
    EXPECT_EQ(1, row->compass);
    EXPECT_EQ("chapter_1", row->require_chapter);
    EXPECT_EQ("cg_2", row->cg);
    EXPECT_EQ("@s", row->synopsis);
    // The award's num stays the text "800", and the members come out sorted by name (key, num,
    // type) although the file lists type first.
    EXPECT_EQ(R"([{"key":"copper","num":"800","type":"resource"}])", jsonText(row->clearing));
    // An empty element gives an empty array, not null, so readers can iterate over it without a
    // special case.
    EXPECT_EQ("[]", jsonText(row->clearing_all));
    // chapter_1 appears in the file only as the required chapter; a reference like that must not
    // create a row.
    EXPECT_EQ(nullptr, ChapterTable.find("chapter_1"));
}

TEST_F(ChapterTablesTest, MissionsAndTasksKeepTheirFieldTypes)
{
    writeShipped("chapter.xml", "<chapters>" + chapterXml("c1", "m1.xml", "t1.xml") + "</chapters>");
    // chapter.xml names the file as plain m1.xml; the loader looks for it below chapter_info.
    writeShipped("chapter_info/m1.xml", R"(<missions><mission>
        <index>1</index><key>1001</key><name>@m</name><level>3</level><head>h.png</head>
        <battlefield>b1</battlefield><icon_type>2</icon_type><pos><x>120</x><y>340</y></pos>
        <dialog>d1</dialog><require_mission>0</require_mission><open_chapter>c2</open_chapter>
        <drop>item_1</drop><limit>3</limit><desc>@md</desc>
        <show_reward><award><type>resource</type><key>copper</key><num>100</num></award></show_reward>
        <mustaward><type>resource</type><key>exp</key><num>30</num></mustaward>
    </mission></missions>)");
    writeShipped("chapter_info/t1.xml", R"(<tasks>
        <task><key>k1</key><name>@t1</name><index>1</index><desc>@d1</desc><var3>v</var3><stress>1</stress>
          <achievement>a1</achievement><wareroom_num>10</wareroom_num><bag_num>5</bag_num>
          <award_list><award><type>resource</type><key>gold</key><num>10</num></award></award_list></task>
        <task><key>k2</key><name>@t2</name><index>2</index><desc>@d2</desc><var3>v</var3><stress></stress>
          <achievement>a2</achievement><wareroom_num>0</wareroom_num><bag_num>0</bag_num><award_list/></task>
    </tasks>)");
    writeShipped("scriptdialog.xml", kDialogues);
    loadChapterTables();

    // The number types are mixed on purpose: level, icon_type, x and y are integers, while index
    // and limit stay texts. The same award shape differs by place too, with num 30 as an integer
    // in mustaward but "100" as text in show_reward. The pos element disappears and its x and y
    // move up into the mission itself.
    EXPECT_EQ(R"({"1001":{"battlefield":"b1","desc":"@md","dialog":"d1","drop":"item_1","head":"h.png",)"
              R"("icon_type":2,"index":"1","key":"1001","level":3,"limit":"3",)"
              R"("mustaward":{"key":"exp","num":30,"type":"resource"},"name":"@m","open_chapter":"c2",)"
              R"("require_mission":"0","show_reward":[{"key":"copper","num":"100","type":"resource"}],)"
              R"("x":120,"y":340}})",
              jsonText(ChapterMissionTable["c1"]));
    // Tasks are keyed by index ("1", "2"), not by their key (k1, k2), unlike missions. The second
    // task has an empty stress element, and its member is left out altogether instead of being
    // stored as an empty text. Its empty award_list still gives an empty array.
    EXPECT_EQ(R"({"1":{"achievement":"a1","award_list":[{"key":"gold","num":"10","type":"resource"}],)"
              R"("bag_num":5,"desc":"@d1","index":"1","key":"k1","name":"@t1","stress":"1","var3":"v",)"
              R"("wareroom_num":10},)"
              R"("2":{"achievement":"a2","award_list":[],"bag_num":0,"desc":"@d2","index":"2","key":"k2",)"
              R"("name":"@t2","var3":"v","wareroom_num":0}})",
              jsonText(ChapterTaskTable["c1"]));
}

TEST_F(ChapterTablesTest, MissionsAreKeyedInByteOrderAndALaterDuplicateWins)
{
    writeShipped("chapter.xml", "<chapters>" + chapterXml("c1", "m1.xml", "t1.xml") + "</chapters>");
    // The keys arrive as 2, 10, 9 and then 2 again, so neither document order nor numeric order
    // would give the expected result.
    writeShipped("chapter_info/m1.xml", "<missions>" + missionXml("2") + missionXml("10") + missionXml("9") +
                                            "<mission><index>7</index><key>2</key></mission></missions>");
    writeShipped("chapter_info/t1.xml", kTasks);
    writeShipped("scriptdialog.xml", kDialogues);
    loadChapterTables();

    // Keys compare as text: "10" sorts before "2" because '1' is less than '2'. Code that walks
    // missions in table order therefore does not get them in numeric order.
    EXPECT_EQ("10 2 9 ", memberNames(ChapterMissionTable["c1"]));
    // Index 7 belongs to the later row; the first row with key 2 had index 1.
    EXPECT_EQ("7", ChapterMissionTable["c1"]["2"]["index"].getString());
}

TEST_F(ChapterTablesTest, PerChapterFilesAreOptionalAndSharedFilesAreCopiedPerChapter)
{
    // Chapters c1 and c2 share a mission file, c3 names a mission file that does not exist, and c2
    // names a task file that is never written.
    writeShipped("chapter.xml", "<chapters>" + chapterXml("c1", "shared.xml", "t1.xml") +
                                    chapterXml("c2", "shared.xml", "t2.xml") +
                                    chapterXml("c3", "absent.xml", "t1.xml") + "</chapters>");
    writeShipped("chapter_info/shared.xml", "<missions>" + missionXml("1001") + "</missions>");
    writeShipped("chapter_info/t1.xml", kTasks);
    writeShipped("scriptdialog.xml", kDialogues);

    tide::test::LogCapture log;
    loadChapterTables();
    // A chapter file that is not there is a normal case and must leave no message, unlike a broken
    // one.
    EXPECT_FALSE(log.contains("absent")) << log.text();
    EXPECT_FALSE(log.contains("t2.xml")) << log.text();

    EXPECT_EQ(3u, ChapterTable.size());
    EXPECT_EQ(2u, ChapterMissionTable.getSize());
    EXPECT_EQ(ChapterMissionTable["c1"], ChapterMissionTable["c2"]);
    // The two entries were equal a line earlier. Changing c1 must leave c2 alone, so each chapter
    // needs its own value even when both come from one file.
    ChapterMissionTable["c1"]["1001"]["name"] = "changed";
    EXPECT_EQ("", ChapterMissionTable["c2"]["1001"]["name"].getString());
    // Absence is tested with find, because subscripting an absent member still gives a readable
    // value, such as the empty name read above, and would hide the difference.
    EXPECT_TRUE(ChapterMissionTable.find("c3") == ChapterMissionTable.getEnd());
    EXPECT_TRUE(ChapterTaskTable.find("c2") == ChapterTaskTable.getEnd());
    EXPECT_TRUE(ChapterTaskTable.find("c3") != ChapterTaskTable.getEnd());
}

// A broken mission file gives its chapter no entry (logged), never the rows before the break;
// a file with its root and no rows gives an empty one.
TEST_F(ChapterTablesTest, MalformedOrRootlessChapterFilesGiveNoEntry)
{
    writeShipped("chapter.xml", "<chapters>" + chapterXml("c1", "broken.xml", "t1.xml") +
                                    chapterXml("c2", "rootless.xml", "t1.xml") +
                                    chapterXml("c3", "empty.xml", "t1.xml") + "</chapters>");
    // Two complete missions come before the cut, so a loader that stored rows while parsing would
    // leave missions 1 and 2 behind.
    writeShipped("chapter_info/broken.xml", "<missions>" + missionXml("1") + missionXml("2") + "<mission><key>3");
    writeShipped("chapter_info/rootless.xml", "<other>" + missionXml("1") + "</other>");
    writeShipped("chapter_info/empty.xml", "<missions>\n</missions>");
    writeShipped("chapter_info/t1.xml", kTasks);
    writeShipped("scriptdialog.xml", kDialogues);

    tide::test::LogCapture log;
    loadChapterTables();
    EXPECT_TRUE(log.contains("table file data/chapter_info/broken.xml is not well-formed XML")) << log.text();
    EXPECT_TRUE(log.contains("table file data/chapter_info/rootless.xml has no root element <missions>")) << log.text();
    EXPECT_TRUE(ChapterMissionTable.find("c1") == ChapterMissionTable.getEnd());
    EXPECT_TRUE(ChapterMissionTable.find("c2") == ChapterMissionTable.getEnd());
    // This has to hold before the size check below, which would otherwise not tell an empty entry
    // from an absent one.
    ASSERT_TRUE(ChapterMissionTable.find("c3") != ChapterMissionTable.getEnd());
    EXPECT_EQ(0u, ChapterMissionTable["c3"].getObject().getSize());
    // All three chapters still get their tasks: a failed mission file does not affect the task
    // file of the same chapter.
    EXPECT_EQ(3u, ChapterTaskTable.getSize());
}

TEST_F(ChapterTablesTest, ADownloadedChapterFileIsReadEvenWithoutAShippedOne)
{
    writeShipped("chapter.xml", "<chapters>" + chapterXml("c1", "m1.xml", "t1.xml") + "</chapters>");
    writeShipped("chapter_info/t1.xml", kTasks);
    // The mission file exists only as a download, so finding the key "hot" proves that the lookup
    // does not depend on a shipped copy.
    writeDownloaded("chapter_info/m1.xml", "<missions>" + missionXml("hot") + "</missions>");
    writeShipped("scriptdialog.xml", kDialogues);
    loadChapterTables();
    EXPECT_EQ("hot", ChapterMissionTable["c1"]["hot"]["key"].getString());
}

TEST_F(ChapterTablesTest, ChapterFileNamesThatLeaveTheDataFolderAreRefused)
{
    // Chapter c1 has one name that climbs out of the folder and one absolute path; c2 has two
    // empty names.
    writeShipped("chapter.xml", "<chapters>" + chapterXml("c1", "../secret.xml", "/etc/passwd") +
                                    chapterXml("c2", "", "") + "</chapters>");
    // Where "../secret.xml" would lead from the chapter folder.
    writeShipped("secret.xml", "<missions>" + missionXml("1") + "</missions>");
    writeShipped("chapter_info/t1.xml", kTasks);
    writeShipped("scriptdialog.xml", kDialogues);

    tide::test::LogCapture log;
    loadChapterTables();
    EXPECT_TRUE(log.contains("data file name \"../secret.xml\" refused")) << log.text();
    EXPECT_TRUE(log.contains("data file name \"/etc/passwd\" refused")) << log.text();
    // Neither the refused nor the empty names produce entries, yet both chapter rows survive, as
    // the row count of 2 shows.
    EXPECT_EQ(0u, ChapterMissionTable.getSize());
    EXPECT_EQ(0u, ChapterTaskTable.getSize());
    EXPECT_EQ(2u, ChapterTable.size());
}

TEST_F(ChapterTablesTest, ALaterChapterWithTheSameKeyReplacesItsRowAndFiles)
{
    writeShipped("chapter.xml", "<chapters>" + chapterXml("c1", "old.xml", "t1.xml") +
                                    "<chapter><index>5</index><key>c1</key><mission>new.xml</mission>"
                                    "<task>t1.xml</task></chapter></chapters>");
    // The replaced chapter's file exists and is well formed, so a merge of both files would show
    // up as "new old " in the name list below.
    writeShipped("chapter_info/old.xml", "<missions>" + missionXml("old") + "</missions>");
    writeShipped("chapter_info/new.xml", "<missions>" + missionXml("new") + "</missions>");
    writeShipped("chapter_info/t1.xml", kTasks);
    writeShipped("scriptdialog.xml", kDialogues);
    loadChapterTables();

    ASSERT_EQ(1u, ChapterTable.size());
    // 5 is the index of the second row; chapterXml gave the first one index 1.
    EXPECT_EQ(5, ChapterTable.find("c1")->index);
    EXPECT_EQ("new ", memberNames(ChapterMissionTable["c1"]));
}

TEST_F(ChapterTablesTest, DialogueLinesKeepDocumentOrderAndAnEmptyTypeReadsZero)
{
    // No chapters are needed here, since the dialogues come from their own file and load
    // regardless.
    writeShipped("chapter.xml", "<chapters/>");
    writeShipped("scriptdialog.xml", R"(<scrtptdialog>
        <dialogs><key>d1</key><dialog><script><pos>left</pos><name>@a</name><talk>@t1</talk>
          <headicon>h1.png</headicon><type>1</type></script></dialog>
          <dialog><script><pos>right</pos><name>@b</name><talk>@t2</talk><headicon>h2.png</headicon>
          <type></type></script></dialog></dialogs>
        <dialogs><key>d2</key><dialog><script><pos>left</pos><name>@a</name><talk>first</talk>
          <headicon>h1.png</headicon><type>2</type></script></dialog></dialogs>
        <dialogs><key>d2</key><dialog><script><pos>left</pos><name>@a</name><talk>second</talk>
          <headicon>h1.png</headicon><type>2</type></script></dialog></dialogs>
    </scrtptdialog>)");
    loadChapterTables();

    // Lines are an array in document order. The empty type of the second line becomes the text
    // "0", whereas an empty stress element in a task is dropped.
    EXPECT_EQ(R"([{"headicon":"h1.png","name":"@a","pos":"left","talk":"@t1","type":"1"},)"
              R"({"headicon":"h2.png","name":"@b","pos":"right","talk":"@t2","type":"0"}])",
              jsonText(ScriptDialogTable["d1"]));
    // Two dialogs blocks share the key d2 with one line each. A size of 1 shows that the later
    // block replaces the earlier one and is not appended to it.
    ASSERT_EQ(1u, ScriptDialogTable["d2"].getArray().getSize());
    EXPECT_EQ("second", ScriptDialogTable["d2"][0u]["talk"].getString());
}

TEST_F(ChapterTablesTest, ClearingEmptiesEveryChapterTable)
{
    useFixtureData();
    loadChapterTables();
    // Without this check the test would also pass if nothing had been loaded, and the emptiness
    // below would prove nothing.
    ASSERT_FALSE(ChapterTable.empty());
    clearChapterTables();
    EXPECT_TRUE(ChapterTable.empty());
    EXPECT_EQ(0u, ChapterMissionTable.getSize());
    EXPECT_EQ(0u, ChapterTaskTable.getSize());
    EXPECT_EQ(0u, ScriptDialogTable.getSize());
}

}  // namespace
