#pragma once

#include <string>

#include "engine/core/TDTypes.h"
#include "engine/layouts/TDControl.h"

namespace tide {
class TDSpriteFrame;
class TDString;
}  // namespace tide

namespace tide::extension {

class TDScale9Sprite;

// One colour as an object, to keep colours in a dictionary.
class TDColor3bObject : public TDObject {
public:
    // Autoreleased.
    static TDColor3bObject* create(const tdColor3B& color);
    explicit TDColor3bObject(const tdColor3B& color) : m_color(color) {}
    const tdColor3B& getColor() const { return m_color; }

private:
    tdColor3B m_color;
};

// The push button of the layouts: a title node (a system-font label unless told otherwise)
// over a nine-slice background, both chosen per control state with the normal state as
// the fallback, zooming a little while pressed. It sends the touch events (touch down,
// drags, touch up inside or outside, cancel) to its targets. Every state's title node and
// background are children of the button; only the current state's pair is shown. The
// background is sized from the title and the margins, or to the preferred size once one
// is set. Main thread only.
class TDControlButton : public TDControl {
public:
    // The tag of the zoom that runs while the highlight changes.
    static constexpr int kZoomActionTag = static_cast<int>(0xCCCB0001u);

    // An empty title ("Helvetica", 12) over an empty background; autoreleased, or null.
    static TDControlButton* create();

    TDControlButton() = default;
    ~TDControlButton() override;

    bool init() override;
    // The title node (it must show text and may take a colour) and the background become
    // the normal state's; false when the control cannot be initialised.
    virtual bool initWithLabelAndBackgroundSprite(TDNode* label, TDScale9Sprite* backgroundSprite);
    virtual bool initWithTitleAndFontNameAndFontSize(const std::string& title, const char* fontName, float fontSize);
    // An empty title ("Arial", 30) over the given background.
    virtual bool initWithBackgroundSprite(TDScale9Sprite* backgroundSprite);

    // ---- what is shown now ----
    virtual TDString* getCurrentTitle() const { return m_pCurrentTitle; }
    virtual const tdColor3B& getCurrentTitleColor() const { return m_currentTitleColor; }
    virtual TDNode* getTitleLabel() const { return m_pTitleLabel; }
    virtual void setTitleLabel(TDNode* titleLabel);
    virtual TDScale9Sprite* getBackgroundSprite() const { return m_pBackgroundSprite; }
    virtual void setBackgroundSprite(TDScale9Sprite* backgroundSprite);

    // ---- look ----
    virtual const TDSize& getPreferredSize() const { return m_preferredSize; }
    // A size other than zero gives every background that size; zero fits the background to the title.
    virtual void setPreferredSize(const TDSize& size);
    virtual bool getZoomOnTouchDown() const { return m_bZoomOnTouchDown; }
    virtual void setZoomOnTouchDown(bool zoom) { m_bZoomOnTouchDown = zoom; }
    virtual const TDPoint& getLabelAnchorPoint() const { return m_labelAnchorPoint; }
    // Also applied to the title node shown now.
    virtual void setLabelAnchorPoint(const TDPoint& anchorPoint);
    virtual int getVerticalMargin() const { return m_marginV; }
    virtual int getHorizontalMargin() const { return m_marginH; }
    virtual void setMargins(int marginH, int marginV);

    // ---- the per-state tables: state -> title, colour, title node, background ----
    virtual TDDictionary* getTitleDispatchTable() const { return m_pTitleDispatchTable; }
    virtual void setTitleDispatchTable(TDDictionary* table);
    virtual TDDictionary* getTitleColorDispatchTable() const { return m_pTitleColorDispatchTable; }
    virtual void setTitleColorDispatchTable(TDDictionary* table);
    virtual TDDictionary* getTitleLabelDispatchTable() const { return m_pTitleLabelDispatchTable; }
    virtual void setTitleLabelDispatchTable(TDDictionary* table);
    virtual TDDictionary* getBackgroundSpriteDispatchTable() const { return m_pBackgroundSpriteDispatchTable; }
    virtual void setBackgroundSpriteDispatchTable(TDDictionary* table);

    // ---- per state; every getter falls back to the normal state ----
    // An empty string when there is no table.
    virtual TDString* getTitleForState(int state);
    // Null removes the state's title.
    virtual void setTitleForState(TDString* title, int state);
    // White when neither the state nor the normal state has a colour.
    virtual tdColor3B getTitleColorForState(int state);
    virtual void setTitleColorForState(const tdColor3B& color, int state);
    virtual TDNode* getTitleLabelForState(int state);
    // The old node of the state leaves the button; the new one joins it, hidden, at z 1.
    virtual void setTitleLabelForState(TDNode* titleLabel, int state);
    // The state's title as a new system-font label of that font at size 12.
    virtual void setTitleTTFForState(const char* fontName, int state);
    // "" when the state's title node is no system-font label.
    virtual std::string getTitleTTFForState(int state);
    virtual void setTitleTTFSizeForState(float size, int state);
    // 0 when the state's title node is no system-font label.
    virtual float getTitleTTFSizeForState(int state);
    // The state's title as a new bitmap-font label; a font that cannot be loaded changes nothing.
    virtual void setTitleBMFontForState(const char* fntFile, int state);
    virtual std::string getTitleBMFontForState(int state);
    virtual TDScale9Sprite* getBackgroundSpriteForState(int state);
    // The old background of the state leaves the button; the new one joins it, hidden,
    // sized to the preferred size when there is one.
    virtual void setBackgroundSpriteForState(TDScale9Sprite* sprite, int state);
    // A nine-slice sprite of the frame; a null frame changes nothing.
    virtual void setBackgroundSpriteFrameForState(TDSpriteFrame* frame, int state);

    // ---- control ----
    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;
    // Highlighted state while pressed (a disabled button stays disabled when the highlight
    // goes), then the zoom, when zooming is on.
    void setHighlighted(bool highlighted) override;
    // Lays the current state's title and background out and sizes the button around them.
    void needsLayout() override;
    // The button's own opacity, and every background's.
    void setOpacity(GLubyte opacity) override;
    GLubyte getOpacity() const override;

    // ---- touches ----
    // Claimed only inside an enabled, shown button under shown ancestors.
    bool tdTouchBegan(TDTouch* touch, TDEvent* event) override;
    void tdTouchMoved(TDTouch* touch, TDEvent* event) override;
    // Touch up inside or outside; a button disabled during the press sends touch cancel.
    void tdTouchEnded(TDTouch* touch, TDEvent* event) override;
    void tdTouchCancelled(TDTouch* touch, TDEvent* event) override;

    bool isPushed() const { return m_bIsPushed; }

private:
    // The table's entry for the state, else the normal state's.
    static TDObject* entryForState(TDDictionary* table, int state);

    TDString* m_pCurrentTitle = nullptr;  // retained
    tdColor3B m_currentTitleColor = kColorWhite;
    bool m_bDoesAdjustBackgroundImage = false;
    TDNode* m_pTitleLabel = nullptr;                // retained
    TDScale9Sprite* m_pBackgroundSprite = nullptr;  // retained
    TDSize m_preferredSize;
    bool m_bZoomOnTouchDown = false;
    TDPoint m_labelAnchorPoint;
    bool m_bIsPushed = false;
    bool m_bParentInited = false;
    TDDictionary* m_pTitleDispatchTable = nullptr;             // retained
    TDDictionary* m_pTitleColorDispatchTable = nullptr;        // retained
    TDDictionary* m_pTitleLabelDispatchTable = nullptr;        // retained
    TDDictionary* m_pBackgroundSpriteDispatchTable = nullptr;  // retained
    int m_marginV = 2;
    int m_marginH = 8;
};

}  // namespace tide::extension
