#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace tide::test {

LogCapture::LogCapture()
{
    ::testing::internal::CaptureStdout();
}

LogCapture::~LogCapture()
{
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

}  // namespace tide::test
