/*
 * Remembers one jump between screens until the player has returned. beginLink holds the source
 * node and the scene kind, setLinkTarget adds the destination independently of it, and
 * clearIfBackAtOrigin drops everything once the running scene shows that the trip is over.
 */
#include "shell/kit/LinkDataManager.h"

#include "base/TDLog.h"
#include "engine/core/TDNode.h"
#include "foundation/TextLookup.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RunningScene.h"
#include "shell/kit/StartupDoors.h"
#include "state/scene/PlayerLoadData.h"

namespace {

constexpr int kMainCityKind = 4;
constexpr int kReloadKind = 11;

}  // namespace

LinkDataManager* LinkDataManager::sharedLinkDataManager()
{
    static LinkDataManager* manager = new LinkDataManager();
    return manager;
}

LinkDataManager::~LinkDataManager()
{
    clear();
}

void LinkDataManager::beginLink(tide::TDNode* source)
{
    if (source == nullptr) {
        tide::logMessage("LinkDataManager: a jump needs the screen it begins from");
        return;
    }
    // The first source wins until clear runs, so a jump begun along the way does not change where
    // the way back leads.
    if (m_sourceNode != nullptr) {
        return;
    }
    source->retain();
    m_sourceNode = source;
    m_originSceneKind = runningSceneClassKind();
}

bool LinkDataManager::setLinkTarget(const std::string& linkKey, const std::string& secondKey, int value)
{
    m_linkKey = linkKey;
    m_secondKey = secondKey;
    m_value = value;
    const JsonCore::Object& chapters = PlayerLoadData::sharedPlayerLoadData()->record.chapters;
    if (chapters.find(linkKey) != chapters.getEnd()) {
        return true;
    }
    tide::logMessage("LinkDataManager: the player has no chapter \"%s\" to jump to", linkKey.c_str());
    showTip(lookUpText("@linkinfo_2"));
    return false;
}

void LinkDataManager::clearIfBackAtOrigin()
{
    if (m_sourceNode == nullptr) {
        return;
    }
    const int sceneKind = door<SceneFlowDoor>()->currentSceneKind();
    const int classKind = runningSceneClassKind();
    // An origin of -1 counts as unknown and matches nothing, not even a running kind of -1; such a
    // jump ends only in the main city or on reload.
    const bool backAtOrigin = m_originSceneKind != -1 && classKind == m_originSceneKind;
    if (backAtOrigin || sceneKind == kMainCityKind || sceneKind == kReloadKind) {
        clear();
    }
}

void LinkDataManager::clear()
{
    if (m_sourceNode != nullptr) {
        m_sourceNode->release();
        m_sourceNode = nullptr;
    }
    // Emptied even without a source node, since setLinkTarget can store values when no jump is
    // pending.
    m_linkKey.clear();
    m_secondKey.clear();
    m_originSceneKind = -1;
    m_value = 0;
}
