#include "tools/standin-server/Clock.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "tools/standin-server/BoundedJson.h"

namespace standin {

using nlohmann::json;

namespace {

// Enough of a wrong clock file to tell what it holds.
constexpr std::size_t kMostShown = 40;
// The end of the year 9999: a clock beyond it is a mistake, and the cool-downs counted from it
// would overflow.
constexpr unsigned long long kLatest = 253402300799ULL;

}  // namespace

Clock::Clock(std::string file) : m_file(std::move(file)) {}

long long Clock::now() const
{
    const long long machine = static_cast<long long>(std::time(nullptr));
    std::ifstream file(m_file, std::ios::binary);
    if (m_file.empty() || !file) {
        return machine;
    }
    std::ostringstream text;
    text << file.rdbuf();
    json value;
    int levels = 0;
    const JsonReading reading = readBoundedJson(text.str(), value, levels);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (reading == JsonReading::Read && value.is_number_unsigned() && value.get<unsigned long long>() <= kLatest) {
        m_complaint.clear();
        return static_cast<long long>(value.get<unsigned long long>());
    }
    const std::string shown = reading == JsonReading::Read ? value.dump() : std::string("not JSON");
    const std::string complaint = "clock file " + m_file + " holds no whole number of seconds since the epoch (" +
                                  shown.substr(0, kMostShown) + "); the machine's clock counts";
    if (complaint != m_complaint) {
        std::fprintf(stderr, "standin-server: %s\n", complaint.c_str());
        m_complaint = complaint;
    }
    return machine;
}

}  // namespace standin
