#include "foundation/TextLookup.h"

#include <utility>

#include "foundation/GameUtils.h"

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

std::string lookUpText(const std::string& key, const std::vector<std::string>& values)
{
    std::string text = lookUpText(key);
    formatPlaceholders(text, values);
    return text;
}
