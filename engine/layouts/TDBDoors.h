#pragma once

#include <string>

namespace tide::extension {

// What timelines need of the audio facade: a sound keyframe plays its file once. The
// default door plays it through the audio facade; tests install one that notes the files.
class TDBAudioDoor {
public:
    virtual ~TDBAudioDoor() = default;

    // Plays the file (a name as the game knows it) once as a sound effect, without looping.
    virtual void playEffect(const std::string& file);
};

// The installed door, or the default. Installing does not hand over the door, which must
// outlive its use; null restores the default.
TDBAudioDoor* audioDoor();
void setAudioDoor(TDBAudioDoor* door);

}  // namespace tide::extension
