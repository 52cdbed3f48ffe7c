#pragma once

#include <minizip/zip.h>
#include <zlib.h>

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

}  // namespace tide::test
