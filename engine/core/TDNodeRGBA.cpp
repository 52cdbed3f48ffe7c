#include "engine/core/TDNodeRGBA.h"

#include "engine/core/TDArray.h"

namespace tide {

namespace {

GLubyte modulate(GLubyte real, GLubyte parent)
{
    return static_cast<GLubyte>(static_cast<double>(real) * parent / 255.0);
}

}  // namespace

TDNodeRGBA* TDNodeRGBA::create()
{
    TDNodeRGBA* node = new TDNodeRGBA();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    node->release();
    return nullptr;
}

bool TDNodeRGBA::init()
{
    if (!TDNode::init()) {
        return false;
    }
    m_cDisplayedOpacity = m_cRealOpacity = 255;
    m_tDisplayedColor = m_tRealColor = kColorWhite;
    m_bCascadeOpacityEnabled = m_bCascadeColorEnabled = false;
    return true;
}

GLubyte TDNodeRGBA::getOpacity() const
{
    return m_cRealOpacity;
}

GLubyte TDNodeRGBA::getDisplayedOpacity() const
{
    return m_cDisplayedOpacity;
}

void TDNodeRGBA::setOpacity(GLubyte opacity)
{
    m_cDisplayedOpacity = m_cRealOpacity = opacity;
    if (m_bCascadeOpacityEnabled) {
        GLubyte parentOpacity = 255;
        TDRGBAProtocol* parent = dynamic_cast<TDRGBAProtocol*>(m_pParent);
        if (parent != nullptr && parent->isCascadeOpacityEnabled()) {
            parentOpacity = parent->getDisplayedOpacity();
        }
        updateDisplayedOpacity(parentOpacity);
    }
}

void TDNodeRGBA::updateDisplayedOpacity(GLubyte parentOpacity)
{
    m_cDisplayedOpacity = modulate(m_cRealOpacity, parentOpacity);
    if (m_bCascadeOpacityEnabled && m_pChildren != nullptr) {
        for (TDObject* child : *m_pChildren) {
            if (TDRGBAProtocol* item = dynamic_cast<TDRGBAProtocol*>(child)) {
                item->updateDisplayedOpacity(m_cDisplayedOpacity);
            }
        }
    }
}

bool TDNodeRGBA::isCascadeOpacityEnabled() const
{
    return m_bCascadeOpacityEnabled;
}

void TDNodeRGBA::setCascadeOpacityEnabled(bool enabled)
{
    m_bCascadeOpacityEnabled = enabled;
}

const tdColor3B& TDNodeRGBA::getColor() const
{
    return m_tRealColor;
}

const tdColor3B& TDNodeRGBA::getDisplayedColor() const
{
    return m_tDisplayedColor;
}

void TDNodeRGBA::setColor(const tdColor3B& color)
{
    m_tDisplayedColor = m_tRealColor = color;
    if (m_bCascadeColorEnabled) {
        tdColor3B parentColor = kColorWhite;
        TDRGBAProtocol* parent = dynamic_cast<TDRGBAProtocol*>(m_pParent);
        if (parent != nullptr && parent->isCascadeColorEnabled()) {
            parentColor = parent->getDisplayedColor();
        }
        updateDisplayedColor(parentColor);
    }
}

void TDNodeRGBA::updateDisplayedColor(const tdColor3B& parentColor)
{
    m_tDisplayedColor.r = modulate(m_tRealColor.r, parentColor.r);
    m_tDisplayedColor.g = modulate(m_tRealColor.g, parentColor.g);
    m_tDisplayedColor.b = modulate(m_tRealColor.b, parentColor.b);
    if (m_bCascadeColorEnabled && m_pChildren != nullptr) {
        for (TDObject* child : *m_pChildren) {
            if (TDRGBAProtocol* item = dynamic_cast<TDRGBAProtocol*>(child)) {
                item->updateDisplayedColor(m_tDisplayedColor);
            }
        }
    }
}

bool TDNodeRGBA::isCascadeColorEnabled() const
{
    return m_bCascadeColorEnabled;
}

void TDNodeRGBA::setCascadeColorEnabled(bool enabled)
{
    m_bCascadeColorEnabled = enabled;
}

void TDNodeRGBA::setOpacityModifyRGB(bool /*value*/) {}

bool TDNodeRGBA::isOpacityModifyRGB() const
{
    return false;
}

}  // namespace tide
