#pragma once

#include <string>

#include "engine/editbox/TDEditBoxDelegate.h"
#include "engine/render/TDLabelTTF.h"
#include "shell/kit/GameEditBox.h"
#include "shell/kit/GameLayer.h"
#include "shell/login/RoleChoiceData.h"

struct RefusedReply;

// Role creation ("0_chuangjianjiaose"), shown once in the opening cartoon: the new player
// picks one of two starting cards, each shown with its picture and name, and a name (a random
// one is proposed); "rplayer.init_role" creates the role and the game enters the city.
class CreatPlayerRoleLayer : public GameLayer<CreatPlayerRoleLayer>, public tide::extension::TDEditBoxDelegate {
public:
    static constexpr char kLayout[] = "0_chuangjianjiaose";
    static void bindings(Bindings<CreatPlayerRoleLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;

private:
    void loadChoiceData();
    void chooseLeftRole(tide::TDObject* sender = nullptr);
    void chooseRightRole(tide::TDObject* sender = nullptr);
    void chooseRole(std::size_t index);
    void randomName(tide::TDObject* sender = nullptr, tide::extension::TDControlEvent event = 0);
    void onEnsureCreate(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onInitRoleReply(GameServiceResponse* response);
    // A refusal the server names: its text in the error label.
    void showRefusal(const RefusedReply& reply);
    // Any other refusal: the request-error tip, and an empty error label for a positive code.
    void showOtherRefusal(const RefusedReply& reply);
    void hideError();
    // The role node shows its card: the picture on its button, the name below.
    void showRole(tide::TDNode* role, std::size_t index);

    std::string chosenCardKey;
    RoleChoiceData choices;
    GameEditBox* nameBox = nullptr;  // a child of the screen
    Retained<tide::TDLabelTTF> m_errorLabel;
    Retained<tide::TDNode> m_leftRole;
    Retained<tide::TDNode> m_rightRole;
};
DEFINE_LAYER_LOADER(CreatPlayerRoleLayer);
