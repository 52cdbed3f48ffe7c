// PVR files, plain and inside their TDZ and gzip wrappings, loaded and uploaded on a real
// headless GL context. The first byte picks the road: 0 plain, 1 wrapped in TDZ, 2 wrapped
// in gzip. The containers' own parsing is fuzzed with the compressed-data readers.
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/platform/linux/TDHeadlessEGLSurface.h"
#include "engine/render/TDTexture2D.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

std::string wrapTDZ(const std::string& bytes)
{
    uLongf size = compressBound(bytes.size());
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(&packed[0]), &size, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
    packed.resize(size);
    std::string out("TDZ!\0\0\0\x02\0\0\0\0", 12);
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((bytes.size() >> shift) & 0xFF));
    }
    return out + packed;
}

void writeFile(const std::string& path, const std::string& bytes, bool gzip)
{
    if (gzip) {
        gzFile file = gzopen(path.c_str(), "wb");
        gzwrite(file, bytes.data(), static_cast<unsigned>(bytes.size()));
        gzclose(file);
        return;
    }
    FILE* file = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tide::fuzz::quietLog();
    static auto* surface = tide::TDHeadlessEGLSurface::create(64, 64).release();
    if (surface == nullptr || size < 1 || size > (1u << 20)) {
        return 0;
    }
    surface->makeCurrent();
    const int road = data[0] % 3;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string base = tide::fuzz::scratchFolder() + "texture";
    const char* suffixes[] = {".pvr", ".pvr.tdz", ".pvr.gz"};
    const std::string path = base + suffixes[road];
    writeFile(path, road == 1 ? wrapTDZ(bytes) : bytes, road == 2);
    tide::TDTexture2D* texture = new tide::TDTexture2D();
    texture->initWithPVRFile(path.c_str());
    texture->release();
    unlink(path.c_str());
    while (glGetError() != GL_NO_ERROR) {
    }
    return 0;
}
