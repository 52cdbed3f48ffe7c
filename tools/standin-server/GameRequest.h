#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace standin {

// One game request as read off the wire, with the verdict of every check on the way.
struct GameRequest {
    enum class Verdict { Accepted, Malformed, BadSignature };

    Verdict verdict = Verdict::Malformed;
    std::string error;  // why it was not accepted

    // Filled as far as the body could be read, also for a rejected request.
    std::string version;
    std::string name;
    nlohmann::json params = nlohmann::json::array();
    nlohmann::json header = nlohmann::json::object();  // the header fields by name
};

// Deciphers, parses and checks one POSTed request body: envelope, outer object, signature,
// then the shape of the signed data (header length by request name, field types, channel tag,
// a request name safe to use as a file name).
GameRequest readGameRequest(const std::string& wire);

// The channel tag every client sends.
constexpr char kChannelTag[] = "rgldiewtw_ypb_lf";

// A request name is "module.action" made of letters, digits and underscores.
bool isSafeRequestName(const std::string& name);

}  // namespace standin
