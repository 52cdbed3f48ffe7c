#pragma once

#include <string>

#include "engine/core/TDLayer.h"
#include "json/JsonValue.h"
#include "state/player/RecordServices.h"

namespace tide {
class TDLabelTTF;
}
namespace tide::extension {
class TDScale9Sprite;
}

// The news ticker: while the player is in the main city, the broadcasts the server sends
// (arena results, rare summons) scroll one after another from right to left across a dark
// strip near the top of the screen, each once. It lives on the scene that was running when it
// was first asked for and goes with it. The queue is the player record's broadcast array;
// an entry leaves it only after its line has scrolled and waited, so a line cut short by a
// scene change scrolls again on the next start. Main thread.
class GlobalMessageLayer : public tide::TDLayer {
public:
    // The ticker, made and added to the running scene at z-order 10000 when there is none;
    // null when there is no running scene or it cannot be made.
    static GlobalMessageLayer* sharedGlobalMessageLayer();
    // A new ticker, autoreleased (not the shared one); null when init fails.
    static GlobalMessageLayer* create();
    ~GlobalMessageLayer() override;

    // The strip, hidden until a line scrolls.
    bool init() override;
    // Draws the children only inside the ticker's window (x 255 to 775).
    void visit() override;

    // Starts the line of the first queued broadcast in a new line container; an empty queue
    // adds an empty container and nothing moves. The first line logs that the ticker shows.
    void showNextMessage();
    // A step of the scroll: the line has stopped.
    void hideStrip(tide::TDNode* sender);
    // The end of one broadcast, 5 seconds after its line stopped: it leaves the queue and the
    // next one starts.
    void onMessageScrolled(tide::TDNode* sender);

    tide::extension::TDScale9Sprite* getStrip() const { return m_strip; }
    // The container of the line that scrolls now (a child; null before the first start).
    tide::TDNode* getLine() const { return m_line; }

    // The texts a broadcast shows: the arena line and the awards part of it, the summon line.
    static std::string arenaNewsText(const JsonCore::Value& data);
    static std::string awardsText(const JsonCore::Array& awards);
    static std::string summonNewsText(const JsonCore::Value& data);

private:
    // Adds a size-30 system-font label at (x, 14) to the line; null when none can be made.
    tide::TDLabelTTF* addLabel(const std::string& text, float x);

    tide::extension::TDScale9Sprite* m_strip = nullptr;  // a child
    tide::TDNode* m_line = nullptr;                      // a child
    bool m_shown = false;                                // a line has scrolled
};

// The record's news-ticker door answered by GlobalMessageLayer: the main city is the scene
// flow's kind 4.
class GlobalMessageTicker : public NewsTicker {
public:
    bool isMainCityCurrent() const override;
    void showNextMessage() override;
};
// Registers the one GlobalMessageTicker with the player record (start-up calls it once).
void installNewsTicker();
