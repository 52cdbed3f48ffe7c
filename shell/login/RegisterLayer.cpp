#include "shell/login/RegisterLayer.h"

#include "engine/core/TDUserDefault.h"
#include "engine/platform/TDLog.h"
#include "shell/common/GameSound.h"
#include "shell/common/TextLookup.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/login/AdminiLoginLayer.h"
#include "shell/login/LoginOverlays.h"
#include "shell/login/LoginRoad.h"
#include "shell/login/RegistrationRules.h"
#include "state/scene/LoginSceneLoadData.h"

namespace {

const tide::TDSize kBoxSize(265, 30);
const tide::TDPoint kEmailPosition(405, 380);
const tide::TDPoint kPasswordPosition(405, 290);
const tide::TDPoint kConfirmPosition(405, 210);

const ReplyErrorText kRegisterErrors[] = {
    {1, "@pop_login_13", 0},  {2, "@pop_login_29", -1}, {3, "@pop_login_30", -2},
    {4, "@pop_login_11", -1}, {5, "@pop_login_12", 0},  {6, "@pop_login_28", 0},
};

void setChildVisible(tide::TDNode* node, int tag, bool visible)
{
    if (tide::TDNode* child = node != nullptr ? node->getChildByTag(tag) : nullptr) {
        child->setVisible(visible);
    }
}

tide::TDNode* childAt(tide::TDNode* node, int tag)
{
    return node != nullptr ? node->getChildByTag(tag) : nullptr;
}

}  // namespace

void RegisterLayer::bindings(Bindings<RegisterLayer>& b)
{
    b.control("EnsureBtn", &RegisterLayer::onEnsure);
    b.control("BackBtn", &RegisterLayer::onBack);
}

void RegisterLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    tide::TDNode* fields = childAt(getChildByTag(0), 0);
    if (fields == nullptr) {
        tide::logMessage("RegisterLayer: no field parent at 0/0; the form has no boxes");
    }
    auto makeBox = [this, fields](const tide::TDPoint& position, bool password) -> GameEditBox* {
        GameEditBox* box = fields != nullptr ? GameEditBox::create(kBoxSize, position) : nullptr;
        if (box != nullptr) {
            if (password) {
                box->setPasswordInput(true);
            }
            box->setDelegate(this);
            fields->addChild(box);
        }
        return box;
    };
    emailBox = makeBox(kEmailPosition, false);
    passwordBox = makeBox(kPasswordPosition, true);
    confirmBox = makeBox(kConfirmPosition, true);
    setFieldMark(0);
}

void RegisterLayer::setFieldMark(int mark)
{
    tide::TDNode* marks = childAt(getChildByTag(0), 1);
    if (marks == nullptr) {
        return;
    }
    if (mark == 0) {
        for (int tag = 0; tag < 3; ++tag) {
            setChildVisible(marks, tag, false);
        }
        return;
    }
    const int field = mark > 0 ? mark : -mark;
    if (field > 3) {
        return;
    }
    tide::TDNode* fieldMark = childAt(marks, field - 1);
    if (fieldMark == nullptr) {
        return;
    }
    fieldMark->setVisible(true);
    tide::TDNode* signs = childAt(fieldMark, 0);
    setChildVisible(signs, 1, mark > 0);
    setChildVisible(signs, 2, mark < 0);
    if (mark < 0) {
        setChildVisible(childAt(signs, 2), mark == -3 ? 1 : 0, true);
    }
}

void RegisterLayer::onEnsure(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    playSoundEffect("sound_008.mp3", false);
    for (int field = 1; field <= 3; ++field) {
        setFieldMark(field);
    }
    const std::string email = emailBox != nullptr ? emailBox->getInputText() : std::string();
    const std::string password = passwordBox != nullptr ? passwordBox->getInputText() : std::string();
    const std::string confirmation = confirmBox != nullptr ? confirmBox->getInputText() : std::string();
    const RegistrationCheck check = checkRegistration(email, password, confirmation);
    if (!check.dialogKey.empty()) {
        refuse(check.dialogKey);
        for (int mark : check.marks) {
            setFieldMark(mark);
        }
        return;
    }
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(email));
    params.pushBack(JsonCore::Value(password));
    sendRequest("account.register", params, &RegisterLayer::onRegisterReply);
}

void RegisterLayer::refuse(const std::string& key)
{
    hideEditBoxes();
    door<LoginOverlaysDoor>()->showAlert(lookUpText(key), this, callfuncO_selector(RegisterLayer::showEditBoxes));
}

void RegisterLayer::onRegisterReply(GameServiceResponse* response)
{
    const int error = replyErrorCode(response);
    if (error == 0) {
        LoginSceneLoadData* login = LoginSceneLoadData::sharedLoginSceneLoadData();
        login->uid = replyString(response, "uid");
        login->gameToken = replyString(response, "game_token");
        const DefaultServer picked = pickDefaultServer(*login);
        if (picked.found) {
            login->selectedServerId = picked.id;
        }
        tide::TDUserDefault* defaults = tide::TDUserDefault::sharedUserDefault();
        defaults->setStringForKey("player_email", emailBox != nullptr ? emailBox->getInputText() : "");
        defaults->setStringForKey("player_pwd", passwordBox != nullptr ? passwordBox->getInputText() : "");
        defaults->flush();
        if (!runTimeline("xiaoshi", &RegisterLayer::backToLogin)) {
            backToLogin();
        }
        return;
    }
    if (const ReplyErrorText* row = findReplyError(kRegisterErrors, 6, error)) {
        refuse(row->key);
        if (row->mark != 0) {
            setFieldMark(row->mark);
        }
        return;
    }
    door<LoginOverlaysDoor>()->showRequestError(response, error);
}

void RegisterLayer::hideEditBoxes()
{
    for (GameEditBox* box : {emailBox, passwordBox, confirmBox}) {
        if (box != nullptr) {
            box->setVisible(false);
        }
    }
}

void RegisterLayer::showEditBoxes(tide::TDObject* /*dialog*/)
{
    for (GameEditBox* box : {emailBox, passwordBox, confirmBox}) {
        if (box != nullptr) {
            box->setVisible(true);
        }
    }
}

void RegisterLayer::backToLogin()
{
    replaceByLoginLayer(this);
}

void RegisterLayer::onBack(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    playSoundEffect("sound_008.mp3", false);
    if (AdminiLoginLayer* account = replaceByScreen<AdminiLoginLayer>(this)) {
        account->runTimeline("changtai");
    }
}

REGISTER_SCREEN(RegisterLayer, nullptr);
