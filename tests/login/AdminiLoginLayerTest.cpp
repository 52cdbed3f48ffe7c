/*
 * Drives the account login screen through its buttons and edit boxes and checks what is requested,
 * what is stored and which screen ends up on the scene. A test opens the screen, fills the boxes,
 * presses a button and lets settle() succeed before it reads calls(). The user defaults are shared
 * state: the screen fills its boxes from them on opening and writes them after a successful login,
 * so old values must be set before open(). Replies are set by call name before the press that
 * needs them.
 */
#include "shell/login/AdminiLoginLayer.h"

#include "engine/core/TDUserDefault.h"
#include "net/RouterAddress.h"
#include "shell/login/LoginLayer.h"
#include "shell/login/RegisterLayer.h"
#include "state/scene/LoginSceneLoadData.h"
#include "tests/login/LoginTestSupport.h"

namespace {

class AdminiLoginLayerTest : public login_test::LoginRoadTest {
protected:
    // The null check stays with the callers, because gtest's ASSERT macros only work in functions
    // that return void.
    AdminiLoginLayer* open()
    {
        AdminiLoginLayer* layer = openScreen<AdminiLoginLayer>(scene);
        frame();
        return layer;
    }
    // The two boxes are told apart by order alone, email first. at() throws if a box is missing,
    // so the test fails there instead of reading past the vector.
    static GameEditBox* emailBox(AdminiLoginLayer* layer) { return editBoxes(layer).at(0); }
    static GameEditBox* passwordBox(AdminiLoginLayer* layer) { return editBoxes(layer).at(1); }
    static bool boxesShown(AdminiLoginLayer* layer)
    {
        return emailBox(layer)->isVisible() && passwordBox(layer)->isVisible();
    }
};

// The prompts are real text in the boxes, not placeholders, so they count as filled in and a login
// sends them as the two parameters.
TEST_F(AdminiLoginLayerTest, OnFirstStartTheFieldsHoldThePromptsAndLoginSendsThemAsTheyAre)
{
    AdminiLoginLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->unboundNames().empty());
    EXPECT_EQ("@input_email", emailBox(layer)->getInputText());
    EXPECT_EQ("@input_password", passwordBox(layer)->getInputText());
    // Each box lies over its template label.
    EXPECT_EQ(named("EmailTemplate")->getPosition().x, emailBox(layer)->getPosition().x);
    EXPECT_EQ(named("PasswordTemplate")->getPosition().y, passwordBox(layer)->getPosition().y);
    press(findButton(layer, "Log in"));
    ASSERT_TRUE(settle());
    ASSERT_EQ(1u, calls().size());
    EXPECT_EQ("account.login", calls()[0].name);
    EXPECT_EQ(R"(["@input_email","@input_password"])", calls()[0].params);
}

TEST_F(AdminiLoginLayerTest, ASuccessfulLoginStoresWhatWasTypedAndReturnsToANewLoginScreen)
{
    // Old values are stored first, so the test sees both that opening fills the boxes from them
    // and that success replaces them.
    tide::TDUserDefault* defaults = tide::TDUserDefault::sharedUserDefault();
    defaults->setStringForKey("player_email", "old@harbour.example");
    defaults->setStringForKey("player_pwd", "old1");
    AdminiLoginLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ("old@harbour.example", emailBox(layer)->getInputText());
    emailBox(layer)->setInputText("mara@harbour.example");
    passwordBox(layer)->setInputText("tide42");
    press(findButton(layer, "Log in"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(R"(["mara@harbour.example","tide42"])", calls()[0].params);
    EXPECT_EQ("10001", LoginSceneLoadData::sharedLoginSceneLoadData()->uid);
    EXPECT_EQ("demo-game-token", LoginSceneLoadData::sharedLoginSceneLoadData()->gameToken);
    EXPECT_EQ("mara@harbour.example", defaults->getStringForKey("player_email"));
    EXPECT_EQ("tide42", defaults->getStringForKey("player_pwd"));
    frames(20);
    EXPECT_EQ(nullptr, onScene<AdminiLoginLayer>());
    // The test never opened a LoginLayer itself, so the one found here must come from the
    // successful login.
    LoginLayer* loginLayer = onScene<LoginLayer>();
    ASSERT_NE(nullptr, loginLayer);
    // Its opening makes it ready, as the login scene's does: the account button answers.
    frames(40);
    press(nodeAtPath(loginLayer, {5, 1}));
    frames(20);
    EXPECT_NE(nullptr, onScene<AdminiLoginLayer>());
}

// Only the password is emptied. The email box still holds its prompt, so one empty field is enough
// to stop the login.
TEST_F(AdminiLoginLayerTest, AnEmptyFieldAsksForBothWithoutARequest)
{
    AdminiLoginLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    passwordBox(layer)->setInputText("");
    press(findButton(layer, "Log in"));
    EXPECT_EQ(std::vector<std::string>{"@pop_login_1"}, overlay_test::dialogTexts());
    // The boxes are checked one by one because boxesShown() is already false when a single box is
    // hidden.
    EXPECT_FALSE(emailBox(layer)->isVisible());
    EXPECT_FALSE(passwordBox(layer)->isVisible());
    ASSERT_TRUE(overlay_test::pressDialog());
    EXPECT_TRUE(boxesShown(layer));
    // Settling before the count gives a request sent late the chance to show up in calls().
    ASSERT_TRUE(settle());
    EXPECT_TRUE(calls().empty());
}

// The reply itself succeeds with code 0 and carries the refusal in data.error. Errors 1 to 4 have
// a dialog each, while 9 has none and ends in the general tip made of the call's name and the
// number.
TEST_F(AdminiLoginLayerTest, EveryRefusalHasItsDialogOrTipAndStoresNothing)
{
    const struct {
        int error;
        const char* dialog;
    } cases[] = {{1, "@pop_login_2"}, {2, "@pop_login_3"}, {3, "@pop_login_4"}, {4, "@pop_login_28"}, {9, nullptr}};
    // One screen serves all the rows, so each row also shows that the login can be tried again
    // after the refusal before it.
    AdminiLoginLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        setReply("account.login", R"({"code":0,"data":{"error":)" + std::to_string(c.error) + "}}");
        press(findButton(layer, "Log in"));
        ASSERT_TRUE(settle());
        if (c.dialog != nullptr) {
            EXPECT_EQ(std::vector<std::string>{c.dialog}, overlay_test::dialogTexts());
            EXPECT_FALSE(boxesShown(layer));
            // The dialog has to be dismissed before the next row, since the boxes stay hidden as
            // long as it is up.
            ASSERT_TRUE(overlay_test::pressDialog());
        } else {
            EXPECT_EQ("@connect_error_7(account.login:9)", overlay_test::tipText());
        }
        EXPECT_TRUE(boxesShown(layer));
        EXPECT_EQ("", tide::TDUserDefault::sharedUserDefault()->getStringForKey("player_pwd"));
        EXPECT_EQ(layer, onScene<AdminiLoginLayer>());
    }
}

TEST_F(AdminiLoginLayerTest, TheDebugWordInTheEmailBoxAloneShowsTheRouterAddress)
{
    AdminiLoginLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    // Two near misses come first, the right word in the wrong box and the right box with one
    // character too many. Neither may leave a tip, or the last check would prove nothing.
    layer->onTextChanged(passwordBox(layer), kRouterDebugWord);
    layer->onTextChanged(emailBox(layer), std::string(kRouterDebugWord) + "x");
    EXPECT_EQ("", overlay_test::tipText());
    layer->onTextChanged(emailBox(layer), kRouterDebugWord);
    EXPECT_EQ(getDefaultRouterUrl(), overlay_test::tipText());
}

TEST_F(AdminiLoginLayerTest, ModifyPasswordChangesNothingRegisterAndBackLeave)
{
    AdminiLoginLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    press(findButton(layer, "Password"));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(layer, onScene<AdminiLoginLayer>());

    press(findButton(layer, "Register"));
    EXPECT_EQ(nullptr, onScene<AdminiLoginLayer>());
    RegisterLayer* registration = onScene<RegisterLayer>();
    ASSERT_NE(nullptr, registration);

    press(findButton(registration, "Back"));
    // The screen is looked up again because Back from registration puts a login screen on the
    // scene anew, and the old pointer must not be used after its screen has left.
    layer = onScene<AdminiLoginLayer>();
    ASSERT_NE(nullptr, layer);
    EXPECT_EQ(nullptr, onScene<RegisterLayer>());
    press(findButton(layer, "Back"));
    frames(20);
    EXPECT_EQ(nullptr, onScene<AdminiLoginLayer>());
    EXPECT_NE(nullptr, onScene<LoginLayer>());
}

}  // namespace
