/*
 * Copies the given bytes; a null pointer leaves the buffer empty, whatever the size.
 */
#include "engine/layouts/TDData.h"

namespace tide::extension {

TDData::TDData(const unsigned char* bytes, unsigned long size)
{
    if (bytes != nullptr && size > 0) {
        m_bytes.assign(bytes, bytes + size);
    }
}

}  // namespace tide::extension
