#pragma once

#include <string>

#include "engine/render/TDLabelTTF.h"
#include "shell/kit/GameLayer.h"
#include "state/scene/SceneFlowDoors.h"

// The full-screen loading screen ("00_loading_bg"): the percentage, a boat that sails 260
// points from left to right as the work advances, and one hint line. It takes every touch
// below the system dialogs while it is up. Its users set the progress and the hint.
class BigLoadingLayer : public GameLayer<BigLoadingLayer>, public ProgressScreen {
public:
    static constexpr char kLayout[] = "00_loading_bg";
    // The transition scene's screen goes when the player arrives: no loading screen follows it
    // to reuse its pictures, so it holds none.
    struct Args {
        bool forArrival = false;
        static void fields(ArgFields<Args>& f) { f.field("for_arrival", &Args::forArrival); }
    };
    static void bindings(Bindings<BigLoadingLayer>& b);

    // Draws above its siblings when added without a z-order of its own; notes where the
    // boat starts.
    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    // Its pictures stay decoded a few seconds after it goes (kPictureHoldSeconds of game time,
    // or until the next loading screen is built): one loading screen often follows another
    // within moments (the login's update, then the player load's), and the background alone
    // takes a slow frame to decode again. The transition scene's screen, which goes when the
    // player arrives, holds nothing.
    void onExit() override;

    // ratio from 0 to 1: "<whole percent>%" and the boat that far along its course (not
    // clamped: beyond 1 it sails on).
    void setProgress(float ratio) override;
    // Shows the hint line with the text.
    void setTipText(const std::string& text) override;

    tide::TDNode* getBoat() const { return m_boat; }
    tide::TDLabelTTF* getPercentageLabel() const { return m_percentage; }
    tide::TDLabelTTF* getHintLabel() const { return m_hint; }
    float getBoatStartX() const { return m_boatStartX; }

    static constexpr int kZOrder = 1000;
    static constexpr float kCourseLength = 260.0f;
    static constexpr float kPictureHoldSeconds = 3.0f;
    // How many pictures of a loading screen that went are still held.
    static unsigned int heldPictureCount();

private:
    float m_boatStartX = 0;
    Retained<tide::TDNode> m_boat;
    Retained<tide::TDLabelTTF> m_percentage;
    Retained<tide::TDLabelTTF> m_hint;
};
DEFINE_LAYER_LOADER(BigLoadingLayer);
