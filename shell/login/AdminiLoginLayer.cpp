/*
 * Signs a player in with an e-mail and password kept by the game server. Loading the layout lays
 * two edit boxes over its template labels and fills them. Login reads them back and sends
 * "account.login"; the reply table then either refuses, which keeps the page open, or lets the
 * reply through to acceptAccount, which stores the account and leaves. Back leaves by the same
 * hide timeline but stores nothing, while registration takes the page's place directly.
 */
#include "shell/login/AdminiLoginLayer.h"

#include "engine/core/TDUserDefault.h"
#include "engine/render/TDLabelTTF.h"
#include "net/RouterAddress.h"
#include "foundation/GameSound.h"
#include "foundation/TextLookup.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/login/RegisterLayer.h"

namespace {

// A box that could not be made reads as empty text, so onLogin stops at its empty-field dialog
// instead of reaching through null.
std::string adminTextOf(GameEditBox* box)
{
    return box != nullptr ? box->getInputText() : std::string();
}

}  // namespace

void AdminiLoginLayer::bindings(Bindings<AdminiLoginLayer>& b)
{
    b.path("EmailTemplate", {0, 0});
    b.path("PasswordTemplate", {0, 1});
    b.control("LoginBtn", &AdminiLoginLayer::onLogin);
    b.control("RegisterNewNumberBtn", &AdminiLoginLayer::onRegister);
    b.control("ModifyPasswordBtn", &AdminiLoginLayer::onModifyPassword);
    b.control("BackBtn", &AdminiLoginLayer::onBack);
}

void AdminiLoginLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    tide::TDUserDefault* defaults = tide::TDUserDefault::sharedUserDefault();
    std::string email = defaults->getStringForKey("player_email");
    std::string password = defaults->getStringForKey("player_pwd");
    // The stored e-mail decides for both fields: without it a stored password is passed over too.
    if (email.empty()) {
        // The prompts become the fields' text, not placeholders.
        email = lookUpText("@input_email");
        password = lookUpText("@input_password");
    }
    emailBox = makeBox("EmailTemplate", email, false);
    passwordBox = makeBox("PasswordTemplate", password, true);
}

// The label serves as the pattern: size, position, anchor, font and colour are copied from it, and
// the box joins the label's own parent so that the copied position means the same place. Null when
// the layout lacks the label or the box cannot be made.
GameEditBox* AdminiLoginLayer::makeBox(const char* templateLabel, const std::string& text, bool password)
{
    auto* label = pathNode<tide::TDLabelTTF>(templateLabel);
    if (label == nullptr) {
        return nullptr;
    }
    GameEditBox* box = GameEditBox::create(label->getDimensions(), label->getPosition());
    if (box == nullptr) {
        return nullptr;
    }
    box->setAnchorPoint(label->getAnchorPoint());
    box->setFontName(label->getFontName());
    box->setFontSize(static_cast<int>(label->getFontSize()));
    box->setFontColor(label->getColor());
    if (password) {
        box->setPasswordInput(true);
    }
    box->setInputText(text.c_str());
    box->setDelegate(this);
    label->getParent()->addChild(box);
    return box;
}

// Both boxes report to this delegate, so the sender is compared with emailBox; the null test keeps
// a missing e-mail box from matching a null sender.
void AdminiLoginLayer::onTextChanged(tide::extension::TDEditBox* editBox, const std::string& text)
{
    if (editBox != nullptr && editBox == emailBox && text == kRouterDebugWord) {
        showTip(getDefaultRouterUrl());
    }
}

void AdminiLoginLayer::onLogin(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    playSoundEffect("sound_008.mp3", false);
    const std::string email = adminTextOf(emailBox);
    const std::string password = adminTextOf(passwordBox);
    if (email.empty() || password.empty()) {
        showDialog(lookUpText("@pop_login_1", {}), this);
        return;
    }
    // The parameters go by position: the e-mail first, then the password.
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(email));
    params.pushBack(JsonCore::Value(password));
    sendRequest("account.login", params, &AdminiLoginLayer::onLoginReply);
}

void AdminiLoginLayer::onLoginReply(GameServiceResponse* response)
{
    // Built at the first reply and used again for later ones; it holds no screen, which is why
    // accept is given this one each time.
    static const auto replies = ReplyTable<AdminiLoginLayer>()
                                    .refuseWithoutError()
                                    .dialog(1, "@pop_login_2")
                                    .dialog(2, "@pop_login_3")
                                    .dialog(3, "@pop_login_4")
                                    .dialog(4, "@pop_login_28");
    if (replies.accept(response, this)) {
        acceptAccount(response, adminTextOf(emailBox), adminTextOf(passwordBox));
    }
}

void AdminiLoginLayer::onBack(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    playSoundEffect("sound_008.mp3", false);
    leaveForLogin();
}

void AdminiLoginLayer::onRegister(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    playSoundEffect("sound_008.mp3", false);
    replaceByScreen<RegisterLayer>(this);
}

void AdminiLoginLayer::onModifyPassword(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    playSoundEffect("sound_008.mp3", false);
}

REGISTER_SCREEN(AdminiLoginLayer, nullptr);
