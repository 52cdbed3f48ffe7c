#pragma once

#include <cstddef>
#include <string>
#include <vector>

// What sits under the sound engine and the music player: finding a sound in the resource
// root, decoding a whole sound file into one block of PCM with its OpenAL format, and the
// mixer's output rate.

// OpenAL format codes of the decoded blocks.
constexpr int kTAFormatMono8 = 0x1100;
constexpr int kTAFormatMono16 = 0x1101;
constexpr int kTAFormatStereo8 = 0x1102;
constexpr int kTAFormatStereo16 = 0x1103;

class TAUtilities {
public:
    // Absolute paths unchanged; a relative one becomes its file in the resource root when
    // that file exists, else it is returned unchanged.
    static std::string fullPathFromRelativePath(const std::string& path);
};

// Each decoder returns a block the caller frees with free(), or null with a log line when the
// file cannot be read or decoded; only on success are the byte size, the OpenAL format and
// the sample rate (in whole Hz) written.

// Files with an extension other than "wav" (in any case) go through TALoadExtAudioFileData,
// the others through TALoadAudioFileData.
void* TALoadAudioData(const std::string& path, int* outSize, int* outFormat, int* outRate);
// Linear PCM as stored: 8 or 16 bits, little-endian, one or two channels; anything else fails.
void* TALoadAudioFileData(const std::string& path, int* outSize, int* outFormat, int* outRate);
// Any file of one or two channels, converted to 16 bits at the file's rate; MPEG audio for
// names ending in ".mp3".
void* TALoadExtAudioFileData(const std::string& path, int* outSize, int* outFormat, int* outRate);

// The same two decoders on a file's bytes already in memory; name is only for the log.
void* TADecodeAudioFileBytes(const unsigned char* bytes, size_t size, const std::string& name, int* outSize,
                             int* outFormat, int* outRate);
void* TADecodeExtAudioFileBytes(const unsigned char* bytes, size_t size, bool mpeg, const std::string& name,
                                int* outSize, int* outFormat, int* outRate);

// The bytes of a sound file at an absolute path; false with a log line when it cannot be read.
bool TAReadSoundFile(const std::string& path, std::vector<unsigned char>& bytes);

// Hands the rate to the OpenAL mixer when it offers a way to set it; otherwise nothing.
void TASetMixerOutputRate(double rate);
