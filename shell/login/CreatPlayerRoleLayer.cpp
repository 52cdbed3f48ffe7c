#include "shell/login/CreatPlayerRoleLayer.h"

#include "data/CardTables.h"
#include "engine/platform/TDLog.h"
#include "engine/render/TDMenuItemImage.h"
#include "engine/render/TDSprite.h"
#include "shell/common/GameUtils.h"
#include "shell/common/TextLookup.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/login/LoginOverlays.h"
#include "state/scene/PlayerLoadData.h"
#include "state/scene/SceneFlowDoors.h"
#include "state/scene/SceneKind.h"
#include "state/scene/TransitionScene.h"

namespace {

const tide::TDSize kNameBoxSize(265, 30);
const tide::TDPoint kNameBoxPosition(470, 355);
constexpr float kHeartbeatInterval = 300.0f;

const ReplyErrorText kInitRoleErrors[] = {
    {2, "@pop_login_22", 0}, {3, "@pop_login_23", 0}, {4, "@pop_login_24", 0},
    {5, "@pop_login_25", 0}, {6, "@pop_login_26", 0}, {7, "@pop_login_27", 0},
};

void setMarkVisible(tide::TDNode* role, bool visible)
{
    if (tide::TDNode* mark = role != nullptr ? role->getChildByTag(2) : nullptr) {
        mark->setVisible(visible);
    }
}

}  // namespace

void CreatPlayerRoleLayer::bindings(Bindings<CreatPlayerRoleLayer>& b)
{
    b.member("LeftRoleNode", &CreatPlayerRoleLayer::m_leftRole);
    b.member("RightRoleNode", &CreatPlayerRoleLayer::m_rightRole);
    b.member("ErrorInfoLabel", &CreatPlayerRoleLayer::m_errorLabel);
    b.menu("ChooseLeftRoleBtn", &CreatPlayerRoleLayer::chooseLeftRole);
    b.menu("ChooseRightRoleBtn", &CreatPlayerRoleLayer::chooseRightRole);
    b.control("EnsureCreatBtn", &CreatPlayerRoleLayer::onEnsureCreate);
    b.control("RandomGetNameBtn", &CreatPlayerRoleLayer::randomName);
}

void CreatPlayerRoleLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    loadChoiceData();
    nameBox = GameEditBox::create(kNameBoxSize, kNameBoxPosition);
    if (nameBox != nullptr) {
        nameBox->setDelegate(this);
        addChild(nameBox);
    }
    randomName();
    chooseLeftRole();
    hideError();
    showRolePicture(m_leftRole, 0);
    showRolePicture(m_rightRole, 1);
}

void CreatPlayerRoleLayer::loadChoiceData()
{
    choices = RoleChoiceData::load();
    if (choices.cardKeys.size() < 2) {
        tide::logMessage("CreatPlayerRoleLayer: choose_card.xml offers %zu cards, not two", choices.cardKeys.size());
    }
}

void CreatPlayerRoleLayer::showRolePicture(tide::TDNode* role, std::size_t index)
{
    tide::TDNode* menu = role != nullptr ? role->getChildByTag(0) : nullptr;
    auto* item = dynamic_cast<tide::TDMenuItemImage*>(menu != nullptr ? menu->getChildByTag(0) : nullptr);
    if (item == nullptr) {
        return;
    }
    tide::TDSprite* picture = nullptr;
    const CardRow* card = index < choices.cardKeys.size() ? CardTable.find(choices.cardKeys[index]) : nullptr;
    if (card != nullptr && !card->pic_small.empty()) {
        picture = tide::TDSprite::createWithFile(resolveResourcePath(card->pic_small, "char/").c_str());
    }
    if (picture == nullptr) {
        picture = tide::TDSprite::createWithFile(resolveResourcePath("item_nothing.jpg", "item/").c_str());
    }
    if (picture != nullptr) {
        item->setNormalSpriteFrame(picture->getDisplayFrame());
    }
}

void CreatPlayerRoleLayer::hideError()
{
    if (m_errorLabel) {
        m_errorLabel->setVisible(false);
    }
}

void CreatPlayerRoleLayer::chooseLeftRole(tide::TDObject* /*sender*/)
{
    chooseRole(0);
}

void CreatPlayerRoleLayer::chooseRightRole(tide::TDObject* /*sender*/)
{
    chooseRole(1);
}

void CreatPlayerRoleLayer::chooseRole(std::size_t index)
{
    hideError();
    // With fewer than two cards offered the role stays unchosen rather than read past the list.
    chosenCardKey = index < choices.cardKeys.size() ? choices.cardKeys[index] : std::string();
    setMarkVisible(m_leftRole, index == 0);
    setMarkVisible(m_rightRole, index == 1);
}

void CreatPlayerRoleLayer::randomName(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    const int style = randomInRange(0, 1);
    hideError();
    if (nameBox != nullptr) {
        nameBox->setInputText(composeRandomName(choices, style).c_str());
    }
}

void CreatPlayerRoleLayer::onEnsureCreate(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    hideError();
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(chosenCardKey));
    params.pushBack(JsonCore::Value(nameBox != nullptr ? nameBox->getInputText() : std::string()));
    sendRequest("rplayer.init_role", params, &CreatPlayerRoleLayer::onInitRoleReply);
}

void CreatPlayerRoleLayer::onInitRoleReply(GameServiceResponse* response)
{
    const int error = replyErrorCode(response);
    if (error == 0) {
        PlayerLoadData::sharedPlayerLoadData()->record.name = nameBox != nullptr ? nameBox->getInputText() : "";
        door<GameScreensDoor>()->startHeartbeat(kHeartbeatInterval, 0.0f);
        runSceneSwitch(kSceneKindMainCity, -1, "");
        return;
    }
    if (const ReplyErrorText* row = findReplyError(kInitRoleErrors, 6, error)) {
        if (m_errorLabel) {
            m_errorLabel->setString(lookUpText(row->key).c_str());
            m_errorLabel->setVisible(true);
        }
        return;
    }
    door<LoginOverlaysDoor>()->showRequestError(response, error);
    if (error > 0 && m_errorLabel) {
        m_errorLabel->setString("");
        m_errorLabel->setVisible(true);
    }
}

REGISTER_SCREEN(CreatPlayerRoleLayer, nullptr);
