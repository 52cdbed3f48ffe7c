#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/TDGeometry.h"
#include "engine/core/TDObject.h"
#include "engine/layouts/TDBFormat.h"
#include "engine/layouts/TDBSequence.h"

namespace tide {
class TDArray;
class TDDictionary;
class TDNode;
class TDSpriteFrame;
}  // namespace tide

namespace tide::extension {

class TDBAnimationManager;
class TDBKeyframe;
class TDBMemberVariableAssigner;
class TDBSelectorResolver;
class TDBSequence;
class TDBSequenceProperty;
class TDData;
class TDNodeLoader;
class TDNodeLoaderLibrary;
class TDNodeLoaderListener;

// Reads one compiled layout document (.tdbi) and builds its node tree: each node record is
// made by the loader registered under its class name, its named members are handed to the
// document's root or owner, and its timelines go to the document's animation manager.
// Documents embedded in it are read by child readers. A reader reads one document.
//
// Every read is bounds-checked. A document that is missing, of another format version,
// truncated or corrupt, or that names a class without a loader or a property type the
// format does not have, reads as null after one log line; no partial tree is returned.
class TDBReader : public TDObject {
public:
    static constexpr int kVersion = kTDBVersion;
    // Node records nested deeper than this, counting those of embedded documents, make a
    // document corrupt: real layouts stay far below, and hostile ones must not exhaust the stack.
    static constexpr int kMaxNodeDepth = 256;

    // A reader on the library (retained). The three fallbacks are asked when a target does
    // not handle a member, selector or load notice itself; they are not retained.
    explicit TDBReader(TDNodeLoaderLibrary* library, TDBMemberVariableAssigner* assigner = nullptr,
                       TDBSelectorResolver* resolver = nullptr, TDNodeLoaderListener* listener = nullptr);
    // The reader of a document embedded in the parent's: the parent's library, fallbacks,
    // loaded sprite sheets and script lists, with an animation manager of its own.
    explicit TDBReader(TDBReader* parentReader);
    ~TDBReader() override;

    // Folder put in front of every file name the document names (sheets, images, fonts,
    // animations, embedded documents); not in front of the document's own name.
    void setTDBRootPath(const std::string& rootPath) { m_rootPath = rootPath; }
    const std::string& getTDBRootPath() const { return m_rootPath; }

    // Reads the file (".tdbi" appended when missing) and builds its tree for the owner
    // (retained by the reader), laid out against parentSize. The root, autoreleased and not
    // held by the reader, or null after one log line.
    TDNode* readNodeGraphFromFile(const char* fileName, TDObject* owner, const TDSize& parentSize);
    // The same from a document in memory (retained by the reader).
    TDNode* readNodeGraphFromData(TDData* data, TDObject* owner, const TDSize& parentSize);

    // This document's timelines; after reading also the root's user object.
    TDBAnimationManager* getAnimationManager() const { return m_pAnimationManager; }

    // ---- for loaders, while they read a node's properties ----

    // A bit-coded integer (signed, or unsigned as a count); 0 once the document has failed.
    int readInt(bool isSigned)
    {
        // Most numbers (counts, indexes, small coordinates) take one whole byte.
        if (m_nCurrentBit == 0 && m_nCurrentByte < m_nSize && !m_bFailed) {
            const unsigned char value = kOneByteValues[m_pBytes[m_nCurrentByte]];
            if (value != 0) {
                ++m_nCurrentByte;
                return decodedInt(value, isSigned);
            }
        }
        return readLongInt(isSigned);
    }
    float readFloat();
    unsigned char readByte();
    bool readBool();
    // The string-cache entry the next index names (an empty string once the document has
    // failed); it lives as long as the reader.
    const std::string& readCachedString();

    // Abandons the document: the first failure logs the line, later ones stay silent; from
    // then on every read answers zero or empty and the document reads as null.
    void failDocument(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool hasFailed() const { return m_bFailed; }

    TDObject* getOwner() const { return m_pOwner; }
    // Document root node's identity -> its animation manager, shared with embedded readers.
    TDDictionary* getAnimationManagers() const { return m_pAnimationManagers; }
    // The names of the properties with keyframes on the node being read (empty between nodes).
    const std::vector<std::string>& getAnimatedProperties() const { return m_animatedProperties; }
    bool isAnimatedProperty(const std::string& name) const
    {
        return std::find(m_animatedProperties.begin(), m_animatedProperties.end(), name) != m_animatedProperties.end();
    }
    bool isAnimatedProperty(const char* name) const
    {
        // One length for the name, then most names fail on their length alone.
        const std::string_view wanted(name);
        for (const std::string& animated : m_animatedProperties) {
            if (animated == wanted) {
                return true;
            }
        }
        return false;
    }
    // Full paths of the sprite sheets this reader (or its parent before it) loaded.
    std::set<std::string>& getLoadedSpriteSheets() { return m_loadedSpriteSheets; }
    TDBSelectorResolver* getSelectorResolver() const { return m_pSelectorResolver; }
    TDBMemberVariableAssigner* getMemberVariableAssigner() const { return m_pMemberVariableAssigner; }
    TDNodeLoaderListener* getNodeLoaderListener() const { return m_pNodeLoaderListener; }
    TDNodeLoaderLibrary* getLoaderLibrary() const { return m_pNodeLoaderLibrary; }
    bool isJSControlled() const { return m_bJSControlled; }
    // Positions and scales of the relative kinds multiply by it; fixed at 1.
    static float getResolutionScale() { return 1.0f; }

    // The frame of a sheet (loaded once per reader into the sprite-frame cache) or, without
    // a sheet, a new autoreleased frame of the whole image file; both names relative to the
    // root path. Null for an empty file name, or (logged) when there is no such frame or image.
    TDSpriteFrame* loadSpriteFrame(const std::string& sheetName, const std::string& fileName);
    // Reads the embedded document named so (its extension becomes ".tdbi") with a child
    // reader, laid out against containerSize, and runs its auto-play sequence. Its root, or
    // null with this document failed.
    TDNode* readEmbeddedDocument(const std::string& fileName, const TDSize& containerSize);

    // Script-controlled documents only: the callbacks aimed at the owner and at the document.
    void addOwnerCallbackName(const std::string& name) { m_ownerCallbackNames.push_back(name); }
    void addOwnerCallbackNode(TDNode* node);
    void addDocumentCallbackName(const std::string& name);
    void addDocumentCallbackNode(TDNode* node);
    const std::vector<std::string>& getOwnerCallbackNames() const { return m_ownerCallbackNames; }
    TDArray* getOwnerCallbackNodes() const { return m_pOwnerCallbackNodes; }
    const std::vector<std::string>& getOwnerOutletNames() const { return m_ownerOutletNames; }
    TDArray* getOwnerOutletNodes() const { return m_pOwnerOutletNodes; }
    // After reading a script-controlled document: each document root beside its manager.
    TDArray* getNodesWithAnimationManagers() const { return m_pNodesWithAnimationManagers; }
    TDArray* getAnimationManagersForNodes() const { return m_pAnimationManagersForNodes; }

    // After the last "/" (the whole path when there is none).
    static std::string lastPathComponent(const std::string& path);
    // Before the last "." (the whole path when there is none).
    static std::string deletePathExtension(const std::string& path);
    static bool endsWith(const std::string& text, const std::string& ending);

private:
    void init();
    // Points the reader at the bytes, from the start.
    void setData(TDData* data);
    TDNode* readDocument(bool cleanUp, TDDictionary* animationManagers);
    bool readHeader();
    void readStringCache();
    void readSequences();
    void readCallbackKeyframes(TDBSequence* sequence);
    void readSoundKeyframes(TDBSequence* sequence);
    // A callback or sound channel: each keyframe a time and the texts readValue puts in its
    // value. Null when the channel has no keyframes.
    TDBSequenceProperty* readChannel(const std::function<void(TDArray* value)>& readValue);
    TDNode* readNodeGraph(TDNode* parent);
    // Hands the node's keyframes to the animation manager and notes their property names.
    void readAnimatedProperties(TDNode* node);
    // The library's loader of a class name from the string cache, or null.
    TDNodeLoader* loaderFor(const std::string& className);
    // What the node's class is to the reader: whether it is an embedded layout's placeholder
    // and whether it listens for its own loading. Both hang on the class alone, so each class
    // is asked once rather than each node twice.
    struct NodeClass {
        const std::type_info* type;
        bool layoutFile;
        bool loadListener;
    };
    const NodeClass& nodeClassOf(TDNode* node);
    void bindMember(TDNode* node, int memberType, const std::string& memberName);
    void assignCustomProperties(TDNode* node, TDNodeLoader* loader);
    // The next keyframe of a property of that type.
    TDBKeyframeData readKeyframe(int propertyType);
    void clearUserObjects(TDNode* node);
    bool readBit();
    // The integer a gamma code's value stands for.
    static int decodedInt(uint64_t value, bool isSigned)
    {
        // Formed in 64 bits, handed on in 32 (two's complement wrap, as stored).
        uint64_t result;
        if (isSigned) {
            const uint64_t half = value / 2;
            result = (value & 1) != 0 ? half : uint64_t{0} - half;
        } else {
            result = value - 1;
        }
        return static_cast<int>(static_cast<int32_t>(static_cast<uint32_t>(result)));
    }
    // readInt for numbers longer than one byte, or at the end of the data.
    int readLongInt(bool isSigned);
    // The code value of each byte that holds a whole code on its own (at most three zero
    // bits, the one, then as many value bits), 0 for the others.
    static const unsigned char* const kOneByteValues;
    // The 64 bits in the opposite order.
    static uint64_t reversedBits(uint64_t bits);
    std::string readUTF8();
    // Fails the document unless count more bytes are there.
    bool haveBytes(unsigned long count);
    void failCorrupt(const char* what);
    // Fails without a line of its own: an embedded reader already logged one.
    void failSilently() { m_bFailed = true; }

    TDData* m_pData = nullptr;  // retained
    const unsigned char* m_pBytes = nullptr;
    unsigned long m_nSize = 0;
    unsigned long m_nCurrentByte = 0;
    int m_nCurrentBit = -1;
    std::vector<std::string> m_stringCache;
    // The loader of each class name of the string cache met so far, by the cached string: a
    // document has a few classes and many nodes.
    std::vector<std::pair<const std::string*, TDNodeLoader*>> m_loadersByClass;
    std::vector<NodeClass> m_nodeClasses;
    std::set<std::string> m_loadedSpriteSheets;
    TDObject* m_pOwner = nullptr;                        // retained
    TDBAnimationManager* m_pAnimationManager = nullptr;  // retained
    TDDictionary* m_pAnimationManagers = nullptr;        // retained
    // Of the node being read, each once: a node animates a handful, so a list beats a tree.
    std::vector<std::string> m_animatedProperties;
    TDNodeLoaderLibrary* m_pNodeLoaderLibrary = nullptr;             // retained
    TDNodeLoaderListener* m_pNodeLoaderListener = nullptr;           // borrowed
    TDBMemberVariableAssigner* m_pMemberVariableAssigner = nullptr;  // borrowed
    TDBSelectorResolver* m_pSelectorResolver = nullptr;              // borrowed
    std::vector<std::string> m_ownerOutletNames;
    TDArray* m_pOwnerOutletNodes = nullptr;  // retained, shared with embedded readers
    std::vector<std::string> m_ownerCallbackNames;
    TDArray* m_pOwnerCallbackNodes = nullptr;          // retained, shared with embedded readers
    TDArray* m_pNodesWithAnimationManagers = nullptr;  // retained
    TDArray* m_pAnimationManagersForNodes = nullptr;   // retained
    std::string m_rootPath;
    bool m_bJSControlled = false;
    bool m_bFailed = false;
    // The document's name for log lines.
    std::string m_documentName;
    // Full paths of the documents being read, this one last: a document may not embed itself.
    std::vector<std::string> m_embeddingChain;
    // Node records open above the one being read, those of embedding documents included.
    int m_nDepth = 0;
};

}  // namespace tide::extension
