/*
 * Lets labels with equal text and rendering properties share one texture. acquire looks the full
 * set of properties up in a map of weak references: a live texture is retained and returned,
 * otherwise a new one is made, entered and handed over with its first reference. The map keeps no
 * texture alive, so a dead entry stays until a sweep drops it or the same key is acquired again.
 */
#include "engine/render/TDLabelTextures.h"

#include <iterator>
#include <map>
#include <tuple>

#include "engine/core/TDWeakRef.h"
#include "engine/render/TDTexture2D.h"

namespace tide {

namespace {

using Key = std::tuple<std::string, std::string, float, float, float, int, int>;

struct Table {
    std::map<Key, TDWeakRef> textures;
    size_t sizeAfterSweep = 0;

    // Drops the entries whose texture is gone, once the table has doubled since the last sweep.
    void sweep()
    {
        // The first sweep comes at 16 entries; if 10 survive it, the next waits for 36, which
        // spreads the cost over many insertions.
        if (textures.size() < 2 * sizeAfterSweep + 16) {
            return;
        }
        for (auto entry = textures.begin(); entry != textures.end();) {
            entry = entry->second.expired() ? textures.erase(entry) : std::next(entry);
        }
        sizeAfterSweep = textures.size();
    }
};

Table& table()
{
    static Table* shared = new Table();  // never destroyed: labels may go while the program ends
    return *shared;
}

}  // namespace

TDTexture2D* TDLabelTextures::acquire(const std::string& text, const std::string& fontName, float fontSize,
                                      const TDSize& dimensions, int hAlignment, int vAlignment)
{
    Table& shared = table();
    const Key key{text, fontName, fontSize, dimensions.width, dimensions.height, hAlignment, vAlignment};
    auto found = shared.textures.find(key);
    if (found != shared.textures.end()) {
        if (auto* texture = static_cast<TDTexture2D*>(found->second.get())) {
            texture->retain();
            return texture;
        }
    }
    auto* texture = new TDTexture2D();
    if (!text.empty()) {
        texture->initWithString(text.c_str(), fontName.c_str(), fontSize, dimensions, hAlignment, vAlignment);
    }
    shared.sweep();
    shared.textures[key] = TDWeakRef(texture);
    return texture;
}

unsigned int TDLabelTextures::liveCount()
{
    unsigned int count = 0;
    for (const auto& entry : table().textures) {
        count += entry.second.expired() ? 0 : 1;
    }
    return count;
}

}  // namespace tide
