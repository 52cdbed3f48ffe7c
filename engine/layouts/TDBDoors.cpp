#include "engine/layouts/TDBDoors.h"

#include "engine/platform/TDLog.h"

namespace tide::extension {

namespace {

TDBRenderDoor g_defaultRenderDoor;
TDBAudioDoor g_defaultAudioDoor;
TDBRenderDoor* g_renderDoor = nullptr;
TDBAudioDoor* g_audioDoor = nullptr;

}  // namespace

// Until the renderer's caches and sprites are built in, nothing can be loaded or shown.

TDObject* TDBRenderDoor::addImage(const std::string& path)
{
    logMessage("TDBRenderDoor: no texture cache; image '%s' not loaded", path.c_str());
    return nullptr;
}

TDObject* TDBRenderDoor::spriteFrameWithTexture(TDObject* /*texture*/)
{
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
    logMessage("TDBAudioDoor: no audio; '%s' not played", file.c_str());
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
