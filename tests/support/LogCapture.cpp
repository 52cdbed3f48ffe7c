/*
 * Wraps gtest's stdout capture: construction starts it, and the first text() call, direct or
 * through another method, ends it and keeps the result.
 */
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tide::test {

LogCapture::LogCapture()
{
    ::testing::internal::CaptureStdout();
}

LogCapture::~LogCapture()
{
    // Ends a capture nobody read; gtest allows only one stdout capture at a time.
    text();
}

const std::string& LogCapture::text()
{
    if (m_capturing) {
        m_text = ::testing::internal::GetCapturedStdout();
        m_capturing = false;
    }
    return m_text;
}

std::vector<std::string> LogCapture::linesFrom(const std::string& fragment)
{
    std::vector<std::string> lines;
    std::istringstream in(text());
    for (std::string line; std::getline(in, line);) {
        const auto at = line.find(fragment);
        if (at != std::string::npos) {
            lines.push_back(line.substr(at));
        }
    }
    return lines;
}

}  // namespace tide::test
