#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/platform/audio/TASoundDecoder.h"
#include "engine/platform/audio/TASoundDecoding.h"

// What every decode of arbitrary bytes must hold to: a block comes with a size of whole
// frames of one of the four formats and a positive rate, or no block and nothing written.
namespace soundfuzz {

enum class Decoder { Stored, Converted, Mpeg };

inline void checkWholeDecode(const uint8_t* data, size_t size, Decoder decoder)
{
    int outSize = -1;
    int format = -1;
    int rate = -1;
    void* block = decoder == Decoder::Stored ? TADecodeAudioFileBytes(data, size, "fuzz", &outSize, &format, &rate)
                                             : TADecodeExtAudioFileBytes(data, size, decoder == Decoder::Mpeg, "fuzz",
                                                                         &outSize, &format, &rate);
    if (block == nullptr) {
        if (outSize != -1 || format != -1 || rate != -1) {
            abort();
        }
        return;
    }
    int frameBytes = format == kTAFormatMono8 ? 1 : format == kTAFormatStereo16 ? 4 : 2;
    bool known = format == kTAFormatMono8 || format == kTAFormatMono16 || format == kTAFormatStereo8 ||
                 format == kTAFormatStereo16;
    if (!known || outSize <= 0 || outSize % frameBytes != 0 || rate <= 0) {
        abort();
    }
    // Touch every byte, so a short block shows.
    volatile unsigned char sum = 0;
    for (int i = 0; i < outSize; ++i) {
        sum = static_cast<unsigned char>(sum + static_cast<unsigned char*>(block)[i]);
    }
    free(block);
}

inline void checkStreaming(const uint8_t* data, size_t size, TASoundDecoder::Kind kind)
{
    auto decoder = TASoundDecoder::open(data, size, kind, "fuzz");
    if (!decoder) {
        return;
    }
    const int channels = decoder->channels();
    if (channels < 1 || decoder->sampleRate() < 1) {
        abort();
    }
    if (channels > 8) {
        return;
    }
    std::vector<int16_t> block(static_cast<size_t>(1024) * static_cast<size_t>(channels));
    for (int pass = 0; pass < 2; ++pass) {
        // Bounded: a stream may decode to far more than its bytes.
        for (int reads = 0; reads < 256; ++reads) {
            long frames = decoder->readFrames(block.data(), 1024);
            if (frames < -1 || frames > 1024) {
                abort();
            }
            if (frames <= 0) {
                break;
            }
        }
        if (!decoder->seekToFrame(0)) {
            return;
        }
    }
}

}  // namespace soundfuzz
