#pragma once

#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDSprite.h"
#include "shell/kit/GameLayer.h"

class CountdownBinder;

// The rite's state as the player record's "get_mana" module tells it.
enum ManaRiteState { kManaRiteFostering, kManaRiteReady, kManaRiteIdle };

// The conjure tower's mana screen: one of four hour options (by tower and VIP level) starts a
// rite ("rtower.start_rite"), its countdown runs, and once it has passed the mana is collected
// ("rtower.get_mana"). The mana against its ceiling follows the record every second, so a sale
// in the card picker (opened here in its sell-for-mana mode) shows at once; the exchange opens
// here too. The state shown is always derived from the record, never kept. Modal; main thread.
class ManaFosterLayer : public GameLayer<ManaFosterLayer> {
public:
    static constexpr char kLayout[] = "06_xinzhaohuan_molizhi";
    static constexpr char kOptionLayout[] = "06_xinzhaohuan_anniu";
    static constexpr char kFosteringLayout[] = "06_xinzhaohuan_molijinxingzhong";
    static void bindings(Bindings<ManaFosterLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    void onEnter() override;

    ManaRiteState riteState() const { return m_state; }
    int selectedHourIndex() const { return m_selectedHourIndex; }

    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onExchangeMagic(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onOpen(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onOffer(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onHourButton(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onStartRiteReply(GameServiceResponse* response);
    void onGetManaReply(GameServiceResponse* response);

private:
    void refreshRiteState();
    void updateManaDisplay(float dt = 0.0f);
    void showHourOption(int index);
    tide::extension::TDControlButton* hourButton(int index);
    void setHourChosen(int index, bool chosen);

    Retained<tide::extension::TDControlButton> m_closeButton;
    Retained<tide::extension::TDControlButton> m_exchangeMagicButton;
    Retained<tide::extension::TDControlButton> m_openButton;
    Retained<tide::extension::TDControlButton> m_offerButton;
    Retained<tide::TDLabelTTF> m_magicValueLabel;
    Retained<tide::TDSprite> m_magicValueBarSprite;
    Retained<tide::TDLabelTTF> m_fosterMessLabel;
    Retained<tide::TDLabelTTF> m_cdTimeLabel;
    Retained<tide::TDNode> m_restingNode;
    Retained<tide::TDNode> m_riteRunningNode;
    Retained<tide::TDLabelTTF> m_timeNumLabel;
    Retained<tide::TDLabelTTF> m_manaNumLabel;

    ManaRiteState m_state = kManaRiteIdle;
    bool m_collectMode = false;
    int m_selectedHourIndex = -1;
    int m_manaBeforeCollect = 0;
    CountdownBinder* m_countdown = nullptr;  // a child
};
DEFINE_LAYER_LOADER(ManaFosterLayer);
