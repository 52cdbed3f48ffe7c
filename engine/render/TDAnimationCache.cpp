/*
 * Keeps animations by name and builds them from property lists. A file is read into a dictionary,
 * its sprite sheets are loaded into the sprite frame cache, and the reader for its format turns
 * each entry into an animation. Both readers find sprite frames by name through appendFrame and
 * store the result through addAnimation, so entries from files and those added by hand share one
 * table and one replacement rule.
 */
#include "engine/render/TDAnimationCache.h"

#include <string>

#include "base/TDLog.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDDictionary.h"
#include "engine/core/TDFileUtils.h"
#include "engine/core/TDString.h"
#include "engine/render/TDAnimation.h"
#include "engine/render/TDSpriteFrame.h"
#include "engine/render/TDSpriteFrameCache.h"

namespace tide {

namespace {

TDAnimationCache* g_sharedAnimationCache = nullptr;

// A frame whose sprite frame is missing is left out; the rest keep their order.
void appendFrame(TDArray* frames, const char* spriteFrameName, float delayUnits, TDDictionary* userInfo)
{
    TDSpriteFrame* spriteFrame = TDSpriteFrameCache::sharedSpriteFrameCache()->getSpriteFrame(spriteFrameName);
    if (spriteFrame == nullptr) {
        return;
    }
    TDAnimationFrame* frame = new TDAnimationFrame();
    frame->initWithSpriteFrame(spriteFrame, delayUnits, userInfo);
    frames->addObject(frame);
    // The array holds its own reference, so the one from new is given up.
    frame->release();
}

}  // namespace

TDAnimationCache* TDAnimationCache::sharedAnimationCache()
{
    if (g_sharedAnimationCache == nullptr) {
        g_sharedAnimationCache = new TDAnimationCache();
    }
    return g_sharedAnimationCache;
}

void TDAnimationCache::purgeSharedAnimationCache()
{
    safeRelease(g_sharedAnimationCache);
}

TDAnimationCache::TDAnimationCache() : m_pAnimations(new TDDictionary()) {}

TDAnimationCache::~TDAnimationCache()
{
    safeRelease(m_pAnimations);
}

unsigned int TDAnimationCache::count() const
{
    return m_pAnimations->count();
}

void TDAnimationCache::addAnimation(TDAnimation* animation, const char* name)
{
    if (animation == nullptr || name == nullptr) {
        logMessage("TDAnimationCache::addAnimation: an animation and a name are needed");
        return;
    }
    m_pAnimations->setObject(animation, name);
}

TDAnimation* TDAnimationCache::getAnimation(const char* name)
{
    // The static cast holds because addAnimation is the table's only writer and accepts nothing
    // but animations.
    return name != nullptr ? static_cast<TDAnimation*>(m_pAnimations->objectForKey(name)) : nullptr;
}

void TDAnimationCache::addAnimationsWithFile(const char* plist)
{
    if (plist == nullptr || plist[0] == '\0') {
        logMessage("TDAnimationCache: no animation file name");
        return;
    }
    const std::string fullPath = TDFileUtils::sharedFileUtils()->fullPathForFilename(plist);
    TDDictionary* dictionary = TDDictionary::createWithContentsOfFileThreadSafe(fullPath);
    if (dictionary == nullptr) {
        logMessage("TDAnimationCache: cannot read %s", plist);
        return;
    }
    addAnimationsWithDictionary(dictionary);
    // This function owns the dictionary and must release it. What the animations still need, such
    // as a frame's user info, they have retained themselves.
    dictionary->release();
}

void TDAnimationCache::addAnimationsWithDictionary(TDDictionary* dictionary)
{
    TDDictionary* animations =
        dictionary != nullptr ? dynamic_cast<TDDictionary*>(dictionary->objectForKey("animations")) : nullptr;
    if (animations == nullptr) {
        logMessage("TDAnimationCache: no \"animations\" dictionary; nothing added");
        return;
    }
    // A list without a "properties" dictionary counts as format 1.
    int version = 1;
    if (TDDictionary* properties = dynamic_cast<TDDictionary*>(dictionary->objectForKey("properties"))) {
        version = properties->valueForKey("format")->intValue();
        if (TDArray* sheets = dynamic_cast<TDArray*>(properties->objectForKey("spritesheets"))) {
            // The sheets must load before the switch below: appendFrame looks sprite frames up by
            // name and leaves out those the cache does not know. They load even when the format
            // then turns out to be unsupported.
            for (TDObject* object : *sheets) {
                if (TDString* sheet = dynamic_cast<TDString*>(object)) {
                    TDSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(sheet->getCString());
                }
            }
        }
    }
    switch (version) {
        case 1:
            readFormat1(animations);
            break;
        case 2:
            readFormat2(animations);
            break;
        default:
            logMessage("TDAnimationCache: animation format %d is not 1 or 2; nothing added", version);
            break;
    }
}

// Format 1 gives one "delay" for the whole animation. Each frame counts as one unit, so the delay
// is the seconds per frame: five known frames at 0.2 last 1 second. These animations play once. An
// entry without a "frames" array is passed over and the others are still read.
void TDAnimationCache::readFormat1(TDDictionary* animations)
{
    for (TDDictElement* element : *animations) {
        TDDictionary* entry = dynamic_cast<TDDictionary*>(element->getObject());
        TDArray* names = entry != nullptr ? dynamic_cast<TDArray*>(entry->objectForKey("frames")) : nullptr;
        if (names == nullptr) {
            continue;
        }
        // Asks for room for at least one object even when the list is empty.
        TDArray* frames = TDArray::createWithCapacity(names->count() > 0 ? names->count() : 1);
        for (TDObject* object : *names) {
            if (TDString* name = dynamic_cast<TDString*>(object)) {
                appendFrame(frames, name->getCString(), 1.0f, nullptr);
            }
        }
        // The list can end up empty although names were given, because appendFrame drops unknown
        // ones. An animation already stored under this name then stays.
        if (frames->count() == 0) {
            logMessage("TDAnimationCache: animation %s names no known sprite frame; not added", element->getStrKey());
            continue;
        }
        addAnimation(TDAnimation::create(frames, entry->valueForKey("delay")->floatValue(), 1), element->getStrKey());
    }
}

// Format 2 gives each frame its own dictionary with a length in units, and the entry sets the
// seconds per unit: "delayUnits" 2 with "delayPerUnit" 0.1 shows the frame for 0.2 seconds.
void TDAnimationCache::readFormat2(TDDictionary* animations)
{
    for (TDDictElement* element : *animations) {
        TDDictionary* entry = dynamic_cast<TDDictionary*>(element->getObject());
        TDArray* frameEntries = entry != nullptr ? dynamic_cast<TDArray*>(entry->objectForKey("frames")) : nullptr;
        if (frameEntries == nullptr) {
            continue;
        }
        TDArray* frames = TDArray::createWithCapacity(frameEntries->count() > 0 ? frameEntries->count() : 1);
        for (TDObject* object : *frameEntries) {
            TDDictionary* frame = dynamic_cast<TDDictionary*>(object);
            if (frame == nullptr) {
                continue;
            }
            // The "notification" dictionary travels as the frame's user info; it is null when the
            // key is absent or holds another type.
            appendFrame(frames, frame->valueForKey("spriteframe")->getCString(),
                        frame->valueForKey("delayUnits")->floatValue(),
                        dynamic_cast<TDDictionary*>(frame->objectForKey("notification")));
        }
        TDString* loops = entry->valueForKey("loops");
        // A missing or empty "loops" means once, which is why the length is tested before the
        // number is read. "3" gives 3, "0" stays 0, and "-2" becomes 0 below.
        const int loopCount = loops->length() > 0 ? loops->intValue() : 1;
        TDAnimation* animation = new TDAnimation();
        // A negative count means no loops rather than four billion of them.
        animation->initWithAnimationFrames(frames, entry->valueForKey("delayPerUnit")->floatValue(),
                                           loopCount > 0 ? static_cast<unsigned int>(loopCount) : 0u);
        animation->setRestoreOriginalFrame(entry->valueForKey("restoreOriginalFrame")->boolValue());
        addAnimation(animation, element->getStrKey());
        // The cache has retained the animation, so the reference from new is dropped.
        animation->release();
    }
}

}  // namespace tide
