#pragma once

#include "engine/core/TDNode.h"
#include "engine/core/TDTypes.h"

namespace tide {

// Nodes that can be tinted and faded. Each keeps its real colour and opacity and the
// displayed ones, which, with cascading on, are the real values modulated by the parent's.
class TDRGBAProtocol {
public:
    virtual ~TDRGBAProtocol() = default;

    virtual void setColor(const tdColor3B& color) = 0;
    virtual const tdColor3B& getColor() const = 0;
    virtual const tdColor3B& getDisplayedColor() const = 0;
    virtual GLubyte getDisplayedOpacity() const = 0;
    virtual GLubyte getOpacity() const = 0;
    virtual void setOpacity(GLubyte opacity) = 0;
    virtual void setOpacityModifyRGB(bool value) = 0;
    virtual bool isOpacityModifyRGB() const = 0;
    virtual bool isCascadeColorEnabled() const = 0;
    virtual void setCascadeColorEnabled(bool enabled) = 0;
    // Displayed colour := real x parent / 255 per channel; passed on to RGBA children when cascading.
    virtual void updateDisplayedColor(const tdColor3B& parentColor) = 0;
    virtual bool isCascadeOpacityEnabled() const = 0;
    virtual void setCascadeOpacityEnabled(bool enabled) = 0;
    // Displayed opacity := real x parent / 255; passed on to RGBA children when cascading.
    virtual void updateDisplayedOpacity(GLubyte parentOpacity) = 0;
};

// The colour and opacity of TDRGBAProtocol over a node base, written once for both bases
// that carry it (TDNode and TDLayer); compiled for those two in TDNodeRGBA.cpp.
template <typename NodeBase>
class TDCascadingRGBA : public NodeBase, public TDRGBAProtocol {
public:
    // Resets both opacities to 255, both colours to white and both cascade flags to false.
    bool init() override;

    GLubyte getOpacity() const override;
    GLubyte getDisplayedOpacity() const override;
    // Sets real and displayed opacity, then (when cascading) modulates by the parent.
    void setOpacity(GLubyte opacity) override;
    void updateDisplayedOpacity(GLubyte parentOpacity) override;
    bool isCascadeOpacityEnabled() const override;
    // Recomputes nothing by itself.
    void setCascadeOpacityEnabled(bool enabled) override;
    const tdColor3B& getColor() const override;
    const tdColor3B& getDisplayedColor() const override;
    void setColor(const tdColor3B& color) override;
    void updateDisplayedColor(const tdColor3B& parentColor) override;
    bool isCascadeColorEnabled() const override;
    void setCascadeColorEnabled(bool enabled) override;
    // Does nothing in this base.
    void setOpacityModifyRGB(bool value) override;
    // False in this base.
    bool isOpacityModifyRGB() const override;

protected:
    GLubyte m_cDisplayedOpacity = 255;
    GLubyte m_cRealOpacity = 255;
    tdColor3B m_tDisplayedColor = kColorWhite;
    tdColor3B m_tRealColor = kColorWhite;
    bool m_bCascadeColorEnabled = false;
    bool m_bCascadeOpacityEnabled = false;
};

extern template class TDCascadingRGBA<TDNode>;

// The node base of everything tinted and faded.
class TDNodeRGBA : public TDCascadingRGBA<TDNode> {
public:
    static TDNodeRGBA* create();
};

}  // namespace tide
