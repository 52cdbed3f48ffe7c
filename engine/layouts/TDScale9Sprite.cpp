#include "engine/layouts/TDScale9Sprite.h"

#include "engine/render/TDSprite.h"
#include "engine/render/TDSpriteFrame.h"

namespace tide::extension {

TDScale9Sprite* TDScale9Sprite::create()
{
    TDScale9Sprite* sprite = new TDScale9Sprite();
    if (!sprite->init()) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

TDScale9Sprite* TDScale9Sprite::createWithSpriteFrame(TDSpriteFrame* frame)
{
    if (frame == nullptr) {
        return nullptr;
    }
    TDScale9Sprite* sprite = new TDScale9Sprite();
    if (!sprite->initWithSpriteFrame(frame)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

TDScale9Sprite::~TDScale9Sprite() = default;

bool TDScale9Sprite::init()
{
    if (!TDNodeRGBA::init()) {
        return false;
    }
    setAnchorPoint(TDPoint(0.5f, 0.5f));
    return true;
}

bool TDScale9Sprite::initWithSpriteFrame(TDSpriteFrame* frame)
{
    if (!init()) {
        return false;
    }
    m_image = TDSprite::createWithSpriteFrame(frame);
    if (m_image == nullptr) {
        return false;
    }
    m_image->setAnchorPoint(TDPoint(0, 0));
    addChild(m_image);
    m_originalSize = m_image->getContentSize();
    setContentSize(m_originalSize);
    return true;
}

void TDScale9Sprite::setContentSize(const TDSize& size)
{
    TDNodeRGBA::setContentSize(size);
    if (m_image != nullptr && m_originalSize.width > 0 && m_originalSize.height > 0) {
        m_image->setScaleX(size.width / m_originalSize.width);
        m_image->setScaleY(size.height / m_originalSize.height);
    }
}

void TDScale9Sprite::setPreferredSize(const TDSize& size)
{
    m_preferredSize = size;
    setContentSize(size);
}

}  // namespace tide::extension
