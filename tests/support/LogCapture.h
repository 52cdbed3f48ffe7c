#pragma once

#include <string>
#include <vector>

namespace tide::test {

// Captures what the engine prints to standard output while it lives, so tests can
// assert the log line of a failure path.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Stops capturing and returns everything printed; later calls return the same text.
    const std::string& text();
    bool contains(const std::string& fragment) { return text().find(fragment) != std::string::npos; }
    // Each line holding the fragment, from the fragment on ("replies: " gives the reply check's
    // lines without the log's prefix).
    std::vector<std::string> linesFrom(const std::string& fragment);

private:
    bool m_capturing = true;
    std::string m_text;
};

}  // namespace tide::test
