#pragma once

#include "shell/common/ScreenCatalogue.h"
#include "shell/common/ScreenFacets.h"
#include "shell/kit/FunctionBar.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/ScreenResult.h"

// A feature the menu loaded, for its opener (the main interface) to place over the menu; the
// screen is held by the autorelease pool until then.
struct FeatureLoaded {
    tide::TDNode* screen = nullptr;
    const char* timeline = nullptr;  // the screen's timeline to run once placed, or none
};

// The city's function menu on the main interface: the player panel (avatar, name, level, VIP,
// copper, compass and cash), the nine function buttons on a strip that slides open and shut,
// the chapter, activity, task and first-deposit entries, and a badge wherever something waits.
// A button opens its feature on the main interface once the player's level has reached the
// feature's row of the menu unlock table, else it tips the level needed; the messages and the
// news open at any level. The strip opens by itself on every visit of the city until the
// player first uses its toggle. The badges and the panel follow the player record: at load,
// on its three change notifications, and when a screen above it closes. Its opener places the
// features it opens (FeatureLoaded); with none, they go on the scene's interface. Main thread
// only.
class FunctionMenuLayer : public GameLayer<FunctionMenuLayer>,
                          public ActivityBadgeEntry,
                          public HandsResult<FeatureLoaded> {
public:
    static constexpr char kLayout[] = "02_mainCityInterface";

    // Set the first time the player uses the strip's toggle; kept for the rest of the process.
    static bool menuToggledByUser;

    static void bindings(Bindings<FunctionMenuLayer>& b);

    FunctionMenuLayer();
    ~FunctionMenuLayer() override;

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    // Opens the strip unless the player has used the toggle.
    void onEnter() override;

    // The menu badges, the player panel, the activity badge and the line-up badges, in that
    // order.
    void refreshBadges();
    void refreshLineupBadges();

    void refreshPlayerPanel();
    // The faces of the functions the player's level has opened; nothing is hidden.
    void showUnlockedFunctions();
    void refreshMenuBadges();
    void refreshActivityBadge();
    // ActivityBadgeEntry: the activities badge follows the count the city map added to.
    void showActivityBadgeByCount() override;

    // Where a feature goes on the interface, running its timeline when given; a screen that
    // takes its own timelines (AnimationManagerTaker) gets them.
    static OpenOptions featureOptions(const char* timeline);

    // Whether the strip is shown open.
    bool isMenuOpen() const { return m_fold.isOpen(); }

protected:
    // Back from a screen above: what it changed shows in the badges and the panel.
    void onUncovered() override;

private:
    void onRecordChanged(tide::TDObject* object);

    void onMainFunctionClicked(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onFunctionClicked(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onCustomsPassClicked(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onShowUserInfoClicked(tide::TDObject* sender);
    void onEnterVipClicked(tide::TDObject* sender);
    void onChargeClicked(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onMainActivityClicked(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onMainLineClicked(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onFirstDepositClicked(tide::TDObject* sender, tide::extension::TDControlEvent event);

    // The function of the holder's tag (1 to 9), when the player's level has opened it.
    void openFunction(int tag);
    // Loads the screen of that name with the menu as owner, handing it the arguments: null when
    // it did not load.
    tide::TDNode* loadFeature(const char* name, const ScreenArgs& args = ScreenArgs());
    // Hands a loaded screen to the opener to place above the menu (featureOptions).
    void placeFeature(tide::TDNode* screen, const char* timeline = nullptr);
    void openFeature(const char* name, const ScreenArgs& args = ScreenArgs(), const char* timeline = nullptr);

    Retained<tide::TDNode> m_resNode;
    Retained<tide::TDNode> m_playerRoleNode;
    Retained<tide::TDNode> m_vipNode;
    Retained<tide::TDNode> m_guideNode;
    Retained<tide::TDNode> m_activityNode;
    Retained<tide::TDNode> m_ventureNode;
    Retained<tide::TDNode> m_chargeNode;
    // What stands in the first deposit's place once it is taken.
    Retained<tide::TDNode> m_depositReplacement;
    // The strip holding the nine function buttons.
    Retained<tide::TDNode> m_menuPanel;
    BarFold m_fold{false};
};
DEFINE_LAYER_LOADER(FunctionMenuLayer);
