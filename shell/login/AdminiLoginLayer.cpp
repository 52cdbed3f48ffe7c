#include "shell/login/AdminiLoginLayer.h"

#include "engine/core/TDUserDefault.h"
#include "engine/platform/TDLog.h"
#include "engine/render/TDLabelTTF.h"
#include "net/RouterAddress.h"
#include "shell/common/GameSound.h"
#include "shell/common/TextLookup.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/login/LoginLayer.h"
#include "shell/login/LoginOverlays.h"
#include "shell/login/LoginRoad.h"
#include "shell/login/RegisterLayer.h"
#include "state/scene/LoginSceneLoadData.h"

namespace {

const ReplyErrorText kAccountLoginErrors[] = {
    {1, "@pop_login_2", 0},
    {2, "@pop_login_3", 0},
    {3, "@pop_login_4", 0},
    {4, "@pop_login_28", 0},
};

}  // namespace

void AdminiLoginLayer::bindings(Bindings<AdminiLoginLayer>& b)
{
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
    if (email.empty()) {
        // The prompts become the fields' text, not placeholders.
        email = lookUpText("@input_email");
        password = lookUpText("@input_password");
    }
    emailBox = makeBox(0, email, false);
    passwordBox = makeBox(1, password, true);
}

GameEditBox* AdminiLoginLayer::makeBox(int templateTag, const std::string& text, bool password)
{
    tide::TDNode* fields = getChildByTag(0);
    auto* label = dynamic_cast<tide::TDLabelTTF*>(fields != nullptr ? fields->getChildByTag(templateTag) : nullptr);
    if (label == nullptr) {
        tide::logMessage("AdminiLoginLayer: no field template at 0/%d", templateTag);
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

void AdminiLoginLayer::onTextChanged(tide::extension::TDEditBox* editBox, const std::string& text)
{
    if (editBox != nullptr && editBox == emailBox && text == kRouterDebugWord) {
        door<LoginOverlaysDoor>()->showTip(getDefaultRouterUrl());
    }
}

void AdminiLoginLayer::onLogin(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    playSoundEffect("sound_008.mp3", false);
    const std::string email = emailBox != nullptr ? emailBox->getInputText() : std::string();
    const std::string password = passwordBox != nullptr ? passwordBox->getInputText() : std::string();
    if (email.empty() || password.empty()) {
        hideEditBoxes();
        door<LoginOverlaysDoor>()->showAlert(lookUpText("@pop_login_1"), this,
                                             callfuncO_selector(AdminiLoginLayer::showEditBoxes));
        return;
    }
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(email));
    params.pushBack(JsonCore::Value(password));
    sendRequest("account.login", params, &AdminiLoginLayer::onLoginReply);
}

void AdminiLoginLayer::onLoginReply(GameServiceResponse* response)
{
    const int error = replyErrorCode(response);
    if (error == 0) {
        LoginSceneLoadData* login = LoginSceneLoadData::sharedLoginSceneLoadData();
        login->uid = replyString(response, "uid");
        login->gameToken = replyString(response, "game_token");
        tide::TDUserDefault* defaults = tide::TDUserDefault::sharedUserDefault();
        defaults->setStringForKey("player_email", emailBox != nullptr ? emailBox->getInputText() : "");
        defaults->setStringForKey("player_pwd", passwordBox != nullptr ? passwordBox->getInputText() : "");
        defaults->flush();
        if (!runTimeline("xiaoshi", &AdminiLoginLayer::backToLogin)) {
            backToLogin();
        }
        return;
    }
    if (const ReplyErrorText* row = findReplyError(kAccountLoginErrors, 4, error)) {
        hideEditBoxes();
        door<LoginOverlaysDoor>()->showAlert(lookUpText(row->key), this,
                                             callfuncO_selector(AdminiLoginLayer::showEditBoxes));
        return;
    }
    door<LoginOverlaysDoor>()->showRequestError(response, error);
}

void AdminiLoginLayer::hideEditBoxes()
{
    for (GameEditBox* box : {emailBox, passwordBox}) {
        if (box != nullptr) {
            box->setVisible(false);
        }
    }
}

void AdminiLoginLayer::showEditBoxes(tide::TDObject* /*dialog*/)
{
    for (GameEditBox* box : {emailBox, passwordBox}) {
        if (box != nullptr) {
            box->setVisible(true);
        }
    }
}

void AdminiLoginLayer::backToLogin()
{
    replaceByLoginLayer(this);
}

void AdminiLoginLayer::onBack(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    playSoundEffect("sound_008.mp3", false);
    if (!runTimeline("xiaoshi", &AdminiLoginLayer::backToLogin)) {
        backToLogin();
    }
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

LoginLayer* replaceByLoginLayer(tide::TDNode* leaving)
{
    LoginLayer* login = replaceByScreen<LoginLayer>(leaving);
    if (login != nullptr) {
        if (tide::extension::TDBAnimationManager* manager = login->getAnimationManager()) {
            manager->setAnimationCompletedCallback(login, callfunc_selector(LoginLayer::onIntroFinished));
        }
    }
    return login;
}

REGISTER_SCREEN(AdminiLoginLayer, nullptr);
