// Writes the seed corpora of the sound decoders' fuzz targets:
//   make_sound_seeds tests/fuzz/corpus
// fills corpus/sound_file/ and corpus/sound_mp3/. Each seed is a small generated file; the
// regression inputs are the faults the decoders were mended for.
#include <sndfile.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/audio/SoundFixtures.h"

using namespace audiotest;

namespace {

bool g_failed = false;

void write(const std::string& folder, const std::string& name, const std::string& bytes)
{
    mkdir(folder.c_str(), 0755);
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out << bytes;
    if (bytes.empty() || !out) {
        fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), name.c_str());
        g_failed = true;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    const std::string file = root + "/sound_file";
    const std::string mp3 = root + "/sound_mp3";
    const std::vector<int16_t> mono = tone(200, 1);
    const std::vector<int16_t> stereo = tone(200, 2);

    write(file, "wav16_mono", wavBytes(mono, 1));
    write(file, "wav8_stereo", wavBytes(stereo, 2, 22050, 8));
    write(file, "wav24", wavBytes(mono, 1, kRate, 24));
    write(file, "rifx", wavBytes(mono, 1, kRate, 16, true));
    write(file, "six_channels", wavBytes(tone(20, 6), 6));
    write(file, "no_samples", wavBytes({}, 1));
    // The data chunk claims four gigabytes: decoding must not allocate what it claims.
    std::string claims = wavBytes(mono, 1);
    claims.replace(40, 4, "\xf0\xff\xff\xff", 4);
    write(file, "claims_huge_data", claims);
    // The data chunk ends in half a frame, which OpenAL would refuse the whole block for.
    std::string partFrame = wavBytes(stereo, 2, 22050, 8) + "\x80";
    partFrame[40] = static_cast<char>(partFrame[40] + 1);
    write(file, "part_frame_at_end", partFrame);
    write(file, "aiff16", encodedBytes(mono, 1, SF_FORMAT_AIFF | SF_FORMAT_PCM_16));
    write(file, "caf24", encodedBytes(mono, 1, SF_FORMAT_CAF | SF_FORMAT_PCM_24));
    std::string ogg = oggBytes(tone(2000, 1), 1);
    write(file, "ogg_mono", ogg);
    // Cut inside the Vorbis headers.
    write(file, "ogg_cut", ogg.substr(0, 200));

    std::string mp3Mono = mp3Bytes(tone(1152, 1), 1);
    write(mp3, "mono", mp3Mono);
    write(mp3, "stereo_22050", mp3Bytes(tone(1152, 2), 2, 22050));
    write(mp3, "cut", mp3Mono.substr(0, mp3Mono.size() / 2));
    write(mp3, "junk", std::string(600, 'j'));
    return g_failed ? 1 : 0;
}
