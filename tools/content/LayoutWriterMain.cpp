// layout-writer SOURCE.json OUTPUT.tdbi: compiles one readable layout source into the
// binary layout format the game reads. The fragments it uses are read from the folder
// "fragments" beside the source.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <sys/stat.h>

#include "tools/content/LayoutEncoder.h"
#include "tools/content/LayoutSource.h"

namespace {

int failWith(const std::string& message)
{
    std::fprintf(stderr, "layout-writer: %s\n", message.c_str());
    return 1;
}

// The folder holding the file ("." for a bare name).
std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// Creates the folders of the path, as mkdir -p does.
void makeFolders(const std::string& path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        mkdir(path.substr(0, slash).c_str(), 0755);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        return failWith("usage: layout-writer SOURCE.json OUTPUT.tdbi");
    }
    const std::string sourcePath = argv[1];
    const std::string outputPath = argv[2];
    std::ifstream source(sourcePath, std::ios::binary);
    if (!source) {
        return failWith(sourcePath + ": cannot be read: " + std::strerror(errno));
    }
    const std::string text((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
    const tdbi::SourceResult parsed =
        tdbi::parseSource(text, tdbi::fragmentFolder(folderOf(sourcePath) + "/fragments"));
    if (!parsed.ok()) {
        return failWith(sourcePath + ": " + parsed.error);
    }
    const tdbi::EncodeResult encoded = tdbi::encode(parsed.document);
    if (!encoded.ok()) {
        return failWith(sourcePath + ": " + encoded.error);
    }
    // Written beside the target and renamed over it, so a failed run leaves no half file.
    makeFolders(outputPath);
    const std::string partial = outputPath + ".partial";
    {
        std::ofstream output(partial, std::ios::binary | std::ios::trunc);
        output.write(encoded.bytes.data(), static_cast<std::streamsize>(encoded.bytes.size()));
        if (!output) {
            return failWith(outputPath + ": cannot be written");
        }
    }
    if (std::rename(partial.c_str(), outputPath.c_str()) != 0) {
        std::remove(partial.c_str());
        return failWith(outputPath + ": cannot be written: " + std::strerror(errno));
    }
    return 0;
}
