// Replays stored fuzz inputs through a target without libFuzzer, so the ordinary
// sanitizer build can run every corpus as a test. Arguments are files or folders.
//
// Each input has the fuzzer's bound (InputBound.h): one that takes longer ends the replay with a
// line naming it. One that takes more than a quarter of it is named too, and the last line names
// the slowest input and its processor time, so that a seed creeping towards the bound shows
// before it fails (on a slower machine, or under the fuzzing's own checks).
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/InputBound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void collect(const std::string& path, std::vector<std::string>& files)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return;
    }
    if (!S_ISDIR(info.st_mode)) {
        files.push_back(path);
        return;
    }
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr) {
        return;
    }
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") {
            collect(path + "/" + name, files);
        }
    }
    closedir(dir);
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        collect(argv[i], files);
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        fprintf(stderr, "no inputs to replay\n");
        return 1;
    }
    tide::fuzz::InputBound bound;
    if (!bound.ready()) {
        return 1;
    }
    bound.setUp(LLVMFuzzerTestOneInput);
    std::string slowest;
    double slowestSeconds = -1;
    for (const std::string& file : files) {
        std::ifstream stream(file, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        fprintf(stderr, "replaying %s (%zu bytes)\n", file.c_str(), bytes.size());
        double seconds = 0;
        bound.run(LLVMFuzzerTestOneInput, bytes.data(), bytes.size(), file, &seconds);
        if (seconds > tide::fuzz::InputBound::seconds() / 4.0) {
            fprintf(stderr, "input %s took %.3f s of processor time, more than a quarter of its bound\n", file.c_str(),
                    seconds);
        }
        if (seconds > slowestSeconds) {
            slowest = file;
            slowestSeconds = seconds;
        }
    }
    fprintf(stderr, "replayed %zu inputs; the slowest, %s, took %.3f s of processor time (the bound is %d s)\n",
            files.size(), slowest.c_str(), slowestSeconds, tide::fuzz::InputBound::seconds());
    return 0;
}
