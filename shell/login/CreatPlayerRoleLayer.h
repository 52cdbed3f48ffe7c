#pragma once

#include <string>

#include "engine/platform/editbox/TDEditBoxDelegate.h"
#include "engine/render/TDLabelTTF.h"
#include "shell/kit/GameEditBox.h"
#include "shell/kit/GameLayer.h"
#include "shell/login/RoleChoiceData.h"

// Role creation ("0_chuangjianjiaose"), shown once in the opening cartoon: the new player
// picks one of two starting cards and a name (a random one is proposed), "rplayer.init_role"
// creates the role and the game enters the city.
class CreatPlayerRoleLayer : public GameLayer<CreatPlayerRoleLayer>, public tide::extension::TDEditBoxDelegate {
public:
    static constexpr char kLayout[] = "0_chuangjianjiaose";
    static void bindings(Bindings<CreatPlayerRoleLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;

    void loadChoiceData();
    void onInitRoleReply(GameServiceResponse* response);

    const std::string& getChosenCardKey() const { return chosenCardKey; }
    const RoleChoiceData& getChoiceData() const { return choices; }
    GameEditBox* getNameBox() const { return nameBox; }
    tide::TDLabelTTF* getErrorLabel() const { return m_errorLabel; }
    tide::TDNode* getLeftRole() const { return m_leftRole; }
    tide::TDNode* getRightRole() const { return m_rightRole; }

private:
    void chooseLeftRole(tide::TDObject* sender = nullptr);
    void chooseRightRole(tide::TDObject* sender = nullptr);
    void chooseRole(std::size_t index);
    void randomName(tide::TDObject* sender = nullptr, tide::extension::TDControlEvent event = 0);
    void onEnsureCreate(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void hideError();
    void showRolePicture(tide::TDNode* role, std::size_t index);

    std::string chosenCardKey;
    RoleChoiceData choices;
    GameEditBox* nameBox = nullptr;  // a child of the screen
    Retained<tide::TDLabelTTF> m_errorLabel;
    Retained<tide::TDNode> m_leftRole;
    Retained<tide::TDNode> m_rightRole;
};
DEFINE_LAYER_LOADER(CreatPlayerRoleLayer);
