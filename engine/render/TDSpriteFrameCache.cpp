/*
 * Turns sprite-sheet dictionaries into sprite frames kept by name, and hands them out by name or
 * alias. Loading from a file and loading from a dictionary both end in addFrames, which builds a
 * frame for each new name and, for a file, records the names it added. removeUnusedSpriteFrames
 * works from those records: isSheetInUse judges each sheet by reference counts, and a sheet
 * nothing holds loses its frames, aliases, record and loaded mark together. The counts only make
 * sense while each table entry owns exactly one reference to its frame.
 */
#include "engine/render/TDSpriteFrameCache.h"

#include <cmath>
#include <string>

#include "base/TDLog.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDDictionary.h"
#include "engine/core/TDFileUtils.h"
#include "engine/core/TDGeometry.h"
#include "engine/core/TDString.h"
#include "engine/render/TDSpriteFrame.h"
#include "engine/render/TDTexture2D.h"
#include "engine/render/TDTextureCache.h"

namespace tide {

namespace {

TDSpriteFrameCache* g_sharedSpriteFrameCache = nullptr;

TDDictionary* dictionaryFor(TDDictionary* dict, const char* key)
{
    // The cast turns both a missing key and a value of another type into null, so callers need a
    // single test.
    return dynamic_cast<TDDictionary*>(dict->objectForKey(key));
}

const char* textFor(TDDictionary* dict, const char* key)
{
    return dict->valueForKey(key)->getCString();
}

float floatFor(TDDictionary* dict, const char* key)
{
    return dict->valueForKey(key)->floatValue();
}

// The sheet's name with its extension (after the last "." of the file part) replaced by
// ".png"; a name without an extension gets ".png" appended.
std::string defaultTexturePath(const std::string& plist)
{
    const size_t slash = plist.find_last_of('/');
    const size_t dot = plist.find_last_of('.');
    // A dot before the last slash belongs to a directory: "ui.v2/hero" becomes "ui.v2/hero.png",
    // while "ui/hero.plist" becomes "ui/hero.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return plist + ".png";
    }
    return plist.substr(0, dot) + ".png";
}

}  // namespace

TDSpriteFrameCache* TDSpriteFrameCache::sharedSpriteFrameCache()
{
    if (g_sharedSpriteFrameCache == nullptr) {
        g_sharedSpriteFrameCache = new TDSpriteFrameCache();
    }
    return g_sharedSpriteFrameCache;
}

TDSpriteFrameCache* TDSpriteFrameCache::peekSharedSpriteFrameCache()
{
    return g_sharedSpriteFrameCache;
}

void TDSpriteFrameCache::purgeSharedSpriteFrameCache()
{
    safeRelease(g_sharedSpriteFrameCache);
}

TDSpriteFrameCache::TDSpriteFrameCache()
    : m_pSpriteFrames(new TDDictionary()), m_pSpriteFramesAliases(new TDDictionary())
{
}

TDSpriteFrameCache::~TDSpriteFrameCache()
{
    safeRelease(m_pSpriteFrames);
    safeRelease(m_pSpriteFramesAliases);
}

unsigned int TDSpriteFrameCache::count() const
{
    return m_pSpriteFrames->count();
}

void TDSpriteFrameCache::addSpriteFramesWithFile(const char* plist)
{
    if (plist == nullptr || plist[0] == '\0') {
        logMessage("TDSpriteFrameCache: no sheet name");
        return;
    }
    // The key is the name as passed in, so one sheet asked for under two spellings is read twice;
    // the second reading finds its frame names taken and skips them.
    if (m_loadedFileNames.count(plist) != 0) {
        return;
    }
    TDFileUtils* files = TDFileUtils::sharedFileUtils();
    const std::string fullPath = files->fullPathForFilename(plist);
    // This function owns the returned dictionary and releases it on both ways out below.
    TDDictionary* sheet = TDDictionary::createWithContentsOfFileThreadSafe(fullPath);
    if (sheet == nullptr || dictionaryFor(sheet, "frames") == nullptr) {
        // Not marked loaded: a sheet that appears later (a download) is read then.
        logMessage("TDSpriteFrameCache: %s is no sprite sheet (no \"frames\" dictionary)", plist);
        safeRelease(sheet);
        return;
    }

    std::string texturePath;
    if (TDDictionary* metadata = dictionaryFor(sheet, "metadata")) {
        texturePath = textFor(metadata, "textureFileName");
    }
    if (!texturePath.empty()) {
        // A name from the metadata is resolved against the sheet's full path, whereas the default
        // below is built from the name as passed in and left for the texture cache to find.
        texturePath = files->fullPathFromRelativeFile(texturePath, fullPath);
    } else {
        texturePath = defaultTexturePath(plist);
    }

    if (TDTexture2D* texture = TDTextureCache::sharedTextureCache()->addImage(texturePath.c_str())) {
        // The subscript creates the sheet's record, and the loaded mark follows even if addFrames
        // adds nothing. Such an empty record counts as unused, so the next
        // removeUnusedSpriteFrames forgets the sheet again.
        addFrames(sheet, texture, &m_sheetEntries[plist]);
        m_loadedFileNames.insert(plist);
    } else {
        logMessage("TDSpriteFrameCache: the sheet %s has no texture %s; nothing added", plist, texturePath.c_str());
    }
    sheet->release();
}

void TDSpriteFrameCache::addSpriteFramesWithDictionary(TDDictionary* sheet, TDTexture2D* texture)
{
    // Without a record these names belong to no sheet entry, which is what keeps
    // removeUnusedSpriteFrames from dropping them.
    addFrames(sheet, texture, nullptr);
}

void TDSpriteFrameCache::addFrames(TDDictionary* sheet, TDTexture2D* texture, SheetEntries* added)
{
    if (sheet == nullptr) {
        return;
    }
    TDDictionary* frames = dictionaryFor(sheet, "frames");
    if (frames == nullptr) {
        logMessage("TDSpriteFrameCache: a sheet without \"frames\"");
        return;
    }
    // A sheet without metadata is read as format 0.
    int format = 0;
    if (TDDictionary* metadata = dictionaryFor(sheet, "metadata")) {
        format = metadata->valueForKey("format")->intValue();
    }
    if (format < 0 || format > 3) {
        logMessage("TDSpriteFrameCache: sheet format %d is not one of 0 to 3; nothing added", format);
        return;
    }

    for (TDDictElement* element : *frames) {
        const char* name = element->getStrKey();
        // Skipping the frame skips its aliases too, as they are read further down.
        if (name == nullptr || m_pSpriteFrames->objectForKey(name) != nullptr) {
            continue;  // the first sheet to define a name keeps it
        }
        TDDictionary* frame = dynamic_cast<TDDictionary*>(element->getObject());
        if (frame == nullptr) {
            logMessage("TDSpriteFrameCache: frame %s is not a dictionary; skipped", name);
            continue;
        }
        TDRect rect;
        TDPoint offset;
        TDSize untrimmed;
        bool rotated = false;
        if (format == 0) {
            rect = TDRect(floatFor(frame, "x"), floatFor(frame, "y"), floatFor(frame, "width"),
                          floatFor(frame, "height"));
            offset = TDPoint(floatFor(frame, "offsetX"), floatFor(frame, "offsetY"));
            // Through float: the absolute value of the smallest int does not exist.
            untrimmed = TDSize(std::fabs(static_cast<float>(frame->valueForKey("originalWidth")->intValue())),
                               std::fabs(static_cast<float>(frame->valueForKey("originalHeight")->intValue())));
        } else if (format == 1 || format == 2) {
            // Formats 1 and 2 hold the same three strings; the rotated flag is read for format 2
            // alone.
            rect = rectFromString(textFor(frame, "frame"));
            if (format == 2) {
                rotated = frame->valueForKey("rotated")->boolValue();
            }
            offset = pointFromString(textFor(frame, "offset"));
            untrimmed = sizeFromString(textFor(frame, "sourceSize"));
        } else {
            const TDSize spriteSize = sizeFromString(textFor(frame, "spriteSize"));
            const TDRect textureRect = rectFromString(textFor(frame, "textureRect"));
            // The corner comes from textureRect and the size from spriteSize. A textureRect at (2,
            // 2) of 30 x 40 with a spriteSize of 40 x 30 gives a rect at (2, 2) of 40 x 30.
            rect = TDRect(textureRect.origin.x, textureRect.origin.y, spriteSize.width, spriteSize.height);
            offset = pointFromString(textFor(frame, "spriteOffset"));
            untrimmed = sizeFromString(textFor(frame, "spriteSourceSize"));
            rotated = frame->valueForKey("textureRotated")->boolValue();
            if (TDArray* aliases = dynamic_cast<TDArray*>(frame->objectForKey("aliases"))) {
                for (TDObject* object : *aliases) {
                    TDString* alias = dynamic_cast<TDString*>(object);
                    if (alias == nullptr) {
                        continue;
                    }
                    // The alias maps to the frame's name, not to the frame, so it adds no
                    // reference that isSheetInUse would take for a user.
                    m_pSpriteFramesAliases->setObject(TDString::create(name), alias->getString());
                    if (added != nullptr) {
                        added->aliases.push_back(alias->getString());
                    }
                }
            }
        }
        TDSpriteFrame* spriteFrame = new TDSpriteFrame();
        spriteFrame->initWithTextureInPixels(texture, rect, rotated, offset, untrimmed);
        m_pSpriteFrames->setObject(spriteFrame, name);
        // Drops the reference from new, leaving the dictionary's as the only one. isSheetInUse
        // reads a count above 1 as a holder outside the cache, so a reference left here would keep
        // the sheet for good.
        spriteFrame->release();
        if (added != nullptr) {
            added->frames.push_back(name);
        }
    }
}

TDSpriteFrame* TDSpriteFrameCache::getSpriteFrame(const char* name)
{
    if (name == nullptr) {
        return nullptr;
    }
    // Frame names are tried first, so a frame hides an alias of the same name. The static_cast
    // holds because addFrames puts nothing but sprite frames in this table. Nothing is retained
    // for the caller, who must retain a frame that has to outlive its removal from the cache.
    if (TDObject* frame = m_pSpriteFrames->objectForKey(name)) {
        return static_cast<TDSpriteFrame*>(frame);
    }
    TDString* target = dynamic_cast<TDString*>(m_pSpriteFramesAliases->objectForKey(name));
    if (target == nullptr) {
        return nullptr;
    }
    // Aliases are followed one step: the target is looked up among the frames alone, and null
    // comes back if that frame has gone.
    return static_cast<TDSpriteFrame*>(m_pSpriteFrames->objectForKey(target->getString()));
}

void TDSpriteFrameCache::removeUnusedSpriteFrames()
{
    if (m_sheetEntries.empty()) {
        return;
    }
    // How many of the cached frames hold each texture: holders beyond them and the texture
    // cache are sprites showing it.
    std::map<TDTexture2D*, unsigned int> frameHolds;
    // Counts over all cached frames, not sheet by sheet, because sheets may share a texture and
    // frames added without a file hold theirs too.
    for (TDDictElement* element : *m_pSpriteFrames) {
        if (TDTexture2D* texture = static_cast<TDSpriteFrame*>(element->getObject())->getTexture()) {
            ++frameHolds[texture];
        }
    }
    std::set<std::string> frames;
    std::set<std::string> aliases;
    for (auto sheet = m_sheetEntries.begin(); sheet != m_sheetEntries.end();) {
        if (isSheetInUse(sheet->second, frameHolds)) {
            ++sheet;
            continue;
        }
        frames.insert(sheet->second.frames.begin(), sheet->second.frames.end());
        aliases.insert(sheet->second.aliases.begin(), sheet->second.aliases.end());
        // Must come before the erase, which destroys the key that sheet->first refers to.
        m_loadedFileNames.erase(sheet->first);
        sheet = m_sheetEntries.erase(sheet);
    }
    // An alias is recorded only together with its frame, so no frames to drop means no aliases to
    // drop.
    if (frames.empty()) {
        return;
    }
    for (TDDictElement* element : *m_pSpriteFramesAliases) {
        // A later sheet may have taken the alias over for a frame of its own.
        auto* target = dynamic_cast<TDString*>(element->getObject());
        if (aliases.count(element->getStrKey()) != 0 && target != nullptr && frames.count(target->getString()) != 0) {
            m_pSpriteFramesAliases->removeObjectForElement(element);
        }
    }
    for (TDDictElement* element : *m_pSpriteFrames) {
        if (frames.count(element->getStrKey()) != 0) {
            // The frame's last reference goes here, and with it the frame's hold on the texture.
            m_pSpriteFrames->removeObjectForElement(element);
        }
    }
}

bool TDSpriteFrameCache::isSheetInUse(const SheetEntries& entries,
                                      const std::map<TDTexture2D*, unsigned int>& frameHolds)
{
    // One frame in use keeps the whole sheet, since the sheet is reloaded as a whole.
    for (const std::string& name : entries.frames) {
        auto* frame = static_cast<TDSpriteFrame*>(m_pSpriteFrames->objectForKey(name));
        if (frame == nullptr) {
            continue;
        }
        if (frame->retainCount() > 1) {
            return true;
        }
        TDTexture2D* texture = frame->getTexture();
        const auto holds = frameHolds.find(texture);
        // The texture cache's own reference is the one more allowed.
        if (texture != nullptr && holds != frameHolds.end() && texture->retainCount() > holds->second + 1) {
            return true;
        }
    }
    return false;
}

}  // namespace tide
