/*
 * Checks how layouts, data tables and hand-written lists are read into one ContentWishes, and what
 * art the maker draws from it. The plain tests call a single reader (scanLayoutSource, scanTable,
 * readNamedList and the like) with text held in the test, then look at the maps and at the
 * problems the reader appended. The ContentFolderTest cases write a whole content folder into a
 * sandbox, run scan and maker over it, and read the results back as files, through the engine's
 * loaders or as pixels. Readers add to the wishes they are given, so in many tests the order of
 * the calls is part of what is checked: the first naming often stays, while a list can overrule a
 * node. Checks that walk a whole tree or compare pixels rest on the sizes and positions written in
 * the layout texts above them.
 */
#include "tools/content/ContentScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/TDArray.h"
#include "engine/layouts/TDBAnimationManager.h"
#include "engine/layouts/TDControlButton.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/layouts/TDScale9Sprite.h"
#include "engine/platform/TDImage.h"
#include "engine/render/TDBMFontConfiguration.h"
#include "engine/render/TDLabelBMFont.h"
#include "engine/render/TDMenuItemImage.h"
#include "engine/render/TDParticleSystemQuad.h"
#include "engine/render/TDSprite.h"
#include "engine/render/TDSpriteFrame.h"
#include "engine/render/TDSpriteFrameCache.h"
#include "engine/render/TDTexture2D.h"
#include "shell/kit/LayoutLoading.h"
#include "tests/content/ContentTestSupport.h"
#include "tests/support/CompiledLayouts.h"
#include "tests/support/LogCapture.h"
#include "tools/content/ContentMaker.h"

namespace {

using Names = std::vector<std::string>;

// Takes the keys in the map's own order, with no sorting here. The expected lists below are
// therefore written in sorted order, and a new name has to go in at its sorted place for the
// comparison to hold.
template <typename Map>
Names keys(const Map& map)
{
    Names names;
    for (const auto& entry : map) {
        names.push_back(entry.first);
    }
    return names;
}

// A layout naming a picture of every kind the reader loads, and two sounds.
const char kLayout[] = R"({
  "sequences": [
    {"name": "in", "duration": 1, "sounds": [{"time": 0, "file": "sound/popup_open.mp3"},
                                             {"time": 0.5, "file": "res/sound/sound_008.mp3"}]}
  ],
  "root": {
    "class": "TDLayer",
    "children": [
      {"class": "TDSprite", "properties": {"displayFrame": "login/bg_login.jpg"},
       "timelines": {"in": {"displayFrame": [
         {"time": 0, "value": {"sheet": "login/ui.plist", "frame": "flag_1.png"}},
         {"time": 0.5, "value": "login/flag_2.png"}]}}},
      {"class": "TDSprite", "properties": {"displayFrame": {"sheet": "login/ui.plist", "frame": "btn_start.png"}}},
      {"class": "TDSprite", "properties": {"displayFrame": null}},
      {"class": "TDParticleSystemQuad", "properties": {"texture": "fx/spark.png"}},
      {"class": "TDLabelBMFont", "properties": {"fntFile": "fonts/numbers_24.fnt", "string": "100%"}}
    ]
  }
})";

// Picture, sheet and font names in a layout come out with "res/tdb/" put in front, while sound
// names stay as written: "login/bg_login.jpg" becomes "res/tdb/login/bg_login.jpg", but
// "sound/popup_open.mp3" is unchanged. The null displayFrame adds neither a picture nor a problem.
TEST(ContentScanTest, ALayoutNamesItsPicturesFramesFontsAndSounds)
{
    art::ContentWishes wishes;
    art::scanLayoutSource(kLayout, "layouts/login.json", wishes);
    EXPECT_EQ(Names{}, wishes.problems);
    EXPECT_EQ((Names{"res/tdb/fx/spark.png", "res/tdb/login/bg_login.jpg", "res/tdb/login/flag_2.png"}),
              keys(wishes.pictures));
    ASSERT_EQ(Names{"res/tdb/login/ui.plist"}, keys(wishes.sheets));
    // One frame is named by a node's property and the other by a timeline key; both must land in
    // the same sheet entry, or the sheet would be made without one of them.
    EXPECT_EQ((Names{"btn_start.png", "flag_1.png"}), keys(wishes.sheets["res/tdb/login/ui.plist"].frames));
    ASSERT_EQ(Names{"res/tdb/fonts/numbers_24.fnt"}, keys(wishes.fonts));
    // The layout gives the label no size, so the 24 expected here agrees with the number in the
    // name numbers_24.fnt.
    EXPECT_EQ(24, wishes.fonts["res/tdb/fonts/numbers_24.fnt"].pixelSize);
    EXPECT_EQ("DejaVu Sans", wishes.fonts["res/tdb/fonts/numbers_24.fnt"].face);
    EXPECT_EQ((Names{"res/sound/sound_008.mp3", "sound/popup_open.mp3"}), keys(wishes.sounds));
    // The sprite carries no size either; a bg_ picture is expected at the full 960 width.
    EXPECT_EQ(960, wishes.pictures["res/tdb/login/bg_login.jpg"].size.width);
    EXPECT_EQ("layouts/login.json", wishes.pictures["res/tdb/login/bg_login.jpg"].namedBy);
}

// Both layouts are scanned into the same wishes, so the second problem also shows that a failed
// scan leaves the next one working. The first message starts with the file and the way down to the
// bad property. The second quotes the path with "res/tdb/" already joined on, because it is the
// joined path that has to stay inside the root.
TEST(ContentScanTest, ALayoutThatDoesNotReadOrLeavesTheRootIsAProblem)
{
    art::ContentWishes wishes;
    art::scanLayoutSource(R"({"root": {"class": "TDSprite", "properties": {"position": [1]}}})", "a.json", wishes);
    art::scanLayoutSource(R"({"root": {"class": "TDSprite", "properties": {"displayFrame": "../../etc/x.png"}}})",
                          "b.json", wishes);
    ASSERT_EQ(2u, wishes.problems.size());
    EXPECT_EQ(0u, wishes.problems[0].find("a.json: root.properties.position")) << wishes.problems[0];
    EXPECT_EQ("b.json: \"res/tdb/../../etc/x.png\" does not stay inside the resource root", wishes.problems[1]);
    // A refused path must not be left behind as a wish, or a caller that looked at the pictures
    // alone would still try to make it.
    EXPECT_TRUE(wishes.pictures.empty());
}

TEST(ContentScanTest, SafePathsStayInsideTheResourceRoot)
{
    // A blank within a file name is allowed, as "card small.png" shows.
    for (const char* good : {"res/tdb/a.png", "a.png", "download/char/card small.png"}) {
        EXPECT_TRUE(art::isSafeContentPath(good)) << good;
    }
    // Refused here are the empty path, an absolute one, steps of "." or "..", a doubled slash, a
    // folder without a file name, and a backslash.
    for (const char* bad : {"", "/etc/passwd", "res/../x.png", "res//x.png", "./x.png", "res/tdb/", "a\\b.png", ".."}) {
        EXPECT_FALSE(art::isSafeContentPath(bad)) << bad;
    }
}

const char kColumns[] = R"(
# table column kind folder
card.xml   pic_small  picture  download/char/
item_*.xml icon       picture  download/item/
troop.xml  hanims     skip
troop.xml  die_sound  sound    res/sound/
troop.xml  sprites    sheet    download/troop_anim/
)";

// The cells cover the forms a table may hold. "0" and an empty cell name no file, and " a.png ,
// b.jpg ,0" is split at the commas, trimmed and loses its "0", which leaves two pictures. The
// folder of the column's rule is put in front of what remains.
TEST(ContentScanTest, ATablesListedColumnsPlaceEveryRowsFileAndUnlistedOnesAreNoted)
{
    art::ContentWishes wishes;
    const std::vector<art::TableColumn> columns = art::readTableColumns(kColumns, "columns", wishes.problems);
    // The empty first line and the "#" line of kColumns are no rules, so five are left of its
    // seven lines.
    ASSERT_EQ(5u, columns.size());
    art::scanTable(R"(<cards>
        <card><key>card_1</key><pic_small>card_small_1.png</pic_small><pic_big>card_big_1.png</pic_big></card>
        <card><key>card_2</key><pic_small>0</pic_small><pic_big></pic_big></card>
        <card><key>card_3</key><pic_small> a.png , b.jpg ,0</pic_small></card>
      </cards>)",
                   "card.xml", columns, wishes);
    // "item_pack.xml" is matched by the pattern item_*.xml. Its <name> holds a text key and not a
    // file name, so that unlisted column must bring no note.
    art::scanTable("<items><item><icon>pack.png</icon><name>@pack</name></item></items>", "item_pack.xml", columns,
                   wishes);
    art::scanTable(R"(<troops><troop><hanims>t.hanims</hanims><die_sound>die.mp3</die_sound>
                   <sprites>t.plist</sprites></troop></troops>)",
                   "troop.xml", columns, wishes);
    // The skipped hanims column holds "t.hanims", yet it turns up neither among the problems nor
    // in the notes below: a skip rule settles a column as much as a folder does.
    EXPECT_EQ(Names{}, wishes.problems);
    EXPECT_EQ((Names{"download/char/a.png", "download/char/b.jpg", "download/char/card_small_1.png",
                     "download/item/pack.png"}),
              keys(wishes.pictures));
    EXPECT_EQ(Names{"res/sound/die.mp3"}, keys(wishes.sounds));
    ASSERT_EQ(Names{"download/troop_anim/t.plist"}, keys(wishes.sheets));
    // The table names the sheet alone. The frame expected in it takes the sheet's own base name,
    // so t.plist gets t.png.
    EXPECT_EQ(Names{"t.png"}, keys(wishes.sheets["download/troop_anim/t.plist"].frames));
    // An unlisted column that looks like file names is a note and not a problem, and so does not
    // stop a build: make() below looks at the problems alone.
    EXPECT_EQ(
        Names{"card.xml: the column <pic_big> names files, but the table-columns list does not say where they go"},
        wishes.notes);

    // Tags left open make the table unreadable, which counts as a problem, unlike the unlisted
    // column above.
    art::scanTable("<cards><card>", "broken.xml", columns, wishes);
    ASSERT_EQ(1u, wishes.problems.size());
    EXPECT_EQ(0u, wishes.problems[0].find("broken.xml: not well-formed XML")) << wishes.problems[0];
}

TEST(ContentScanTest, MistakesInTheListsNameTheirLine)
{
    std::vector<std::string> problems;
    art::readTableColumns(
        "card.xml pic\ncard.xml pic picture char\ncard.xml pic picture ../x/\ncard.xml a skip\n"
        "card.xml pic picture char/ statue\ncard.xml snd sound s/ icon\ncard.xml pic picture c/ icon\n"
        "card.xml pic picture c/ portrait owner:name mirrored\ncard.xml pic picture c/ owner:\n"
        "card.xml pic picture c/ icon lock\ncard.xml pic picture c/ mirrored mirrored\n",
        "columns", problems);
    // The six lines with a wrong extra word share this ending, whatever the word was. It lists the
    // accepted uses, so a use added to the reader has to be added here as well.
    const std::string onlyForPictures =
        ": only a picture column takes more: a use (button, panel, icon, portrait, "
        "background, banner, bar, lock, frame, plain or currency), owner:ELEMENT and mirrored";
    EXPECT_EQ((Names{"columns line 1: expected TABLE COLUMN picture|sheet|font|sound|rig|skip [FOLDER] [USE]",
                     "columns line 2: the folder must be a path inside the resource root ending in \"/\"",
                     "columns line 3: the folder must be a path inside the resource root ending in \"/\"",
                     "columns line 5" + onlyForPictures, "columns line 6" + onlyForPictures,
                     "columns line 9" + onlyForPictures, "columns line 10" + onlyForPictures,
                     "columns line 11" + onlyForPictures}),
              problems);

    art::ContentWishes wishes;
    art::readNamedList(R"(
picture game_common/attack.png 40x40   # the main property
picture game_common/might.png
frame res/tdb/ui.plist btn.png 100x40
font res/tdb/fonts/title.fnt 36
sound res/sound/guide/guide_sound_00
picture a.png 0x40
picture b.png big
frame res/tdb/ui.plist
font f.fnt 1000
sprite c.png
picture game_common/bar.png covered 200x20 dark-ink panel
picture d.png icon icon
picture title.png @title_a mirrored banner
picture e.png @a @b
)",
                       "named", wishes);
    // Pictures from refused lines, such as a.png and d.png, must be absent here.
    EXPECT_EQ((Names{"game_common/attack.png", "game_common/bar.png", "game_common/might.png", "title.png"}),
              keys(wishes.pictures));
    const art::PictureLook& title = wishes.pictures["title.png"].look;
    // The words after the path may come in another order than in the other entries: here the text
    // key stands first and the use last.
    EXPECT_EQ(art::PictureUse::kBanner, title.use);
    EXPECT_EQ("@title_a", title.text);
    EXPECT_TRUE(title.mirrored);
    // "covered" says that something lies over the picture, which clears uncovered, and "dark-ink"
    // asks for a light ground so that dark text can be read on it.
    const art::PictureWish& bar = wishes.pictures["game_common/bar.png"];
    EXPECT_EQ(200, bar.size.width);
    EXPECT_EQ(art::PictureUse::kPanel, bar.look.use);
    EXPECT_FALSE(bar.look.uncovered);
    EXPECT_EQ(art::PictureTone::kLight, bar.look.tone) << "the code writes dark text on it";
    // An entry without extra words is taken as uncovered and leaves the tone open.
    EXPECT_TRUE(wishes.pictures["game_common/might.png"].look.uncovered);
    EXPECT_EQ(art::PictureTone::kAny, wishes.pictures["game_common/might.png"].look.tone);
    EXPECT_TRUE(wishes.pictures["game_common/attack.png"].sizeGiven);
    EXPECT_EQ(40, wishes.pictures["game_common/attack.png"].size.height);
    EXPECT_EQ(100, wishes.sheets["res/tdb/ui.plist"].frames["btn.png"].size.width);
    EXPECT_EQ(36, wishes.fonts["res/tdb/fonts/title.fnt"].pixelSize);
    // A sound may be named without an extension and is kept exactly so.
    EXPECT_EQ(Names{"res/sound/guide/guide_sound_00"}, keys(wishes.sounds));
    ASSERT_EQ(7u, wishes.problems.size());
    EXPECT_EQ(0u, wishes.problems[0].find("named line 7: expected")) << wishes.problems[0];
    EXPECT_EQ(0u, wishes.problems[1].find("named line 8: expected"));
    EXPECT_EQ(0u, wishes.problems[2].find("named line 9: expected"));
    // The size must lie from 4 to 256, so 1000 is refused with a message of its own, and the font
    // is left out of the wishes.
    EXPECT_EQ("named line 10: a font size is 4 to 256 pixels", wishes.problems[3]);
    EXPECT_EQ(0u, wishes.problems[4].find("named line 11: expected"));
    EXPECT_EQ(0u, wishes.problems[5].find("named line 13: expected"));
    EXPECT_EQ(0u, wishes.problems[6].find("named line 15: expected"));
}

// The layout names the button first, without a size, and the list then gives 200x80. The list's
// second line with 10x10 changes nothing, since the first given size stays. namedBy also keeps the
// first source, a.json, although the size came from the list.
TEST(ContentScanTest, AGivenSizeWinsOverTheNamesWhereverItIsNamed)
{
    art::ContentWishes wishes;
    art::scanLayoutSource(R"({"root": {"class": "TDSprite", "properties": {"displayFrame": "ui/btn_go.png"}}})",
                          "a.json", wishes);
    art::readNamedList("picture res/tdb/ui/btn_go.png 200x80\npicture res/tdb/ui/btn_go.png 10x10\n", "named", wishes);
    EXPECT_EQ(200, wishes.pictures["res/tdb/ui/btn_go.png"].size.width);
    EXPECT_EQ(80, wishes.pictures["res/tdb/ui/btn_go.png"].size.height);
    EXPECT_EQ("a.json", wishes.pictures["res/tdb/ui/btn_go.png"].namedBy);
}

// A content folder in a sandbox: the tools scan it and write the resource root beside it.
class ContentFolderTest : public tide::test::ContentSandboxTest {
protected:
    // Ends in "/", as callers simply append a relative path. It lies beside the resource root and
    // not inside it, so a source file cannot pass for a made one.
    std::string content() const { return sandbox.root() + "content/"; }
    void writeContent(const std::string& path, const std::string& text) const { sandbox.write(content() + path, text); }
    // Runs the two halves of a build in order. Problems of the scan are returned before the maker
    // starts, so an empty result means that both halves went through. When inputs is given, it
    // receives the paths of the files the scan read.
    std::vector<std::string> make(std::vector<std::string>* inputs = nullptr)
    {
        const art::ContentWishes wishes = art::scanContent(content(), inputs);
        std::vector<std::string> problems = wishes.problems;
        if (problems.empty()) {
            problems = art::makeContent(wishes, sandbox.bundlePath());
        }
        return problems;
    }
};

TEST_F(ContentFolderTest, ANewTableRowGetsItsPictureOnTheNextBuildWithoutBeingListed)
{
    writeContent("layouts/login.json", kLayout);
    writeContent("art/table_columns.txt", kColumns);
    writeContent("art/named_in_code.txt", "picture download/item/item_nothing.jpg\n");
    writeContent("data/tables/card.xml", "<cards><card><pic_small>card_small_1.png</pic_small></card></cards>");
    std::vector<std::string> inputs;
    ASSERT_EQ(Names{}, make(&inputs));
    // The files are expected in this order: layouts, the column list, the tables, then the code's
    // list. The comparison is exact, so a change in the order of scanning shows up here.
    EXPECT_EQ((Names{content() + "layouts/login.json", content() + "art/table_columns.txt",
                     content() + "data/tables/card.xml", content() + "art/named_in_code.txt"}),
              inputs);
    // A sheet and a font come as two files, the description and the page picture beside it:
    // ui.plist with ui.png, numbers_24.fnt with numbers_24.png.
    for (const char* made : {"res/tdb/login/bg_login.jpg", "res/tdb/login/ui.plist", "res/tdb/login/ui.png",
                             "res/tdb/fonts/numbers_24.fnt", "res/tdb/fonts/numbers_24.png", "sound/popup_open.mp3",
                             "download/item/item_nothing.jpg", "download/char/card_small_1.png"}) {
        EXPECT_TRUE(tide::test::FileSandbox::exists(inBundle(made))) << made;
    }
    // Seen to be absent first, so that its presence after the second run can be put down to the
    // new row alone.
    EXPECT_FALSE(tide::test::FileSandbox::exists(inBundle("download/char/card_small_2.png")));

    // Replaces the whole table, so the old row is written again. The layout and the two lists stay
    // untouched, and the second run goes over a bundle that already holds the first run's files.
    writeContent("data/tables/card.xml",
                 "<cards><card><pic_small>card_small_1.png</pic_small></card>"
                 "<card><pic_small>card_small_2.png</pic_small></card></cards>");
    ASSERT_EQ(Names{}, make());
    EXPECT_TRUE(tide::test::FileSandbox::exists(inBundle("download/char/card_small_2.png")));
}

TEST_F(ContentFolderTest, TheFontALayoutNamesIsOneTheLabelReads)
{
    writeContent("layouts/counter.json",
                 R"({"root": {"class": "TDLabelBMFont", "properties": {"fntFile": "fonts/numbers_24.fnt"}}})");
    writeContent("art/table_columns.txt", "");
    // Empty but present: a missing named_in_code.txt is itself a problem, as the last test shows,
    // and would stop the build before any font is made.
    writeContent("art/named_in_code.txt", "");
    ASSERT_EQ(Names{}, make());

    // Capturing starts after the build, so the log compared below holds what the label's own
    // loading writes. An empty log means that the engine had nothing to say about the font or its
    // page.
    tide::test::LogCapture log;
    tide::TDLabelBMFont* label = tide::TDLabelBMFont::createWithString("Harbour 100%", "res/tdb/fonts/numbers_24.fnt");
    ASSERT_NE(nullptr, label);
    EXPECT_EQ("", log.text());
    EXPECT_STREQ("Harbour 100%", label->getString());
    // Twelve characters at 24 pixels must take up real width. A font file that was read but held
    // no usable letters would leave the label narrow or empty.
    EXPECT_GT(label->getContentSize().width, 100);
    EXPECT_GE(label->getContentSize().height, 24);
}

// Every kind of node that shows a picture, a frame or a font, read through the engine's own
// loaders from the layout as the build compiles it, over nothing but what the maker made of
// that layout: no file is missing and each picture has the size its name asks for.
TEST_F(ContentFolderTest, EveryWidgetOfALayoutShowsTheArtMadeForIt)
{
    // The number after the bar in a control button's property is the state it belongs to: 1 is
    // read back below as the normal state, 2 as the highlighted one. The order of the children
    // matters too, as the checks reach them by index.
    const char kWidgets[] = R"({
      "sequences": [{"name": "in", "duration": 1, "sounds": [{"time": 0, "file": "res/sound/sound_008.mp3"}]}],
      "autoPlay": "in",
      "root": {"class": "TDLayer", "children": [
        {"class": "TDSprite", "properties": {"displayFrame": "city/bg_city.jpg"}},
        {"class": "TDSprite", "properties": {"displayFrame": {"sheet": "city/ui.plist", "frame": "icon_gold.png"}},
         "timelines": {"in": {"displayFrame": [
           {"time": 0, "value": {"sheet": "city/ui.plist", "frame": "icon_gold.png"}},
           {"time": 0.5, "value": "city/flag.png"}]}}},
        {"class": "TDScale9Sprite", "properties": {
          "spriteFrame": {"sheet": "city/ui.plist", "frame": "panel_board.png"}, "preferedSize": [500, 300]}},
        {"class": "TDMenu", "children": [{"class": "TDMenuItemImage", "properties": {
          "normalSpriteFrame": {"sheet": "city/ui.plist", "frame": "btn_go.png"},
          "selectedSpriteFrame": {"sheet": "city/ui.plist", "frame": "btn_go_down.png"}}}]},
        {"class": "TDControlButton", "properties": {
          "title|1": "Go", "backgroundSpriteFrame|1": {"sheet": "city/ui.plist", "frame": "btn_go.png"},
          "backgroundSpriteFrame|2": "city/btn_pressed.png"}},
        {"class": "TDLabelBMFont", "properties": {"fntFile": "fonts/gold_20.fnt", "string": "1,000"}},
        {"class": "TDParticleSystemQuad", "properties": {"texture": "fx/spark.png", "totalParticles": 10}}
      ]}})";
    writeContent("layouts/widgets.json", kWidgets);
    writeContent("art/table_columns.txt", "");
    writeContent("art/named_in_code.txt", "");
    ASSERT_EQ(Names{}, make());
    // The maker provides the art, and the test adds the compiled layout under res/tdb, from where
    // it is loaded as "widgets.tdbi". Both come from the same kWidgets text, so the names the
    // loader asks for are the names that were scanned.
    sandbox.write(inBundle("res/tdb/widgets.tdbi"), tide::test::compiledLayout(tide::test::layoutSource(kWidgets)));

    tide::test::LogCapture log;
    tide::extension::TDNodeLoaderLibrary* library = tide::extension::TDNodeLoaderLibrary::create();
    library->registerDefaultTDNodeLoaders();
    tide::extension::TDBAnimationManager* timeline = nullptr;
    tide::TDNode* root = loadTdbiNode("widgets.tdbi", nullptr, library, &timeline);
    ASSERT_NE(nullptr, root);
    scene->addChild(root);
    // Enough frames for the sequence that plays by itself to pass its key at 0.5 seconds. With too
    // few, the second child would still show the sheet's icon and the check of its size would
    // fail.
    frames(30);
    // Looks at the whole captured log, which covers the loading as well as the frames run, since a
    // timeline's picture or sound may be asked for late.
    EXPECT_EQ(Names{}, tide::test::missingFileLines(log.text()));
    EXPECT_EQ(Names{"res/sound/sound_008.mp3"}, audio.played);

    // The index is the child's place in kWidgets, from 0 for the background to 6 for the
    // particles. A node put in between shifts the ones after it.
    auto child = [&](unsigned int index) {
        return static_cast<tide::TDNode*>(root->getChildren()->objectAtIndex(index));
    };
    // A null sprite, which is what a failed dynamic_cast hands in, gives a default size. A node of
    // the wrong class thus shows up as a size that does not match and is not dereferenced.
    auto frameSize = [](tide::TDSprite* sprite) {
        return sprite != nullptr && sprite->getDisplayFrame() != nullptr ? sprite->getDisplayFrame()->getRect().size
                                                                         : tide::TDSize();
    };
    EXPECT_TRUE(frameSize(dynamic_cast<tide::TDSprite*>(child(0))).equals(tide::TDSize(960, 640)));
    // The timeline has moved on from the sheet's icon to the whole picture.
    EXPECT_TRUE(frameSize(dynamic_cast<tide::TDSprite*>(child(1))).equals(tide::TDSize(96, 96)));
    // The sprite has let go of this frame by now, so it is looked up in the shared cache, which
    // knows frames by their name without the sheet.
    tide::TDSpriteFrame* icon = tide::TDSpriteFrameCache::sharedSpriteFrameCache()->getSpriteFrame("icon_gold.png");
    ASSERT_NE(nullptr, icon);
    EXPECT_TRUE(icon->getRect().size.equals(tide::TDSize(64, 64)));
    auto* board = dynamic_cast<tide::extension::TDScale9Sprite*>(child(2));
    ASSERT_NE(nullptr, board);
    // The nine-slice picture is drawn at the size the sprite is shown at.
    EXPECT_TRUE(board->getRegionSize().equals(tide::TDSize(500, 300)));
    auto* item = dynamic_cast<tide::TDMenuItemImage*>(child(3)->getChildren()->objectAtIndex(0));
    ASSERT_NE(nullptr, item);
    // The selected picture is the one checked: btn_go_down.png gets the same 160 by 60 as
    // btn_go.png, so the item does not change its size when pressed.
    EXPECT_TRUE(frameSize(dynamic_cast<tide::TDSprite*>(item->getSelectedImage())).equals(tide::TDSize(160, 60)));
    auto* button = dynamic_cast<tide::extension::TDControlButton*>(child(4));
    ASSERT_NE(nullptr, button);
    EXPECT_TRUE(button->getBackgroundSpriteForState(tide::extension::kTDControlStateNormal)
                    ->getRegionSize()
                    .equals(tide::TDSize(160, 60)));
    // This state's picture is a file of its own, while the normal one is a frame in the sheet;
    // both ways of naming must lead to the same button size.
    EXPECT_TRUE(button->getBackgroundSpriteForState(tide::extension::kTDControlStateHighlighted)
                    ->getRegionSize()
                    .equals(tide::TDSize(160, 60)));
    auto* label = dynamic_cast<tide::TDLabelBMFont*>(child(5));
    ASSERT_NE(nullptr, label);
    EXPECT_GE(label->getContentSize().height, 20);
    auto* sparks = dynamic_cast<tide::TDParticleSystemQuad*>(child(6));
    ASSERT_NE(nullptr, sparks);
    ASSERT_NE(nullptr, sparks->getTexture());
    // The layout gives the particles no picture size, and fx/spark.png comes out 96 by 96, as
    // city/flag.png does above.
    EXPECT_TRUE(sparks->getTexture()->getContentSize().equals(tide::TDSize(96, 96)));
}

// A screen with a picture of every use the layouts show: each is drawn at the size its node
// gives it and for what it is, its name only where nothing lies over it.
const char kScreen[] = R"({"root": {"class": "TDLayer", "customClass": "HarbourLayer",
  "properties": {"contentSize": {"value": [100, 100], "mode": "percent"}}, "children": [
  {"class": "TDSprite", "properties": {"position": {"value": [50, 50], "mode": "percent"},
                                       "displayFrame": "ui/sea_bg.png"}},
  {"class": "TDControlButton", "properties": {"position": [480, 100], "backgroundSpriteFrame|1": "ui/btn_go.png",
    "title|1": "Go", "preferedSize": [150, 56]}},
  {"class": "TDControlButton", "properties": {"position": [480, 40], "backgroundSpriteFrame|1": "ui/btn_sail.png",
    "preferedSize": [150, 56]}},
  {"class": "TDNode", "properties": {"position": [480, 320], "scale": 1}, "children": [
    {"class": "TDLayerColor", "properties": {"position": [-260, -160], "contentSize": [520, 320]}},
    {"class": "TDSprite", "properties": {"position": [0, 0], "displayFrame": "ui/dialog_bg.png"}},
    {"class": "TDLabelTTF", "properties": {"position": [0, 30], "string": "", "color": [66, 12, 0]}}]},
  {"class": "TDScale9Sprite", "properties": {"position": [200, 500], "preferedSize": [300, 200],
    "spriteFrame": {"sheet": "ui/common.plist", "frame": "tip_di.png"}}},
  {"class": "TDNode", "properties": {"position": [330, 450], "contentSize": [300, 80]}, "children": [
    {"class": "TDMenu", "properties": {"position": [0, 0]}, "children": [
      {"class": "TDMenuItemImage", "properties": {"position": [150, 40], "normalSpriteFrame": "ui/cell.png"}}]},
    {"class": "TDSprite", "properties": {"position": [270, 60], "displayFrame": "ui/new_icon.png"}},
    {"class": "TDLabelTTF", "properties": {"position": [160, 40], "string": "Saltmarsh Quay"}}]},
  {"class": "TDNode", "properties": {"position": [700, 100], "contentSize": [110, 150]}, "children": [
    {"class": "TDNode", "properties": {"position": [55, 0]}, "children": [
      {"class": "TDMenu", "properties": {"position": [0, 0]}, "children": [
        {"class": "TDMenuItemImage", "properties": {"position": [0, 98], "normalSpriteFrame": "ui/slot.png"}}]},
      {"class": "TDLabelTTF", "properties": {"position": [0, 14], "string": "x1"}}]}]},
  {"class": "TDSprite", "properties": {"position": [480, 560], "displayFrame": "ui/server_board.png",
                                       "scale": [1.85, 1.2]}}
]}})";

TEST_F(ContentFolderTest, EachPictureIsDrawnForTheNodeThatShowsIt)
{
    using art::PictureTone;
    using art::PictureUse;
    writeContent("layouts/harbour.json", kScreen);
    writeContent("art/table_columns.txt", "");
    writeContent("art/named_in_code.txt", "");
    // Scans without make(), because the wishes themselves are compared first; the maker runs
    // further down on the same object.
    const art::ContentWishes wishes = art::scanContent(content());
    ASSERT_EQ(Names{}, wishes.problems);
    struct Case {
        const char* path;
        int width;
        int height;
        PictureUse use;
        // True where nothing is shown over the picture, which is when its own name may be drawn on
        // it.
        bool uncovered;
        // kLight is expected under dark text and kDark under other text. A button is expected dark
        // even without a title, as btn_sail.png shows.
        PictureTone tone;
    };
    // The sizes come from around the node where it has none itself. dialog_bg.png takes 520x320
    // from the colour layer behind it and is light because of the label's dark (66, 12, 0).
    // cell.png takes its row's 300x80 and has the label at (160, 40) nearly on its centre, so it
    // is covered. slot.png is 96 high around y 98 and so reaches down to 50, while its label sits
    // at 14: that label is below it, and the slot stays uncovered.
    const Case cases[] = {
        {"res/tdb/ui/sea_bg.png", 960, 640, PictureUse::kBackground, false, PictureTone::kDark},
        {"res/tdb/ui/btn_go.png", 150, 56, PictureUse::kButton, false, PictureTone::kDark},
        {"res/tdb/ui/btn_sail.png", 150, 56, PictureUse::kButton, true, PictureTone::kDark},
        {"res/tdb/ui/dialog_bg.png", 520, 320, PictureUse::kPanel, false, PictureTone::kLight},
        {"res/tdb/ui/cell.png", 300, 80, PictureUse::kButton, false, PictureTone::kDark},
        {"res/tdb/ui/new_icon.png", 40, 40, PictureUse::kIcon, true, PictureTone::kAny},
        {"res/tdb/ui/slot.png", 96, 96, PictureUse::kIcon, true, PictureTone::kAny},
        // Its name says what it is; the sprite gives it no size, and nothing lies over it.
        {"res/tdb/ui/server_board.png", 400, 260, PictureUse::kPanel, true, PictureTone::kAny},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Asserted before at(), which would throw on a path that was not scanned. The trace above
        // adds the path to a failure.
        ASSERT_EQ(1u, wishes.pictures.count(c.path));
        const art::PictureWish& wish = wishes.pictures.at(c.path);
        EXPECT_EQ(c.width, wish.size.width);
        EXPECT_EQ(c.height, wish.size.height);
        EXPECT_EQ(c.use, wish.look.use);
        EXPECT_EQ(c.uncovered, wish.look.uncovered);
        EXPECT_EQ(c.tone, wish.look.tone);
    }
    // Here the wish belongs to a frame within a sheet, and it gets its size from the node's
    // preferedSize just as a picture file would.
    const art::PictureWish& tip = wishes.sheets.at("res/tdb/ui/common.plist").frames.at("tip_di.png");
    EXPECT_EQ(300, tip.size.width);
    EXPECT_EQ(200, tip.size.height);
    EXPECT_EQ(PictureUse::kPanel, tip.look.use);

    // What the maker draws of them, read back: the dialog's ground is its box and light under its
    // dark text, with no name; the captioned button has none either.
    ASSERT_EQ(Names{}, art::makeContent(wishes, sandbox.bundlePath()));
    const tide::test::PngPicture dialog = tide::test::readPng(inBundle("res/tdb/ui/dialog_bg.png"));
    ASSERT_EQ(520, dialog.width);
    ASSERT_EQ(320, dialog.height);
    // The middle of the box, measured on the finished file: the light tone asked for has to arrive
    // in the pixels.
    EXPECT_GT(art::brightness(dialog.at(260, 160)), 150.0f);
    // The ground may change from top to bottom but not from side to side, so two points of the
    // same row must match. Letters drawn across the box would break that in some row. The
    // outermost rows are left out because the edge is drawn there.
    for (int y = 10; y < 310; ++y) {
        ASSERT_EQ(dialog.at(20, y), dialog.at(400, y)) << "row " << y;
    }
    const tide::test::PngPicture go = tide::test::readPng(inBundle("res/tdb/ui/btn_go.png"));
    ASSERT_EQ(150, go.width);
    // The same comparison for the button, between a column near its left end and the middle one,
    // where a drawn name would be.
    for (int y = 4; y < 52; ++y) {
        ASSERT_EQ(go.at(16, y), go.at(75, y)) << "row " << y;
    }
    const tide::test::PngPicture icon = tide::test::readPng(inBundle("res/tdb/ui/new_icon.png"));
    ASSERT_EQ(40, icon.width);
    // Byte 3 is the alpha of the first pixel, the top left corner, which a rounded corner leaves
    // clear.
    EXPECT_EQ(0, icon.pixels[3]) << "a framed mark with rounded corners";
}

// Where the sources disagree: a list's size wins over a node's, the larger node's over the
// smaller, a list's use over a node's, the first use a node suggests over the name's, and one
// covered showing keeps the picture's own words off it.
TEST(ContentScanTest, EveryNamingOfAPictureAddsWhatItTells)
{
    art::ContentWishes wishes;
    art::scanLayoutSource(R"({"root": {"class": "TDNode", "children": [
        {"class": "TDControlButton", "properties": {"backgroundSpriteFrame|1": "ui/plank.png",
                                                    "preferedSize": [120, 48]}},
        {"class": "TDControlButton", "properties": {"backgroundSpriteFrame|1": "ui/plank.png",
                                                    "preferedSize": [150, 56], "title|1": "Sail"}},
        {"class": "TDScale9Sprite", "properties": {"spriteFrame": "ui/plank.png", "preferedSize": [90, 40]}}]}})",
                          "a.json", wishes);
    // A reference and not a copy: the same entry is looked at again after the list and the second
    // layout have been read. Of the three nodes, 120x48, 150x56 and 90x40, the middle one is the
    // largest and gives the size. Its title alone makes the picture covered, and the nine-slice
    // node that comes last does not turn the button into a panel.
    const art::PictureWish& plank = wishes.pictures["res/tdb/ui/plank.png"];
    EXPECT_EQ(150, plank.size.width);
    EXPECT_EQ(56, plank.size.height);
    EXPECT_EQ(art::PictureUse::kButton, plank.look.use);
    EXPECT_FALSE(plank.look.uncovered);
    art::readNamedList("picture res/tdb/ui/plank.png 200x80 panel\n", "named", wishes);
    EXPECT_EQ(200, plank.size.width);
    EXPECT_EQ(art::PictureUse::kPanel, plank.look.use);
    art::scanLayoutSource(R"({"root": {"class": "TDControlButton", "properties": {
        "backgroundSpriteFrame|1": "ui/plank.png", "preferedSize": [150, 56]}}})",
                          "b.json", wishes);
    EXPECT_EQ(art::PictureUse::kPanel, plank.look.use) << "the list's word stays";

    std::vector<std::string> problems;
    // After the folder come the use and "owner:" with the name of the element that tells whose
    // picture it is. Here that is <name>.
    const std::vector<art::TableColumn> columns =
        art::readTableColumns("card.xml pic_small picture download/char/ portrait owner:name\n"
                              "troop.xml pic picture download/char/ portrait owner:name mirrored\n",
                              "columns", problems);
    ASSERT_EQ(Names{}, problems);
    art::scanTable("<cards><card><name>@card_name_1</name><pic_small>card_small_1.png</pic_small></card>"
                   "<card><pic_small>card_small_9.png</pic_small></card></cards>",
                   "card.xml", columns, wishes);
    const art::PictureLook& card = wishes.pictures["download/char/card_small_1.png"].look;
    EXPECT_EQ(art::PictureUse::kPortrait, card.use);
    EXPECT_TRUE(card.uncovered);
    // The owner is still the text key at this point. Scanning copies what the cell holds, and
    // resolveTexts puts the text in later.
    EXPECT_EQ("@card_name_1", card.owner);
    EXPECT_FALSE(card.mirrored);
    EXPECT_EQ("", wishes.pictures["download/char/card_small_9.png"].look.owner) << "a row that names nobody";
    // The owner is looked for in the nearest row around the picture; a troop's picture is mirrored.
    art::scanTable("<troops><troop><name>Marines</name><art><pic>troop_1.png</pic></art></troop>"
                   "<troop><name>Pikemen</name><pic>troop_1.png</pic></troop></troops>",
                   "troop.xml", columns, wishes);
    EXPECT_EQ("Marines", wishes.pictures["download/char/troop_1.png"].look.owner) << "the first owner named";
    EXPECT_TRUE(wishes.pictures["download/char/troop_1.png"].look.mirrored);
}

// The picture a button shows while it does not answer is drawn grey and flat, beside the bright
// one it shows otherwise; a picture also shown in another use keeps its colour.
TEST(ContentScanTest, AButtonsDisabledPictureIsDrawnGreyAndFlat)
{
    art::ContentWishes wishes;
    art::scanLayoutSource(R"({"root": {"class": "TDNode", "children": [
        {"class": "TDControlButton", "properties": {"backgroundSpriteFrame|1": "ui/take_on.png",
                                                    "backgroundSpriteFrame|3": "ui/take_off.png",
                                                    "preferedSize": [150, 56], "title|1": "Take"}},
        {"class": "TDControlButton", "properties": {"backgroundSpriteFrame|1": "ui/plank.png",
                                                    "backgroundSpriteFrame|3": "ui/plank.png",
                                                    "preferedSize": [150, 56]}}]}})",
                          "a.json", wishes);
    // State 3 is the one in which the button does not answer. take_off.png appears there alone and
    // is marked disabled, while plank.png is also the normal picture of its button and so keeps
    // its colour.
    const art::PictureWish& on = wishes.pictures["res/tdb/ui/take_on.png"];
    const art::PictureWish& off = wishes.pictures["res/tdb/ui/take_off.png"];
    EXPECT_FALSE(on.look.disabled);
    EXPECT_TRUE(off.look.disabled);
    EXPECT_FALSE(wishes.pictures["res/tdb/ui/plank.png"].look.disabled) << "also shown answering";
    art::readNamedList("picture res/tdb/ui/take_off.png 150x56 button covered\n", "named", wishes);
    EXPECT_TRUE(off.look.disabled) << "a list says how it is drawn, not where it shows";

    // Drawn: the same name's colour gone to grey, darker, without the gloss across its top.
    art::PictureLook look = off.look;
    // Drawn twice with the same name, size and look apart from the disabled flag, so any
    // difference between the two comes from that flag. The look is a copy, which leaves the
    // scanned wish unchanged.
    const std::vector<uint8_t> grey = art::drawPlaceholder("take_off.png", 150, 56, look);
    look.disabled = false;
    const std::vector<uint8_t> bright = art::drawPlaceholder("take_off.png", 150, 56, look);
    // The pixels lie row after row, 150 to a row and four bytes each, so the point (75, 10) starts
    // at byte (10 * 150 + 75) * 4 = 6300. The fourth byte, the alpha, is not looked at.
    const auto at = [](const std::vector<uint8_t>& pixels, int x, int y) {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * 150 + x) * 4];
        return art::Rgb{p[0], p[1], p[2]};
    };
    // How far a colour is from grey: 0 when all three parts are equal, and 100 for (150, 50, 90).
    // The subtraction is done in int, so small byte values cannot wrap around.
    const auto spread = [](const art::Rgb& c) {
        return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
    };
    // One row in the upper part and one in the lower, since the bright picture is not shaded alike
    // over its height. The limit of 12 leaves room for a slight tint in the grey.
    for (const int y : {10, 40}) {
        SCOPED_TRACE(y);
        EXPECT_LE(spread(at(grey, 75, y)), 12);
        EXPECT_GT(spread(at(bright, 75, y)), spread(at(grey, 75, y)));
        EXPECT_LT(art::brightness(at(grey, 75, y)), art::brightness(at(bright, 75, y)));
    }
}

// A currency's pictures are its emblem however they are named: a resource row says which by its
// key, the code list by its word; the emblem wins over a use named before it, and a currency the
// maker has no emblem for stops the build.
TEST(ContentScanTest, ACurrencysPicturesAreItsEmblemWhereverTheyAreNamed)
{
    art::ContentWishes wishes;
    // item_resources.xml fits both rules, its own and the pattern. Its own stands first, and the
    // checks below expect the currency use from it. The word "currency" is enough here because
    // owner:key says which one is meant.
    const std::vector<art::TableColumn> columns = art::readTableColumns(
        "item_resources.xml icon picture download/item/ currency owner:key\n"
        "item_*.xml icon picture download/item/ icon\n",
        "columns", wishes.problems);
    // Names medal_1.png as a plain icon before the resource table names it as a currency, so the
    // later naming has to win in this case.
    art::scanTable("<items><item><key>medal_1</key><icon>medal_1.png</icon></item></items>", "item_material.xml",
                   columns, wishes);
    art::scanTable(
        "<resources><resource><key>copper</key><icon>res_copper.png</icon></resource>"
        "<resource><key>medal_1</key><icon>medal_1.png</icon></resource></resources>",
        "item_resources.xml", columns, wishes);
    art::scanLayoutSource(R"({"root": {"class": "TDSprite", "properties": {"displayFrame": "ui/copper_icon.png"}}})",
                          "a.json", wishes);
    art::readNamedList(
        "picture res/tdb/ui/copper_icon.png currency:copper\npicture tin.png currency:tin\n"
        "picture x.png currency:\npicture y.png currency\n",
        "named", wishes);
    // Runs after all sources have been read, when the currency of each picture is settled. Its
    // finding about tin therefore comes last, behind the two the list reader has already added.
    art::checkCurrencies(wishes);
    const std::pair<const char*, const char*> emblems[] = {{"download/item/res_copper.png", "copper"},
                                                           {"download/item/medal_1.png", "medal_1"},
                                                           {"res/tdb/ui/copper_icon.png", "copper"}};
    for (const auto& [path, currency] : emblems) {
        SCOPED_TRACE(path);
        const art::PictureLook& look = wishes.pictures[path].look;
        EXPECT_EQ(art::PictureUse::kCurrency, look.use);
        EXPECT_EQ(currency, look.owner);
    }
    ASSERT_EQ(3u, wishes.problems.size());
    EXPECT_EQ(0u, wishes.problems[0].find("named line 3: expected")) << wishes.problems[0];
    EXPECT_EQ(0u, wishes.problems[1].find("named line 4: expected")) << wishes.problems[1];
    // The first "named" is part of the message, the second is the label that was handed to
    // readNamedList.
    EXPECT_EQ("tin.png (named by named): no currency is called \"tin\"", wishes.problems[2]);
}

TEST(ContentScanTest, TextKeysBecomeTheTextMapsTextsAndAMissingOneIsAProblem)
{
    std::map<std::string, std::string> texts;
    std::vector<std::string> problems;
    // "{n}" in a text stands for a line break, and an item without a key is passed over without a
    // problem.
    art::readTextMap(R"(<contents><item key="@title_a">Level up!</item><item key="@card_name_1">Mara Tidewell</item>
        <item key="@two_lines">Welcome{n}aboard</item><item>keyless</item></contents>)",
                     "contents.xml", texts, problems);
    // A later map adds what the first lacks and changes nothing the first holds.
    art::readTextMap(R"(<contents><item key="@title_a">Other</item><item key="@title_b">Last played</item></contents>)",
                     "start.xml", texts, problems);
    // Reading into the same map as before: the broken file adds its one problem, and the texts
    // read so far stay usable.
    art::readTextMap("<contents><item", "broken.xml", texts, problems);
    ASSERT_EQ(1u, problems.size());
    EXPECT_EQ(0u, problems[0].find("broken.xml: not well-formed XML")) << problems[0];
    EXPECT_EQ("Welcome\naboard", texts["@two_lines"]);

    art::ContentWishes wishes;
    // @title_a is held by both maps and @title_b by the second alone, so the checks below tell
    // which map each text came from. Frames in a sheet carry keys as well as pictures do.
    art::readNamedList("picture a.png banner @title_a\npicture b.png @title_b\nframe ui.plist c.png @two_lines\n"
                       "picture d.png @no_such_text\n",
                       "named", wishes);
    // Sets by hand what a table scan would leave behind: one owner that is a text key and one that
    // is already a plain name.
    wishes.pictures["download/char/card_small_1.png"].look.owner = "@card_name_1";
    wishes.pictures["download/char/card_small_1.png"].namedBy = "card.xml";
    wishes.pictures["download/char/troop_1.png"].look.owner = "Marines";
    art::resolveTexts(texts, wishes);
    EXPECT_EQ("Level up!", wishes.pictures["a.png"].look.text);
    EXPECT_EQ("Last played", wishes.pictures["b.png"].look.text);
    EXPECT_EQ("Welcome\naboard", wishes.sheets["ui.plist"].frames["c.png"].look.text);
    EXPECT_EQ("Mara Tidewell", wishes.pictures["download/char/card_small_1.png"].look.owner);
    // Without an "@" in front the owner is a name and not a key, so it is kept and not reported as
    // missing from the map.
    EXPECT_EQ("Marines", wishes.pictures["download/char/troop_1.png"].look.owner);
    EXPECT_EQ(Names{"d.png (named by named): the text map holds no @no_such_text"}, wishes.problems);
    // The text is emptied along with the report, so the bare key cannot end up written on a
    // picture.
    EXPECT_EQ("", wishes.pictures["d.png"].look.text);
}

TEST_F(ContentFolderTest, AMissingListOrAPageNamedAsAPictureStopsTheBuild)
{
    writeContent("layouts/a.json", R"({"root": {"class": "TDSprite", "properties": {
        "displayFrame": {"sheet": "ui.plist", "frame": "x.png"}}}})");
    writeContent("art/table_columns.txt", "");
    // The column list is there and the code's list is not. The message carries the full path of
    // the file to be supplied.
    EXPECT_EQ(Names{content() + "art/named_in_code.txt: cannot be read"}, make());

    writeContent("art/named_in_code.txt", "picture res/tdb/ui.png\n");
    // The sheet ui.plist keeps its page in ui.png, so the list's picture would be written to the
    // same file as the page. Neither may win silently: the problem names both sources, and make()
    // returns it without an error of any other kind beside it.
    EXPECT_EQ(Names{"res/tdb/ui.png is named as a picture (by art/named_in_code.txt) and is the page of the sheet "
                    "res/tdb/ui.plist (named by layouts/a.json)"},
              make());
}

}  // namespace
