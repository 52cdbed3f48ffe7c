/*
 * Builds flat sprites and plain labels in code, and keeps the view's visible area in two
 * file-level variables. getVisibleCenter fills those on demand through updateVisibleAreaCache, and
 * they hold until resetVisibleAreaCache clears them, so a changed view is noticed only after a
 * reset.
 */
#include "shell/kit/UIFactory.h"

#include "base/TDLog.h"
#include "engine/core/TDDirector.h"
#include "engine/platform/TDEGLView.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDSprite.h"
#include "engine/render/TDTexture2D.h"

namespace {

constexpr float kUIFactoryFontSize = 30.0f;
constexpr char kUIFactoryFontName[] = "Arial";

tide::TDPoint g_visibleOrigin;
tide::TDSize g_visibleSize;

}  // namespace

UIFactory* UIFactory::sharedUIFactory()
{
    static UIFactory* factory = new UIFactory();
    return factory;
}

tide::TDSprite* UIFactory::createColorSprite(const tide::TDSize& size, GLubyte red, GLubyte green, GLubyte blue,
                                             GLubyte opacity)
{
    // One pixel is enough for a flat colour at whatever size. Its alpha stays 255 so that
    // transparency comes from setOpacity alone and is not applied twice.
    const GLubyte pixel[4] = {red, green, blue, 255};
    auto* texture = new tide::TDTexture2D();
    if (!texture->initWithData(pixel, tide::TexturePixelFormat::RGBA8888, 1, 1, size)) {
        tide::logMessage("UIFactory: no texture for a colour sprite of %g x %g", size.width, size.height);
        texture->release();
        return nullptr;
    }
    tide::TDSprite* sprite = tide::TDSprite::createWithTexture(texture, tide::TDRect(0, 0, size.width, size.height));
    // Gives up the reference from new before the null check, so it is dropped whether or not a
    // sprite was made.
    texture->release();
    if (sprite == nullptr) {
        return nullptr;
    }
    sprite->setOpacity(opacity);
    sprite->setPosition(tide::TDPoint(480, 320));
    return sprite;
}

tide::TDLabelTTF* UIFactory::createLabel(const std::string& text, const tide::TDPoint& position, tide::TDNode* parent,
                                         int hAlignment, int vAlignment, int color)
{
    tide::TDLabelTTF* label = tide::TDLabelTTF::createWithDimensions(
        text.c_str(), kUIFactoryFontName, kUIFactoryFontSize, tide::TDSize(), hAlignment, vAlignment);
    if (label == nullptr) {
        return nullptr;
    }
    label->setPosition(position);
    // Unsigned, so the shifts bring in no sign bits. For example 0x0080ff gives red 255, green
    // 128, blue 0.
    const unsigned int rgb = static_cast<unsigned int>(color);
    label->setColor(tide::tdColor3B{static_cast<GLubyte>(rgb & 0xff), static_cast<GLubyte>((rgb >> 8) & 0xff),
                                    static_cast<GLubyte>((rgb >> 16) & 0xff)});
    if (parent != nullptr) {
        parent->addChild(label);
    }
    return label;
}

void updateVisibleAreaCache()
{
    // A size of 0 x 0 means not read yet. Without a view it stays that way, so a later call tries
    // again.
    if (g_visibleSize.width != 0 || g_visibleSize.height != 0) {
        return;
    }
    tide::TDEGLView* view = tide::TDDirector::sharedDirector()->getOpenGLView();
    if (view == nullptr) {
        return;
    }
    g_visibleOrigin = view->getVisibleOrigin();
    g_visibleSize = view->getVisibleSize();
}

tide::TDPoint getVisibleCenter()
{
    updateVisibleAreaCache();
    return tide::TDPoint(g_visibleOrigin.x + g_visibleSize.width / 2, g_visibleOrigin.y + g_visibleSize.height / 2);
}

void resetVisibleAreaCache()
{
    g_visibleOrigin = tide::TDPoint();
    g_visibleSize = tide::TDSize();
}
