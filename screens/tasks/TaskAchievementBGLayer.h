#pragma once

#include "engine/render/TDSprite.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"

class TabFrame;

// The task frame ("19_chengjiurenwu_mianbian", opened from the city's menu and again when the
// player comes back from a chapter jump begun in it): the daily-task tab and the achievement
// tab, each made on its first choice and then only shown or hidden, with a count badge each
// that follows the record while the frame is open. It always opens on the daily tasks; without
// daily tasks the achievement tab takes the first place. A jump to another screen closes it
// (ClosableFrame); a jump to another scene keeps it as the jump's source. Main thread.
class TaskAchievementBGLayer : public GameLayer<TaskAchievementBGLayer, SecondZOrderBaseLayer>, public ClosableFrame {
public:
    static constexpr char kLayout[] = "19_chengjiurenwu_mianbian";
    static void bindings(Bindings<TaskAchievementBGLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    // A jump to another screen: the frame goes at once, with both tabs.
    void closeFrame() override;

private:
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onTaskTab(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onAchievementTab(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void refreshBadges(tide::TDObject* object = nullptr);

    Retained<tide::TDSprite> m_taskMark;
    Retained<tide::TDSprite> m_achievementMark;
    TabFrame* m_tabs = nullptr;  // a child
};
DEFINE_LAYER_LOADER(TaskAchievementBGLayer);
