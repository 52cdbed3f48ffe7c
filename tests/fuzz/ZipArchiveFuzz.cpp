// A downloaded archive: one entry read out of it, then the archive unpacked beside itself
// in a scratch folder, as the hot update does.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/TDFileUtils.h"
#include "foundation/GameUtils.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tide::fuzz::quietLog();
    const std::string zip = tide::fuzz::writeScratchFile("download/card.xml.zip", data, size);

    unsigned long length = 1;
    std::unique_ptr<unsigned char[]> entry(
        tide::TDFileUtils::sharedFileUtils()->getFileDataFromZip(zip.c_str(), "card.xml", &length));
    if (!entry && length != 0) {
        abort();
    }

    unpackDownloadedZip(zip);
    std::remove((tide::fuzz::scratchFolder() + "download/card.xml").c_str());
    return 0;
}
