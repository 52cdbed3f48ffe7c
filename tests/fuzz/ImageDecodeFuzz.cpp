// Image bytes of any kind through the decoder that recognises them by their first bytes,
// and through the WebP path the ".webp" names take, each decoded whole and in bands of a few
// rows, as textures take them.
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "engine/platform/TDImage.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Takes bands of at most three rows, each into memory of its exact size, and checks that they
// follow one another from the first row to the last.
class CheckedBands : public tide::TDImageBandSink {
public:
    bool begin(int width, int height, bool /*premultiplied*/) override
    {
        if (m_begun || width < 1 || height < 1) {
            abort();
        }
        m_begun = true;
        m_width = width;
        m_height = height;
        return true;
    }
    int bandRows() const override { return 3; }
    unsigned char* band(int firstRow, int count) override
    {
        if (!m_begun || firstRow != m_nextRow || count < 1 || count > 3 || firstRow + count > m_height) {
            abort();
        }
        m_band.assign(static_cast<size_t>(count) * m_width * 4, 0);
        return m_band.data();
    }
    void bandWritten(int firstRow, int count) override
    {
        if (firstRow != m_nextRow || m_band.size() != static_cast<size_t>(count) * m_width * 4) {
            abort();
        }
        for (unsigned char byte : m_band) {
            m_sum += byte;
        }
        m_nextRow += count;
    }
    // After a successful decode: every row was handed over.
    void checkWhole() const
    {
        if (m_nextRow != m_height) {
            abort();
        }
    }

private:
    bool m_begun = false;
    int m_width = 0;
    int m_height = 0;
    int m_nextRow = 0;
    unsigned m_sum = 0;
    std::vector<unsigned char> m_band;
};

}  // namespace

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

        CheckedBands bands;
        if (tide::TDImage::decodeInBands(data, static_cast<int>(size), format, bands)) {
            bands.checkWhole();
        }
    }
    return 0;
}
