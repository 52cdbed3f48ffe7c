/*
 * Keeps two replaceable look-up functions, one for required and one for optional texts, and routes
 * each key to them. Both are replaced together, so installing without an optional one drops the
 * previous optional one.
 */
#include "foundation/TextLookup.h"

#include <utility>

#include "foundation/GameUtils.h"

namespace {

TextLookup& currentLookup()
{
    static TextLookup lookup;
    return lookup;
}

TextLookup& currentOptionalLookup()
{
    static TextLookup lookup;
    return lookup;
}

}  // namespace

void setTextLookup(TextLookup lookup, TextLookup optional)
{
    currentLookup() = std::move(lookup);
    currentOptionalLookup() = std::move(optional);
}

std::string lookUpText(const std::string& key)
{
    const TextLookup& lookup = currentLookup();
    // Calling an empty function would throw, so before any installation each key gives "".
    return lookup ? lookup(key) : std::string();
}

std::string lookUpOptionalText(const std::string& key)
{
    const TextLookup& optional = currentOptionalLookup();
    return optional ? optional(key) : lookUpText(key);
}

std::string lookUpText(const std::string& key, const std::vector<std::string>& values)
{
    std::string text = lookUpText(key);
    formatPlaceholders(text, values);
    return text;
}
