/*
 * Turns the property records of a layout document into settings on nodes, and gives the default
 * behaviour that loaders of particular node kinds refine. loadNode makes the node through
 * createNode; parseProperties then walks the node's records, and readAndApplyProperty pairs a read
 * method with an apply method by the record's type. The read methods move the shared reader
 * forward and must consume exactly the bytes of their value, whether or not it is applied, since
 * records follow each other without a way to skip. The apply methods choose by property name: they
 * set the node, store a custom value in the loader's dictionary, or log the name.
 */
#include "engine/layouts/TDNodeLoader.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "base/TDLog.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDBlendProtocol.h"
#include "engine/core/TDDictionary.h"
#include "engine/core/TDNode.h"
#include "engine/core/TDNodeRGBA.h"
#include "engine/core/TDString.h"
#include "engine/layouts/TDBAnimationManager.h"
#include "engine/layouts/TDBFile.h"
#include "engine/layouts/TDBReader.h"
#include "engine/layouts/TDBValue.h"
#include "engine/render/TDAnimationCache.h"
#include "engine/render/TDSpriteFrame.h"
#include "engine/render/TDTexture2D.h"
#include "engine/render/TDTextureCache.h"

namespace tide::extension {

namespace {

// (value x extent / 100) truncated toward zero; in floats, so no value is out of range.
float percentOf(float value, float extent)
{
    // 50 percent of 333 is 166.5 and gives 166; -50 percent gives -166, where rounding down would
    // give -167.
    return std::trunc(value * extent / 100.0f);
}

// The value the document stores for a property with keyframes, for its timelines to return
// to. makeValue answers a new value the caller holds one reference to; it is made only for
// such properties, as most have none.
template <class MakeValue>
void recordBaseValue(TDBReader* reader, TDNode* node, const char* propertyName, MakeValue makeValue)
{
    if (reader->isAnimatedProperty(propertyName)) {
        TDObject* value = makeValue();
        reader->getAnimationManager()->setBaseValue(value, node, propertyName);
        // Drops the one reference makeValue handed over. A makeValue that returns an object it
        // holds no reference to must pass it through held first, or this release would take away a
        // reference that belongs to someone else.
        value->release();
    }
}

// An existing value, held for recordBaseValue.
TDObject* held(TDObject* value)
{
    // This extra reference is the one recordBaseValue releases, so the object's count ends where
    // it started, apart from what the animation manager does with it.
    value->retain();
    return value;
}

// The root's list of the extra (custom) property names its document declares: what an
// embedding document may override.
TDArray* extraPropertyNames(TDNode* root)
{
    // Null both when the root has no user object and when its user object is of another class;
    // noteExtraProperty has to tell these two cases apart.
    return dynamic_cast<TDArray*>(root->getUserObject());
}

void noteExtraProperty(TDNode* root, const std::string& name)
{
    TDArray* names = extraPropertyNames(root);
    if (names == nullptr) {
        // A user object of another class is left in place and the name is not noted.
        // declaresExtraProperty then answers false for that root, so an embedding document
        // overrides nothing there.
        if (root->getUserObject() != nullptr) {
            return;
        }
        names = TDArray::create();
        root->setUserObject(names);
    }
    // Duplicates are not filtered; the lookup stops at the first match, so a name noted twice
    // changes no answer.
    names->addObject(TDString::create(name));
}

bool declaresExtraProperty(TDNode* root, const std::string& name)
{
    TDArray* names = extraPropertyNames(root);
    if (names == nullptr) {
        return false;
    }
    // Compares whole names, case included. An entry that is not a string is passed over.
    for (TDObject* object : *names) {
        TDString* declared = dynamic_cast<TDString*>(object);
        if (declared != nullptr && declared->getString() == name) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Turns a stored pair into a position measured from the container's bottom left corner. In a
// container of 480 x 320, the stored pair (10, 20) becomes (10, 20) from the bottom left, (10,
// 300) from the top left, (470, 300) from the top right, (470, 20) from the bottom right and (48,
// 64) as percentages. The container's size plays no part when the pair is multiplied by the
// resolution scale.
TDPoint convertLayoutPosition(const TDPoint& stored, int type, const TDSize& containerSize)
{
    const float scale = TDBReader::getResolutionScale();
    switch (type) {
        case kPositionBottomLeft:
            return stored;
        case kPositionTopLeft:
            return TDPoint(stored.x, containerSize.height - stored.y);
        case kPositionTopRight:
            return TDPoint(containerSize.width - stored.x, containerSize.height - stored.y);
        case kPositionBottomRight:
            return TDPoint(containerSize.width - stored.x, stored.y);
        case kPositionPercent:
            return TDPoint(percentOf(stored.x, containerSize.width), percentOf(stored.y, containerSize.height));
        case kPositionMultiplyResolution:
            return TDPoint(stored.x * scale, stored.y * scale);
        // An unknown type puts the node at the origin without a message, whereas readSizeProperty
        // logs an unknown type and keeps the stored numbers.
        default:
            return TDPoint(0, 0);
    }
}

// Only kScaleMultiplyResolution changes the factors; with any other type they are set as stored.
// The parameters are copies, so the caller's own values stay unmultiplied.
void setLayoutScale(TDNode* node, float scaleX, float scaleY, int type)
{
    if (type == kScaleMultiplyResolution) {
        scaleX *= TDBReader::getResolutionScale();
        scaleY *= TDBReader::getResolutionScale();
    }
    node->setScaleX(scaleX);
    node->setScaleY(scaleY);
}

// The dictionary is created with one reference owned by the loader, which the destructor gives
// back.
TDNodeLoader::TDNodeLoader() : m_pCustomProperties(new TDDictionary()) {}

TDNodeLoader::~TDNodeLoader()
{
    safeRelease(m_pCustomProperties);
}

// The node kind is chosen by the virtual createNode, so a subclass replaces that step and callers
// keep using loadNode. No property is read here; parseProperties does that afterwards.
TDNode* TDNodeLoader::loadNode(TDNode* parent, TDBReader* reader)
{
    return createNode(parent, reader);
}

// Holds the values that the apply methods passed to setCustomProperty. It belongs to the loader
// rather than to a node, and the caller gets no reference of its own, so one who needs it beyond
// the loader's life must retain it.
TDDictionary* TDNodeLoader::getCustomProperties()
{
    return m_pCustomProperties;
}

TDNode* TDNodeLoader::createNode(TDNode* /*parent*/, TDBReader* /*reader*/)
{
    return TDNode::create();
}

// Expects the reader to stand at the two counts, regular records first and extra records second.
// The records follow in the same order, so an index at or above regularCount marks an extra one.
void TDNodeLoader::parseProperties(TDNode* node, TDNode* parent, TDBReader* reader)
{
    // Both counts are taken as unsigned and added in 64 bits, so the sum cannot wrap: two counts
    // of 4294967295 give 8589934590, where 32 bits would give 4294967294. A count larger than the
    // document holds does no harm to the loop's end, as it stops once the reader has failed.
    const unsigned long long regularCount = static_cast<unsigned int>(reader->readInt(false));
    const unsigned long long count = regularCount + static_cast<unsigned int>(reader->readInt(false));
    bool aimedAtEmbeddedRoot = false;
    for (unsigned long long index = 0; index < count && !reader->hasFailed(); ++index) {
        const int type = reader->readInt(false);
        const std::string& name = reader->readCachedString();
        const unsigned char platform = reader->readByte();
        // Type, name and platform are used only if all three were read; one test after the last is
        // enough, as a failure stays visible in the reader.
        if (reader->hasFailed()) {
            return;
        }
        // A record with another platform byte still goes through readAndApplyProperty, because its
        // value has to be consumed before the next record can be found; only the call of the apply
        // method is left out.
        bool apply = platform == 0 || platform == 1;
        if (index >= regularCount) {
            // Extra records of a placeholder override the custom properties its embedded
            // document declares, and only those; extra records of a document's root declare them.
            TDBFile* placeholder = dynamic_cast<TDBFile*>(node);
            // Regular records have all been handled by now, so a placeholder that got its layout
            // file from one of them already holds the embedded root.
            if (placeholder != nullptr && placeholder->getTDBFileNode() != nullptr) {
                node = placeholder->getTDBFileNode();
                // From here on node is the embedded root for the remaining records, so the cast
                // above no longer recognises the placeholder. The flag keeps the later extra
                // records under the override rule.
                aimedAtEmbeddedRoot = true;
            }
            if (aimedAtEmbeddedRoot) {
                // If the embedded root declared "title" but not "tag", an extra "title" is applied
                // with that root as its node, while an extra "tag" is read and dropped.
                apply = apply && declaresExtraProperty(node, name);
            } else if (node == reader->getAnimationManager()->getRootNode()) {
                // Declaring a name does not replace applying it: the record's own value is applied
                // below as the default. Extra records of a node that is neither a placeholder with
                // a document nor the root are applied like regular ones.
                noteExtraProperty(node, name);
            }
        }
        // The answer is not needed here, as the loop's condition asks the reader itself whether it
        // failed.
        readAndApplyProperty(type, name.c_str(), apply, node, parent, reader);
    }
}

// Each case names the read method for the type's byte layout and the apply method that takes its
// result. Adding a type means adding both, and the read must consume the whole value. The answer
// is false once the document has failed, and parsing cannot go on from there.
bool TDNodeLoader::readAndApplyProperty(int type, const char* name, bool apply, TDNode* node, TDNode* parent,
                                        TDBReader* reader)
{
    // Every value is read, so the stream stays in step; nothing read from a failed
    // document is applied.
    const auto then = [&](const auto& value, auto applyOperation) {
        // The value is an argument of this lambda, so it has been read before this test runs; a
        // failure during that very read is therefore seen here too. The call through the member
        // pointer is still virtual, so a subclass's override is the one reached.
        if (apply && !reader->hasFailed()) {
            (this->*applyOperation)(node, parent, name, value, reader);
        }
    };
    switch (type) {
        case kPropertyPosition:
            then(readPositionProperty(node, parent, reader, name), &TDNodeLoader::applyPositionProperty);
            break;
        case kPropertySize:
            then(readSizeProperty(node, parent, reader), &TDNodeLoader::applySizeProperty);
            break;
        case kPropertyPoint:
            then(readPointProperty(node, parent, reader), &TDNodeLoader::applyPointProperty);
            break;
        case kPropertySecondPoint:
            then(readSecondPointProperty(node, parent, reader), &TDNodeLoader::applySecondPointProperty);
            break;
        case kPropertyScale:
            then(readScaleProperty(node, parent, reader, name), &TDNodeLoader::applyScaleProperty);
            break;
        case kPropertyDegrees:
            then(readDegreesProperty(node, parent, reader, name), &TDNodeLoader::applyDegreesProperty);
            break;
        case kPropertyInteger:
            then(readIntegerProperty(node, parent, reader), &TDNodeLoader::applyIntegerProperty);
            break;
        case kPropertyFloat:
            then(readFloatProperty(node, parent, reader), &TDNodeLoader::applyFloatProperty);
            break;
        case kPropertyFloatVariance:
            then(readFloatVarianceProperty(node, parent, reader), &TDNodeLoader::applyFloatVarianceProperty);
            break;
        case kPropertyCheck:
            then(readCheckProperty(node, parent, reader, name), &TDNodeLoader::applyCheckProperty);
            break;
        case kPropertySpriteFrame:
            then(readSpriteFrameProperty(node, parent, reader, name), &TDNodeLoader::applySpriteFrameProperty);
            break;
        case kPropertyTexture:
            then(readTextureProperty(node, parent, reader), &TDNodeLoader::applyTextureProperty);
            break;
        case kPropertyByte:
            then(readByteProperty(node, parent, reader, name), &TDNodeLoader::applyByteProperty);
            break;
        case kPropertyColor:
            then(readColorProperty(node, parent, reader, name), &TDNodeLoader::applyColorProperty);
            break;
        case kPropertyColorVariance:
            then(readColorVarianceProperty(node, parent, reader), &TDNodeLoader::applyColorVarianceProperty);
            break;
        case kPropertyFlip:
            then(readFlipProperty(node, parent, reader), &TDNodeLoader::applyFlipProperty);
            break;
        case kPropertyBlendFunc:
            then(readBlendFuncProperty(node, parent, reader), &TDNodeLoader::applyBlendFuncProperty);
            break;
        // The stored name is relative to the document root path, which is put in front here and
        // not in the read method, so applyFontFileProperty receives the joined path. That string
        // is a temporary, gone after the call; an override that needs it later must copy it.
        case kPropertyFontFile:
            then(reader->getTDBRootPath() + readFontFileProperty(node, parent, reader),
                 &TDNodeLoader::applyFontFileProperty);
            break;
        case kPropertyText:
            then(readTextProperty(node, parent, reader), &TDNodeLoader::applyTextProperty);
            break;
        case kPropertyFontName:
            then(readFontNameProperty(node, parent, reader), &TDNodeLoader::applyFontNameProperty);
            break;
        case kPropertyLabeledInteger:
            then(readLabeledIntegerProperty(node, parent, reader), &TDNodeLoader::applyLabeledIntegerProperty);
            break;
        // The block is freed at the end of this case. An override of applyBlockProperty must take
        // the selector and target out of it rather than keep the pointer, and must expect null.
        case kPropertyBlock: {
            // Applied also when nothing resolved.
            std::unique_ptr<MenuBlockData> block(readBlockProperty(node, parent, reader));
            then(block.get(), &TDNodeLoader::applyBlockProperty);
            break;
        }
        case kPropertyAnimation:
            then(readAnimationProperty(node, parent, reader), &TDNodeLoader::applyAnimationProperty);
            break;
        case kPropertyLayoutFile:
            then(readLayoutFileProperty(node, parent, reader), &TDNodeLoader::applyLayoutFileProperty);
            break;
        case kPropertyString:
            then(readStringProperty(node, parent, reader), &TDNodeLoader::applyStringProperty);
            break;
        // Skipping the apply step leaves the stream in step, since the read method consumes all
        // three fields before it decides that there is no callback.
        case kPropertyControlBlock: {
            // Applied only when a callback resolved.
            std::unique_ptr<ControlBlockData> block(readControlBlockProperty(node, parent, reader));
            if (block != nullptr) {
                then(block.get(), &TDNodeLoader::applyControlBlockProperty);
            }
            break;
        }
        case kPropertyScaledFloat:
            then(readScaledFloatProperty(node, parent, reader), &TDNodeLoader::applyScaledFloatProperty);
            break;
        case kPropertyFloatPair:
            then(readFloatPairProperty(node, parent, reader), &TDNodeLoader::applyFloatPairProperty);
            break;
        default:
            // The value's length depends on its type, so nothing after it can be found.
            reader->failDocument("Unexpected property type: '%d'!", type);
            return false;
    }
    return !reader->hasFailed();
}

// ---- reading ----

TDPoint TDNodeLoader::readPositionProperty(TDNode* node, TDNode* parent, TDBReader* reader, const char* propertyName)
{
    const float x = reader->readFloat();
    const float y = reader->readFloat();
    const int type = reader->readInt(false);
    // Corner and percent types are measured against the parent's container, so the parent's size
    // has to be settled before its children's positions are read.
    const TDSize container = reader->getAnimationManager()->getContainerSize(parent);
    const TDPoint position = convertLayoutPosition(TDPoint(x, y), type, container);
    node->setPosition(position);
    // The base value keeps the raw pair and its type rather than the converted position, which
    // holds only for the present container size. For (10, 20) from the top left of a container 320
    // high, 10, 20 and the type are kept, not (10, 300).
    recordBaseValue(reader, node, propertyName, [&] { return TDBPairValue::newStoredPair(x, y, type); });
    return position;
}

TDPoint TDNodeLoader::readPointProperty(TDNode* /*node*/, TDNode* /*parent*/, TDBReader* reader)
{
    // The reads are separate statements because C++ does not fix the order in which function
    // arguments are evaluated; written inside the TDPoint call, x and y could be swapped. The same
    // holds for the other values of several parts below.
    const float x = reader->readFloat();
    const float y = reader->readFloat();
    return TDPoint(x, y);
}

TDPoint TDNodeLoader::readSecondPointProperty(TDNode* /*node*/, TDNode* /*parent*/, TDBReader* reader)
{
    const float x = reader->readFloat();
    const float y = reader->readFloat();
    return TDPoint(x, y);
}

// For a container of 480 x 320, a stored 50 x 50 gives 240 x 160 as percentages, 240 x 50 with
// only the width in percent and 50 x 160 with only the height. Relative to the container, a stored
// 20 x 30 is a margin to take off and gives 460 x 290; a margin larger than the container gives a
// negative size, as nothing is clamped.
TDSize TDNodeLoader::readSizeProperty(TDNode* /*node*/, TDNode* parent, TDBReader* reader)
{
    const float width = reader->readFloat();
    const float height = reader->readFloat();
    const int type = reader->readInt(false);
    const TDSize container = reader->getAnimationManager()->getContainerSize(parent);
    const float scale = TDBReader::getResolutionScale();
    switch (type) {
        case kSizeAbsolute:
            return TDSize(width, height);
        case kSizePercent:
            return TDSize(percentOf(width, container.width), percentOf(height, container.height));
        case kSizeRelativeContainer:
            return TDSize(container.width - width, container.height - height);
        case kSizeHorizontalPercent:
            return TDSize(percentOf(width, container.width), height);
        case kSizeVerticalPercent:
            return TDSize(width, percentOf(height, container.height));
        case kSizeMultiplyResolution:
            return TDSize(width * scale, height * scale);
        // An unknown type does not fail the document: its three fields have been read, so the next
        // record can still be found.
        default:
            logMessage("Unknown TDB type.");
            return TDSize(width, height);
    }
}

TDBFloatPair TDNodeLoader::readScaleProperty(TDNode* node, TDNode* /*parent*/, TDBReader* reader,
                                             const char* propertyName)
{
    const float x = reader->readFloat();
    const float y = reader->readFloat();
    const int type = reader->readInt(false);
    setLayoutScale(node, x, y, type);
    // As with positions, the raw factors and their type are recorded, so the resolution scale is
    // not yet worked into the base value.
    recordBaseValue(reader, node, propertyName, [&] { return TDBPairValue::newStoredPair(x, y, type); });
    // setLayoutScale multiplied its own copies, so the product is formed again for the result.
    // With a resolution scale of 2, stored factors 1.5 and 0.5 are returned as 3 and 1.
    if (type == kScaleMultiplyResolution) {
        return {x * TDBReader::getResolutionScale(), y * TDBReader::getResolutionScale()};
    }
    return {x, y};
}

float TDNodeLoader::readFloatProperty(TDNode* /*node*/, TDNode* /*parent*/, TDBReader* reader)
{
    return reader->readFloat();
}

float TDNodeLoader::readDegreesProperty(TDNode* node, TDNode* /*parent*/, TDBReader* reader, const char* propertyName)
{
    const float degrees = reader->readFloat();
    // An angle has no type field and depends on no container, so the plain number serves as the
    // base value.
    recordBaseValue(reader, node, propertyName, [&] { return TDBValue::newValue(degrees); });
    return degrees;
}

float TDNodeLoader::readScaledFloatProperty(TDNode* /*node*/, TDNode* /*parent*/, TDBReader* reader)
{
    // The type follows the number and must be read even when it changes nothing. With a resolution
    // scale of 2, a stored 12 becomes 24 for kScaleMultiplyResolution and stays 12 for other
    // types.
    const float value = reader->readFloat();
    const int type = reader->readInt(false);
    return type == kScaleMultiplyResolution ? value * TDBReader::getResolutionScale() : value;
}

int TDNodeLoader::readIntegerProperty(TDNode* /*node*/, TDNode* /*parent*/, TDBReader* reader)
{
    return reader->readInt(true);
}

int TDNodeLoader::readLabeledIntegerProperty(TDNode* /*node*/, TDNode* /*parent*/, TDBReader* reader)
{
    return reader->readInt(true);
}

TDBFloatPair TDNodeLoader::readFloatVarianceProperty(TDNode* /*node*/, TDNode* /*parent*/, TDBReader* reader)
{
    // The first element of the pair is the value and the second its variance;
    // applyFloatVarianceProperty gets them in that order.
    const float value = reader->readFloat();
    const float variance = reader->readFloat();
    return {value, variance};
}

bool TDNodeLoader::readCheckProperty(TDNode* node, TDNode* /*parent*/, TDBReader* reader, const char* propertyName)
{
    const bool check = reader->readBool();
    recordBaseValue(reader, node, propertyName, [&] { return TDBValue::newValue(check); });
    return check;
}

TDSpriteFrame* TDNodeLoader::readSpriteFrameProperty(TDNode* node, TDNode* /*parent*/, TDBReader* reader,
                                                     const char* propertyName)
{
    // Both strings are read before the failure test, so no half-read pair of names is used to look
    // up a frame.
    const std::string sheet = reader->readCachedString();
    const std::string file = reader->readCachedString();
    if (reader->hasFailed()) {
        return nullptr;
    }
    TDSpriteFrame* frame = reader->loadSpriteFrame(sheet, file);
    // Without a frame there is nothing for a timeline to return to, so no base value is recorded.
    // The null is still passed to applySpriteFrameProperty, whose overrides have to expect it.
    if (frame != nullptr) {
        recordBaseValue(reader, node, propertyName, [&] { return held(frame); });
    }
    return frame;
}

TDAnimation* TDNodeLoader::readAnimationProperty(TDNode* /*node*/, TDNode* /*parent*/, TDBReader* reader)
{
    const std::string file = reader->readCachedString();
    const std::string name = reader->readCachedString();
    if (reader->hasFailed()) {
        return nullptr;
    }
    const std::string animationFile = TDBReader::lastPathComponent(reader->getTDBRootPath() + file);
    const std::string animationName = TDBReader::lastPathComponent(name);
    // Tested before the cache is touched, so a property that names no animation loads no file.
    if (animationName.empty()) {
        return nullptr;
    }
    TDAnimationCache* animations = TDAnimationCache::sharedAnimationCache();
    // The file's animations have to be in the cache before the lookup by name. A name that is
    // still missing is logged and comes back as null, which applyAnimationProperty receives like
    // any other result.
    animations->addAnimationsWithFile(animationFile.c_str());
    TDAnimation* animation = animations->getAnimation(animationName.c_str());
    if (animation == nullptr) {
        logMessage("TDNodeLoader: no animation '%s' after reading '%s'", animationName.c_str(), animationFile.c_str());
    }
    return animation;
}

TDTexture2D* TDNodeLoader::readTextureProperty(TDNode* /*node*/, TDNode* /*parent*/, TDBReader* reader)
{
    const std::string file = reader->readCachedString();
    // An empty name stands for no texture and must be caught here; once joined with the root path
    // it would no longer be empty. The null goes on to applyTextureProperty.
    if (reader->hasFailed() || file.empty()) {
        return nullptr;
    }
    return TDTextureCache::sharedTextureCache()->addImage((reader->getTDBRootPath() + file).c_str());
}

unsigned char TDNodeLoader::readByteProperty(TDNode* node, TDNode* /*parent*/, TDBReader* reader,
                                             const char* propertyName)
{
    const unsigned char value = reader->readByte();
    // newValue already answers an object with a reference for the caller, so held is not needed,
    // unlike for the colour below.
    recordBaseValue(reader, node, propertyName, [&] { return TDBValue::newValue(value); });
    return value;
}

tdColor3B TDNodeLoader::readColorProperty(TDNode* node, TDNode* /*parent*/, TDBReader* reader, const char* propertyName)
{
    const GLubyte red = reader->readByte();
    const GLubyte green = reader->readByte();
    const GLubyte blue = reader->readByte();
    const tdColor3B color = tdc3(red, green, blue);
    // The object from create comes without a reference for this caller, so held adds the one that
    // recordBaseValue will release.
    recordBaseValue(reader, node, propertyName, [&] { return held(tdColor3BWapper::create(color)); });
    return color;
}

TDBColorVariance TDNodeLoader::readColorVarianceProperty(TDNode* /*node*/, TDNode* /*parent*/, TDBReader* reader)
{
    TDBColorVariance colors{};
    // Reads as many colours as the type holds, four floats each in the order r, g, b, a. The loop
    // variable is a reference, so the values land in the array itself.
    for (tdColor4F& color : colors) {
        color.r = reader->readFloat();
        color.g = reader->readFloat();
        color.b = reader->readFloat();
        color.a = reader->readFloat();
    }
    return colors;
}

TDBFlip TDNodeLoader::readFlipProperty(TDNode* /*node*/, TDNode* /*parent*/, TDBReader* reader)
{
    const bool flipX = reader->readBool();
    const bool flipY = reader->readBool();
    return {flipX, flipY};
}

tdBlendFunc TDNodeLoader::readBlendFuncProperty(TDNode* /*node*/, TDNode* /*parent*/, TDBReader* reader)
{
    // The source factor is stored before the destination. Both numbers are taken as the OpenGL
    // constants themselves, with no table in between.
    const int source = reader->readInt(false);
    const int destination = reader->readInt(false);
    return tdBlendFunc{static_cast<GLenum>(source), static_cast<GLenum>(destination)};
}

std::string TDNodeLoader::readFontFileProperty(TDNode* /*node*/, TDNode* /*parent*/, TDBReader* reader)
{
    // Answers the name as stored; readAndApplyProperty adds the root path, so an override must not
    // add it as well.
    return reader->readCachedString();
}

std::string TDNodeLoader::readStringProperty(TDNode* /*node*/, TDNode* /*parent*/, TDBReader* reader)
{
    return reader->readCachedString();
}

std::string TDNodeLoader::readTextProperty(TDNode* /*node*/, TDNode* /*parent*/, TDBReader* reader)
{
    return reader->readCachedString();
}

std::string TDNodeLoader::readFontNameProperty(TDNode* /*node*/, TDNode* /*parent*/, TDBReader* reader)
{
    return reader->readCachedString();
}

// Null for an unknown type, and also when the document has no owner to offer. Both callers take
// null as no callback.
TDObject* TDNodeLoader::callbackTarget(int targetType, TDBReader* reader)
{
    switch (targetType) {
        case kTargetDocumentRoot:
            return reader->getAnimationManager()->getRootNode();
        case kTargetOwner:
            return reader->getOwner();
        default:
            return nullptr;
    }
}

// Used for documents run by script, where callbacks are bound later by name instead of being
// resolved to a selector. Type 0 does not arrive here, since both callers return before; any type
// other than the document root counts as the owner.
void TDNodeLoader::noteScriptCallback(TDNode* node, int targetType, const std::string& selectorName, TDBReader* reader)
{
    if (targetType == kTargetDocumentRoot) {
        reader->addDocumentCallbackNode(node);
        reader->addDocumentCallbackName(selectorName);
    } else {
        reader->addOwnerCallbackNode(node);
        reader->addOwnerCallbackName(selectorName);
    }
}

// Answers a new block that the caller must delete, or null when there is no callback: target type
// 0, a script-controlled document, no target, an empty name, or a selector nobody resolves. The
// name and the target type are read before any of these tests, so the stream stays in step on
// every path.
MenuBlockData* TDNodeLoader::readBlockProperty(TDNode* node, TDNode* /*parent*/, TDBReader* reader)
{
    const std::string selectorName = reader->readCachedString();
    const int targetType = reader->readInt(false);
    if (reader->hasFailed() || targetType == 0) {
        return nullptr;
    }
    if (reader->isJSControlled()) {
        noteScriptCallback(node, targetType, selectorName, reader);
        return nullptr;
    }
    TDObject* target = callbackTarget(targetType, reader);
    if (target == nullptr || selectorName.empty()) {
        return nullptr;
    }
    SEL_MenuHandler selector = nullptr;
    // The target is asked first if it can resolve selectors itself, so its own answer wins over
    // that of the reader's resolver, which is asked only when the target gave none.
    if (TDBSelectorResolver* resolver = dynamic_cast<TDBSelectorResolver*>(target)) {
        selector = resolver->resolveMenuItemSelector(target, selectorName.c_str());
    }
    if (selector == nullptr && reader->getSelectorResolver() != nullptr) {
        selector = reader->getSelectorResolver()->resolveMenuItemSelector(target, selectorName.c_str());
    }
    if (selector == nullptr) {
        return nullptr;
    }
    return new MenuBlockData{selector, target};
}

// Follows the same steps as readBlockProperty, with a third field for the control events. That
// field has to be read before the first return, or the next record would start at the wrong place.
ControlBlockData* TDNodeLoader::readControlBlockProperty(TDNode* node, TDNode* /*parent*/, TDBReader* reader)
{
    const std::string selectorName = reader->readCachedString();
    const int targetType = reader->readInt(false);
    const int controlEvents = reader->readInt(false);
    if (reader->hasFailed() || targetType == 0) {
        return nullptr;
    }
    if (reader->isJSControlled()) {
        noteScriptCallback(node, targetType, selectorName, reader);
        return nullptr;
    }
    TDObject* target = callbackTarget(targetType, reader);
    if (target == nullptr || selectorName.empty()) {
        return nullptr;
    }
    // Same precedence as for menu items: the target's own resolver, then the reader's. Events are
    // passed on as stored.
    SEL_TDControlHandler selector = nullptr;
    if (TDBSelectorResolver* resolver = dynamic_cast<TDBSelectorResolver*>(target)) {
        selector = resolver->resolveControlSelector(target, selectorName.c_str());
    }
    if (selector == nullptr && reader->getSelectorResolver() != nullptr) {
        selector = reader->getSelectorResolver()->resolveControlSelector(target, selectorName.c_str());
    }
    if (selector == nullptr) {
        return nullptr;
    }
    return new ControlBlockData{selector, target, controlEvents};
}

TDNode* TDNodeLoader::readLayoutFileProperty(TDNode* /*node*/, TDNode* parent, TDBReader* reader)
{
    const std::string fileName = reader->readCachedString();
    if (reader->hasFailed()) {
        return nullptr;
    }
    // The embedded document is given the parent's container size, the same measure used for the
    // placeholder's own position and size, so percentages inside it refer to the space around the
    // placeholder.
    return reader->readEmbeddedDocument(fileName, reader->getAnimationManager()->getContainerSize(parent));
}

TDBFloatPair TDNodeLoader::readFloatPairProperty(TDNode* /*node*/, TDNode* /*parent*/, TDBReader* reader)
{
    const float x = reader->readFloat();
    const float y = reader->readFloat();
    return {x, y};
}

// ---- applying ----

bool TDNodeLoader::isNamed(const char* propertyName, const char* name)
{
    // An exact comparison, case included; both pointers must be non-null, as strcmp requires.
    return std::strcmp(propertyName, name) == 0;
}

// For loaders whose nodes can be tinted. False means that nothing was set, because the node has no
// colour or the property has another name, so the caller can go on to its other names or to the
// log.
bool TDNodeLoader::applyColorTo(TDNode* node, const char* propertyName, const tdColor3B& color)
{
    TDRGBAProtocol* tinted = dynamic_cast<TDRGBAProtocol*>(node);
    if (tinted == nullptr || !isNamed(propertyName, "color")) {
        return false;
    }
    tinted->setColor(color);
    return true;
}

// Works like applyColorTo for the name "opacity"; the two share the TDRGBAProtocol cast, so a node
// without that protocol is refused by both.
bool TDNodeLoader::applyOpacityTo(TDNode* node, const char* propertyName, unsigned char opacity)
{
    TDRGBAProtocol* tinted = dynamic_cast<TDRGBAProtocol*>(node);
    if (tinted == nullptr || !isNamed(propertyName, "opacity")) {
        return false;
    }
    tinted->setOpacity(opacity);
    return true;
}

// Same contract again, with TDBlendProtocol deciding whether the node can take a blend function.
bool TDNodeLoader::applyBlendFuncTo(TDNode* node, const char* propertyName, const tdBlendFunc& blendFunc)
{
    TDBlendProtocol* blended = dynamic_cast<TDBlendProtocol*>(node);
    if (blended == nullptr || !isNamed(propertyName, "blendFunc")) {
        return false;
    }
    blended->setBlendFunc(blendFunc);
    return true;
}

// Reached from the apply methods for floats, integers, checks and strings when a name has no
// built-in meaning. The property name is the key.
void TDNodeLoader::setCustomProperty(const char* propertyName, TDObject* value)
{
    m_pCustomProperties->setObject(value, propertyName);
}

// Only a message: the value has already been consumed, so the rest of the document can still be
// read and the property is simply left out.
void TDNodeLoader::logUnexpectedProperty(const char* propertyName)
{
    logMessage("Unexpected property: '%s'!", propertyName);
}

// The position arrives converted, so it is set without looking at type or container again.
void TDNodeLoader::applyPositionProperty(TDNode* node, TDNode* /*parent*/, const char* propertyName,
                                         const TDPoint& position, TDBReader* /*reader*/)
{
    if (isNamed(propertyName, "position")) {
        node->setPosition(position);
    } else {
        logUnexpectedProperty(propertyName);
    }
}

void TDNodeLoader::applyPointProperty(TDNode* node, TDNode* /*parent*/, const char* propertyName, const TDPoint& point,
                                      TDBReader* /*reader*/)
{
    if (isNamed(propertyName, "anchorPoint")) {
        node->setAnchorPoint(point);
    } else {
        logUnexpectedProperty(propertyName);
    }
}

// Like the other apply methods here that only log, this covers a kind of value for which a plain
// node has no property. A subclass that has one overrides the method and can pass names it does
// not know back to this version.
void TDNodeLoader::applySecondPointProperty(TDNode* /*node*/, TDNode* /*parent*/, const char* propertyName,
                                            const TDPoint& /*point*/, TDBReader* /*reader*/)
{
    logUnexpectedProperty(propertyName);
}

void TDNodeLoader::applySizeProperty(TDNode* node, TDNode* /*parent*/, const char* propertyName, const TDSize& size,
                                     TDBReader* /*reader*/)
{
    if (isNamed(propertyName, "contentSize")) {
        node->setContentSize(size);
    } else {
        logUnexpectedProperty(propertyName);
    }
}

void TDNodeLoader::applyScaleProperty(TDNode* node, TDNode* /*parent*/, const char* propertyName,
                                      const TDBFloatPair& scale, TDBReader* /*reader*/)
{
    if (isNamed(propertyName, "scale")) {
        // The pair already includes the resolution scale, so it is set directly. Going through
        // setLayoutScale with the multiplying type would count it twice: a stored 1.5 at scale 2
        // would end as 6 instead of 3.
        node->setScaleX(scale[0]);
        node->setScaleY(scale[1]);
    } else {
        logUnexpectedProperty(propertyName);
    }
}

// No float name has a built-in meaning here, so each one becomes a custom property and none is
// logged.
void TDNodeLoader::applyFloatProperty(TDNode* /*node*/, TDNode* /*parent*/, const char* propertyName, float value,
                                      TDBReader* /*reader*/)
{
    setCustomProperty(propertyName, TDBValue::create(value));
}

void TDNodeLoader::applyDegreesProperty(TDNode* node, TDNode* /*parent*/, const char* propertyName, float degrees,
                                        TDBReader* /*reader*/)
{
    // Names are compared whole, so "rotationX" does not match "rotation" and the order of the
    // tests does not matter.
    if (isNamed(propertyName, "rotation")) {
        node->setRotation(degrees);
    } else if (isNamed(propertyName, "rotationX")) {
        node->setRotationX(degrees);
    } else if (isNamed(propertyName, "rotationY")) {
        node->setRotationY(degrees);
    } else {
        logUnexpectedProperty(propertyName);
    }
}

void TDNodeLoader::applyScaledFloatProperty(TDNode* /*node*/, TDNode* /*parent*/, const char* propertyName,
                                            float /*value*/, TDBReader* /*reader*/)
{
    logUnexpectedProperty(propertyName);
}

// "tag" is the one integer with a built-in meaning; a misspelt name is not logged but ends up
// among the custom properties.
void TDNodeLoader::applyIntegerProperty(TDNode* node, TDNode* /*parent*/, const char* propertyName, int value,
                                        TDBReader* /*reader*/)
{
    if (isNamed(propertyName, "tag")) {
        node->setTag(value);
    } else {
        setCustomProperty(propertyName, TDBValue::create(value));
    }
}

void TDNodeLoader::applyLabeledIntegerProperty(TDNode* /*node*/, TDNode* /*parent*/, const char* propertyName,
                                               int /*value*/, TDBReader* /*reader*/)
{
    logUnexpectedProperty(propertyName);
}

void TDNodeLoader::applyFloatVarianceProperty(TDNode* /*node*/, TDNode* /*parent*/, const char* propertyName,
                                              const TDBFloatPair& /*valueAndVariance*/, TDBReader* /*reader*/)
{
    logUnexpectedProperty(propertyName);
}

void TDNodeLoader::applyFloatPairProperty(TDNode* node, TDNode* /*parent*/, const char* propertyName,
                                          const TDBFloatPair& pair, TDBReader* /*reader*/)
{
    // The first number is the skew along x, the second along y, as readFloatPairProperty read
    // them.
    if (isNamed(propertyName, "skew")) {
        node->setSkewX(pair[0]);
        node->setSkewY(pair[1]);
    } else {
        logUnexpectedProperty(propertyName);
    }
}

void TDNodeLoader::applyCheckProperty(TDNode* node, TDNode* /*parent*/, const char* propertyName, bool check,
                                      TDBReader* /*reader*/)
{
    if (isNamed(propertyName, "visible")) {
        node->setVisible(check);
    } else if (isNamed(propertyName, "ignoreAnchorPointForPosition")) {
        node->setIgnoreAnchorPointForPosition(check);
    } else {
        // An unknown check is kept rather than logged, so a subclass with a check of its own, such
        // as "isEnabled", has to handle that name before falling back to this method.
        setCustomProperty(propertyName, TDBValue::create(check));
    }
}

void TDNodeLoader::applySpriteFrameProperty(TDNode* /*node*/, TDNode* /*parent*/, const char* propertyName,
                                            TDSpriteFrame* /*spriteFrame*/, TDBReader* /*reader*/)
{
    logUnexpectedProperty(propertyName);
}

void TDNodeLoader::applyAnimationProperty(TDNode* /*node*/, TDNode* /*parent*/, const char* propertyName,
                                          TDAnimation* /*animation*/, TDBReader* /*reader*/)
{
    logUnexpectedProperty(propertyName);
}

void TDNodeLoader::applyTextureProperty(TDNode* /*node*/, TDNode* /*parent*/, const char* propertyName,
                                        TDTexture2D* /*texture*/, TDBReader* /*reader*/)
{
    logUnexpectedProperty(propertyName);
}

// Opacity ends here as unexpected for a plain node; a loader of tinted nodes overrides this and
// can use applyOpacityTo.
void TDNodeLoader::applyByteProperty(TDNode* /*node*/, TDNode* /*parent*/, const char* propertyName,
                                     unsigned char /*value*/, TDBReader* /*reader*/)
{
    logUnexpectedProperty(propertyName);
}

void TDNodeLoader::applyColorProperty(TDNode* /*node*/, TDNode* /*parent*/, const char* propertyName,
                                      const tdColor3B& /*color*/, TDBReader* /*reader*/)
{
    logUnexpectedProperty(propertyName);
}

void TDNodeLoader::applyColorVarianceProperty(TDNode* /*node*/, TDNode* /*parent*/, const char* propertyName,
                                              const TDBColorVariance& /*colorAndVariance*/, TDBReader* /*reader*/)
{
    logUnexpectedProperty(propertyName);
}

void TDNodeLoader::applyFlipProperty(TDNode* /*node*/, TDNode* /*parent*/, const char* propertyName,
                                     const TDBFlip& /*flip*/, TDBReader* /*reader*/)
{
    logUnexpectedProperty(propertyName);
}

void TDNodeLoader::applyBlendFuncProperty(TDNode* /*node*/, TDNode* /*parent*/, const char* propertyName,
                                          const tdBlendFunc& /*blendFunc*/, TDBReader* /*reader*/)
{
    logUnexpectedProperty(propertyName);
}

void TDNodeLoader::applyFontFileProperty(TDNode* /*node*/, TDNode* /*parent*/, const char* propertyName,
                                         const std::string& /*fontFile*/, TDBReader* /*reader*/)
{
    logUnexpectedProperty(propertyName);
}

// Strings are kept as custom properties under any name, while the text type below is not: without
// an override it is only logged.
void TDNodeLoader::applyStringProperty(TDNode* /*node*/, TDNode* /*parent*/, const char* propertyName,
                                       const std::string& text, TDBReader* /*reader*/)
{
    setCustomProperty(propertyName, TDBValue::create(text));
}

void TDNodeLoader::applyTextProperty(TDNode* /*node*/, TDNode* /*parent*/, const char* propertyName,
                                     const std::string& /*text*/, TDBReader* /*reader*/)
{
    logUnexpectedProperty(propertyName);
}

void TDNodeLoader::applyFontNameProperty(TDNode* /*node*/, TDNode* /*parent*/, const char* propertyName,
                                         const std::string& /*fontName*/, TDBReader* /*reader*/)
{
    logUnexpectedProperty(propertyName);
}

void TDNodeLoader::applyBlockProperty(TDNode* /*node*/, TDNode* /*parent*/, const char* propertyName,
                                      MenuBlockData* /*block*/, TDBReader* /*reader*/)
{
    logUnexpectedProperty(propertyName);
}

// Unlike applyBlockProperty, this is not called from readAndApplyProperty with a null block, and
// an override may rely on that. The block is freed right after the call.
void TDNodeLoader::applyControlBlockProperty(TDNode* /*node*/, TDNode* /*parent*/, const char* propertyName,
                                             ControlBlockData* /*block*/, TDBReader* /*reader*/)
{
    logUnexpectedProperty(propertyName);
}

// The embedded node is not attached to anything here; a loader whose node can hold it has to
// override this method.
void TDNodeLoader::applyLayoutFileProperty(TDNode* /*node*/, TDNode* /*parent*/, const char* propertyName,
                                           TDNode* /*fileNode*/, TDBReader* /*reader*/)
{
    logUnexpectedProperty(propertyName);
}

}  // namespace tide::extension
