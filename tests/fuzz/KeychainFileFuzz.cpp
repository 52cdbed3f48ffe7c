// The keychain file reader on arbitrary bytes: every answer must be one of the three, a
// damaged file must say why, and a found item must be what a second read finds.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/platform/device/CHKeychain.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tide::fuzz::quietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const CHKeychain::Query query = CHKeychain::getKeychainQuery("com.company.app.token");

    CHKeychain::Dictionary first;
    std::string problem;
    const KeychainRead read = readKeychainItem(text, query, first, problem);
    if (read == KeychainRead::Damaged && problem.empty()) {
        abort();
    }
    if (read == KeychainRead::Found) {
        CHKeychain::Dictionary second;
        std::string again;
        if (readKeychainItem(text, query, second, again) != KeychainRead::Found || second != first) {
            abort();
        }
    }
    return 0;
}
