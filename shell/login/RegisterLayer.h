#pragma once

#include "shell/kit/GameEditBox.h"
#include "shell/login/AccountScreen.h"

struct RefusedReply;

// The registration ("0_0zhucezhanghao"): an e-mail and a password typed twice, checked on
// the client and marked field by field, then "account.register"; success keeps the account,
// picks the default server and hands back to a fresh login screen.
class RegisterLayer : public AccountScreen<RegisterLayer> {
public:
    static constexpr char kLayout[] = "0_0zhucezhanghao";
    static void bindings(Bindings<RegisterLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;

private:
    // 0 hides every mark; n (1 to 3) marks field n valid, -n invalid (-3 with the
    // confirmation's own hint); other values change nothing.
    void setFieldMark(int mark);
    void onEnsure(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onBack(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onRegisterReply(GameServiceResponse* response);
    void markEmailRefused(const RefusedReply& reply);
    void markPasswordRefused(const RefusedReply& reply);

    GameEditBox* emailBox = nullptr;     // field 1
    GameEditBox* passwordBox = nullptr;  // field 2
    GameEditBox* confirmBox = nullptr;   // field 3
};
DEFINE_LAYER_LOADER(RegisterLayer);
