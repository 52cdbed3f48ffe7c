#pragma once

#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDSprite.h"
#include "json/JsonValue.h"
#include "screens/social/EncounterArgs.h"
#include "shell/common/ScreenResults.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenResult.h"

class CountdownBinder;

// The superior met at sea ("40_qiyu_ymgs"), who teaches one of the player's cards: the card and
// its name, the minutes and experience of its level, the heavy thanks' price. While his time
// runs only the not-yet buttons show; when it is up he is thanked, free or for cash, and the
// experience gained is told before the screen closes. The chapter interface opens it as its
// child like the secret shop. Swallows every touch. Main thread.
class EncounterSuperiorLayer : public GameLayer<EncounterSuperiorLayer>, public HandsResult<EncounterOutcome> {
public:
    static constexpr char kLayout[] = "40_qiyu_ymgs";
    using Args = EncounterArgs;
    static void bindings(Bindings<EncounterSuperiorLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

private:
    void fillTeaching();
    // While the time runs: the not-yet buttons; after it: the thank buttons.
    void showWaiting(bool waiting);
    void onTimeUp();
    void onThanks(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onHeavyThanks(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onCannotThanks(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onCannotHeavyThanks(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void sendThanks(int thanks);
    void onTeachReply(GameServiceResponse* response);
    void onTeachingDoneConfirmed(tide::TDObject* dialog);

    JsonCore::Object encounter;
    bool taught = false;
    // The superior table's row of the taught card's level; null without one.
    JsonCore::Value levelRow;
    // 0 none, 1 thanks, 2 heavy thanks on its way.
    int pendingThanks = 0;
    bool justMet = true;
    CountdownBinder* countdown = nullptr;  // a hidden child of the screen

    Retained<tide::TDLabelTTF> m_playerCardNameLabel;
    Retained<tide::TDLabelTTF> m_minuteNumberLabel;
    Retained<tide::TDLabelTTF> m_minuteLabel;
    Retained<tide::TDLabelTTF> m_superiorCDTimeLabel;
    Retained<tide::TDLabelTTF> m_experienceNumberLabel;
    Retained<tide::TDSprite> m_consumeIconSprite;
    Retained<tide::TDLabelTTF> m_consumeNumberLabel;
    Retained<tide::TDNode> m_thanksNode;
    Retained<tide::TDNode> m_cannotThanksNode;
    Retained<tide::TDNode> m_heavyThanksNode;
    Retained<tide::TDNode> m_cannotHeavyThanksNode;
    Retained<tide::extension::TDControlButton> m_closeButton;
};
DEFINE_LAYER_LOADER(EncounterSuperiorLayer);
