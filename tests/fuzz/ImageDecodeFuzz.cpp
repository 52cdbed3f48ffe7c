// Image bytes of any kind through the decoder that recognises them by their first bytes,
// and through the WebP path the ".webp" names take.
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "engine/platform/TDImage.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tide::fuzz::quietLog();
    if (size > 0x7FFFFFFF) {
        return 0;
    }
    for (int format : {tide::ImageFormatUnknown, tide::ImageFormatWebP}) {
        tide::TDImage* image = new tide::TDImage();
        if (image->initWithImageData(data, static_cast<int>(size), format)) {
            // A decoded image holds exactly its pixels; touch them all.
            unsigned sum = 0;
            for (unsigned i = 0; i < image->getDataLength(); ++i) {
                sum += image->getData()[i];
            }
            if (image->getWidth() < 1 || image->getHeight() < 1 || (sum == 1 && image->getDataLength() == 0)) {
                abort();
            }
        }
        image->release();
    }
    return 0;
}
