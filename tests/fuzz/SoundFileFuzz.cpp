// Sound file bytes (WAV, CAF, AIFF, OGG and whatever else libsndfile reads) through both whole
// decoders and the streaming decoder of the music player, with a rewind.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/platform/audio/TASoundDecoder.h"
#include "engine/platform/audio/TASoundDecoding.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/SoundFuzzChecks.h"

// libsndfile 1.2.0 drops its Vorbis header state when an Ogg file fails to open: a leak of
// the library, not of ours.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions()
{
    return "leak:vorbis_info_init\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tide::fuzz::quietLog();
    soundfuzz::checkWholeDecode(data, size, soundfuzz::Decoder::Stored);
    soundfuzz::checkWholeDecode(data, size, soundfuzz::Decoder::Converted);
    soundfuzz::checkStreaming(data, size, TASoundDecoder::Kind::Container);
    return 0;
}
