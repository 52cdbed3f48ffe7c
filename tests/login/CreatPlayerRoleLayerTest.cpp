/*
 * Follows the creation of a player role from the data files to the request and its outcome. The
 * first tests read the lists and compose names without a scene; the others work the screen itself.
 * The fixture writes small data files and pictures to the download folder and fills the shared
 * CardTable, and the screen reads them when it opens, so a test that wants other data must write
 * it before open(). Create then sends the chosen card and the typed name as rplayer.init_role, and
 * the reply leads either to an error text or tip, or into the city.
 */
#include "shell/login/CreatPlayerRoleLayer.h"

#include "data/CardTables.h"
#include "engine/core/TDFileUtils.h"
#include "engine/render/TDMenuItemImage.h"
#include "engine/render/TDSprite.h"
#include "foundation/DownloadedFiles.h"
#include "state/scene/PlayerLoadData.h"
#include "state/scene/SceneKind.h"
#include "tests/login/LoginTestSupport.h"
#include "tests/platform/ImageFixtures.h"

namespace {

// The names go in unescaped, so they must not contain characters that XML reserves.
std::string nameList(const char* root, const std::vector<std::string>& names)
{
    std::string text = std::string("<") + root + ">";
    for (const std::string& name : names) {
        text += "<item>" + name + "</item>";
    }
    return text + "</" + root + ">";
}

// Keys are split at commas and not trimmed: the blank after the first comma stays part of "
// card_2". In a name list the element's own name does not matter, so Brine counts although it is
// not in an item.
TEST(RoleChoiceDataTest, KeysAndNamesAreReadAsWritten)
{
    EXPECT_EQ((std::vector<std::string>{"card_1", " card_2", "card_3"}),
              parseChooseCardKeys("<choose_card><key>card_1, card_2,card_3</key></choose_card>"));
    // An element without keys and text that is not XML both give an empty list, so the caller has
    // one case to handle.
    EXPECT_TRUE(parseChooseCardKeys("<choose_card/>").empty());
    EXPECT_TRUE(parseChooseCardKeys("not xml").empty());
    // Items without text are skipped: nothing to propose from them.
    EXPECT_EQ((std::vector<std::string>{"Ash", "Brine"}),
              parseNameList("<xing><item>Ash</item><item/><other>Brine</other></xing>", "xing"));
}

TEST(RoleChoiceDataTest, NamesNeverComeFromTheLastEntryAndShortListsAreSafe)
{
    RoleChoiceData data;
    data.surnamesC = {"Ash", "Zed"};
    data.givenNamesC = {"Mara", "Zoe"};
    data.surnamesE = {"Solo"};
    for (int i = 0; i < 20; ++i) {
        // The last entry is never drawn. Of two surnames and two given names only the first of
        // each is left, so the random result is fixed and can be compared exactly.
        EXPECT_EQ("AshMara", composeRandomName(data, 0));
        EXPECT_EQ("Solo", composeRandomName(data, 1));  // one surname, no given names
    }
    // With all lists empty the name is empty too, and no entry is read.
    EXPECT_EQ("", composeRandomName(RoleChoiceData(), 0));
}

class CreatPlayerRoleLayerTest : public login_test::LoginRoadTest {
protected:
    void SetUp() override
    {
        LoginRoadTest::SetUp();
        // The files below count as the hot update's downloads, which win over the bundle's.
        downloadedFiles = {"data/choose_card.xml", "data/xing_c.xml",     "data/xing_e.xml",      "data/ming_c.xml",
                           "data/ming_e.xml",      "char/left_small.png", "item/item_nothing.jpg"};
        // The order of the keys decides the sides: the first card becomes the left role, the
        // second the right one.
        writeData("choose_card.xml", "<choose_card><key>card_left,card_right</key></choose_card>");
        // Three names a list leave two that can be proposed, because the last one is never drawn.
        writeData("xing_c.xml", nameList("xing", {"Ash", "Brine", "Cove"}));
        writeData("xing_e.xml", nameList("xing", {"Gale", "Hale", "Isle"}));
        writeData("ming_c.xml", nameList("ming", {"Mara", "Nell", "Oren"}));
        writeData("ming_e.xml", nameList("ming", {"Pike", "Quill", "Reed"}));
        addCard("card_left", "left_small.png");
        // This picture is deliberately not written anywhere, so the right role has to fall back to
        // the empty item's picture.
        addCard("card_right", "missing_small.png");
        // The card's picture is 40 x 50 and the empty item's 30 x 20, so a test can tell from the
        // size alone which one is shown.
        sandbox.write(writable() + "download/char/left_small.png", picture(40, 50));
        sandbox.write(writable() + "download/item/item_nothing.jpg",
                      tide::test::makeJPEG(30, 20, std::vector<uint8_t>(30 * 20 * 3, 90), false));
    }
    // The card table and the list of downloaded files outlive a single test. Left filled, they
    // would carry this fixture's cards and files into the next one.
    void TearDown() override
    {
        CardTable.clear();
        downloadedFiles.clear();
        LoginRoadTest::TearDown();
    }
    void writeData(const std::string& name, const std::string& text)
    {
        sandbox.write(writable() + "download/data/" + name, text);
    }
    static std::string writable() { return tide::TDFileUtils::sharedFileUtils()->getWritablePath(); }
    static void addCard(const std::string& key, const std::string& picture)
    {
        auto row = std::make_unique<CardRow>();
        row->key = key;
        // The name is built from the key, so card_left is expected on the screen as
        // "@card_left_name".
        row->name = "@" + key + "_name";
        row->pic_small = picture;
        // The table takes over the row, and the local pointer is empty afterwards.
        CardTable.insert(key, std::move(row));
    }
    static std::string picture(int width, int height)
    {
        tide::test::PngSpec spec;
        spec.width = width;
        spec.height = height;
        spec.colorType = 2;  // RGB
        // RGB needs three samples a pixel, so a 40 x 50 picture gets 6000 of them. The count must
        // agree with the size and the colour type above.
        spec.samples.assign(static_cast<std::size_t>(width * height * 3), 120);
        return tide::test::makePNG(spec);
    }
    CreatPlayerRoleLayer* open()
    {
        CreatPlayerRoleLayer* layer = openScreen<CreatPlayerRoleLayer>(scene);
        frame();
        return layer;
    }
    // The layout's children: the background, the left and right roles, the name bar, the
    // error label, the two buttons.
    static tide::TDNode* leftRole(CreatPlayerRoleLayer* layer) { return childAt(layer, 1); }
    static tide::TDNode* rightRole(CreatPlayerRoleLayer* layer) { return childAt(layer, 2); }
    static tide::TDLabelTTF* errorLabel(CreatPlayerRoleLayer* layer)
    {
        // Gives null if the fifth child is not a label, so a changed layout shows up as a failed
        // check and not as a wrong cast.
        return dynamic_cast<tide::TDLabelTTF*>(childAt(layer, 4));
    }
    static GameEditBox* nameBox(CreatPlayerRoleLayer* layer)
    {
        std::vector<GameEditBox*> boxes = editBoxes(layer);
        return boxes.empty() ? nullptr : boxes.front();
    }
    static tide::TDNode* roleItem(tide::TDNode* role) { return nodeAtPath(role, {0, 0}); }
    // The choice is read from what the screen shows, the visibility of the role's node at {2}, and
    // not from a field of the layer.
    static bool chosen(tide::TDNode* role) { return nodeAtPath(role, {2})->isVisible(); }
    // Returns the parameters of the latest call made in the whole test, or an empty string if
    // there was none. settle() is checked with EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    std::string create(CreatPlayerRoleLayer* layer)
    {
        press(findButton(layer, "Create"));
        EXPECT_TRUE(settle());
        return calls().empty() ? "" : calls().back().params;
    }
};

TEST_F(CreatPlayerRoleLayerTest, LoadsWithTheLeftRoleChosenAndANameProposed)
{
    CreatPlayerRoleLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->unboundNames().empty());
    EXPECT_TRUE(chosen(leftRole(layer)));
    EXPECT_FALSE(chosen(rightRole(layer)));
    ASSERT_NE(nullptr, errorLabel(layer));
    EXPECT_FALSE(errorLabel(layer)->isVisible());
    ASSERT_NE(nullptr, nameBox(layer));
    EXPECT_TRUE(nameBox(layer)->getPosition().equals(tide::TDPoint(470, 355)));
    const std::string name = nameBox(layer)->getInputText();
    // Two usable surnames times two given names make four names for each pair of lists, eight in
    // all. Cove, Oren, Isle and Reed are missing because they stand last in their lists.
    const std::vector<std::string> proposals = {"AshMara",  "AshNell",   "BrineMara", "BrineNell",
                                                "GalePike", "GaleQuill", "HalePike",  "HaleQuill"};
    EXPECT_NE(std::find(proposals.begin(), proposals.end(), name), proposals.end()) << name;
}

TEST_F(CreatPlayerRoleLayerTest, RolesShowTheirCardsPictureOrTheEmptyItemAndTheirName)
{
    CreatPlayerRoleLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    auto* left = dynamic_cast<tide::TDMenuItemImage*>(roleItem(leftRole(layer)));
    auto* right = dynamic_cast<tide::TDMenuItemImage*>(roleItem(rightRole(layer)));
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_TRUE(left->getNormalImage()->getContentSize().equals(tide::TDSize(40, 50)));
    EXPECT_TRUE(right->getNormalImage()->getContentSize().equals(tide::TDSize(30, 20)));
    EXPECT_EQ("@card_left_name", std::string(nodeAtPath<tide::TDLabelTTF>(leftRole(layer), {1})->getString()));
    EXPECT_EQ("@card_right_name", std::string(nodeAtPath<tide::TDLabelTTF>(rightRole(layer), {1})->getString()));
}

TEST_F(CreatPlayerRoleLayerTest, TwoRandomNamesWithinOneSecondAreTheSame)
{
    CreatPlayerRoleLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    // The name drawn depends on the second in which Dice is pressed, so the two presses follow
    // each other without any frames between them.
    press(findButton(layer, "Dice"));
    const std::string first = nameBox(layer)->getInputText();
    press(findButton(layer, "Dice"));
    EXPECT_EQ(first, nameBox(layer)->getInputText());
}

TEST_F(CreatPlayerRoleLayerTest, CreateSendsTheChosenCardAndTheNameAsTyped)
{
    CreatPlayerRoleLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    press(roleItem(rightRole(layer)));
    EXPECT_TRUE(chosen(rightRole(layer)));
    EXPECT_FALSE(chosen(leftRole(layer)));
    // Going back to the left role shows that the choice can be changed both ways, and makes
    // card_left the card expected in the request.
    press(roleItem(leftRole(layer)));
    // The screen does not hold back an empty name. It is sent as it is, and refusing it is left to
    // the server.
    nameBox(layer)->setInputText("");
    // A refusal keeps the screen open, whereas a success would go on to the city.
    setReply("rplayer.init_role", R"({"code":0,"data":{"error":3}})");
    EXPECT_EQ(R"(["card_left",""])", create(layer));
    EXPECT_EQ("rplayer.init_role", calls().back().name);
}

TEST_F(CreatPlayerRoleLayerTest, ASuccessNamesThePlayerStartsTheHeartbeatAndEntersTheCity)
{
    CreatPlayerRoleLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    nameBox(layer)->setInputText("Mara");
    // No reply is set here, so the fixture's own answer counts, and it is a success.
    create(layer);
    EXPECT_EQ("Mara", PlayerLoadData::sharedPlayerLoadData()->record.name);
    // Comparing the whole vector also shows that the heartbeat was started exactly once.
    EXPECT_EQ(std::vector<float>{300.0f}, games.heartbeats);
    EXPECT_EQ(kSceneKindMainCity, currentSceneKind);
}

// Errors 2 to 7 have a text of their own in the label. Errors 1 and 8 give the tip and leave the
// label visible but empty, while -2 gives the tip with the label hidden. That row comes last,
// after rows that left the label visible, so it also shows the label being hidden again.
TEST_F(CreatPlayerRoleLayerTest, RefusalsShowTheirTextUntilTheNextChoice)
{
    const struct {
        int error;
        const char* text;  // null: the request-error tip
        bool labelShown;
    } cases[] = {
        {2, "@pop_login_22", true}, {3, "@pop_login_23", true}, {4, "@pop_login_24", true},
        {5, "@pop_login_25", true}, {6, "@pop_login_26", true}, {7, "@pop_login_27", true},
        {1, nullptr, true},         {8, nullptr, true},         {-2, nullptr, false},
    };
    CreatPlayerRoleLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        setReply("rplayer.init_role", R"({"code":0,"data":{"error":)" + std::to_string(c.error) + "}}");
        create(layer);
        EXPECT_EQ(c.labelShown, errorLabel(layer)->isVisible());
        if (c.text != nullptr) {
            EXPECT_STREQ(c.text, errorLabel(layer)->getString());
        } else {
            EXPECT_EQ("@connect_error_7(rplayer.init_role:" + std::to_string(c.error) + ")", overlay_test::tipText());
            if (c.labelShown) {
                EXPECT_STREQ("", errorLabel(layer)->getString());
            }
        }
        frames(70);  // the tip goes
    }
    setReply("rplayer.init_role", R"({"code":0,"data":{"error":2}})");
    create(layer);
    press(roleItem(rightRole(layer)));
    EXPECT_FALSE(errorLabel(layer)->isVisible());
    // The reply with error 2 is still set, so this brings the label back and Dice has something to
    // hide.
    create(layer);
    press(findButton(layer, "Dice"));
    EXPECT_FALSE(errorLabel(layer)->isVisible());
}

TEST_F(CreatPlayerRoleLayerTest, TooFewCardsOrNamesNeverReadPastTheLists)
{
    // These files replace the fixture's before the screen reads them: one card for two roles, and
    // no surnames at all.
    writeData("choose_card.xml", "<choose_card><key>card_left</key></choose_card>");
    writeData("xing_c.xml", "<xing/>");
    writeData("xing_e.xml", "<xing/>");
    CreatPlayerRoleLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    setReply("rplayer.init_role", R"({"code":0,"data":{"error":3}})");
    nameBox(layer)->setInputText("");
    EXPECT_EQ(R"(["card_left",""])", create(layer));
    press(roleItem(rightRole(layer)));
    // The right role has no card behind it but can still be chosen, and it sends an empty key
    // instead of reading a second entry.
    EXPECT_EQ(R"(["",""])", create(layer));
    // A name drawn from the short lists reads none of them past their end.
    press(findButton(layer, "Dice"));
}

}  // namespace
