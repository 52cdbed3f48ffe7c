#pragma once

#include "engine/editbox/TDEditBoxDelegate.h"
#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelTTF.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/ReplyTable.h"

class GameEditBox;

// The gift code pop-up ("37_libaoduihuan", opened from the settings): the player types a code,
// which is checked for its form here and then sent ("code.use_sn"); the server's verdict shows as
// a tip and the pop-up stays open with the code in its box. The awards reach the player through
// the reply's changes to the record. Main thread.
class GiftPackExchangeLayer : public GameLayer<GiftPackExchangeLayer>, public tide::extension::TDEditBoxDelegate {
public:
    static constexpr char kLayout[] = "37_libaoduihuan";
    static void bindings(Bindings<GiftPackExchangeLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

    void onEditingBegin(tide::extension::TDEditBox* editBox) override;
    void onEditingEnd(tide::extension::TDEditBox* editBox) override;
    void onTextChanged(tide::extension::TDEditBox* editBox, const std::string& text) override;
    void onReturn(tide::extension::TDEditBox* editBox) override;

private:
    void onExchange(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onExchangeResponse(GameServiceResponse* response);
    void showUnknownVerdict(const RefusedReply& reply);

    Retained<tide::TDLabelTTF> m_codeLabel;
    Retained<tide::extension::TDControlButton> m_exchangeButton;
    Retained<tide::extension::TDControlButton> m_closeButton;
    GameEditBox* m_codeBox = nullptr;  // held by the layout
};
DEFINE_LAYER_LOADER(GiftPackExchangeLayer);
