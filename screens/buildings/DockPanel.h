#pragma once

#include "foundation/GameSound.h"
#include "foundation/GameUtils.h"
#include "net/GameServiceRequest.h"
#include "screens/buildings/BuildingUpgrade.h"
#include "screens/buildings/DockRaid.h"
#include "shell/kit/AwardRoomCheck.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/TimeBinders.h"

// The dock's panel, one for the dock page and the dock pop-up: the plunder's seconds left, read
// every second, with its collect request, and the raid award's collection. The raid's own groups
// in the layout stay hidden (the warship pop-up runs the raid). The screen gives its flow
// (Screen::kFlow) and shows the plunder its way (Screen::showPlunder(), called each second
// after remainingPlunderSeconds is read). Main thread only.
template <typename Screen, typename Base>
class DockPanelLayer : public BuildingHostLayer<Screen, Base> {
public:
    // Under the content (tag 0): the raid's four groups.
    static constexpr int kDockContentTag = 0;
    static constexpr int kDockRaidGroupTags[] = {4, 5, 6, 7};

    void gainPlunder(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
    {
        if (this->playerRecord == nullptr ||
            !dock_flows::plunderMayGo(Screen::kFlow, this, remainingPlunderSeconds)) {
            return;
        }
        copperBeforePlunder = this->playerRecord->copper;
        this->sendRequest("rdock.gain_plunder", JsonCore::Array(), &DockPanelLayer::onGainPlunderReply);
        playSoundEffect(dock_flows::kPlunderSound, false);
    }
    void onGainPlunderReply(GameServiceResponse* response)
    {
        dock_flows::finishPlunder(Screen::kFlow, this, response, copperBeforePlunder);
    }
    void gainRaidAward(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
    {
        if (checkRoomForAnyAward()) {
            this->sendRequest("rdock.gain_raid", JsonCore::Array(), &DockPanelLayer::onGainRaidReply);
        }
    }
    void onGainRaidReply(GameServiceResponse* response) { dock_flows::finishRaidAward(Screen::kFlow, this, response); }

    // The plunder's seconds left as the last refresh read them.
    int remainingPlunderSeconds = 0;
    int copperBeforePlunder = 0;

protected:
    // From onNodeLoaded: the plunder now, then every second while on the scene.
    void attachPlunderRefresh()
    {
        RefreshBinder::attach(this, [this] { refreshPlunder(); });
    }

private:
    void refreshPlunder()
    {
        if (this->playerRecord == nullptr) {
            return;
        }
        remainingPlunderSeconds = secondsUntil(RecordView(this->playerRecord->dock)["plunder_cd_endtime"].asInt());
        static_cast<Screen*>(this)->showPlunder();
        tide::TDNode* content = this->getChildByTag(kDockContentTag);
        for (int tag : kDockRaidGroupTags) {
            setVisibleAtPath(content, {tag}, false);
        }
    }
};
