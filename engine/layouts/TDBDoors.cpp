/*
 * Sends sound effects to one replaceable, shared door, which is the audio engine by default.
 */
#include "engine/layouts/TDBDoors.h"

#include "engine/platform/audio/TideAudioEngine.h"

namespace tide::extension {

namespace {

TDBAudioDoor g_defaultAudioDoor;
TDBAudioDoor* g_audioDoor = nullptr;

}  // namespace

void TDBAudioDoor::playEffect(const std::string& file)
{
    TideAudio::AudioEngine::sharedEngine()->playEffect(file.c_str(), false);
}

TDBAudioDoor* audioDoor()
{
    // Chosen anew on each call, so a pointer kept by a caller misses a later setAudioDoor.
    return g_audioDoor != nullptr ? g_audioDoor : &g_defaultAudioDoor;
}

void setAudioDoor(TDBAudioDoor* door)
{
    g_audioDoor = door;
}

}  // namespace tide::extension
