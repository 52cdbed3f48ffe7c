#pragma once

#include <map>
#include <string>
#include <vector>

namespace tide::extension {

// Frame indices of a hierarchy animation run from 0 to this bound (exclusive); animations
// reaching past it are refused when the file is read, so that a damaged end frame cannot
// ask for billions of cached frames.
constexpr unsigned int kHierarchiesMaxFrames = 65536;

// One hierarchy animation file: pictures ("items", rectangles of the sheet), the slots that
// show them ("symbols"), named frame ranges, text events on frames, and layers of key
// frames holding placed elements. Immutable once read; owned by its entry in
// TDHierarchiesSpriteAnimationCache.
class TDHierarchiesSpriteAnimation {
public:
    struct Item {
        std::string name;
        float left = 0;
        float bottom = 0;
        int dyeingPartItemIndex = -1;  // a second item drawn over this one; -1 for none
    };
    struct Symbol {
        std::string name;
        int defaultItemIndex = 0;
    };
    struct Animation {
        std::string name;
        unsigned int startFrameIndex = 0;
        unsigned int endFrameIndex = 0;  // inclusive
        bool loop = false;
    };
    struct Event {
        int frameId = 0;
        std::string content;
    };
    // Document coordinates: y grows downwards. Angles in degrees; a NaN rotation marks a
    // skewed transform. A colour channel is clamp(percent x 255 + amount, 0, 255).
    struct Element {
        int symbolIndex = 0;
        float x = 0, y = 0;
        float anchorX = 0, anchorY = 0;
        float scaleX = 1, scaleY = 1;
        float rotation = 0, skewX = 0, skewY = 0;
        int depth = 0;
        float alphaPercent = 1;
        int alphaAmount = 0;
        float redPercent = 1;
        int redAmount = 0;
        float greenPercent = 1;
        int greenAmount = 0;
        float bluePercent = 1;
        int blueAmount = 0;
    };
    struct KeyFrame {
        int id = 0;        // first frame
        int duration = 0;  // in frames
        std::vector<Element> elements;
        bool isMotion = false;  // tweened towards the next key frame
    };
    struct Layer {
        std::string name;
        std::vector<KeyFrame> keyFrames;
    };

    // Reads the file. A missing file gives an empty document (one empty frame); malformed
    // XML gives an empty document marked malformed, with a log line. Missing sections and
    // attributes leave a partial document; out-of-range frames and references are logged
    // and left out.
    explicit TDHierarchiesSpriteAnimation(const std::string& fileName);
    virtual ~TDHierarchiesSpriteAnimation() = default;

    unsigned int getFrameRate() const { return static_cast<unsigned int>(m_frameRate); }
    // The last end frame + 1.
    int getFrameCount() const { return static_cast<int>(m_maxEndFrame) + 1; }
    bool getAnimation(const std::string& name, Animation& out) const;
    bool getItem(unsigned int index, Item& out) const;
    bool getSymbol(unsigned int index, Symbol& out) const;
    unsigned int getSymbolCount() const { return static_cast<unsigned int>(m_symbols.size()); }
    // The first event of the frame in file order.
    bool getEvent(int frame, Event& out) const;
    // One list of elements per layer, in layer order, tweened where the key frame asks;
    // returns how many elements were placed, or -1 (out untouched) past the last end frame.
    int getFrameElements(unsigned int frame, std::vector<std::vector<Element>>& out) const;

    const std::string& getVersion() const { return m_version; }
    const std::vector<Layer>& getLayers() const { return m_layers; }
    bool isMalformed() const { return m_malformed; }

private:
    friend struct TDHierarchiesAnimationReader;

    std::string m_version;
    int m_frameRate = 0;
    std::vector<Item> m_items;
    std::map<std::string, Animation> m_animations;
    std::vector<Layer> m_layers;
    std::vector<Symbol> m_symbols;
    std::vector<Event> m_events;
    unsigned int m_maxEndFrame = 0;
    bool m_malformed = false;
};

}  // namespace tide::extension
