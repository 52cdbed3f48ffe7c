#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace tide::test {

// What a run of the harbour program left.
struct ProgramOutcome {
    int status = -1;  // exit status, or -1 when it did not exit in time
    std::string output;
};

// Runs the built program with the arguments and extra environment ("NAME=value") in the
// working folder ("" for this one), its output in outputPath; gives up (and kills it) after
// the limit.
ProgramOutcome runProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                          const std::string& outputPath, const std::string& workingFolder = "",
                          std::chrono::seconds limit = std::chrono::seconds(120));
// The same for another executable (a script's interpreter, say).
ProgramOutcome runExecutable(const std::string& executable, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& environment, const std::string& outputPath,
                             const std::string& workingFolder = "",
                             std::chrono::seconds limit = std::chrono::seconds(120));

struct Picture {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<unsigned char> rgba;
};

// Decoded with libpng, independently of how the program wrote it.
bool readPng(const std::string& path, Picture& picture);

}  // namespace tide::test
