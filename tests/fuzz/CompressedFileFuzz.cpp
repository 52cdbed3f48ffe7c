// A file read as a TDZ container and as gzip data: the header's claims, the zlib stream
// and the inflaters' growth.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/ZipUtils.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tide::fuzz::quietLog();
    const std::string path = tide::fuzz::writeScratchFile("input.bin", data, size);

    unsigned char* out = nullptr;
    const int tdzLength = tide::ZipUtils::inflateTDZFile(path.c_str(), &out);
    if ((tdzLength < 0) != (out == nullptr)) {
        abort();
    }
    free(out);

    out = nullptr;
    const int gzipLength = tide::ZipUtils::inflateGZipFile(path.c_str(), &out);
    if ((gzipLength < 0) != (out == nullptr)) {
        abort();
    }
    free(out);
    return 0;
}
