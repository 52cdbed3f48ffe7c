// MPEG audio bytes through the whole decoder and the music player's streaming decoder.
#include <cstdint>
#include <cstdlib>

#include "engine/platform/audio/TASoundDecoder.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/SoundFuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tide::fuzz::quietLog();
    soundfuzz::checkWholeDecode(data, size, soundfuzz::Decoder::Mpeg);
    soundfuzz::checkStreaming(data, size, TASoundDecoder::Kind::Mpeg);
    return 0;
}
