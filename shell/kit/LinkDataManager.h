#pragma once

#include <string>

namespace tide {
class TDNode;
}

// The one pending jump from a screen to somewhere the player gets what it lacks (a chapter
// mission, a building), so that the way back is known: the screen that began it, the scene
// kind it began in and where it goes.
class LinkDataManager {
public:
    // The one manager, made on first use.
    static LinkDataManager* sharedLinkDataManager();
    virtual ~LinkDataManager();

    // True when no jump is pending.
    bool isEmpty() const { return m_sourceNode == nullptr; }
    // Begins a jump from the node (held) in the running scene's kind; a pending jump stays
    // as it is.
    void beginLink(tide::TDNode* source);
    // Stores the target; true when the player has the chapter of the link key, else a tip
    // says the place is not open yet (the values stay stored).
    bool setLinkTarget(const std::string& linkKey, const std::string& secondKey, int value);

    tide::TDNode* getSourceNode() const { return m_sourceNode; }
    int getOriginSceneKind() const { return m_originSceneKind; }
    std::string getLinkKey() const { return m_linkKey; }
    std::string getSecondKey() const { return m_secondKey; }
    int getValue() const { return m_value; }

    // Ends the pending jump when the player is back in its origin scene, in the main city or
    // reloading.
    void clearIfBackAtOrigin();
    // Ends any pending jump.
    void clear();

private:
    LinkDataManager() = default;

    tide::TDNode* m_sourceNode = nullptr;  // retained while a jump is pending
    int m_originSceneKind = -1;
    std::string m_linkKey;
    std::string m_secondKey;
    int m_value = 0;
};
