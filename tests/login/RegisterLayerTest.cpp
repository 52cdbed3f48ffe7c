/*
 * Checks the registration form on two levels: its rules as a plain function over three strings,
 * and the screen that applies them. The screen tests open the layer on a scene, type into its edit
 * boxes, press Register and read back the dialog, the marks and the calls that went out. A form
 * refused by the rules shows its dialog at once, while a server answer has to be waited for with
 * settle(). The helpers find boxes and marks by child position, so a changed node order breaks
 * them first.
 */
#include "shell/login/RegisterLayer.h"

#include "engine/core/TDUserDefault.h"
#include "shell/login/LoginLayer.h"
#include "shell/login/RegistrationRules.h"
#include "state/scene/LoginSceneLoadData.h"
#include "tests/login/LoginTestSupport.h"

namespace {

// Each row shows which rule speaks first when several could. An empty address with matching
// passwords gets the empty-field dialog, not the one for a malformed address. An empty
// confirmation beside a filled password counts as a mismatch (key 6, third field only), but with
// both empty it is the empty-field case and marks both.
TEST(RegistrationRulesTest, TheFormsChecksInTheirOrder)
{
    const std::string ok = "mara@harbour.example";
    const struct {
        std::string email;
        std::string password;
        std::string confirmation;
        const char* dialog;  // "" when the form passes
        // Refused fields as negative positions on the form: -1 the address, -2 the password, -3
        // the confirmation.
        std::vector<int> marks;
    } cases[] = {
        {"", "", "", "@pop_login_5", {-1, -2, -3}},
        {"", "abc", "abc", "@pop_login_5", {-1}},
        {ok, "", "", "@pop_login_5", {-2, -3}},
        {ok, "tide42", "tide43", "@pop_login_6", {-3}},
        {ok, "tide42", "", "@pop_login_6", {-3}},
        {std::string(20, 'a') + "@b.example", "p", "p", "", {}},                // 30 bytes
        {std::string(21, 'a') + "@b.example", "p", "p", "@pop_login_7", {-1}},  // 31
        {ok, std::string(14, 'p'), std::string(14, 'p'), "", {}},
        {ok, std::string(15, 'p'), std::string(15, 'p'), "@pop_login_8", {-2}},
        {ok, "ab@12", "ab@12", "", {}},
        {ok, "ab 12", "ab 12", "@pop_login_9", {-2}},
        {ok, "ab\xc3\xa9", "ab\xc3\xa9", "@pop_login_9", {-2}},
        {"@harbour.example", "p", "p", "@pop_login_10", {-1}},
        {"mara@", "p", "p", "@pop_login_10", {-1}},
        {"mara.harbour", "p", "p", "@pop_login_10", {-1}},
        {"ma ra@harbour", "p", "p", "@pop_login_10", {-1}},
        {"a@b@c", "p", "p", "", {}},
        {"m.a-r_a@harbour", "p", "p", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.email + " / " + c.password + " / " + c.confirmation);
        const RegistrationCheck check = checkRegistration(c.email, c.password, c.confirmation);
        EXPECT_EQ(c.dialog, check.dialogKey);
        EXPECT_EQ(c.marks, check.marks);
    }
}

class RegisterLayerTest : public login_test::LoginRoadTest {
protected:
    RegisterLayer* open()
    {
        RegisterLayer* layer = openScreen<RegisterLayer>(scene);
        frame();
        return layer;
    }
    static GameEditBox* emailBox(RegisterLayer* layer) { return editBoxes(layer).at(0); }
    static GameEditBox* passwordBox(RegisterLayer* layer) { return editBoxes(layer).at(1); }
    static GameEditBox* confirmBox(RegisterLayer* layer) { return editBoxes(layer).at(2); }
    void fill(RegisterLayer* layer, const std::string& email, const std::string& password,
              const std::string& confirmation)
    {
        emailBox(layer)->setInputText(email.c_str());
        passwordBox(layer)->setInputText(password.c_str());
        confirmBox(layer)->setInputText(confirmation.c_str());
    }
    // Each field's mark as shown: 0 hidden, 1 valid, -1 invalid.
    static std::vector<int> marks(RegisterLayer* layer)
    {
        std::vector<int> shown;
        for (int field = 0; field < 3; ++field) {
            // The path ends in the field's index, in the same order as the edit boxes: 0 address,
            // 1 password, 2 confirmation.
            tide::TDNode* mark = nodeAtPath(layer, {0, 1, field});
            if (!mark->isVisible()) {
                shown.push_back(0);
            } else {
                // Child 1 is the valid sign and child 2 the invalid one. A visible mark with
                // neither shown counts as hidden, and the valid sign wins if both are.
                shown.push_back(
                    nodeAtPath(mark, {0, 1})->isVisible() ? 1 : (nodeAtPath(mark, {0, 2})->isVisible() ? -1 : 0));
            }
        }
        return shown;
    }
};

TEST_F(RegisterLayerTest, OpensWithThreeBoxesAndNoMarks)
{
    RegisterLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->unboundNames().empty());
    EXPECT_TRUE(emailBox(layer)->getPosition().equals(tide::TDPoint(405, 380)));
    EXPECT_TRUE(passwordBox(layer)->getPosition().equals(tide::TDPoint(405, 290)));
    EXPECT_TRUE(confirmBox(layer)->getPosition().equals(tide::TDPoint(405, 210)));
    EXPECT_EQ(named("FieldBoard"), emailBox(layer)->getParent());
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ((std::vector<int>{0, 0, 0}), marks(layer));
}

TEST_F(RegisterLayerTest, ARefusedFormMarksItsFieldsAndSendsNothing)
{
    RegisterLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    press(findButton(layer, "Register"));
    EXPECT_EQ(std::vector<std::string>{"@pop_login_5"}, overlay_test::dialogTexts());
    EXPECT_EQ((std::vector<int>{-1, -1, -1}), marks(layer));
    EXPECT_FALSE(emailBox(layer)->isVisible());
    EXPECT_FALSE(confirmBox(layer)->isVisible());
    // The confirmation's own hint, not the password's.
    EXPECT_TRUE(nodeAtPath(layer, {0, 1, 2, 0, 2, 1})->isVisible());
    EXPECT_FALSE(nodeAtPath(layer, {0, 1, 2, 0, 2, 0})->isVisible());
    ASSERT_TRUE(overlay_test::pressDialog());
    EXPECT_TRUE(emailBox(layer)->isVisible());
    EXPECT_TRUE(confirmBox(layer)->isVisible());

    // The confirmation is a prefix of the password, so only the third field is refused; the first
    // two turn from invalid to valid.
    fill(layer, "mara@harbour.example", "tide42", "tide4");
    press(findButton(layer, "Register"));
    EXPECT_EQ(std::vector<std::string>{"@pop_login_6"}, overlay_test::dialogTexts());
    EXPECT_EQ((std::vector<int>{1, 1, -1}), marks(layer));
    // Without this wait a request that had been sent by mistake might not be in the call list yet.
    ASSERT_TRUE(settle());
    EXPECT_TRUE(calls().empty());
}

TEST_F(RegisterLayerTest, ARegistrationStoresTheAccountPicksTheLastServerAndReturnsToLogin)
{
    // The stored server differs from the one selected beforehand, so reading 2 afterwards shows
    // that registering replaced the selection.
    tide::TDUserDefault::sharedUserDefault()->setIntegerForKey("player_TopServerID", 2);
    LoginSceneLoadData::sharedLoginSceneLoadData()->selectedServerId = 1;
    RegisterLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    fill(layer, "mara@harbour.example", "tide42", "tide42");
    press(findButton(layer, "Register"));
    ASSERT_TRUE(settle());
    ASSERT_EQ(1u, calls().size());
    EXPECT_EQ("account.register", calls()[0].name);
    EXPECT_EQ(R"(["mara@harbour.example","tide42"])", calls()[0].params);
    LoginSceneLoadData* login = LoginSceneLoadData::sharedLoginSceneLoadData();
    EXPECT_EQ("10001", login->uid);
    EXPECT_EQ(2, login->selectedServerId);
    EXPECT_EQ("mara@harbour.example", tide::TDUserDefault::sharedUserDefault()->getStringForKey("player_email"));
    EXPECT_EQ("tide42", tide::TDUserDefault::sharedUserDefault()->getStringForKey("player_pwd"));
    frames(20);
    EXPECT_EQ(nullptr, onScene<RegisterLayer>());
    EXPECT_NE(nullptr, onScene<LoginLayer>());
}

// One layer serves every row, so marks left by one refusal must be gone after the next: error 2
// marks the address, and error 3 then expects it valid and the password marked.
TEST_F(RegisterLayerTest, EveryRefusalHasItsDialogAndMark)
{
    const struct {
        int error;
        const char* dialog;
        std::vector<int> marks;
    } cases[] = {
        {1, "@pop_login_13", {1, 1, 1}},  {2, "@pop_login_29", {-1, 1, 1}}, {3, "@pop_login_30", {1, -1, 1}},
        {4, "@pop_login_11", {-1, 1, 1}}, {5, "@pop_login_12", {1, 1, 1}},  {6, "@pop_login_28", {1, 1, 1}},
        {8, nullptr, {1, 1, 1}},
    };
    RegisterLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    fill(layer, "mara@harbour.example", "tide42", "tide42");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        // The refusal travels inside a reply whose code is 0; for error 2 the text is
        // {"code":0,"data":{"error":2}}.
        setReply("account.register", R"({"code":0,"data":{"error":)" + std::to_string(c.error) + "}}");
        press(findButton(layer, "Register"));
        ASSERT_TRUE(settle());
        if (c.dialog != nullptr) {
            EXPECT_EQ(std::vector<std::string>{c.dialog}, overlay_test::dialogTexts());
            EXPECT_FALSE(emailBox(layer)->isVisible());
            ASSERT_TRUE(overlay_test::pressDialog());
        } else {
            // Only the row for error 8 has no dialog, so its number is written into the expected
            // tip.
            EXPECT_EQ("@connect_error_7(account.register:8)", overlay_test::tipText());
        }
        EXPECT_TRUE(emailBox(layer)->isVisible());
        EXPECT_EQ(c.marks, marks(layer));
        EXPECT_EQ("", tide::TDUserDefault::sharedUserDefault()->getStringForKey("player_pwd"));
    }
}

}  // namespace
