// The hot update's checksum lists and the names in them: server-supplied bytes that become
// paths. A name the check lets through must never reach outside the folder it is joined to.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/GameUtils.h"
#include "state/update/ChecksumList.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tide::fuzz::quietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const JsonCore::Object list = parseChecksumList(text, "fuzz");
    for (auto it = list.getBegin(); it != list.getEnd(); ++it) {
        if (!it->second.isString()) {
            std::abort();
        }
        if (isSafeRelativeName(it->first)) {
            const std::string& name = it->first;
            if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos) {
                std::abort();
            }
            for (const std::string& part : splitString(name, '/')) {
                if (part == "..") {
                    std::abort();
                }
            }
        }
    }
    // The whole input as one name too (the list's own name comes from a reply).
    isSafeRelativeName(text);
    return 0;
}
