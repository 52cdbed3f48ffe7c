/*
 * Reads a hierarchy XML file into a document and answers questions about its frames. The
 * constructor runs the reader once, and the reader fills the private lists in order of dependency:
 * items before symbols and symbols before layers, because indices are checked against the list
 * they point into. A missing section ends the reading and keeps what was read so far. Afterwards
 * the document does not change. The getters copy a record into out and return false, with out
 * untouched, when there is none; getFrameElements finds the key frame covering a frame in each
 * layer and tweens it where asked.
 */
#include "engine/render/TDHierarchiesSpriteAnimation.h"

#include "base/TDLog.h"
#include "engine/render/TDHierarchiesFrame.h"
#include "engine/render/TDHierarchiesXml.h"

namespace tide::extension {

using Node = rapidxml::xml_node<>;
using Attribute = rapidxml::xml_attribute<>;

// Reads the sections of a document in file order; each record's attributes are looked up
// in a fixed order, and the first missing one ends its list.
struct TDHierarchiesAnimationReader {
    // Both references are borrowed: the reader is a temporary inside the document's constructor
    // and does not outlive the call.
    TDHierarchiesSpriteAnimation& doc;
    const std::string& fileName;

    // The attributes of node by name, in order; false at the first missing one.
    template <size_t N>
    static bool lookUp(const Node* node, const char* const (&names)[N], const Attribute* (&out)[N])
    {
        // N comes from both arrays, so a names list and an output array of different lengths do
        // not compile. After a false return the later entries of out are unset and must not be
        // read.
        for (size_t i = 0; i < N; ++i) {
            out[i] = node->first_attribute(names[i]);
            if (out[i] == nullptr) {
                return false;
            }
        }
        return true;
    }

    void readItems(const Node* section)
    {
        static const char* const kNames[] = {"name", "left", "bottom", "dyeingPartItemIndex"};
        for (Node* node = section->first_node("Item"); node != nullptr; node = node->next_sibling("Item")) {
            const Attribute* a[4];
            if (!lookUp(node, kNames, a)) {
                // Ends the list instead of skipping the record, because symbols and dyeing parts
                // name items by position. If item 3 were dropped, item 4 would take its index and
                // the later references would show the wrong picture.
                break;
            }
            doc.m_items.push_back(
                {hierarchiesText(a[0]), hierarchiesFloat(a[1]), hierarchiesFloat(a[2]), hierarchiesInt(a[3])});
        }
        // A dyeing part can name any item of the list, so it is checked once all are read.
        for (size_t i = 0; i < doc.m_items.size(); ++i) {
            TDHierarchiesSpriteAnimation::Item& item = doc.m_items[i];
            // -1 means no dyeing part and passes without a log line. With 5 items, 0 to 4 are
            // kept, while 5 or -2 is logged and becomes -1.
            if (item.dyeingPartItemIndex != -1 && !validIndex(item.dyeingPartItemIndex, doc.m_items.size())) {
                logMessage(
                    "TDHierarchiesSpriteAnimation %s: item %zu names dyeing part %d of %zu items; drawn without it",
                    fileName.c_str(), i, item.dyeingPartItemIndex, doc.m_items.size());
                item.dyeingPartItemIndex = -1;
            }
        }
    }

    void readSymbols(const Node* section)
    {
        static const char* const kNames[] = {"name", "defaultItemIndex"};
        for (Node* node = section->first_node("Symbol"); node != nullptr; node = node->next_sibling("Symbol")) {
            const Attribute* a[2];
            if (!lookUp(node, kNames, a)) {
                // As with items, a skipped symbol would shift the indices that elements use, so
                // the list ends here.
                break;
            }
            TDHierarchiesSpriteAnimation::Symbol symbol{hierarchiesText(a[0]), hierarchiesInt(a[1])};
            if (!validIndex(symbol.defaultItemIndex, doc.m_items.size())) {
                // Kept, so later symbols keep their indices; its elements are not drawn.
                logMessage("TDHierarchiesSpriteAnimation %s: symbol %s shows item %d of %zu; not drawn",
                           fileName.c_str(), symbol.name.c_str(), symbol.defaultItemIndex, doc.m_items.size());
            }
            doc.m_symbols.push_back(std::move(symbol));
        }
    }

    void readAnimations(const Node* section)
    {
        static const char* const kNames[] = {"name", "startFrameIndex", "endFrameIndex", "loop"};
        for (Node* node = section->first_node("Animation"); node != nullptr; node = node->next_sibling("Animation")) {
            const Attribute* a[4];
            if (!lookUp(node, kNames, a)) {
                break;
            }
            const std::string name = hierarchiesText(a[0]);
            const int start = hierarchiesInt(a[1]);
            const int end = hierarchiesInt(a[2]);
            // The order of the tests matters: once start is not negative and end is not below it,
            // end can be cast to unsigned without wrapping. An end frame of 65535 is accepted and
            // 65536 is refused.
            if (start < 0 || end < start || static_cast<unsigned int>(end) >= kHierarchiesMaxFrames) {
                logMessage("TDHierarchiesSpriteAnimation %s: animation %s has frames %d to %d; skipped",
                           fileName.c_str(), name.c_str(), start, end);
                // Animations are found by name, so leaving one out shifts nothing and the reading
                // can go on.
                continue;
            }
            // The first animation of a name stays.
            doc.m_animations.emplace(
                name, TDHierarchiesSpriteAnimation::Animation{name, static_cast<unsigned int>(start),
                                                              static_cast<unsigned int>(end), hierarchiesFlag(a[3])});
        }
    }

    void readEvents(const Node* section)
    {
        static const char* const kNames[] = {"frameId", "content"};
        for (Node* node = section->first_node("Event"); node != nullptr; node = node->next_sibling("Event")) {
            const Attribute* a[2];
            if (!lookUp(node, kNames, a)) {
                break;
            }
            // The frame id is not checked against the animations; getEvent compares it for
            // equality. File order is kept because the first event of a frame is the one reported.
            doc.m_events.push_back({hierarchiesInt(a[0]), hierarchiesText(a[1])});
        }
    }

    // False when an attribute is missing: the key frame's element list ends there.
    bool readElement(const Node* node, TDHierarchiesSpriteAnimation::KeyFrame& keyFrame)
    {
        // A name's position here is its index in a below: depth is 10 and the colour pairs fill 11
        // to 18. A name added in the middle means renumbering the reads after it as well as
        // enlarging a.
        static const char* const kNames[] = {"symbolIndex",
                                             "x",
                                             "y",
                                             "anchorX",
                                             "anchorY",
                                             "scaleX",
                                             "scaleY",
                                             "rotation",
                                             "skewX",
                                             "skewY",
                                             "depth",
                                             "color_alpha_percent",
                                             "color_alpha_amount",
                                             "color_red_percent",
                                             "color_red_amount",
                                             "color_green_percent",
                                             "color_green_amount",
                                             "color_blue_percent",
                                             "color_blue_amount"};
        const Attribute* a[19];
        if (!lookUp(node, kNames, a)) {
            return false;
        }
        TDHierarchiesSpriteAnimation::Element e;
        e.symbolIndex = hierarchiesInt(a[0]);
        e.x = hierarchiesFloat(a[1]);
        e.y = hierarchiesFloat(a[2]);
        e.anchorX = hierarchiesFloat(a[3]);
        e.anchorY = hierarchiesFloat(a[4]);
        e.scaleX = hierarchiesFloat(a[5]);
        e.scaleY = hierarchiesFloat(a[6]);
        e.rotation = hierarchiesFloat(a[7]);
        e.skewX = hierarchiesFloat(a[8]);
        e.skewY = hierarchiesFloat(a[9]);
        e.depth = hierarchiesInt(a[10]);
        e.alphaPercent = hierarchiesFloat(a[11]);
        e.alphaAmount = hierarchiesInt(a[12]);
        e.redPercent = hierarchiesFloat(a[13]);
        e.redAmount = hierarchiesInt(a[14]);
        e.greenPercent = hierarchiesFloat(a[15]);
        e.greenAmount = hierarchiesInt(a[16]);
        e.bluePercent = hierarchiesFloat(a[17]);
        e.blueAmount = hierarchiesInt(a[18]);
        // Needs the complete symbol list. A symbol whose own item is out of range still counts as
        // valid here, since readSymbols keeps it.
        if (!validIndex(e.symbolIndex, doc.m_symbols.size())) {
            logMessage("TDHierarchiesSpriteAnimation %s: key frame %d places symbol %d of %zu; skipped",
                       fileName.c_str(), keyFrame.id, e.symbolIndex, doc.m_symbols.size());
            // True leaves out this element alone and lets the caller go on to the next. The
            // skipped element does not count when getFrameElements asks whether a key frame holds
            // exactly one.
            return true;
        }
        keyFrame.elements.push_back(e);
        return true;
    }

    void readLayers(const Node* section)
    {
        static const char* const kKeyFrameNames[] = {"id", "duration", "isMotion"};
        for (Node* node = section->first_node("Layer"); node != nullptr; node = node->next_sibling("Layer")) {
            const Attribute* name = node->first_attribute("name");
            if (name == nullptr) {
                // A layer without a name ends the list of layers; those already read stay.
                break;
            }
            TDHierarchiesSpriteAnimation::Layer layer;
            layer.name = hierarchiesText(name);
            for (Node* k = node->first_node("KeyFrame"); k != nullptr; k = k->next_sibling("KeyFrame")) {
                const Attribute* a[3];
                if (!lookUp(k, kKeyFrameNames, a)) {
                    // Ends the key frames of this layer only; the layer is still added with the
                    // ones read before.
                    break;
                }
                TDHierarchiesSpriteAnimation::KeyFrame keyFrame;
                keyFrame.id = hierarchiesInt(a[0]);
                keyFrame.duration = hierarchiesInt(a[1]);
                keyFrame.isMotion = hierarchiesFlag(a[2]);
                // getFrameElements casts both values to unsigned and relies on this check: a
                // negative id would turn into a huge first frame, and a duration of 0 would cover
                // no frame.
                if (keyFrame.id < 0 || keyFrame.duration < 1) {
                    logMessage("TDHierarchiesSpriteAnimation %s: layer %s has a key frame at %d lasting %d; skipped",
                               fileName.c_str(), layer.name.c_str(), keyFrame.id, keyFrame.duration);
                    // The neighbours of a skipped key frame become adjacent in the list, so the
                    // one before it tweens towards the one after it.
                    continue;
                }
                for (Node* e = k->first_node("Element"); e != nullptr; e = e->next_sibling("Element")) {
                    if (!readElement(e, keyFrame)) {
                        // The key frame keeps the elements read before the incomplete one and is
                        // still added to the layer.
                        break;
                    }
                }
                layer.keyFrames.push_back(std::move(keyFrame));
            }
            doc.m_layers.push_back(std::move(layer));
        }
    }

    // A count of 3 accepts 0 to 2; a count of 0 accepts nothing, so references into an empty list
    // fail too.
    static bool validIndex(int index, size_t count) { return index >= 0 && static_cast<size_t>(index) < count; }

    void read()
    {
        // rapidxml nodes point into the parsed text instead of copying it, so the buffer must
        // outlive the tree. Declared first, it is destroyed last.
        std::vector<char> text;
        rapidxml::xml_document<> document;
        // After a failure the lists are empty and m_maxEndFrame is 0, so getFrameCount gives 1 and
        // frame 0 has no elements. The parser sets m_malformed, which tells a damaged file from a
        // missing one.
        if (!parseHierarchiesXml(fileName, "TDHierarchiesSpriteAnimation", text, document, doc.m_malformed)) {
            return;
        }
        const Node* root = document.first_node("Hierarchies");
        if (root == nullptr) {
            return;
        }
        const Attribute* version = root->first_attribute("version");
        if (version == nullptr) {
            return;
        }
        doc.m_version = hierarchiesText(version);
        const Attribute* frameRate = root->first_attribute("frameRate");
        if (frameRate == nullptr) {
            return;
        }
        doc.m_frameRate = hierarchiesInt(frameRate);

        // Sections are fetched by name, so their position in the file does not matter; the order
        // of the calls below does, since each index check needs its target list filled.
        const Node* section = root->first_node("items");
        if (section == nullptr) {
            return;
        }
        readItems(section);
        if ((section = root->first_node("symbols")) == nullptr) {
            return;
        }
        readSymbols(section);
        if ((section = root->first_node("anims")) == nullptr) {
            return;
        }
        readAnimations(section);
        if ((section = root->first_node("events")) == nullptr) {
            return;
        }
        readEvents(section);
        if ((section = root->first_node("layers")) == nullptr) {
            return;
        }
        readLayers(section);
        // Runs only when every section was present; otherwise m_maxEndFrame stays 0 and frame 0 is
        // the only one getFrameElements accepts. Animations ending at 24 and 59 give 59, so 60
        // frames. Skipped animations and later ones of a repeated name are not in the map and do
        // not count.
        for (const auto& entry : doc.m_animations) {
            if (entry.second.endFrameIndex > doc.m_maxEndFrame) {
                doc.m_maxEndFrame = entry.second.endFrameIndex;
            }
        }
    }
};

TDHierarchiesSpriteAnimation::TDHierarchiesSpriteAnimation(const std::string& fileName)
{
    TDHierarchiesAnimationReader{*this, fileName}.read();
}

bool TDHierarchiesSpriteAnimation::getAnimation(const std::string& name, Animation& out) const
{
    auto found = m_animations.find(name);
    if (found == m_animations.end()) {
        return false;
    }
    out = found->second;
    return true;
}

bool TDHierarchiesSpriteAnimation::getItem(unsigned int index, Item& out) const
{
    // Callers may cast a signed index: -1 arrives as 4294967295 and is refused here.
    if (index >= m_items.size()) {
        return false;
    }
    out = m_items[index];
    return true;
}

bool TDHierarchiesSpriteAnimation::getSymbol(unsigned int index, Symbol& out) const
{
    if (index >= m_symbols.size()) {
        return false;
    }
    out = m_symbols[index];
    return true;
}

bool TDHierarchiesSpriteAnimation::getEvent(int frame, Event& out) const
{
    // A plain search from the front, so of two events on one frame the earlier in the file is
    // found.
    for (const Event& event : m_events) {
        if (event.frameId == frame) {
            out = event;
            return true;
        }
    }
    return false;
}

int TDHierarchiesSpriteAnimation::getFrameElements(unsigned int frame, std::vector<std::vector<Element>>& out) const
{
    // Tested before out is cleared, so a refused frame leaves the caller's lists as they were.
    if (frame > m_maxEndFrame) {
        return -1;
    }
    out.clear();
    // Gives each layer an empty list first, so a layer with no key frame at this frame still has
    // its place and out[l] matches m_layers[l].
    out.resize(m_layers.size());
    int placed = 0;
    for (size_t l = 0; l < m_layers.size(); ++l) {
        const std::vector<KeyFrame>& keyFrames = m_layers[l].keyFrames;
        std::vector<Element>& list = out[l];
        for (size_t i = 0; i < keyFrames.size(); ++i) {
            const KeyFrame& k = keyFrames[i];
            const auto id = static_cast<unsigned int>(k.id);
            const auto duration = static_cast<unsigned int>(k.duration);
            // The range excludes its end: id 10 with duration 5 covers frames 10 to 14. Both
            // values were read as non-negative ints, so their unsigned sum cannot wrap.
            if (!(id <= frame && frame < id + duration)) {
                continue;
            }
            // Tweening needs a single element on both sides, as there is nothing to pair several
            // by, and a following key frame to move towards. A duration of 1 is left out because
            // the division below would be by zero.
            const bool tween = k.isMotion && k.elements.size() == 1 && duration != 1 && i + 1 < keyFrames.size() &&
                               keyFrames[i + 1].elements.size() == 1;
            if (tween) {
                // Runs from 0 on the first frame to 1 on the last: with id 10 and duration 5,
                // frame 12 gives 2 / 4 = 0.5 and frame 14 gives 1.
                const float t = static_cast<float>(frame - id) / static_cast<float>(duration - 1);
                list.push_back(interpolateElement(k.elements[0], keyFrames[i + 1].elements[0], t));
            } else {
                list = k.elements;
            }
            // Where key frames overlap, the first in file order wins, and the layer never gets
            // elements from two of them.
            break;
        }
        placed += static_cast<int>(list.size());
    }
    return placed;
}

}  // namespace tide::extension
