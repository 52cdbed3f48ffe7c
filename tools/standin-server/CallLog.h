#pragma once

#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

namespace standin {

// The log of every call served: one compact JSON object per line, flushed as it is written
// so that a test can read it while the server runs. Thread-safe.
class CallLog {
public:
    CallLog() = default;
    ~CallLog();
    CallLog(const CallLog&) = delete;
    CallLog& operator=(const CallLog&) = delete;

    // Opens (and empties) the file; false when it cannot be written.
    bool open(const std::string& path);
    // Numbers the entry ("seq", from 1) and writes it; a no-op when no file is open.
    void write(nlohmann::json entry);

private:
    std::mutex m_mutex;
    std::FILE* m_file = nullptr;  // owned
    long m_count = 0;
};

}  // namespace standin
