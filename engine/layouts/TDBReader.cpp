/*
 * Turns the bytes of a binary tdbi layout into a tree of nodes, together with the animation
 * sequences that play on it. Data is consumed front to back: header, string cache, sequences, then
 * one recursive record per node, and the later parts refer to strings by their index in the cache.
 * Creating nodes, parsing their properties and binding members is delegated to loaders and
 * assigners called during that walk. An embedded layout gets a child reader that works with the
 * same owner, the same outlet and callback arrays and the same dictionary of animation managers.
 * The first failure sets a flag that loops and primitives test, so the read winds down and ends
 * with a null root.
 */
#include "engine/layouts/TDBReader.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <functional>

#include "base/TDLog.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDDictionary.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDFileUtils.h"
#include "engine/core/TDNode.h"
#include "engine/core/TDString.h"
#include "engine/layouts/TDBAnimationManager.h"
#include "engine/layouts/TDBFile.h"
#include "engine/layouts/TDBMemberVariableAssigner.h"
#include "engine/layouts/TDBRetain.h"
#include "engine/layouts/TDBSequence.h"
#include "engine/layouts/TDBValue.h"
#include "engine/layouts/TDData.h"
#include "engine/layouts/TDNodeLoader.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/layouts/TDNodeLoaderListener.h"
#include "engine/render/TDSpriteFrame.h"
#include "engine/render/TDSpriteFrameCache.h"
#include "engine/render/TDTexture2D.h"
#include "engine/render/TDTextureCache.h"

namespace tide::extension {

namespace {

// A bit-coded integer is formed in 64 bits: a longer run of zero bits is corrupt.
constexpr int kMaxIntegerBits = 63;

// Precomputed answers for bit-coded numbers that fit in one byte. A number is stored lowest bit
// first as n zeros, a one, then n more bits. Byte 20 (binary 00010100) has two zeros, the one at
// bit 2, then bits 0 and 1, which gives binary 101, so values[20] is 5. An entry of 0 means the
// byte holds no complete number; it cannot be mistaken for a result, because a decoded value is at
// least 1.
struct OneByteValues {
    unsigned char values[256] = {};
    constexpr OneByteValues()
    {
        // Byte 0 is left out because it has no one bit, and the search for it below would never
        // end.
        for (int byte = 1; byte < 256; ++byte) {
            int zeros = 0;
            while ((byte >> zeros & 1) == 0) {
                ++zeros;
            }
            // With n zeros the number takes 2n + 1 bits, so three zeros (7 bits) still fit in the
            // byte and four (9 bits) do not.
            if (2 * zeros + 1 > 8) {
                continue;
            }
            // The bits after the one, first read first: the most significant.
            int value = 1;
            for (int bit = 0; bit < zeros; ++bit) {
                value = value << 1 | (byte >> (zeros + 1 + bit) & 1);
            }
            values[byte] = static_cast<unsigned char>(value);
        }
    }
};

constexpr OneByteValues kOneByteTable;

// The whole file, or false when it cannot be read.
bool readWholeFile(const std::string& fullPath, std::vector<unsigned char>& bytes)
{
    // getFileData hands over an array that has to be freed with delete[]. The bytes are copied
    // into the vector first, so that callers have nothing to free on their own error paths.
    unsigned long size = 0;
    unsigned char* data = TDFileUtils::sharedFileUtils()->getFileData(fullPath.c_str(), "rb", &size);
    if (data == nullptr) {
        return false;
    }
    bytes.assign(data, data + size);
    delete[] data;
    return true;
}

// The caller owns the reference that comes with the new object and must release it once a reader
// has taken the data through setData.
TDData* newData(const std::vector<unsigned char>& bytes)
{
    return new TDData(bytes.data(), static_cast<unsigned long>(bytes.size()));
}

}  // namespace

// Only the library is retained. The assigner, resolver and listener are kept as plain pointers
// that the destructor does not release, so they have to outlive the reader and the child readers
// that take them over.
TDBReader::TDBReader(TDNodeLoaderLibrary* library, TDBMemberVariableAssigner* assigner, TDBSelectorResolver* resolver,
                     TDNodeLoaderListener* listener)
    : m_pNodeLoaderListener(listener), m_pMemberVariableAssigner(assigner), m_pSelectorResolver(resolver)
{
    assignRetained(m_pNodeLoaderLibrary, library);
    init();
}

// Makes the reader for an embedded layout. Starting from the parent's sheet set avoids adding a
// sheet twice, the embedding chain lets it detect a cycle, and the inherited depth makes the
// nesting limit count through all enclosing documents. The root path is not taken over here;
// readEmbeddedDocument sets it.
TDBReader::TDBReader(TDBReader* parentReader)
    : m_loadedSpriteSheets(parentReader->m_loadedSpriteSheets),
      m_pNodeLoaderListener(parentReader->m_pNodeLoaderListener),
      m_pMemberVariableAssigner(parentReader->m_pMemberVariableAssigner),
      m_pSelectorResolver(parentReader->m_pSelectorResolver),
      m_ownerOutletNames(parentReader->m_ownerOutletNames),
      m_ownerCallbackNames(parentReader->m_ownerCallbackNames),
      m_embeddingChain(parentReader->m_embeddingChain),
      m_nDepth(parentReader->m_nDepth)
{
    assignRetained(m_pNodeLoaderLibrary, parentReader->m_pNodeLoaderLibrary);
    // The arrays themselves are shared, so nodes found in the embedded layout land in the same
    // lists as those of the outer one.
    assignRetained(m_pOwnerOutletNodes, parentReader->m_pOwnerOutletNodes);
    assignRetained(m_pOwnerCallbackNodes, parentReader->m_pOwnerCallbackNodes);
    // The child still gets an animation manager of its own, because sequences and the root node
    // belong to one document.
    init();
}

TDBReader::~TDBReader()
{
    safeRelease(m_pOwner);
    safeRelease(m_pData);
    safeRelease(m_pNodeLoaderLibrary);
    safeRelease(m_pAnimationManager);
    safeRelease(m_pAnimationManagers);
    safeRelease(m_pOwnerOutletNodes);
    safeRelease(m_pOwnerCallbackNodes);
    safeRelease(m_pNodesWithAnimationManagers);
    safeRelease(m_pAnimationManagersForNodes);
}

void TDBReader::init()
{
    assignRetained(m_pAnimationManager, TDBAnimationManager::create());
    // The window size is only a starting value; readNodeGraphFromData and readEmbeddedDocument put
    // the actual container size in its place before any node is read.
    m_pAnimationManager->setRootContainerSize(TDDirector::sharedDirector()->getWinSize());
}

// ---- reading a document ----

TDNode* TDBReader::readNodeGraphFromFile(const char* fileName, TDObject* owner, const TDSize& parentSize)
{
    if (fileName == nullptr || fileName[0] == '\0') {
        logMessage("TDBReader: no layout file named");
        return nullptr;
    }
    std::string name = fileName;
    // The extension is optional for callers: "menu" and "menu.tdbi" name the same file.
    if (!endsWith(name, ".tdbi")) {
        name += ".tdbi";
    }
    // Set before the file is opened, because failure messages quote it.
    m_documentName = name;
    const std::string fullPath = TDFileUtils::sharedFileUtils()->fullPathForFilename(name);
    std::vector<unsigned char> bytes;
    if (!readWholeFile(fullPath, bytes)) {
        failDocument("TDBReader: cannot read layout '%s'", name.c_str());
        return nullptr;
    }
    // The outermost file must be in the chain too, otherwise an embedded layout that names it
    // again would not be recognised as a cycle.
    m_embeddingChain.push_back(fullPath);
    TDData* data = newData(bytes);
    TDNode* root = readNodeGraphFromData(data, owner, parentSize);
    // This drops only the reference from newData; setData has taken the reader's own, which lasts
    // until the destructor.
    data->release();
    return root;
}

TDNode* TDBReader::readNodeGraphFromData(TDData* data, TDObject* owner, const TDSize& parentSize)
{
    // String cache, sequences and failure state are not reset between reads, so a second document
    // would mix with the first. Held data marks the reader as used.
    if (m_pData != nullptr) {
        logMessage("TDBReader: a reader reads one document; '%s' was read already", m_documentName.c_str());
        return nullptr;
    }
    if (m_documentName.empty()) {
        m_documentName = "(data)";
    }
    setData(data);
    assignRetained(m_pOwner, owner);
    m_pAnimationManager->setRootContainerSize(parentSize);
    m_pAnimationManager->setOwner(owner);
    // Created before the walk, since bindMember and addOwnerCallbackNode add to these arrays
    // without testing them for null.
    if (m_pOwnerOutletNodes == nullptr) {
        assignRetained(m_pOwnerOutletNodes, TDArray::create());
    }
    if (m_pOwnerCallbackNodes == nullptr) {
        assignRetained(m_pOwnerCallbackNodes, TDArray::create());
    }
    TDNode* root = readDocument(true, TDDictionary::create());
    if (root == nullptr) {
        return nullptr;
    }
    const int autoPlay = m_pAnimationManager->getAutoPlaySequenceId();
    // An id of -1 stands for no auto play sequence. A JS controlled document is not started here.
    if (autoPlay != -1 && !m_bJSControlled) {
        m_pAnimationManager->runAnimationsForSequenceId(autoPlay, 0.0f);
    }
    if (m_bJSControlled) {
        assignRetained(m_pNodesWithAnimationManagers, TDArray::create());
        assignRetained(m_pAnimationManagersForNodes, TDArray::create());
    }
    // Each document root, this one's and every embedded one's, holds its manager.
    for (TDDictElement* element : *m_pAnimationManagers) {
        TDBAnimationManager* manager = static_cast<TDBAnimationManager*>(element->getObject());
        TDNode* documentRoot = manager->getRootNode();
        if (documentRoot == nullptr) {
            continue;
        }
        // This has to come after readDocument(true, ...), which clears the user object of every
        // node in the tree and would wipe the managers if they were set earlier.
        documentRoot->setUserObject(manager);
        if (m_bJSControlled) {
            m_pNodesWithAnimationManagers->addObject(documentRoot);
            m_pAnimationManagersForNodes->addObject(manager);
        }
    }
    return root;
}

void TDBReader::setData(TDData* data)
{
    // Keeping the data retained matters because m_pBytes points into it for the whole read. Null
    // data becomes size 0, which readHeader reports as an empty layout.
    assignRetained(m_pData, data);
    m_pBytes = data != nullptr ? data->getBytes() : nullptr;
    m_nSize = data != nullptr ? data->getSize() : 0;
    m_nCurrentByte = 0;
    m_nCurrentBit = 0;
}

// The part that outer and embedded documents have in common. Embedded readers pass their parent's
// dictionary, so the managers of the whole tree collect in one place, keyed by the id of each
// document's root. They also pass cleanUp as false, because the outermost call clears the complete
// tree once at the end.
TDNode* TDBReader::readDocument(bool cleanUp, TDDictionary* animationManagers)
{
    if (!readHeader()) {
        return nullptr;
    }
    readStringCache();
    readSequences();
    assignRetained(m_pAnimationManagers, animationManagers);
    // A failure in the string cache or the sequences stops here, before any loader is asked to
    // make a node.
    TDNode* root = m_bFailed ? nullptr : readNodeGraph(nullptr);
    if (m_bFailed || root == nullptr) {
        return nullptr;
    }
    m_pAnimationManagers->setObject(m_pAnimationManager, static_cast<int>(root->getID()));
    if (cleanUp) {
        clearUserObjects(root);
    }
    return root;
}

bool TDBReader::readHeader()
{
    if (m_pBytes == nullptr || m_nSize == 0) {
        failDocument("TDBReader: layout '%s' is empty", m_documentName.c_str());
        return false;
    }
    // The size is compared first so that memcmp cannot read beyond the end of a very short file.
    if (m_nSize < sizeof kTDBMagic || std::memcmp(m_pBytes, kTDBMagic, sizeof kTDBMagic) != 0) {
        failDocument("TDBReader: '%s' is not a tdbi layout", m_documentName.c_str());
        return false;
    }
    m_nCurrentByte = sizeof kTDBMagic;
    const int version = readInt(false);
    if (m_bFailed) {
        return false;
    }
    // The version must match exactly; older and newer files are both refused, since the fields
    // that follow are read without any further version checks.
    if (version != kVersion) {
        failDocument("WARNING! Incompatible tdbi file version (file: %d reader: %d)", version, kVersion);
        return false;
    }
    m_bJSControlled = readBool();
    m_pAnimationManager->setJSControlled(m_bJSControlled);
    return !m_bFailed;
}

// Fills the table that readCachedString indexes. It must be complete before the sequences and
// nodes are read and must not change afterwards: readCachedString returns references into it, and
// loaderFor compares their addresses.
void TDBReader::readStringCache()
{
    const unsigned int count = static_cast<unsigned int>(readInt(false));
    // Each entry takes at least its two length bytes, so a count the data cannot hold reserves
    // no more than the data could.
    if (!m_bFailed && m_nCurrentByte <= m_nSize) {
        m_stringCache.reserve(std::min<unsigned long>(count, (m_nSize - m_nCurrentByte) / 2));
    }
    for (unsigned int index = 0; index < count && !m_bFailed; ++index) {
        std::string entry = readUTF8();
        // A failed readUTF8 returns an empty string, which must not enter the table as if it were
        // an entry.
        if (!m_bFailed) {
            m_stringCache.push_back(std::move(entry));
        }
    }
}

void TDBReader::readSequences()
{
    const unsigned int count = static_cast<unsigned int>(readInt(false));
    for (unsigned int index = 0; index < count && !m_bFailed; ++index) {
        TDBSequence* sequence = TDBSequence::create();
        sequence->setDuration(readFloat());
        sequence->setName(readCachedString());
        sequence->setSequenceId(readInt(false));
        // Read as signed, unlike the sequence's own id, so that a negative value can be stored.
        sequence->setChainedSequenceId(readInt(true));
        readCallbackKeyframes(sequence);
        readSoundKeyframes(sequence);
        if (!m_bFailed) {
            m_pAnimationManager->getSequences()->addObject(sequence);
        }
    }
    // Signed as well, because readNodeGraphFromData and readEmbeddedDocument take -1 to mean that
    // nothing starts by itself.
    m_pAnimationManager->setAutoPlaySequenceId(readInt(true));
}

// Reads the frame that callback and sound channels share: a count, then for each keyframe its time
// followed by a payload that readValue takes from the stream. readValue must consume exactly its
// own fields, or the next keyframe starts at the wrong byte. A count of 0 gives null rather than
// an empty channel.
TDBSequenceProperty* TDBReader::readChannel(const std::function<void(TDArray* value)>& readValue)
{
    const unsigned int count = static_cast<unsigned int>(readInt(false));
    if (count == 0 || m_bFailed) {
        return nullptr;
    }
    TDBSequenceProperty* channel = TDBSequenceProperty::create();
    for (unsigned int index = 0; index < count && !m_bFailed; ++index) {
        TDBKeyframe* keyframe = TDBKeyframe::create();
        keyframe->setTime(readFloat());
        TDArray* value = TDArray::create();
        readValue(value);
        keyframe->setValue(value);
        channel->getKeyframes()->addObject(keyframe);
    }
    return channel;
}

void TDBReader::readCallbackKeyframes(TDBSequence* sequence)
{
    sequence->setCallbackChannel(readChannel([this](TDArray* value) {
        const std::string selectorName = readCachedString();
        const int targetType = readInt(false);
        value->addObject(TDString::create(selectorName));
        value->addObject(TDString::createWithFormat("%d", targetType));
        if (m_bJSControlled) {
            // For JS controlled documents the callback is also listed as one text of type and
            // name; type 1 with the name "onPress" becomes "1:onPress".
            m_pAnimationManager->getKeyframeCallbacks()->addObject(
                TDString::createWithFormat("%d:%s", targetType, selectorName.c_str()));
        }
    }));
}

void TDBReader::readSoundKeyframes(TDBSequence* sequence)
{
    sequence->setSoundChannel(readChannel([this](TDArray* value) {
        value->addObject(TDString::create(readCachedString()));
        for (int field = 0; field < 3; ++field) {  // pitch, pan, gain
            // The numbers are kept as text with six decimals, so 0.5 is stored as "0.500000".
            value->addObject(TDString::createWithFormat("%f", static_cast<double>(readFloat())));
        }
    }));
}

// Reads one node record and, by recursion, its children. The order is fixed by the format: class,
// controller name (JS controlled only), member binding, animated properties, plain properties,
// children. A child is added to its parent only after its own subtree is finished, so onNodeLoaded
// reaches children before parents and finds a node that has its children but is not yet attached
// itself.
TDNode* TDBReader::readNodeGraph(TDNode* parent)
{
    // Limits the recursion, so that deeply nested data ends in an error message instead of
    // exhausting the stack.
    if (m_nDepth >= kMaxNodeDepth) {
        failDocument("TDBReader: layout '%s' nests nodes deeper than %d", m_documentName.c_str(), kMaxNodeDepth);
        return nullptr;
    }
    // The cache holds its strings until the reader goes.
    const std::string& className = readCachedString();
    std::string controllerName;
    if (m_bJSControlled) {
        controllerName = readCachedString();
    }
    const int memberType = readInt(false);
    std::string memberName;
    if (memberType != 0) {
        memberName = readCachedString();
    }
    if (m_bFailed) {
        return nullptr;
    }
    TDNodeLoader* loader = loaderFor(className);
    if (loader == nullptr) {
        failDocument("no corresponding node loader for %s", className.c_str());
        return nullptr;
    }
    TDNode* node = loader->loadNode(parent, this);
    // The loader receives the parent but must not attach the node; that happens through addChild
    // in the caller's loop. A node that already has a parent would be added twice.
    if (node == nullptr || node->getParent() != nullptr) {
        failDocument("TDBReader: the loader of %s made no new node", className.c_str());
        return nullptr;
    }
    // The first node read is the document root. It is registered before its properties and
    // children, because bindMember looks up the root as a target while they are being read.
    if (m_pAnimationManager->getRootNode() == nullptr) {
        m_pAnimationManager->setRootNode(node);
        if (m_bJSControlled) {
            m_pAnimationManager->setDocumentControllerName(controllerName);
        }
    }

    // Raised before parseProperties, so that a child reader created from this one during that call
    // inherits a depth that includes the current node.
    ++m_nDepth;
    // Must precede parseProperties: the data is stored in this order, and the names gathered here
    // let isAnimatedProperty answer for this node while its plain properties are parsed.
    readAnimatedProperties(node);
    if (!m_bFailed) {
        loader->parseProperties(node, parent, this);
    }
    // Emptied before the children are read, so that one node's animated names are not taken for
    // another's.
    m_animatedProperties.clear();

    bool isLayoutFileRecord = false;
    const bool layoutFile = nodeClassOf(node).layoutFile;
    // Swaps a placeholder for the root of the layout it embeds. The embedded root takes over
    // position, rotation, scale, tag and animations, and from here on node means that root, so the
    // member binding, custom properties and children of the placeholder's record all go to it.
    if (TDBFile* placeholder = layoutFile ? dynamic_cast<TDBFile*>(node) : nullptr;
        placeholder != nullptr && !m_bFailed) {
        TDNode* embedded = placeholder->getTDBFileNode();
        if (embedded == nullptr) {
            failDocument("TDBReader: the embedded layout node in '%s' names no document", m_documentName.c_str());
        } else {
            embedded->setPosition(placeholder->getPosition());
            embedded->setRotation(placeholder->getRotation());
            embedded->setScaleX(placeholder->getScaleX());
            embedded->setScaleY(placeholder->getScaleY());
            embedded->setTag(placeholder->getTag());
            embedded->setIgnoreAnchorPointForPosition(placeholder->isIgnoreAnchorPointForPosition());
            embedded->setVisible(true);
            m_pAnimationManager->moveAnimationsFromNode(placeholder, embedded);
            // A document whose root is an embedded one plays its timelines on that root.
            if (m_pAnimationManager->getRootNode() == placeholder) {
                m_pAnimationManager->setRootNode(embedded);
            }
            // Keeps the embedded root alive in the autorelease pool while the placeholder gives it
            // up two lines below; until addChild nothing else here holds it.
            embedded->retain();
            embedded->autorelease();
            placeholder->setTDBFileNode(nullptr);
            node = embedded;
            isLayoutFileRecord = true;
        }
    }

    if (!m_bFailed && memberType != 0) {
        bindMember(node, memberType, memberName);
    }
    if (!m_bFailed) {
        // The loader is reused for other nodes of the same class, so its custom properties are
        // taken now, before a child record can put it to work again.
        assignCustomProperties(node, loader);
    }

    const unsigned int childCount = static_cast<unsigned int>(readInt(false));
    for (unsigned int index = 0; index < childCount && !m_bFailed; ++index) {
        TDNode* child = readNodeGraph(node);
        if (child != nullptr) {
            node->addChild(child);
        }
    }
    --m_nDepth;
    if (m_bFailed) {
        return nullptr;
    }

    // An embedded root was already announced by its own reader at the end of its record, so it is
    // not announced a second time with the placeholder's loader.
    if (!isLayoutFileRecord) {
        TDNodeLoaderListener* listener =
            nodeClassOf(node).loadListener ? dynamic_cast<TDNodeLoaderListener*>(node) : nullptr;
        // A node that is itself a listener gets the call instead of the reader's listener, not in
        // addition to it.
        if (listener != nullptr) {
            listener->onNodeLoaded(node, loader);
        } else if (m_pNodeLoaderListener != nullptr) {
            m_pNodeLoaderListener->onNodeLoaded(node, loader);
        }
    }
    return node;
}

// Remembers loaders by the address of the class name, which is cheaper than comparing text. This
// works only for references returned by readCachedString: the same string index yields the same
// address for the life of the reader, whereas a temporary copy would never match. A class without
// a loader is not remembered.
TDNodeLoader* TDBReader::loaderFor(const std::string& className)
{
    for (const auto& [name, loader] : m_loadersByClass) {
        if (name == &className) {
            return loader;
        }
    }
    TDNodeLoader* loader = m_pNodeLoaderLibrary->getTDNodeLoader(className.c_str());
    if (loader != nullptr) {
        m_loadersByClass.emplace_back(&className, loader);
    }
    return loader;
}

// Runs the two dynamic_casts once per concrete class and keeps the answers. typeid on the
// dereferenced pointer gives the runtime type, so a subclass has an entry separate from its base.
const TDBReader::NodeClass& TDBReader::nodeClassOf(TDNode* node)
{
    const std::type_info& type = typeid(*node);
    for (const NodeClass& known : m_nodeClasses) {
        if (*known.type == type) {
            return known;
        }
    }
    m_nodeClasses.push_back(NodeClass{&type, dynamic_cast<TDBFile*>(node) != nullptr,
                                      dynamic_cast<TDNodeLoaderListener*>(node) != nullptr});
    return m_nodeClasses.back();
}

void TDBReader::readAnimatedProperties(TDNode* node)
{
    m_animatedProperties.clear();
    const unsigned int sequenceCount = static_cast<unsigned int>(readInt(false));
    for (unsigned int sequence = 0; sequence < sequenceCount && !m_bFailed; ++sequence) {
        const int sequenceId = readInt(false);
        const unsigned int propertyCount = static_cast<unsigned int>(readInt(false));
        for (unsigned int index = 0; index < propertyCount && !m_bFailed; ++index) {
            // Made and handed over without the autorelease pool: a large screen has thousands.
            TDBSequenceProperty* property = new TDBSequenceProperty();
            property->init();
            property->setName(readCachedString());
            property->setType(readInt(false));
            // A property animated in several sequences is listed once.
            if (!isAnimatedProperty(property->getName())) {
                m_animatedProperties.push_back(property->getName());
            }
            const unsigned int keyframeCount = static_cast<unsigned int>(readInt(false));
            for (unsigned int keyframe = 0; keyframe < keyframeCount && !m_bFailed; ++keyframe) {
                property->addKeyframe(readKeyframe(property->getType()));
            }
            // A property cut short by a failure is not handed on. The release below drops the
            // reference from new in either case, so the animation manager has to hold its own.
            if (!m_bFailed) {
                m_pAnimationManager->addNode(node, sequenceId, property);
            }
            property->release();
        }
    }
}

// Offers the node to the target named by memberType, either the document root or the owner. The
// target is asked first if it implements the assigner interface; when it does not, or declines,
// the reader's own assigner gets its turn. For JS controlled documents name and node are recorded
// instead. Without a target the binding is dropped and the read goes on.
void TDBReader::bindMember(TDNode* node, int memberType, const std::string& memberName)
{
    if (m_bJSControlled) {
        if (memberType == kTargetDocumentRoot) {
            m_pAnimationManager->addDocumentOutletName(memberName);
            m_pAnimationManager->addDocumentOutletNode(node);
        } else {
            m_ownerOutletNames.push_back(memberName);
            m_pOwnerOutletNodes->addObject(node);
        }
        return;
    }
    TDObject* target = memberType == kTargetDocumentRoot ? m_pAnimationManager->getRootNode()
                       : memberType == kTargetOwner      ? m_pOwner
                                                         : nullptr;
    if (target == nullptr) {
        return;
    }
    TDBMemberVariableAssigner* assigner = dynamic_cast<TDBMemberVariableAssigner*>(target);
    if (assigner != nullptr && assigner->assignMemberVariable(target, memberName.c_str(), node)) {
        return;
    }
    if (m_pMemberVariableAssigner != nullptr) {
        m_pMemberVariableAssigner->assignMemberVariable(target, memberName.c_str(), node);
    }
}

// Passes on custom properties only when the node itself implements the assigner interface; the
// reader's assigner is a fallback for single values the node declines. Entries that are not a
// TDBValue are skipped.
void TDBReader::assignCustomProperties(TDNode* node, TDNodeLoader* loader)
{
    TDDictionary* properties = loader->getCustomProperties();
    if (properties == nullptr || properties->count() == 0 || m_bJSControlled) {
        return;
    }
    TDBMemberVariableAssigner* assigner = dynamic_cast<TDBMemberVariableAssigner*>(node);
    if (assigner == nullptr) {
        return;
    }
    for (TDDictElement* element : *properties) {
        TDBValue* value = dynamic_cast<TDBValue*>(element->getObject());
        if (value == nullptr) {
            continue;
        }
        if (!assigner->assignCustomProperty(node, element->getStrKey(), value) &&
            m_pMemberVariableAssigner != nullptr) {
            m_pMemberVariableAssigner->assignCustomProperty(node, element->getStrKey(), value);
        }
    }
}

TDBKeyframeData TDBReader::readKeyframe(int propertyType)
{
    TDBKeyframeData keyframe;
    keyframe.time = readFloat();
    keyframe.easingType = readInt(false);
    // The option is stored only for easing types in this range. Reading it for another type, or
    // skipping it here, would shift everything after it, and the test depends on the order of the
    // enum values.
    if (keyframe.easingType >= kEasingIn && keyframe.easingType <= kEasingElasticInOut) {
        keyframe.easingOpt = readFloat();
    }
    TDBKeyframeValue& value = keyframe.value;
    switch (propertyType) {
        case kPropertyPosition:
        case kPropertyScale:
        case kPropertyFloatPair:
            value.x = readFloat();
            value.y = readFloat();
            value.shape = TDBValueShape::kPair;
            break;
        case kPropertyDegrees: {
            const float degrees = readFloat();
            value.shape = TDBValueShape::kNumber;
            value.numberType = TDBValue::kFloatValue;
            // Stores the bit pattern of the float, not a converted number: 1.0f goes in as
            // 0x3F800000. numberType tells how to interpret the bits.
            std::memcpy(&value.bits, &degrees, sizeof degrees);
            break;
        }
        case kPropertyCheck:
            value.shape = TDBValueShape::kNumber;
            value.numberType = TDBValue::kBoolValue;
            value.bits = readBool() ? 1 : 0;
            break;
        case kPropertySpriteFrame: {
            const std::string sheet = readCachedString();
            const std::string file = readCachedString();
            // Both names are consumed before the frame is looked up, so a missing image leaves the
            // stream position correct. The keyframe then keeps its initial shape, and the document
            // still loads.
            if (TDSpriteFrame* frame = m_bFailed ? nullptr : loadSpriteFrame(sheet, file)) {
                value.shape = TDBValueShape::kObject;
                value.object = frame;
            }
            break;
        }
        case kPropertyByte:
            value.shape = TDBValueShape::kNumber;
            value.numberType = TDBValue::kUnsignedCharValue;
            value.bits = readByte();
            break;
        case kPropertyColor: {
            // Three separate statements fix the order of the reads; as arguments of a single call
            // they could be evaluated in any order and mix up the channels.
            const GLubyte red = readByte();
            const GLubyte green = readByte();
            const GLubyte blue = readByte();
            value.shape = TDBValueShape::kColor;
            value.color = tdc3(red, green, blue);
            break;
        }
        default:
            break;
    }
    return keyframe;
}

void TDBReader::clearUserObjects(TDNode* node)
{
    node->setUserObject(nullptr);
    if (TDArray* children = node->getChildren()) {
        for (TDObject* child : *children) {
            clearUserObjects(static_cast<TDNode*>(child));
        }
    }
}

// Finds the frame in a sheet or, when the sheet name is empty, wraps a whole image file as one
// frame. An empty file name yields null, as does an image that cannot be loaded.
TDSpriteFrame* TDBReader::loadSpriteFrame(const std::string& sheetName, const std::string& fileName)
{
    if (fileName.empty()) {
        return nullptr;
    }
    if (!sheetName.empty()) {
        const std::string sheetPath = m_rootPath + sheetName;
        TDSpriteFrameCache* frames = TDSpriteFrameCache::sharedSpriteFrameCache();
        // insert reports true only the first time, so each path is handed to the frame cache once
        // per reader. The path is recorded before loading, which means a sheet that fails is not
        // tried again for its other frames.
        if (m_loadedSpriteSheets.insert(sheetPath).second) {
            frames->addSpriteFramesWithFile(sheetPath.c_str());
        }
        TDSpriteFrame* frame = frames->getSpriteFrame(fileName.c_str());
        // A sheet that failed to load has said so already.
        if (frame == nullptr && frames->isLoaded(sheetPath.c_str())) {
            logMessage("TDBReader: the sheet '%s' has no frame '%s'", sheetPath.c_str(), fileName.c_str());
        }
        return frame;
    }
    TDTexture2D* texture = TDTextureCache::sharedTextureCache()->addImage((m_rootPath + fileName).c_str());
    if (texture == nullptr) {
        return nullptr;
    }
    return TDSpriteFrame::createWithTexture(
        texture, TDRect(0, 0, texture->getContentSize().width, texture->getContentSize().height));
}

// Reads another layout with a child reader and returns its root unattached. The extension of the
// given name is replaced, so "hud.abc" and "hud" both lead to "hud.tdbi" under the root path.
// Calling readDocument directly, not readNodeGraphFromData, leaves clearing user objects and
// attaching the managers to the outermost reader.
TDNode* TDBReader::readEmbeddedDocument(const std::string& fileName, const TDSize& containerSize)
{
    const std::string path = m_rootPath + deletePathExtension(fileName) + ".tdbi";
    const std::string fullPath = TDFileUtils::sharedFileUtils()->fullPathForFilename(path);
    // Resolved full paths are compared, so different spellings that resolve to one file are
    // caught. The chain lists enclosing documents only; two sibling nodes may embed the same
    // layout.
    if (std::find(m_embeddingChain.begin(), m_embeddingChain.end(), fullPath) != m_embeddingChain.end()) {
        failDocument("TDBReader: layout '%s' embeds itself", path.c_str());
        return nullptr;
    }
    std::vector<unsigned char> bytes;
    if (!readWholeFile(fullPath, bytes)) {
        failDocument("TDBReader: cannot read the layout '%s' that '%s' embeds", path.c_str(), m_documentName.c_str());
        return nullptr;
    }
    TDBReader* child = new TDBReader(this);
    child->autorelease();
    child->setTDBRootPath(m_rootPath);
    child->m_documentName = path;
    child->m_embeddingChain.push_back(fullPath);
    child->m_pAnimationManager->setRootContainerSize(containerSize);
    TDData* data = newData(bytes);
    child->setData(data);
    data->release();
    assignRetained(child->m_pOwner, m_pOwner);
    child->m_pAnimationManager->setOwner(m_pOwner);
    TDNode* root = child->readDocument(false, m_pAnimationManagers);
    if (root == nullptr) {
        // The embedded reader has said why.
        failSilently();
        return nullptr;
    }
    const int autoPlay = child->m_pAnimationManager->getAutoPlaySequenceId();
    if (autoPlay != -1) {
        child->m_pAnimationManager->runAnimationsForSequenceId(autoPlay, 0.0f);
    }
    return root;
}

void TDBReader::addOwnerCallbackNode(TDNode* node)
{
    m_pOwnerCallbackNodes->addObject(node);
}

void TDBReader::addDocumentCallbackName(const std::string& name)
{
    m_pAnimationManager->addDocumentCallbackName(name);
}

void TDBReader::addDocumentCallbackNode(TDNode* node)
{
    m_pAnimationManager->addDocumentCallbackNode(node);
}

// ---- primitives ----

void TDBReader::failDocument(const char* format, ...)
{
    // Only the first failure is logged. Later ones are usually consequences of it, and their
    // messages would hide the cause.
    if (m_bFailed) {
        return;
    }
    m_bFailed = true;
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    // Messages longer than the buffer are cut off; vsnprintf still ends them with a zero byte.
    vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    logMessage("%s", line);
}

void TDBReader::failCorrupt(const char* what)
{
    failDocument("TDBReader: layout '%s' is corrupt: %s at byte %lu", m_documentName.c_str(), what, m_nCurrentByte);
}

bool TDBReader::haveBytes(unsigned long count)
{
    if (m_bFailed) {
        return false;
    }
    // The first comparison protects the unsigned subtraction in the second, which would wrap to a
    // huge number if the position had passed the end.
    if (m_nCurrentByte > m_nSize || count > m_nSize - m_nCurrentByte) {
        failCorrupt("it ends early");
        return false;
    }
    return true;
}

// Takes bits from the lowest to the highest of each byte. There is no bounds check here, so the
// caller must make sure that m_nCurrentByte is below m_nSize.
bool TDBReader::readBit()
{
    const bool bit = (m_pBytes[m_nCurrentByte] & (1u << m_nCurrentBit)) != 0;
    if (++m_nCurrentBit >= 8) {
        m_nCurrentBit = 0;
        ++m_nCurrentByte;
    }
    return bit;
}

// Decodes a number stored as n zeros, a one, then n bits from most to least significant. The fast
// path needs eight readable bytes; the loop below handles the tail of the data and longer numbers.
// Both leave the position at the start of the next byte, so every number occupies whole bytes.
int TDBReader::readLongInt(bool isSigned)
{
    if (!haveBytes(1)) {
        return 0;
    }
    // With eight bytes at hand, a number of up to 28 significant bits (every count, index and
    // coordinate) is decoded from one 64-bit window: its zeros counted at once, the bits
    // after them (stored most significant first) reversed in one go.
    if (m_nSize - m_nCurrentByte >= 8) {
        uint64_t window;
        std::memcpy(&window, m_pBytes + m_nCurrentByte, sizeof window);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        window = __builtin_bswap64(window);
#endif
        window >>= m_nCurrentBit;
        // The zero count is undefined for 0, so an all-zero window goes to the slow path, which
        // counts across more bytes. The position has not been changed yet.
        if (window != 0) {
            const int zeros = __builtin_ctzll(window);
            const int used = static_cast<int>(m_nCurrentBit) + 2 * zeros + 1;
            if (used <= 64) {
                uint64_t value = 1;
                if (zeros > 0) {
                    // For a byte 20 there are two zeros; the two bits after the one, taken as they
                    // lie, read binary 10. Reversed and shifted down they become 01, and with the
                    // leading bit 4 the value is 5. The test for zeros above avoids a shift by 64.
                    const uint64_t stored = (window >> (zeros + 1)) & ((uint64_t{1} << zeros) - 1);
                    value = uint64_t{1} << zeros | reversedBits(stored) >> (64 - zeros);
                }
                // Rounds up to whole bytes: 5 used bits advance by one byte, 9 bits by two.
                m_nCurrentByte += static_cast<unsigned long>((used + 7) / 8);
                m_nCurrentBit = 0;
                return decodedInt(value, isSigned);
            }
        }
    }
    int zeros = 0;
    for (;;) {
        if (m_nCurrentByte >= m_nSize) {
            failCorrupt("it ends inside a number");
            return 0;
        }
        if (readBit()) {
            break;
        }
        // More zeros than this would push the leading one out of the 64-bit value in the shift
        // below.
        if (++zeros > kMaxIntegerBits) {
            failCorrupt("a number is too long");
            return 0;
        }
    }
    uint64_t value = uint64_t{1} << zeros;
    for (int bit = zeros - 1; bit >= 0; --bit) {
        if (m_nCurrentByte >= m_nSize) {
            failCorrupt("it ends inside a number");
            return 0;
        }
        if (readBit()) {
            value |= uint64_t{1} << bit;
        }
    }
    // If the last bit read was the highest of its byte, readBit has already moved on, and another
    // step would skip a byte.
    if (m_nCurrentBit != 0) {
        m_nCurrentBit = 0;
        ++m_nCurrentByte;
    }
    return decodedInt(value, isSigned);
}

// Points into a constexpr table, so it is set before any dynamic initialiser runs.
const unsigned char* const TDBReader::kOneByteValues = kOneByteTable.values;

// Swaps neighbouring bits, then pairs, then groups of four, and finally the order of the bytes.
// Bit 0 ends up at bit 63, and a value of 2 becomes bit 62 alone, which is why the caller shifts
// the result down by 64 - zeros.
uint64_t TDBReader::reversedBits(uint64_t bits)
{
    bits = (bits >> 1 & 0x5555555555555555ULL) | (bits & 0x5555555555555555ULL) << 1;
    bits = (bits >> 2 & 0x3333333333333333ULL) | (bits & 0x3333333333333333ULL) << 2;
    bits = (bits >> 4 & 0x0F0F0F0F0F0F0F0FULL) | (bits & 0x0F0F0F0F0F0F0F0FULL) << 4;
    return __builtin_bswap64(bits);
}

// A leading type byte selects the encoding: common constants take no further bytes, whole numbers
// follow as a signed bit-coded integer, and other types are followed by four bytes.
float TDBReader::readFloat()
{
    const unsigned char type = readByte();
    if (m_bFailed) {
        return 0.0f;
    }
    switch (type) {
        case kFloatZero:
            return 0.0f;
        case kFloatOne:
            return 1.0f;
        case kFloatMinusOne:
            return -1.0f;
        case kFloatHalf:
            return 0.5f;
        case kFloatInteger:
            return static_cast<float>(readInt(true));
        default: {
            if (!haveBytes(4)) {
                return 0.0f;
            }
            const unsigned char* bytes = m_pBytes + m_nCurrentByte;
            // The bytes are assembled lowest first, so the result does not depend on the byte
            // order of the machine; memcpy then reinterprets the bits without breaking aliasing
            // rules.
            const uint32_t bits = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                                  static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
            m_nCurrentByte += 4;
            float value;
            std::memcpy(&value, &bits, sizeof value);
            return value;
        }
    }
}

unsigned char TDBReader::readByte()
{
    if (!haveBytes(1)) {
        return 0;
    }
    // Ignores m_nCurrentBit. That is correct only because number reads finish on a byte boundary.
    return m_pBytes[m_nCurrentByte++];
}

bool TDBReader::readBool()
{
    return readByte() != 0;
}

std::string TDBReader::readUTF8()
{
    if (!haveBytes(2)) {
        return std::string();
    }
    // The length is stored high byte first, so the bytes 1 and 2 mean 258.
    const unsigned long length = static_cast<unsigned long>(m_pBytes[m_nCurrentByte]) << 8 |
                                 static_cast<unsigned long>(m_pBytes[m_nCurrentByte + 1]);
    m_nCurrentByte += 2;
    if (!haveBytes(length)) {
        return std::string();
    }
    const char* text = reinterpret_cast<const char*>(m_pBytes + m_nCurrentByte);
    m_nCurrentByte += length;
    // A stored 0 byte ends the text; the next entry still starts after the stored length.
    return std::string(text, strnlen(text, length));
}

// Returns a reference into the cache, or to a lasting empty string on failure, so the result stays
// valid while the reader lives. As the empty string can also be a genuine entry, callers tell
// failure by m_bFailed.
const std::string& TDBReader::readCachedString()
{
    static const std::string kNone;
    // The unsigned cast turns a negative index into a very large one, so the single range check
    // below covers both directions.
    const unsigned int index = static_cast<unsigned int>(readInt(false));
    if (m_bFailed) {
        return kNone;
    }
    if (index >= m_stringCache.size()) {
        failCorrupt("a string index is out of range");
        return kNone;
    }
    return m_stringCache[index];
}

// ---- path helpers ----

std::string TDBReader::lastPathComponent(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string TDBReader::deletePathExtension(const std::string& path)
{
    const size_t dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

bool TDBReader::endsWith(const std::string& text, const std::string& ending)
{
    // The size test comes first because the subtraction would wrap for a text shorter than the
    // ending.
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

}  // namespace tide::extension
