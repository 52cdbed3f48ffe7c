// Sprite-sheet and animation property lists, read from a file as the caches read them: the
// frames of every sheet format go into the frame cache over a real texture, the animations
// into the animation cache, and every frame is shown by a batched sprite drawn on a headless
// GL context. Sheets named by an animation file are left out: they are files of their own.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/TDArray.h"
#include "engine/core/TDDictionary.h"
#include "engine/core/TDPoolManager.h"
#include "engine/platform/linux/TDHeadlessEGLSurface.h"
#include "engine/render/TDAnimationCache.h"
#include "engine/render/TDSprite.h"
#include "engine/render/TDSpriteBatchNode.h"
#include "engine/render/TDSpriteFrame.h"
#include "engine/render/TDSpriteFrameCache.h"
#include "engine/render/TDTexture2D.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tide::fuzz::quietLog();
    static auto* surface = tide::TDHeadlessEGLSurface::create(64, 64).release();
    if (surface == nullptr || size > (1u << 20)) {
        return 0;
    }
    surface->makeCurrent();
    static tide::TDTexture2D* texture = [] {
        const uint8_t pixels[4 * 4 * 4] = {255, 0, 0, 255, 0, 255, 0, 255};
        auto* t = new tide::TDTexture2D();
        t->initWithData(pixels, tide::TexturePixelFormat::RGBA8888, 4, 4, tide::TDSize(4, 4));
        return t;
    }();

    const std::string path = tide::fuzz::scratchFolder() + "sheet.plist";
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return 0;
    }
    fwrite(data, 1, size, file);
    fclose(file);

    tide::TDPoolManager::sharedPoolManager()->push();
    tide::TDDictionary* plist = tide::TDDictionary::createWithContentsOfFileThreadSafe(path);
    unlink(path.c_str());
    if (plist != nullptr) {
        tide::TDSpriteFrameCache* frames = tide::TDSpriteFrameCache::sharedSpriteFrameCache();
        frames->addSpriteFramesWithDictionary(plist, texture);
        if (auto* properties = dynamic_cast<tide::TDDictionary*>(plist->objectForKey("properties"))) {
            properties->setObject(tide::TDArray::create(), "spritesheets");
        }
        tide::TDAnimationCache::sharedAnimationCache()->addAnimationsWithDictionary(plist);

        tide::TDSpriteBatchNode* batch = tide::TDSpriteBatchNode::createWithTexture(texture, 0);
        if (auto* names = dynamic_cast<tide::TDDictionary*>(plist->objectForKey("frames"))) {
            for (tide::TDDictElement* element : *names) {
                if (tide::TDSpriteFrame* frame = frames->getSpriteFrame(element->getStrKey())) {
                    tide::TDSprite* sprite = tide::TDSprite::createWithSpriteFrame(frame);
                    sprite->setFlipX(true);
                    batch->addChild(sprite);
                }
            }
        }
        batch->visit();
        plist->release();
    }
    tide::TDPoolManager::sharedPoolManager()->pop();
    tide::TDAnimationCache::purgeSharedAnimationCache();
    tide::TDSpriteFrameCache::purgeSharedSpriteFrameCache();
    while (glGetError() != GL_NO_ERROR) {
    }
    return 0;
}
