/*
 * Shows one frame of a cached hierarchy animation as a list of quads. initWithFiles takes the
 * shared sheet, document and frame entry and ends in showFrame(0). showFrame copies the quads from
 * the shared entry, or builds and stores them there; then placeFrame sets anchor and size, and
 * updateQuads applies this sprite's opacity and colour to its own copy. draw hands m_quads to the
 * atlas and never builds a frame. Colour, opacity and texture changes pass through redraw, which
 * makes showFrame run again for the same frame.
 */
#include "engine/render/TDHierarchiesSprite.h"

#include "base/TDLog.h"
#include "engine/core/TDGLProgram.h"
#include "engine/core/TDGLStateCache.h"
#include "engine/core/TDMatrix.h"
#include "engine/core/TDShaderCache.h"
#include "engine/render/TDHierarchiesSpriteAnimationCache.h"
#include "engine/render/TDHierarchiesSpriteRuntimeAnimationCache.h"
#include "engine/render/TDHierarchiesSpriteSheetCache.h"
#include "engine/render/TDTexture2D.h"
#include "engine/render/TDTextureAtlas.h"

namespace tide::extension {

namespace {
// draw grows the atlas when it holds fewer than twice the frame's quads, so this covers frames of
// up to 20 quads without a resize.
constexpr unsigned int kInitialAtlasCapacity = 40;
}

TDHierarchiesSprite::~TDHierarchiesSprite()
{
    releaseShared();
}

void TDHierarchiesSprite::releaseShared()
{
    safeRelease(m_textureAtlas);
    // A failed initialisation gets here before addRuntimeAnimation has run, so the flag tells
    // whether there is a use to give back. The cache is handed the sprite itself, so this step
    // comes while m_animation is still set.
    if (m_runtimeHeld) {
        TDHierarchiesSpriteRuntimeAnimationCache::sharedCache()->removeRuntimeAnimation(this);
        m_runtimeHeld = false;
    }
    if (m_animation != nullptr) {
        TDHierarchiesSpriteAnimationCache::sharedCache()->removeAnimation(m_animationFileName.c_str());
        m_animation = nullptr;
    }
    if (m_sheet != nullptr) {
        TDHierarchiesSpriteSheetCache::sharedCache()->removeSheet(m_sheetFileName.c_str());
        m_sheet = nullptr;
    }
}

bool TDHierarchiesSprite::initWithFiles(const char* sheetFile, const char* animationFile,
                                        TDHierarchiesSpriteEventDelegate* delegate, const char* imageDirectory)
{
    // A second set-up would take further uses that releaseShared gives back only once. After a
    // failed call m_sheet is null again.
    if (m_sheet != nullptr) {
        logMessage("TDHierarchiesSprite: %s is already set up", m_animationFileName.c_str());
        return false;
    }
    // The names are kept from the start, so a failure below can give back what it took.
    m_sheetFileName = hierarchiesKey(sheetFile);
    m_animationFileName = hierarchiesKey(animationFile);
    m_sheet = TDHierarchiesSpriteSheetCache::sharedCache()->addSheet(m_sheetFileName.c_str());
    m_animation = TDHierarchiesSpriteAnimationCache::sharedCache()->addAnimation(m_animationFileName.c_str());
    // Both uses are taken before either file is judged, so releaseShared returns both. A missing
    // animation file is not malformed: its empty document passes.
    if (m_sheet->isMalformed() || m_animation->isMalformed()) {
        logMessage("TDHierarchiesSprite: cannot show %s with %s: a file is malformed", m_animationFileName.c_str(),
                   m_sheetFileName.c_str());
        releaseShared();
        return false;
    }
    setShaderProgram(TDShaderCache::sharedShaderCache()->getProgram(kShaderPositionTextureColor));

    const std::string image = hierarchiesKey(imageDirectory) + m_sheet->getImageName();
    m_textureAtlas = new TDTextureAtlas();
    if (!m_textureAtlas->initWithFileCapacity(image.c_str(), kInitialAtlasCapacity)) {
        logMessage("TDHierarchiesSprite: no texture %s for %s", image.c_str(), m_sheetFileName.c_str());
        releaseShared();
        return false;
    }

    m_opacity = 255;
    m_color = m_colorUnmodified = m_displayedColor = kColorWhite;
    m_displayedOpacity = 255;
    m_cascadeOpacityEnabled = m_cascadeColorEnabled = false;
    m_opacityModifyRGB = m_textureAtlas->getTexture()->hasPremultipliedAlpha();
    m_blendFunc = tdBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    m_flipX = m_flipY = false;

    for (unsigned int i = 0; i < m_animation->getSymbolCount(); ++i) {
        TDHierarchiesSpriteAnimation::Symbol symbol;
        m_animation->getSymbol(i, symbol);
        TDHierarchiesSpriteAnimation::Item item;
        // An index of -1 becomes 4294967295 here and getItem refuses it; item is fresh for each
        // symbol, so the state then gets an empty item name. Symbols of the same name share one
        // state, and the last one sets it.
        m_animation->getItem(static_cast<unsigned int>(symbol.defaultItemIndex), item);
        m_symbolStates[symbol.name] = SymbolState{item.name, symbol.defaultItemIndex, kColorWhite};
    }
    m_eventDelegate = delegate;
    m_currentFrame = kNoFrame;
    // showFrame fails without this entry, so it is added before frame 0 is asked for. The delegate
    // is already set by then, or it would miss the event of frame 0.
    TDHierarchiesSpriteRuntimeAnimationCache::sharedCache()->addRuntimeAnimation(this);
    m_runtimeHeld = true;
    showFrame(0);
    return true;
}

bool TDHierarchiesSprite::showFrame(int frame)
{
    // Before initialisation m_currentFrame is kNoFrame, so the redraw made by setColor or
    // setOpacity ends here.
    if (frame == m_currentFrame) {
        return true;
    }
    if (m_animation == nullptr) {
        return false;
    }
    TDHierarchiesSpriteAnimation::Event event;
    // The event goes out before m_currentFrame changes: a delegate that calls getCurrentFrame
    // still gets the previous frame, or kNoFrame during a redraw.
    if (m_eventDelegate != nullptr && m_animation->getEvent(frame, event)) {
        m_eventDelegate->onHierarchiesSpriteEvent(this, event.content.c_str());
    }
    auto* entry =
        TDHierarchiesSpriteRuntimeAnimationCache::sharedCache()->findRuntimeAnimation(m_animationFileName.c_str());
    if (entry == nullptr) {
        return false;
    }
    // A negative frame becomes a huge index (-1 gives 4294967295), so it misses the cached frames.
    const auto index = static_cast<unsigned int>(frame);
    if (index < entry->frames.size() && entry->frames[index].built) {
        const auto& cached = entry->frames[index];
        m_currentFrame = frame;
        // Copied, because updateQuads writes this sprite's colours into m_quads and the entry is
        // shared with other sprites.
        m_quads = cached.quads;
        placeFrame(cached.rect);
        updateQuads();
        return true;
    }
    TDRect rect;
    if (!buildHierarchiesFrame(*m_animation, *m_sheet, m_symbolStates, index, m_quads, rect)) {
        return false;
    }
    m_currentFrame = frame;
    placeFrame(rect);
    if (index < entry->frames.size()) {
        auto& runtime = entry->frames[index];
        // Stored before updateQuads, so the shared quads do not carry this sprite's opacity and
        // colour.
        runtime.quads = m_quads;
        runtime.rect = rect;
        runtime.built = true;
    }
    updateQuads();
    return true;
}

// Turns the box, given relative to the animation's origin, into an anchor fraction: an origin of
// (-20, -10) and a size of 80 x 40 give the anchor (0.25, 0.25).
void TDHierarchiesSprite::placeFrame(const TDRect& rect)
{
    // A frame of zero width or height has no meaningful fraction; its origin stays at the
    // anchor's corner rather than turning the whole transform into NaN.
    const float x = rect.size.width != 0.0f ? -rect.origin.x / rect.size.width : 0.0f;
    const float y = rect.size.height != 0.0f ? -rect.origin.y / rect.size.height : 0.0f;
    setAnchorPoint(TDPoint(x, y));
    setContentSize(rect.size);
}

bool TDHierarchiesSprite::redraw()
{
    const int frame = m_currentFrame;
    // Forgetting the frame gets past the early return in showFrame, which would otherwise do
    // nothing for the frame on display.
    m_currentFrame = kNoFrame;
    return showFrame(frame);
}

void TDHierarchiesSprite::updateQuads()
{
    // m_sheet is set before m_animation and cleared along with it, so this check covers both.
    if (m_animation == nullptr) {
        return;
    }
    finishHierarchiesQuads(*m_animation, *m_sheet, m_symbolStates, m_quads, m_opacityModifyRGB, m_opacity, m_color);
}

void TDHierarchiesSprite::draw()
{
    if (m_textureAtlas == nullptr || m_pShaderProgram == nullptr) {
        return;
    }
    auto n = static_cast<unsigned int>(m_quads.size());
    // Grows to twice the need, up to kTextureAtlasMaxQuads: 30 quads in an atlas of 40 ask for 60,
    // while 20 quads leave it alone.
    if (m_textureAtlas->getCapacity() < 2 * n) {
        const unsigned int wanted = 2 * n < kTextureAtlasMaxQuads ? 2 * n : kTextureAtlasMaxQuads;
        m_textureAtlas->resizeCapacity(wanted);
    }
    if (n > m_textureAtlas->getCapacity()) {
        logMessage("TDHierarchiesSprite %s: frame %d has %u quads; drawing the first %u", m_animationFileName.c_str(),
                   m_currentFrame, n, m_textureAtlas->getCapacity());
        n = m_textureAtlas->getCapacity();
    }
    m_textureAtlas->removeAllQuads();
    if (n > 0) {
        m_textureAtlas->insertQuads(m_quads.data(), 0, n);
    }
    // The scale comes after the translation, so the flip acts about the animation's origin and not
    // about the corner of the node.
    matrixStackTranslate(m_obAnchorPointInPoints.x, m_obAnchorPointInPoints.y, 0);
    if (m_flipX || m_flipY) {
        matrixStackScale(m_flipX ? -1.0f : 1.0f, m_flipY ? -1.0f : 1.0f, 1.0f);
    }
    enableGLServerState(static_cast<unsigned int>(m_eGLServerState));
    m_pShaderProgram->use();
    m_pShaderProgram->setBuiltinUniforms();
    setGLBlendFunc(m_blendFunc.src, m_blendFunc.dst);
    m_textureAtlas->drawQuadRange(n, 0);
}

TDTexture2D* TDHierarchiesSprite::getTexture()
{
    return m_textureAtlas != nullptr ? m_textureAtlas->getTexture() : nullptr;
}

void TDHierarchiesSprite::setTexture(TDTexture2D* texture)
{
    if (m_textureAtlas == nullptr) {
        logMessage("TDHierarchiesSprite: setTexture before initWithFiles is ignored");
        return;
    }
    m_textureAtlas->setTexture(texture);
    // The finishing pass reads this flag, so redraw must follow the change. A null texture counts
    // as not premultiplied.
    m_opacityModifyRGB = texture != nullptr && texture->hasPremultipliedAlpha();
    if (!m_opacityModifyRGB) {
        m_blendFunc = tdBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    }
    redraw();
}

const tdColor3B& TDHierarchiesSprite::getColor() const
{
    return m_opacityModifyRGB ? m_colorUnmodified : m_color;
}

void TDHierarchiesSprite::setColor(const tdColor3B& color)
{
    m_colorUnmodified = m_color = color;
    // With premultiplied alpha the tint is scaled by the opacity: red 200 at opacity 128 gives 200
    // * 128 / 255 = 100, while getColor still returns 200 from m_colorUnmodified.
    if (m_opacityModifyRGB) {
        m_color.r = static_cast<GLubyte>(color.r * m_opacity / 255);
        m_color.g = static_cast<GLubyte>(color.g * m_opacity / 255);
        m_color.b = static_cast<GLubyte>(color.b * m_opacity / 255);
    }
    redraw();
}

void TDHierarchiesSprite::setOpacity(GLubyte opacity)
{
    m_opacity = opacity;
    if (m_opacityModifyRGB) {
        // Starts from the unscaled colour, so repeated changes do not add up: going from 128 back
        // to 255 restores red 200. m_opacity must already be stored, since setColor reads it.
        setColor(m_colorUnmodified);
    }
    redraw();
}

}  // namespace tide::extension
