#pragma once

#include <vector>

#include "engine/core/TDObject.h"

namespace tide::extension {

// A byte buffer as an object: the document a layout reader reads.
class TDData : public TDObject {
public:
    // Copies the bytes (null with a length of 0 makes an empty buffer).
    TDData(const unsigned char* bytes, unsigned long size);

    // Null when empty.
    const unsigned char* getBytes() const { return m_bytes.empty() ? nullptr : m_bytes.data(); }
    unsigned long getSize() const { return static_cast<unsigned long>(m_bytes.size()); }

private:
    std::vector<unsigned char> m_bytes;
};

}  // namespace tide::extension
