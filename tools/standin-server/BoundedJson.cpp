#include "tools/standin-server/BoundedJson.h"

#include <algorithm>
#include <climits>
#include <cstddef>

namespace standin {

using nlohmann::json;

namespace {

// The deepest nesting of arrays and objects in the text, read as JSON reads it: a bracket within
// a string counts for nothing, nor does an escaped quote end the string. One pass that builds
// nothing, so a text nested without end costs only its length. Exact for a JSON text; for any
// other text a figure no larger than its length.
std::ptrdiff_t deepestNesting(const std::string& text)
{
    std::ptrdiff_t depth = 0;
    std::ptrdiff_t deepest = 0;
    bool inString = false;
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size; ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                deepest = std::max(deepest, ++depth);
                break;
            case ']':
            case '}':
                --depth;
                break;
            default:
                break;
        }
    }
    return deepest;
}

}  // namespace

JsonReading readBoundedJson(const std::string& text, json& out, int& levels)
{
    out = json();
    // Counted before anything is built: the parser that can refuse a level as it reads it walks
    // the members read before each object it closes, which is quadratic in a wide object.
    const std::ptrdiff_t deepest = deepestNesting(text);
    levels = static_cast<int>(std::min<std::ptrdiff_t>(deepest, INT_MAX));
    if (deepest > kMostJsonNesting) {
        // Too deep to build; whether it is JSON at all is still told, by a read that keeps nothing.
        return json::accept(text) ? JsonReading::TooDeep : JsonReading::NotJson;
    }
    out = json::parse(text, nullptr, false);
    if (out.is_discarded()) {
        out = json();
        return JsonReading::NotJson;
    }
    return JsonReading::Read;
}

}  // namespace standin
