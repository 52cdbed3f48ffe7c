/*
 * Keeps a real and a displayed value for both colour and opacity, where the displayed one is the
 * real one scaled by what the parent shows. A setter stores the real value and, when its cascade
 * flag is on, fetches the parent's displayed value and starts an update that walks down through
 * the RGBA children. Colour and opacity travel separately, each under its own flag.
 */
#include "engine/core/TDNodeRGBA.h"

#include "engine/core/TDArray.h"
#include "engine/core/TDLayer.h"

namespace tide {

namespace {

// A parent of 255 leaves the value unchanged. Other products are truncated, not rounded: 200 under
// 127 gives 25400 / 255 = 99.6, stored as 99. The result never exceeds either input, so it fits
// the byte.
GLubyte modulate(GLubyte real, GLubyte parent)
{
    return static_cast<GLubyte>(static_cast<double>(real) * parent / 255.0);
}

}  // namespace

// ---- TDCascadingRGBA ----

template <typename NodeBase>
bool TDCascadingRGBA<NodeBase>::init()
{
    if (!NodeBase::init()) {
        return false;
    }
    m_cDisplayedOpacity = m_cRealOpacity = 255;
    m_tDisplayedColor = m_tRealColor = kColorWhite;
    setCascadeOpacityEnabled(false);
    setCascadeColorEnabled(false);
    return true;
}

template <typename NodeBase>
GLubyte TDCascadingRGBA<NodeBase>::getOpacity() const
{
    return m_cRealOpacity;
}

template <typename NodeBase>
GLubyte TDCascadingRGBA<NodeBase>::getDisplayedOpacity() const
{
    return m_cDisplayedOpacity;
}

// With cascading on, 128 under a parent showing 128 keeps a real opacity of 128 and displays 64.
// With it off, the displayed value equals the real one and the children are not visited.
template <typename NodeBase>
void TDCascadingRGBA<NodeBase>::setOpacity(GLubyte opacity)
{
    m_cDisplayedOpacity = m_cRealOpacity = opacity;
    if (m_bCascadeOpacityEnabled) {
        GLubyte parentOpacity = 255;
        // The cast yields null both for a missing parent and for one without the RGBA protocol;
        // either way the full 255 stands. The parent's own flag must be on too, or its opacity is
        // ignored.
        TDRGBAProtocol* parent = dynamic_cast<TDRGBAProtocol*>(this->m_pParent);
        if (parent != nullptr && parent->isCascadeOpacityEnabled()) {
            parentOpacity = parent->getDisplayedOpacity();
        }
        updateDisplayedOpacity(parentOpacity);
    }
}

// Starts from the real opacity, so repeated updates do not compound. The node's own flag does not
// stop it from being modulated here, only from passing the result on.
template <typename NodeBase>
void TDCascadingRGBA<NodeBase>::updateDisplayedOpacity(GLubyte parentOpacity)
{
    m_cDisplayedOpacity = modulate(m_cRealOpacity, parentOpacity);
    if (m_bCascadeOpacityEnabled && this->m_pChildren != nullptr) {
        for (TDObject* child : *this->m_pChildren) {
            // A child without the protocol is skipped, and this walk does not look below it.
            if (TDRGBAProtocol* item = dynamic_cast<TDRGBAProtocol*>(child)) {
                item->updateDisplayedOpacity(m_cDisplayedOpacity);
            }
        }
    }
}

template <typename NodeBase>
bool TDCascadingRGBA<NodeBase>::isCascadeOpacityEnabled() const
{
    return m_bCascadeOpacityEnabled;
}

// The new flag shows in the displayed values only after a later setOpacity or update from the
// parent.
template <typename NodeBase>
void TDCascadingRGBA<NodeBase>::setCascadeOpacityEnabled(bool enabled)
{
    m_bCascadeOpacityEnabled = enabled;
}

template <typename NodeBase>
const tdColor3B& TDCascadingRGBA<NodeBase>::getColor() const
{
    return m_tRealColor;
}

template <typename NodeBase>
const tdColor3B& TDCascadingRGBA<NodeBase>::getDisplayedColor() const
{
    return m_tDisplayedColor;
}

template <typename NodeBase>
void TDCascadingRGBA<NodeBase>::setColor(const tdColor3B& color)
{
    m_tDisplayedColor = m_tRealColor = color;
    if (m_bCascadeColorEnabled) {
        // White is 255 in each channel, so without a cascading parent the real colour passes
        // through unchanged.
        tdColor3B parentColor = kColorWhite;
        TDRGBAProtocol* parent = dynamic_cast<TDRGBAProtocol*>(this->m_pParent);
        if (parent != nullptr && parent->isCascadeColorEnabled()) {
            parentColor = parent->getDisplayedColor();
        }
        updateDisplayedColor(parentColor);
    }
}

template <typename NodeBase>
void TDCascadingRGBA<NodeBase>::updateDisplayedColor(const tdColor3B& parentColor)
{
    m_tDisplayedColor.r = modulate(m_tRealColor.r, parentColor.r);
    m_tDisplayedColor.g = modulate(m_tRealColor.g, parentColor.g);
    m_tDisplayedColor.b = modulate(m_tRealColor.b, parentColor.b);
    if (m_bCascadeColorEnabled && this->m_pChildren != nullptr) {
        for (TDObject* child : *this->m_pChildren) {
            if (TDRGBAProtocol* item = dynamic_cast<TDRGBAProtocol*>(child)) {
                item->updateDisplayedColor(m_tDisplayedColor);
            }
        }
    }
}

template <typename NodeBase>
bool TDCascadingRGBA<NodeBase>::isCascadeColorEnabled() const
{
    return m_bCascadeColorEnabled;
}

template <typename NodeBase>
void TDCascadingRGBA<NodeBase>::setCascadeColorEnabled(bool enabled)
{
    m_bCascadeColorEnabled = enabled;
}

template <typename NodeBase>
void TDCascadingRGBA<NodeBase>::setOpacityModifyRGB(bool /*value*/)
{
}

template <typename NodeBase>
bool TDCascadingRGBA<NodeBase>::isOpacityModifyRGB() const
{
    return false;
}

// The member bodies live in this file, so a further node base needs its own instantiation here,
// placed after the definitions.
template class TDCascadingRGBA<TDNode>;
template class TDCascadingRGBA<TDLayer>;

// ---- TDNodeRGBA ----

TDNodeRGBA* TDNodeRGBA::create()
{
    TDNodeRGBA* node = new TDNodeRGBA();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    // The count is still 1 here, so a failed init destroys the node at once.
    node->release();
    return nullptr;
}

}  // namespace tide
