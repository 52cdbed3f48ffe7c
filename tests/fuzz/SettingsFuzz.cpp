// The settings file and the legacy settings file: the first byte picks which one the rest
// of the input becomes; the store then reads, migrates and writes its values, and what it
// wrote must read back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/core/TDUserDefault.h"
#include "engine/core/linux/TDPlatformPaths.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tide::fuzz::quietLog();
    if (size == 0) {
        return 0;
    }
    static const bool placed = [] {
        tide::setPlatformDataPath(tide::fuzz::scratchFolder() + "data/");
        return true;
    }();
    (void)placed;
    const std::string store = tide::platformDocumentsPath() + "UserDefaults.xml";
    const std::string legacy = tide::platformCachesPath() + "UserDefault.xml";
    std::remove(store.c_str());
    std::remove(legacy.c_str());
    std::ofstream((data[0] & 1) != 0 ? legacy : store, std::ios::binary)
        .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));

    tide::TDUserDefault* defaults = tide::TDUserDefault::sharedUserDefault();
    for (const char* key : {"player_email", "MusicOpenStatus", "Island_Scale", "a"}) {
        defaults->getIntegerForKey(key);
        defaults->getFloatForKey(key);
        defaults->getStringForKey(key);
    }
    // Texts are C strings to the store: a typed text never holds a zero byte.
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    text = text.substr(0, text.find('\0'));
    defaults->setStringForKey("player_email", text);
    defaults->setFloatForKey("Island_Scale", 0.75f);
    defaults->flush();
    tide::TDUserDefault::purgeSharedUserDefault();

    defaults = tide::TDUserDefault::sharedUserDefault();
    if (defaults->getStringForKey("player_email") != text || defaults->getFloatForKey("Island_Scale") != 0.75f) {
        abort();
    }
    tide::TDUserDefault::purgeSharedUserDefault();
    return 0;
}
