/*
 * Turns one POST body into a GameRequest in stages: the envelope is opened, the outer object
 * parsed, and the text in its "data" member parsed a second time as the call. The verdict starts
 * as Malformed and is changed in just two places near the end of readGameRequest. A fault in the
 * shape of the call is held back as text until the signature has been compared, so a wrong
 * signature outranks it.
 */
#include "tools/standin-server/GameRequest.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "tools/standin-server/BoundedJson.h"
#include "tools/standin-server/WireFormat.h"

namespace standin {
namespace {

using nlohmann::json;

// The requests sent before a player is logged in carry a header without the login fields.
bool isLoginPhaseName(const std::string& name)
{
    static const std::set<std::string> kNames = {"service_gateway", "system.load",           "account.load",
                                                 "account.login",   "account.visitor_login", "account.register",
                                                 "account.edit",    "account.login_cb"};
    return kNames.count(name) != 0;
}

bool isDecimal(const std::string& text)
{
    // all_of is true for an empty range, so the empty text needs its own test. The plain range
    // test also turns down signs, spaces and a decimal point.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Names the header fields and checks their types; "" when the header is well formed.
std::string readHeader(const json& header, const std::string& name, json& fields)
{
    const bool loginPhase = isLoginPhaseName(name);
    const std::size_t expected = loginPhase ? 5 : 9;
    if (!header.is_array()) {
        return "header is not an array";
    }
    static const char* const kFullNames[] = {"device_id",  "channel",     "send_time",  "server_id",  "uid",
                                             "game_token", "login_extra", "extra_info", "platform_id"};
    // Positions in kFullNames of the short header's elements: its fourth element (i = 3) is entry
    // 7, "extra_info", and its fifth is "platform_id".
    static const int kShortIndices[] = {0, 1, 2, 7, 8};
    // Copied before the length is judged, so a header of the wrong length still leaves its fields
    // for the log. The bound on expected keeps i inside both name tables.
    for (std::size_t i = 0; i < header.size() && i < expected; ++i) {
        fields[kFullNames[loginPhase ? kShortIndices[i] : i]] = header[i];
    }
    if (header.size() != expected) {
        return "header of \"" + name + "\" has " + std::to_string(header.size()) + " elements, expected " +
               std::to_string(expected);
    }
    // The length matched, so every expected field is present here; once the types hold too, the
    // get calls below cannot throw.
    for (const auto& [key, value] : fields.items()) {
        const bool wantsInteger = key == "server_id";
        if (wantsInteger ? !value.is_number_integer() : !value.is_string()) {
            return "header field " + key + " is not " + (wantsInteger ? "an integer" : "a string");
        }
    }
    if (fields["device_id"].get<std::string>().empty()) {
        return "header has an empty device identifier";
    }
    if (fields["channel"] != kChannelTag) {
        return "header channel " + fields["channel"].dump() + " is not \"" + kChannelTag + "\"";
    }
    if (!isDecimal(fields["send_time"].get<std::string>())) {
        return "header send time " + fields["send_time"].dump() + " is not decimal seconds";
    }
    return std::string();
}

}  // namespace

bool isSafeRequestName(const std::string& name)
{
    // These tests only place the dots: ".a", "a." and "a..b" fail, while a name without a dot,
    // such as "service_gateway", passes.
    if (name.empty() || name.front() == '.' || name.back() == '.' || name.find("..") != std::string::npos) {
        return false;
    }
    // isalnum is undefined for negative values, hence the cast for bytes above 127. A slash or
    // backslash fails here.
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.'; });
}

GameRequest readGameRequest(const std::string& wire)
{
    GameRequest request;
    std::string outerText;
    if (!openEnvelope(wire, outerText, request.error)) {
        return request;
    }
    json outer;
    int levels = 0;
    readBoundedJson(outerText, outer, levels);
    // Three members in all and three required names leave no room for an extra one. Each contains
    // test comes before its [] so that the lookup adds nothing to outer.
    if (!outer.is_object() || outer.size() != 3 || !outer.contains("data") || !outer["data"].is_string() ||
        !outer.contains("signature") || !outer["signature"].is_string() || !outer.contains("version") ||
        !outer["version"].is_string()) {
        request.error = "request is not an object of the strings \"data\", \"signature\" and \"version\"";
        return request;
    }
    request.version = outer["version"].get<std::string>();
    // Kept as received, because the signature is computed over this exact text and not over the
    // parsed value.
    const std::string dataText = outer["data"].get<std::string>();

    // Read as much as possible before judging, so that even a rejected call is logged by name.
    // A call nested without end would take the server's stack with it on its way to the log.
    json data;
    const JsonReading dataReading = readBoundedJson(dataText, data, levels);
    std::string shapeError;
    if (dataReading == JsonReading::TooDeep) {
        shapeError = "signed data nests " + std::to_string(levels) + " levels deep, more than the " +
                     std::to_string(kMostJsonNesting) + " a call may";
    } else if (!data.is_array() || data.size() != 2) {
        shapeError = "signed data is not a two-element array";
    } else if (!data[1].is_array() || data[1].empty() || !data[1][0].is_string()) {
        shapeError = "call is not an array starting with the request name";
    } else {
        request.name = data[1][0].get<std::string>();
        // The call ["a.b", 1, 2] leaves [1, 2] here; a call of the name alone leaves an empty
        // array.
        request.params = json(data[1].begin() + 1, data[1].end());
        if (!isSafeRequestName(request.name)) {
            shapeError = "request name " + data[1][0].dump() + " is not module.action";
        } else {
            shapeError = readHeader(data[0], request.name, request.header);
        }
    }

    // The order decides which fault is reported: empty version, then signature, then shape. The
    // first and last leave the verdict at Malformed.
    if (request.version.empty()) {
        request.error = "request has an empty version";
    } else if (outer["signature"] != signatureOf(dataText)) {
        request.verdict = GameRequest::Verdict::BadSignature;
        request.error = "signature " + outer["signature"].dump() + " does not match the signed data";
    } else if (!shapeError.empty()) {
        request.error = shapeError;
    } else {
        request.verdict = GameRequest::Verdict::Accepted;
    }
    return request;
}

}  // namespace standin
