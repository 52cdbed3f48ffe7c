// The envelope decoder on arbitrary replies (ciphertext that deciphers to anything, so the
// header reader and the inflater see garbage too), the inflater on its own, and a body
// through the encoder and back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "net/MessageEnvelope.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tide::fuzz::quietLog();
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    decodeMessageEnvelope(bytes);

    std::string inflated;
    inflateData(data, size, inflated);

    // Whatever the body, the decoder gives it back, followed by its zero padding.
    const std::string decoded = decodeMessageEnvelope(encodeMessageEnvelope(bytes));
    if (decoded.compare(0, bytes.size(), bytes) != 0 || decoded.size() - bytes.size() > 16 ||
        decoded.find_first_not_of('\0', bytes.size()) != std::string::npos) {
        abort();
    }
    return 0;
}
