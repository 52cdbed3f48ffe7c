/*
 * Writes each call's entry to the log file as one numbered line of JSON, under a lock so that
 * lines from different threads never mix.
 */
#include "tools/standin-server/CallLog.h"

namespace standin {

CallLog::~CallLog()
{
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
}

bool CallLog::open(const std::string& path)
{
    m_file = std::fopen(path.c_str(), "w");
    return m_file != nullptr;
}

void CallLog::write(nlohmann::json entry)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    entry["seq"] = ++m_count;
    if (m_file == nullptr) {
        return;
    }
    // The replace handler substitutes bytes that aren't valid UTF-8, where the default one would
    // throw.
    const std::string line = entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::fwrite(line.data(), 1, line.size(), m_file);
    std::fflush(m_file);
}

}  // namespace standin
