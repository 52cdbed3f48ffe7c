#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/TDGeometry.h"
#include "json/JsonValue.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/RecordView.h"

struct MissionSwept;
struct MissionBoxTaken;

namespace tide::extension {
class TDBAnimationManager;
}

// The map of one story chapter (its Args' chapter), dragged under the finger: the chapter's picture
// with an icon per mission the player has reached (stars, state and number; a box mission open or
// used up), dotted paths from each mission to the one it requires, and a bobbing arrow over the
// first regular mission still to clear. A tap on a regular mission opens its information, on a box
// mission its box, both on the chapter interface; a tap that ends a drag opens nothing. Missions
// that the mission being cleared unlocks stay hidden until playMissionClearEffects reveals them one
// at a time, their path drawn a dot every 0.1 s. The mission tapped and the clear it waits for go
// to the session (chapter_session), for the battle and the map built after it. Drawn in code; only
// the icons come from layouts; the rules are chapter_map's. Main thread.
class ChapterBGLayer : public GameLayer<ChapterBGLayer, DragLayer> {
public:
    static constexpr char kRegularIconLayout[] = "12_guanka_zhuxian_tubiao";
    static constexpr char kBoxIconLayout[] = "12_guanka_zhuxian_tubiao_2";
    static constexpr char kPathDotPicture[] = "game_common/12_guanka_xianlu.png";
    // Tags on the map: icons and path dots 1, the arrow 1000.
    static constexpr int kIconTag = 1;
    static constexpr int kArrowTag = 1000;
    struct Args {
        std::string chapterKey;
        static void fields(ArgFields<Args>& f) { f.field("chapter_key", &Args::chapterKey); }
    };

    // A map of the chapter (autoreleased), not yet placed; null when it cannot start.
    static ChapterBGLayer* createFor(const Args& args);
    static void bindings(Bindings<ChapterBGLayer>& b);

    // Asks the chapter's map on the scene to play its clear effects (playMissionClearEffects);
    // nothing when no map is on the scene.
    static void askClearEffects();
    // Builds the map from the player record; false only when the drag layer cannot start.
    bool init() override;
    // Follows the finger, except while the newbie guide is on screen.
    void tdTouchMoved(tide::TDTouch* touch, tide::TDEvent* event) override;
    // Leaving the scene: the icons' timelines let go of the map.
    void cleanup() override;

    // After a sweep or an opened box: a regular mission rebuilds the whole map and plays its
    // clear effects; a box shows itself used up once no attack is left.
    void refreshSelectedMission();
    // After a chapter battle: the won mission's stars, then the missions it unlocked, boxes
    // first.
    void playMissionClearEffects();

    std::vector<tide::TDPoint> computePathDots(const tide::TDPoint& from, const tide::TDPoint& to) const;
    // Scrolls so that x is in the middle of the window, within the map; only on a map not yet
    // scrolled.
    void centreOnX(float x);

    // The icon of a mission (null when it has none or its layout did not load).
    tide::TDNode* missionIcon(const std::string& missionKey) const;
    // The missions hidden until the reveal, in reveal order once it started.
    const std::vector<std::string>& getPendingReveals() const { return pendingReveals; }

    // Menu and timer callbacks.
    void onMissionTapped(tide::TDObject* sender);
    void onBoxTapped(tide::TDObject* sender);
    void onStarTimelineDone();
    void onRevealTimelineDone();
    void revealTick(float dt);

private:
    // A sweep or an opened box the map opened: the chosen mission shows what changed.
    void onMissionSwept(const MissionSwept& swept);
    void onBoxTaken(const MissionBoxTaken& taken);
    void onClearEffectsAsked(tide::TDObject* object);

    void buildMap();
    tide::TDNode* createMissionIcon(const std::string& key, int ordinal);
    tide::TDNode* createBoxIcon(const std::string& key, bool used, int ordinal);
    // The icon's menu at its priority, its item calling handler with the ordinal as tag.
    void wireIconMenu(tide::TDNode* icon, int ordinal, tide::SEL_MenuHandler handler);
    void scrollToStart(const std::string& newestMission);
    void addPathDot(const tide::TDPoint& position);
    void updateArrow();
    void startNextReveal();
    void showRevealedMission();
    // The key of the icon's menu item (sender); "" when unknown.
    std::string missionKeyOf(tide::TDObject* sender) const;
    // Runs the icon's timeline, its end calling done on the map (none when null).
    void runIconTimeline(const std::string& key, const char* timeline, tide::SEL_CallFunc done);
    void releaseIconCallbacks();

    // The table rows of the chapter's missions and the player's record of the chapter (null
    // views when absent).
    RecordView missionRows() const;
    RecordView playerChapter() const;

    JsonCore::Object tagToMissionKey;
    tide::TDSize pathDotSize;
    int revealKind = 0;
    std::vector<tide::TDPoint> revealDots;
    int revealDotIndex = 0;
    std::vector<std::string> pendingReveals;
    int revealIndex = 0;
    // Borrowed: each icon's root keeps its timelines, the map keeps its icons.
    std::map<std::string, tide::extension::TDBAnimationManager*> iconTimelines;
    std::map<std::string, tide::TDNode*> missionIcons;
};
