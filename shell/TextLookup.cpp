/*
 * Keeps one process-wide lookup from key to text; while none is set, asking for a key gives an
 * empty string.
 */
#include "shell/TextLookup.h"

#include <utility>

namespace {

TextLookup& currentLookup()
{
    static TextLookup lookup;
    return lookup;
}

}  // namespace

void setTextLookup(TextLookup lookup)
{
    currentLookup() = std::move(lookup);
}

std::string lookUpText(const std::string& key)
{
    const TextLookup& lookup = currentLookup();
    return lookup ? lookup(key) : std::string();
}
