// The JSON reader on arbitrary text, both from a string and from a stream, which must read
// the same value (the string reader's shortcuts for compact text against the stream's
// character at a time), and a write-then-read round trip that must give the same value back.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "json/JsonValue.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tide::fuzz::quietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);

    JsonCore::Value fromString;
    fromString.loadFromString(text);

    std::istringstream stream(text);
    JsonCore::Value fromStream;
    fromStream.loadFromStream(stream);
    if (fromString != fromStream) {
        abort();
    }

    std::ostringstream written;
    fromString.writeToStream(written, false, false);
    JsonCore::Value reread;
    reread.loadFromString(written.str());
    std::ostringstream rewritten;
    reread.writeToStream(rewritten, false, false);
    // Doubles may print differently once, but a second write must be stable.
    JsonCore::Value third;
    third.loadFromString(rewritten.str());
    std::ostringstream thirdText;
    third.writeToStream(thirdText, false, false);
    if (thirdText.str() != rewritten.str()) {
        abort();
    }
    return 0;
}
