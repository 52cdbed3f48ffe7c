#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/fuzz/FuzzSupport.h"

namespace tide::fuzz {

// The input as a file of its own, since the hierarchy readers and the property-list reader
// read files; removed when this goes. It lies in the run's scratch folder under $TMPDIR. Empty
// path when it cannot be written.
class FuzzInputFile {
public:
    FuzzInputFile(const uint8_t* data, size_t size, const char* ending)
        : m_path(scratchFolder() + "input" + ending)
    {
        FILE* file = std::fopen(m_path.c_str(), "wb");
        if (file == nullptr) {
            m_path.clear();
            return;
        }
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    ~FuzzInputFile()
    {
        if (!m_path.empty()) {
            unlink(m_path.c_str());
        }
    }
    FuzzInputFile(const FuzzInputFile&) = delete;
    FuzzInputFile& operator=(const FuzzInputFile&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

}  // namespace tide::fuzz
