// The stand-in server's scenario files as a scenario folder may hold them: the input is at once a
// request's reply file and the scenario's clock file. Two calls of the request take their
// entries (conditions, state, placeholders from the call) and the clock tells the time; whatever
// the files hold, each call is answered or refused, and a file nested without end costs no more
// than its length.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/fuzz/FuzzSupport.h"
#include "tools/standin-server/Clock.h"
#include "tools/standin-server/Scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using nlohmann::json;
    const std::string reply = tide::fuzz::writeScratchFile("scenario/fuzz.call.json", data, size);
    const std::string clock = tide::fuzz::writeScratchFile("scenario/clock.json", data, size);
    const std::string folder = reply.substr(0, reply.rfind('/'));
    standin::Scenario scenario(folder, {{"${game_url}", "http://127.0.0.1:1/game"}});
    const json calls[] = {json::array({1, "copper"}), json::array({"4", json::object({{"lv", 2}}), json::array()})};
    for (const json& params : calls) {
        json entry;
        std::string error;
        scenario.nextEntry("fuzz.call", params, entry, error);
    }
    standin::Clock(clock).now();
    return 0;
}
