#pragma once

#include <minizip/zip.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace tide::test {

struct ZipEntry {
    std::string name;
    std::string bytes;
    bool stored = false;  // else deflated
};

// Writes a real zip archive with minizip; false when any step fails. Link the test
// binary with PkgConfig::MINIZIP.
inline bool makeZip(const std::string& path, const std::vector<ZipEntry>& entries)
{
    zipFile archive = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (archive == nullptr) {
        return false;
    }
    bool ok = true;
    for (const ZipEntry& entry : entries) {
        zip_fileinfo info{};
        ok = ok && zipOpenNewFileInZip(archive, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                       entry.stored ? 0 : Z_DEFLATED, Z_DEFAULT_COMPRESSION) == ZIP_OK;
        ok =
            ok && zipWriteInFileInZip(archive, entry.bytes.data(), static_cast<unsigned>(entry.bytes.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(archive) == ZIP_OK;
    }
    return zipClose(archive, nullptr) == ZIP_OK && ok;
}

// Rewrites the uncompressed size that the local and the central header of the archive's
// first entry declare, as a damaged or hostile archive would; false when the archive has
// no such headers.
inline bool setDeclaredSize(const std::string& path, uint32_t size)
{
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    for (const char* signature : {"PK\x03\x04", "PK\x01\x02"}) {
        const size_t header = bytes.find(signature, 0, 4);
        const size_t offset = header + (signature[2] == '\x03' ? 22 : 24);
        if (header == std::string::npos || offset + 4 > bytes.size()) {
            return false;
        }
        for (int i = 0; i < 4; ++i) {
            bytes[offset + i] = static_cast<char>(size >> (8 * i));
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

}  // namespace tide::test
