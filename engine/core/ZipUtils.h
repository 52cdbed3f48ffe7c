#pragma once

namespace tide {

// Deflate's best case, a 258-byte match in two bits: no stream inflates to more than this many
// times its size, so a size claimed beyond it is a corrupt header.
constexpr unsigned long kMaxInflateRatio = 1032;

// Inflates whole compressed files into memory. The output buffers are allocated with
// malloc and belong to the caller, who frees them with free.
class ZipUtils {
public:
    // Inflates a gzip file; returns the inflated length, or -1 with out null. The buffer
    // may be larger than the data.
    static int inflateGZipFile(const char* path, unsigned char** out);
    // Inflates a TDZ file (16-byte header, then a zlib stream); returns the header's
    // uncompressed length, or -1 with out null. Bytes the stream does not fill are zero.
    // A header claiming more than any zlib stream of that size can give is refused with a
    // log line, before anything is allocated.
    static int inflateTDZFile(const char* path, unsigned char** out);
};

}  // namespace tide
