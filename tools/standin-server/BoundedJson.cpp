#include "tools/standin-server/BoundedJson.h"

#include <algorithm>

namespace standin {

using nlohmann::json;

JsonReading readBoundedJson(const std::string& text, json& out, int& levels)
{
    levels = 0;
    // The parser calls back at each array and object with the number of those around it; what
    // the callback refuses is dropped as it is read, so a text nested without end costs only
    // its length.
    const json::parser_callback_t bound = [&levels](int depth, json::parse_event_t event, json&) {
        if (event != json::parse_event_t::object_start && event != json::parse_event_t::array_start) {
            return true;
        }
        levels = std::max(levels, depth + 1);
        return depth < kMostJsonNesting;
    };
    out = json::parse(text, bound, false);
    if (out.is_discarded()) {
        out = json();
        return JsonReading::NotJson;
    }
    if (levels > kMostJsonNesting) {
        out = json();
        return JsonReading::TooDeep;
    }
    return JsonReading::Read;
}

}  // namespace standin
