#pragma once

#include <string>

#include "engine/core/TDObject.h"

namespace tide {
class TDNode;
}

namespace tide::extension {

// What layouts need of the renderer: textures, sprite frames and animations by file, and
// setting a sprite's frame. The values are the renderer's objects (texture, sprite frame,
// animation) handed on as objects. The renderer's caches and sprites are reached only
// through here. The default door loads textures through the texture cache; for what the
// renderer does not have yet (sprite frames, animations, sprites) it finds nothing and says so.
class TDBRenderDoor {
public:
    virtual ~TDBRenderDoor() = default;

    // The texture cache's image for the path (cached or newly loaded), or null.
    virtual TDObject* addImage(const std::string& path);
    // A new autoreleased sprite frame showing the whole texture (origin 0, 0, its content size).
    virtual TDObject* spriteFrameWithTexture(TDObject* texture);
    // Adds a sheet's frames to the sprite-frame cache under their names.
    virtual void addSpriteFramesWithFile(const std::string& sheetPath);
    // The sprite-frame cache's frame of that name, or null.
    virtual TDObject* getSpriteFrame(const std::string& frameName);
    // Adds an animation file's animations to the animation cache.
    virtual void addAnimationsWithFile(const std::string& path);
    // The animation cache's animation of that name, or null.
    virtual TDObject* getAnimation(const std::string& name);
    // Shows the frame on the node when the node is a sprite; false when it is not.
    virtual bool setDisplayFrame(TDNode* node, TDObject* frame);
};

// What timelines need of the audio facade: a sound keyframe plays its file once. The
// default door plays it through the audio facade.
class TDBAudioDoor {
public:
    virtual ~TDBAudioDoor() = default;

    // Plays the file (a name as the game knows it) once as a sound effect, without looping.
    virtual void playEffect(const std::string& file);
};

// The installed doors, or the defaults. Installing does not hand over the door, which must
// outlive its use; null restores the default.
TDBRenderDoor* renderDoor();
void setRenderDoor(TDBRenderDoor* door);
TDBAudioDoor* audioDoor();
void setAudioDoor(TDBAudioDoor* door);

}  // namespace tide::extension
