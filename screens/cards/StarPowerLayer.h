#pragma once

#include <array>

#include "engine/core/TDGeometry.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDSprite.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"

// The star power screen: the stars held fly into a constellation of seven, its lines light as
// they arrive, and stars with copper raise the star power level ("rcard.star_energy"), whose
// totals and next gains are shown. After a raise the spent stars fly away and the screen
// refreshes; the raise button is hidden while stars move or a request is out. Full page;
// main thread.
class StarPowerLayer : public GameLayer<StarPowerLayer, SecondZOrderBaseLayer> {
public:
    static constexpr char kLayout[] = "30_xingli";
    static constexpr int kStars = 7;
    static void bindings(Bindings<StarPowerLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    void onEnterTransitionDidFinish() override;

    bool canRaise() const { return m_canRaise; }
    int settledStars() const { return m_settledStars; }

    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onRaise(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onRaiseAll(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onStarEnergyResponse(GameServiceResponse* response);

private:
    void refresh();
    void showTotals();
    void showNextLevel();
    void onStarsSettled();
    void onLineShown(tide::TDNode* line);
    void onStarsGone();
    void playConsumeAnimation();
    void setCanRaise(bool can);
    tide::TDNode* star(int number) const;

    Retained<tide::TDSprite> m_propertySprite1;
    Retained<tide::TDSprite> m_propertySprite2;
    Retained<tide::TDLabelTTF> m_propertyValLabel1;
    Retained<tide::TDLabelTTF> m_propertyValLabel2;
    Retained<tide::TDLabelTTF> m_needStarLabel;
    Retained<tide::TDLabelTTF> m_needCopperLabel;
    Retained<tide::TDLabelTTF> m_playerStarNum;
    Retained<tide::TDLabelTTF> m_playerCopperNum;
    Retained<tide::TDNode> m_itemNode;
    Retained<tide::TDLabelTTF> m_atkLabel;
    Retained<tide::TDLabelTTF> m_defLabel;
    Retained<tide::TDLabelTTF> m_spdLabel;
    Retained<tide::TDLabelTTF> m_mightLabel;
    Retained<tide::TDLabelTTF> m_wisdomLabel;
    Retained<tide::TDLabelTTF> m_leadershipLabel;
    Retained<tide::TDLabelTTF> m_hpLabel;
    Retained<tide::TDNode> m_brightNode;
    Retained<tide::TDNode> m_starNode;
    Retained<tide::TDSprite> m_starSprite;
    Retained<tide::TDNode> m_grayNode;
    Retained<tide::TDNode> m_allItemNode;

    tide::TDPoint m_starSpawnPoint;
    int m_nextStarCost = 0;
    int m_starsShown = 0;
    int m_settledStars = 0;
    std::array<tide::TDPoint, kStars> m_starHomes{};
    bool m_canRaise = true;
};
DEFINE_LAYER_LOADER(StarPowerLayer);
