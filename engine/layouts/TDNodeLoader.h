#pragma once

#include <array>
#include <string>

#include "engine/core/TDGeometry.h"
#include "engine/core/TDObject.h"
#include "engine/core/TDTypes.h"
#include "engine/layouts/TDBFormat.h"
#include "engine/layouts/TDBSelectorResolver.h"

namespace tide {
class TDAnimation;
class TDDictionary;
class TDNode;
class TDSpriteFrame;
class TDTexture2D;
}  // namespace tide

namespace tide::extension {

class TDBReader;

// Pairs of floats (a scale's x and y, a value and its variance, a float pair), the two
// colours of a colour with variance (colour, variance) and the two flips (x, y).
using TDBFloatPair = std::array<float, 2>;
using TDBColorVariance = std::array<tdColor4F, 2>;
using TDBFlip = std::array<bool, 2>;

// A menu item's resolved callback; the target is not retained.
struct MenuBlockData {
    SEL_MenuHandler selector = nullptr;
    TDObject* target = nullptr;
};

// A control's resolved callback and the events it is for; the target is not retained.
struct ControlBlockData {
    SEL_TDControlHandler selector = nullptr;
    TDObject* target = nullptr;
    int controlEvents = 0;
};

// The absolute position of a stored one of the given type in a container of that size; an
// unknown type gives (0, 0).
TDPoint convertLayoutPosition(const TDPoint& stored, int type, const TDSize& containerSize);
// Sets the node's scale X and Y from a stored scale of the given type.
void setLayoutScale(TDNode* node, float scaleX, float scaleY, int type);

// The factory every loader class has: a new loader, autoreleased.
template <typename Loader>
Loader* createLoader()
{
    Loader* loader = new Loader();
    loader->autorelease();
    return loader;
}

// Makes the node of one node record and reads and applies the record's properties. The
// base makes a plain node and knows the generic node properties; a loader for another node
// class overrides createNode and the apply operations of the property types its node uses,
// comparing the name and passing unknown names on to its base. Unknown integer, float,
// check and string properties become custom properties; other unknown names are logged.
//
// The read operations read one value of their type from the reader (always, so the stream
// stays in step); the apply operations set it on the node when the record is meant for
// this platform.
class TDNodeLoader : public TDObject {
public:
    static TDNodeLoader* create() { return createLoader<TDNodeLoader>(); }

    TDNodeLoader();
    ~TDNodeLoader() override;

    // Makes the node of a record (createNode).
    virtual TDNode* loadNode(TDNode* parent, TDBReader* reader);
    // Reads the record's property records and applies those meant for this platform.
    virtual void parseProperties(TDNode* node, TDNode* parent, TDBReader* reader);
    // Name -> TDBValue of every custom property this loader read, for all its nodes so far.
    virtual TDDictionary* getCustomProperties();

protected:
    // Autoreleased; null when the node cannot be made.
    virtual TDNode* createNode(TDNode* parent, TDBReader* reader);

    // Sets the node's position from the stored one (also for records not applied) and
    // records the stored form as base value when animated.
    virtual TDPoint readPositionProperty(TDNode* node, TDNode* parent, TDBReader* reader, const char* propertyName);
    virtual TDPoint readPointProperty(TDNode* node, TDNode* parent, TDBReader* reader);
    virtual TDPoint readSecondPointProperty(TDNode* node, TDNode* parent, TDBReader* reader);
    virtual TDSize readSizeProperty(TDNode* node, TDNode* parent, TDBReader* reader);
    // Sets the node's scale (also for records not applied) and records the stored form.
    virtual TDBFloatPair readScaleProperty(TDNode* node, TDNode* parent, TDBReader* reader, const char* propertyName);
    virtual float readFloatProperty(TDNode* node, TDNode* parent, TDBReader* reader);
    virtual float readDegreesProperty(TDNode* node, TDNode* parent, TDBReader* reader, const char* propertyName);
    virtual float readScaledFloatProperty(TDNode* node, TDNode* parent, TDBReader* reader);
    virtual int readIntegerProperty(TDNode* node, TDNode* parent, TDBReader* reader);
    virtual int readLabeledIntegerProperty(TDNode* node, TDNode* parent, TDBReader* reader);
    virtual TDBFloatPair readFloatVarianceProperty(TDNode* node, TDNode* parent, TDBReader* reader);
    virtual bool readCheckProperty(TDNode* node, TDNode* parent, TDBReader* reader, const char* propertyName);
    // The sprite frame, or null.
    virtual TDSpriteFrame* readSpriteFrameProperty(TDNode* node, TDNode* parent, TDBReader* reader,
                                                   const char* propertyName);
    // The animation, or null.
    virtual TDAnimation* readAnimationProperty(TDNode* node, TDNode* parent, TDBReader* reader);
    // The texture, or null.
    virtual TDTexture2D* readTextureProperty(TDNode* node, TDNode* parent, TDBReader* reader);
    virtual unsigned char readByteProperty(TDNode* node, TDNode* parent, TDBReader* reader, const char* propertyName);
    virtual tdColor3B readColorProperty(TDNode* node, TDNode* parent, TDBReader* reader, const char* propertyName);
    virtual TDBColorVariance readColorVarianceProperty(TDNode* node, TDNode* parent, TDBReader* reader);
    virtual TDBFlip readFlipProperty(TDNode* node, TDNode* parent, TDBReader* reader);
    virtual tdBlendFunc readBlendFuncProperty(TDNode* node, TDNode* parent, TDBReader* reader);
    virtual std::string readFontFileProperty(TDNode* node, TDNode* parent, TDBReader* reader);
    virtual std::string readStringProperty(TDNode* node, TDNode* parent, TDBReader* reader);
    virtual std::string readTextProperty(TDNode* node, TDNode* parent, TDBReader* reader);
    virtual std::string readFontNameProperty(TDNode* node, TDNode* parent, TDBReader* reader);
    // A new callback owned by the caller, or null when none resolves.
    virtual MenuBlockData* readBlockProperty(TDNode* node, TDNode* parent, TDBReader* reader);
    virtual ControlBlockData* readControlBlockProperty(TDNode* node, TDNode* parent, TDBReader* reader);
    // The embedded document's root, or null with the document failed.
    virtual TDNode* readLayoutFileProperty(TDNode* node, TDNode* parent, TDBReader* reader);
    virtual TDBFloatPair readFloatPairProperty(TDNode* node, TDNode* parent, TDBReader* reader);

    virtual void applyPositionProperty(TDNode* node, TDNode* parent, const char* propertyName, const TDPoint& position,
                                       TDBReader* reader);
    virtual void applyPointProperty(TDNode* node, TDNode* parent, const char* propertyName, const TDPoint& point,
                                    TDBReader* reader);
    virtual void applySecondPointProperty(TDNode* node, TDNode* parent, const char* propertyName, const TDPoint& point,
                                          TDBReader* reader);
    virtual void applySizeProperty(TDNode* node, TDNode* parent, const char* propertyName, const TDSize& size,
                                   TDBReader* reader);
    virtual void applyScaleProperty(TDNode* node, TDNode* parent, const char* propertyName, const TDBFloatPair& scale,
                                    TDBReader* reader);
    virtual void applyFloatProperty(TDNode* node, TDNode* parent, const char* propertyName, float value,
                                    TDBReader* reader);
    virtual void applyDegreesProperty(TDNode* node, TDNode* parent, const char* propertyName, float degrees,
                                      TDBReader* reader);
    virtual void applyScaledFloatProperty(TDNode* node, TDNode* parent, const char* propertyName, float value,
                                          TDBReader* reader);
    virtual void applyIntegerProperty(TDNode* node, TDNode* parent, const char* propertyName, int value,
                                      TDBReader* reader);
    virtual void applyLabeledIntegerProperty(TDNode* node, TDNode* parent, const char* propertyName, int value,
                                             TDBReader* reader);
    virtual void applyFloatVarianceProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                            const TDBFloatPair& valueAndVariance, TDBReader* reader);
    virtual void applyFloatPairProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                        const TDBFloatPair& pair, TDBReader* reader);
    virtual void applyCheckProperty(TDNode* node, TDNode* parent, const char* propertyName, bool check,
                                    TDBReader* reader);
    virtual void applySpriteFrameProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                          TDSpriteFrame* spriteFrame, TDBReader* reader);
    virtual void applyAnimationProperty(TDNode* node, TDNode* parent, const char* propertyName, TDAnimation* animation,
                                        TDBReader* reader);
    virtual void applyTextureProperty(TDNode* node, TDNode* parent, const char* propertyName, TDTexture2D* texture,
                                      TDBReader* reader);
    virtual void applyByteProperty(TDNode* node, TDNode* parent, const char* propertyName, unsigned char value,
                                   TDBReader* reader);
    virtual void applyColorProperty(TDNode* node, TDNode* parent, const char* propertyName, const tdColor3B& color,
                                    TDBReader* reader);
    virtual void applyColorVarianceProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                            const TDBColorVariance& colorAndVariance, TDBReader* reader);
    virtual void applyFlipProperty(TDNode* node, TDNode* parent, const char* propertyName, const TDBFlip& flip,
                                   TDBReader* reader);
    virtual void applyBlendFuncProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                        const tdBlendFunc& blendFunc, TDBReader* reader);
    // The file name comes with the reader's root path in front.
    virtual void applyFontFileProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                       const std::string& fontFile, TDBReader* reader);
    virtual void applyStringProperty(TDNode* node, TDNode* parent, const char* propertyName, const std::string& text,
                                     TDBReader* reader);
    virtual void applyTextProperty(TDNode* node, TDNode* parent, const char* propertyName, const std::string& text,
                                   TDBReader* reader);
    virtual void applyFontNameProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                       const std::string& fontName, TDBReader* reader);
    // Called also when no callback resolved (null).
    virtual void applyBlockProperty(TDNode* node, TDNode* parent, const char* propertyName, MenuBlockData* block,
                                    TDBReader* reader);
    // Called only with a resolved callback.
    virtual void applyControlBlockProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                           ControlBlockData* block, TDBReader* reader);
    virtual void applyLayoutFileProperty(TDNode* node, TDNode* parent, const char* propertyName, TDNode* fileNode,
                                         TDBReader* reader);

    // Property names compare exactly, byte by byte.
    static bool isNamed(const char* propertyName, const char* name);
    // The tint, fade and blending every drawn node's loader takes alike: the value goes to
    // the node when the name is "color", "opacity" or "blendFunc" and the node can take it.
    // False otherwise, for the caller to pass the property on to its base.
    static bool applyColorTo(TDNode* node, const char* propertyName, const tdColor3B& color);
    static bool applyOpacityTo(TDNode* node, const char* propertyName, unsigned char opacity);
    static bool applyBlendFuncTo(TDNode* node, const char* propertyName, const tdBlendFunc& blendFunc);
    // Stores a custom property under its name, replacing one of that name.
    void setCustomProperty(const char* propertyName, TDObject* value);
    // The line every apply operation logs for a name it does not know.
    static void logUnexpectedProperty(const char* propertyName);

private:
    // Reads the value of one property record and applies it when asked; false for a type
    // the format does not have (the document then fails).
    bool readAndApplyProperty(int type, const char* name, bool apply, TDNode* node, TDNode* parent, TDBReader* reader);
    // The callback's target for a target type (1 document root, 2 owner), or null.
    TDObject* callbackTarget(int targetType, TDBReader* reader);
    // Script-controlled documents hand callbacks to the script instead of resolving them.
    void noteScriptCallback(TDNode* node, int targetType, const std::string& selectorName, TDBReader* reader);

    TDDictionary* m_pCustomProperties = nullptr;  // retained
};

}  // namespace tide::extension
