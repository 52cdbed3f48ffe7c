#include "engine/layouts/TDBDoors.h"

#include "engine/platform/TDLog.h"
#include "engine/platform/audio/TideAudioEngine.h"
#include "engine/render/TDTexture2D.h"
#include "engine/render/TDTextureCache.h"

namespace tide::extension {

namespace {

TDBRenderDoor g_defaultRenderDoor;
TDBAudioDoor g_defaultAudioDoor;
TDBRenderDoor* g_renderDoor = nullptr;
TDBAudioDoor* g_audioDoor = nullptr;

}  // namespace

// Textures come from the texture cache. Sprite frames, their sheets, animations and
// sprites are not built yet: until they are, the door finds none and says so.

TDObject* TDBRenderDoor::addImage(const std::string& path)
{
    return TDTextureCache::sharedTextureCache()->addImage(path.c_str());
}

TDObject* TDBRenderDoor::spriteFrameWithTexture(TDObject* /*texture*/)
{
    logMessage("TDBRenderDoor: no sprite frames yet; an image frame shows nothing");
    return nullptr;
}

void TDBRenderDoor::addSpriteFramesWithFile(const std::string& sheetPath)
{
    logMessage("TDBRenderDoor: no sprite-frame cache; sheet '%s' not loaded", sheetPath.c_str());
}

TDObject* TDBRenderDoor::getSpriteFrame(const std::string& /*frameName*/)
{
    return nullptr;
}

void TDBRenderDoor::addAnimationsWithFile(const std::string& path)
{
    logMessage("TDBRenderDoor: no animation cache; '%s' not loaded", path.c_str());
}

TDObject* TDBRenderDoor::getAnimation(const std::string& /*name*/)
{
    return nullptr;
}

bool TDBRenderDoor::setDisplayFrame(TDNode* /*node*/, TDObject* /*frame*/)
{
    return false;
}

void TDBAudioDoor::playEffect(const std::string& file)
{
    TideAudio::AudioEngine::sharedEngine()->playEffect(file.c_str(), false);
}

TDBRenderDoor* renderDoor()
{
    return g_renderDoor != nullptr ? g_renderDoor : &g_defaultRenderDoor;
}

void setRenderDoor(TDBRenderDoor* door)
{
    g_renderDoor = door;
}

TDBAudioDoor* audioDoor()
{
    return g_audioDoor != nullptr ? g_audioDoor : &g_defaultAudioDoor;
}

void setAudioDoor(TDBAudioDoor* door)
{
    g_audioDoor = door;
}

}  // namespace tide::extension
