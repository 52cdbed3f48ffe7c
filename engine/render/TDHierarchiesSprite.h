#pragma once

#include <climits>
#include <string>
#include <vector>

#include "engine/core/TDNodeRGBA.h"
#include "engine/render/TDHierarchiesFrame.h"
#include "engine/render/TDTextureProtocol.h"

namespace tide {
class TDTextureAtlas;
}

namespace tide::extension {

class TDHierarchiesSprite;
class TDHierarchiesSpriteAnimation;
class TDHierarchiesSpriteSheet;

// Told of the text events of the frames a sprite shows.
class TDHierarchiesSpriteEventDelegate {
public:
    virtual ~TDHierarchiesSpriteEventDelegate() = default;
    virtual void onHierarchiesSpriteEvent(TDHierarchiesSprite* sprite, const char* content) = 0;
};

// A node that shows one frame of a hierarchy animation: the quads of the frame, drawn from
// the sheet's image with one draw call, with the animation's origin at the node's anchor
// point. Sheet, document and computed frames are shared through their caches; the sprite
// holds one use of each from a successful initialisation to its destruction. Always drawn
// with GL_SRC_ALPHA / GL_ONE_MINUS_SRC_ALPHA. Main thread only.
class TDHierarchiesSprite : public TDNode, public TDTextureProtocol, public TDRGBAProtocol {
public:
    using SymbolState = TDHierarchiesSymbolState;
    static constexpr int kNoFrame = INT_MAX;

    // No factory: allocate, initWithFiles, then autorelease (or release on failure).
    TDHierarchiesSprite() = default;
    // Gives back the uses of the sheet, the document and the computed frames.
    ~TDHierarchiesSprite() override;

    // Reads (or shares) the sheet and the animation file, loads imageDirectory + the sheet's
    // image into an atlas and shows frame 0; the delegate (not retained, may be null) hears
    // frame 0's event. False, with a log line and nothing held, when either file is
    // malformed or the image cannot be loaded.
    bool initWithFiles(const char* sheetFile, const char* animationFile, TDHierarchiesSpriteEventDelegate* delegate,
                       const char* imageDirectory);
    // True when the frame is on display afterwards; the frame already shown returns true at
    // once. A frame past the document returns false and leaves the display as it was.
    bool showFrame(int frame);
    // Shows the current frame again, quads rebuilt and its event reported again.
    bool redraw();
    // The finishing pass over the current quads.
    void updateQuads();
    void draw() override;

    virtual TDHierarchiesSpriteSheet* getSheet() { return m_sheet; }
    virtual TDHierarchiesSpriteAnimation* getAnimation() { return m_animation; }
    virtual TDTextureAtlas* getTextureAtlas() { return m_textureAtlas; }
    virtual bool isFlipX() { return m_flipX; }
    // Mirrors about the animation's origin from the next draw on.
    virtual void setFlipX(bool flipX) { m_flipX = flipX; }
    virtual bool isFlipY() { return m_flipY; }
    virtual void setFlipY(bool flipY) { m_flipY = flipY; }
    virtual TDHierarchiesSpriteEventDelegate* getEventDelegate() { return m_eventDelegate; }
    // Not retained.
    virtual void setEventDelegate(TDHierarchiesSpriteEventDelegate* delegate) { m_eventDelegate = delegate; }

    // ---- texture protocol ----
    void setBlendFunc(tdBlendFunc blendFunc) override { m_blendFunc = blendFunc; }
    tdBlendFunc getBlendFunc() override { return m_blendFunc; }
    // The atlas's texture.
    TDTexture2D* getTexture() override;
    void setTexture(TDTexture2D* texture) override;

    // ---- colour: tints main quads; dyeing parts take their symbol's dye colour ----
    const tdColor3B& getColor() const override;
    void setColor(const tdColor3B& color) override;
    void setOpacity(GLubyte opacity) override;
    GLubyte getOpacity() const override { return m_opacity; }
    bool isOpacityModifyRGB() const override { return m_opacityModifyRGB; }
    void setOpacityModifyRGB(bool modify) override { m_opacityModifyRGB = modify; }
    // The displayed values and cascade flags are stored only; drawing does not use them.
    const tdColor3B& getDisplayedColor() const override { return m_displayedColor; }
    GLubyte getDisplayedOpacity() const override { return m_displayedOpacity; }
    bool isCascadeOpacityEnabled() const override { return m_cascadeOpacityEnabled; }
    void setCascadeOpacityEnabled(bool enabled) override { m_cascadeOpacityEnabled = enabled; }
    bool isCascadeColorEnabled() const override { return m_cascadeColorEnabled; }
    void setCascadeColorEnabled(bool enabled) override { m_cascadeColorEnabled = enabled; }
    void updateDisplayedColor(const tdColor3B& parentColor) override { m_displayedColor = parentColor; }
    void updateDisplayedOpacity(GLubyte parentOpacity) override { m_displayedOpacity = parentOpacity; }

    int getCurrentFrame() const { return m_currentFrame; }
    // The quads of the frame on display, finished.
    const std::vector<QuadV3C4T2>& getQuads() const { return m_quads; }
    const std::string& getSheetFileName() const { return m_sheetFileName; }
    const std::string& getAnimationFileName() const { return m_animationFileName; }
    TDHierarchiesSymbolStates& getSymbolStates() { return m_symbolStates; }

private:
    // The frame's bounding box decides the anchor point and content size.
    void placeFrame(const TDRect& rect);
    // Gives back whatever the caches lent.
    void releaseShared();

    TDHierarchiesSpriteSheet* m_sheet = nullptr;          // one use of the sheet cache
    TDHierarchiesSpriteAnimation* m_animation = nullptr;  // one use of the animation cache
    TDTextureAtlas* m_textureAtlas = nullptr;             // owned
    bool m_flipX = false;
    bool m_flipY = false;
    TDHierarchiesSpriteEventDelegate* m_eventDelegate = nullptr;  // borrowed
    std::string m_sheetFileName;
    std::string m_animationFileName;
    TDHierarchiesSymbolStates m_symbolStates;
    int m_currentFrame = kNoFrame;
    std::vector<QuadV3C4T2> m_quads;
    tdBlendFunc m_blendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    GLubyte m_opacity = 0;
    tdColor3B m_color = kColorBlack;
    tdColor3B m_colorUnmodified = kColorBlack;
    bool m_opacityModifyRGB = false;
    tdColor3B m_displayedColor = kColorBlack;
    GLubyte m_displayedOpacity = 0;
    bool m_cascadeOpacityEnabled = false;
    bool m_cascadeColorEnabled = false;
    bool m_runtimeHeld = false;
};

}  // namespace tide::extension
