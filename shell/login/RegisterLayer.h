#pragma once

#include "engine/platform/editbox/TDEditBoxDelegate.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameEditBox.h"
#include "shell/kit/GameLayer.h"

// The registration ("0_0zhucezhanghao"): an e-mail and a password typed twice, checked on
// the client and marked field by field, then "account.register"; success stores the
// credentials, picks the default server and hands back to a fresh login screen.
class RegisterLayer : public GameLayer<RegisterLayer, SecondZOrderBaseLayer>,
                      public tide::extension::TDEditBoxDelegate {
public:
    static constexpr char kLayout[] = "0_0zhucezhanghao";
    static void bindings(Bindings<RegisterLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;

    // 0 hides every mark; n (1 to 3) marks field n valid, -n invalid (-3 with the
    // confirmation's own hint); other values change nothing.
    void setFieldMark(int mark);
    void onRegisterReply(GameServiceResponse* response);
    void showEditBoxes(tide::TDObject* dialog = nullptr);
    void backToLogin();

    GameEditBox* getEmailBox() const { return emailBox; }
    GameEditBox* getPasswordBox() const { return passwordBox; }
    GameEditBox* getConfirmBox() const { return confirmBox; }

private:
    void onEnsure(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onBack(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void hideEditBoxes();
    void refuse(const std::string& key);

    GameEditBox* emailBox = nullptr;     // field 1
    GameEditBox* passwordBox = nullptr;  // field 2
    GameEditBox* confirmBox = nullptr;   // field 3
};
DEFINE_LAYER_LOADER(RegisterLayer);
