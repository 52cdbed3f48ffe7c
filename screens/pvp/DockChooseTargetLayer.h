#pragma once

#include <vector>

#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelTTF.h"
#include "screens/pvp/RaidRules.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"

class CountdownBinder;
class GameServiceResponse;
class PopupSlot;

// The dock's raid on the sea: up to three targets a search found, each in its slot with the
// marker of its state. A target not raided opens its detail (picture, name, description, the
// raid's two awards and its time), where a raid on it starts; the raid counts down in its slot
// and, once over, its award is collected with a tap, or the encounter it met opens
// (MeatWithEnemyLayer). Free searches come back over time, counted down at the bottom; with none
// left the search asks to pay rum at the market. The city behind, hidden after a raid battle,
// shows again when the screen comes in; closing sets the warship's guide hint (the map, uncovered,
// refreshes its own marks). Everything it shows is read from the dock's record, which the
// replies move. Main thread only.
class DockChooseTargetLayer : public GameLayer<DockChooseTargetLayer, SecondZOrderBaseLayer> {
public:
    static constexpr char kLayout[] = "03_xiji_xuanzemubiao";
    // The detail of a target, the question before a paid search and the search's animation:
    // read with the screen as owner.
    static constexpr char kDetailLayout[] = "03_xiji";
    static constexpr char kInquiryLayout[] = "03_xiji_datan_tanchu";
    static constexpr char kSearchLayout[] = "03_xiji_haiyusouxun";

    static void bindings(Bindings<DockChooseTargetLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    void onEnterTransitionDidFinish() override;
    void cleanup() override;

protected:
    // An encounter settled over the screen (sped up, run from) moved the dock's targets.
    void onUncovered() override;

public:
    // The slots rebuilt from the dock's targets.
    void refreshTargets();
    // The three target buttons, the close button and the search button.
    void setButtonsEnabled(bool enabled);

private:
    void onCloseChooseTarget(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onInquireInfo(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onCloseRaidTarget(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onStartRaid(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onEnsureInquireInfo(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onCancelInquireInfo(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onTargetTapped(tide::TDObject* sender);
    // The end of a slot's tap timeline.
    void showTargetDetail();
    void onSearchAnimationDone();
    void onGetTargets(GameServiceResponse* response);
    void onMarketInquire(GameServiceResponse* response);
    void onRaidStarted(GameServiceResponse* response);
    // A raid's reply that names, as its "raid_target_key", no ship of the targets: logged, and
    // the record keeps the ship raided as the one chosen.
    void keepShipChosenIfUnnamed(GameServiceResponse* response);
    void onGainRaid(GameServiceResponse* response);
    // The first tick of the clock past the raid's end.
    void onRaidEnded();

    // The slot of that index as last refreshed, or null when it holds no target.
    const raid_rules::RaidSlot* slotOf(int index) const;
    tide::TDNode* slotNode(int index) const;
    // The free searches, their countdown and its caption, as the record stands now.
    void showFreeSearches();
    int freeSearchCount() const;
    // The raid's award requested, once the bags have room (the guide's step skips the checks).
    void collect(bool checkBags);
    void openEncounter();
    void openDetail(const raid_rules::RaidSlot& slot);
    void closePopup();
    // A countdown of the running raid on the label (threshold 0: "00:00:00" shows a second).
    CountdownBinder* attachRaidCountdown(tide::TDNode* label, bool endsRaid);

    // The slots as the last refresh found them.
    std::vector<raid_rules::RaidSlot> slots;
    // The slot last tapped (1 to 3), 0 before any.
    int selectedSlot = 0;
    // The pop-up slot holds the detail (not the paid search's question).
    bool detailOpen = false;
    // Children of the screen, or null.
    PopupSlot* popup = nullptr;
    CountdownBinder* slotCountdown = nullptr;
    CountdownBinder* detailCountdown = nullptr;
    CountdownBinder* searchCountdown = nullptr;
    CountdownBinder* searchCount = nullptr;
    tide::TDNode* searchAnimation = nullptr;

    Retained<tide::TDLabelTTF> RetrieveCDLabel;
    Retained<tide::TDNode> RetrieveLabel;
    Retained<tide::TDLabelTTF> SearchNumLabel;
    Retained<tide::TDNode> TargetsNode;
    Retained<tide::extension::TDControlButton> InquireInfoButton;
    Retained<tide::extension::TDControlButton> ColseButton;
};
DEFINE_LAYER_LOADER(DockChooseTargetLayer);
