#pragma once

#include "engine/core/TDFileUtils.h"

namespace tide {

// The file utilities on Linux: the resource root stands in for the application package
// and the per-user data root for the documents folder.
class TDFileUtilsLinux : public TDFileUtils {
public:
    std::string getWritablePath() override;
    // Absolute paths as they are; other paths inside the resource root.
    bool isFileExist(const std::string& filePath) override;

    TDDictionary* createTDDictionaryWithContentsOfFile(const std::string& fileName) override;
    TDArray* createTDArrayWithContentsOfFile(const std::string& fileName) override;

protected:
    // Absolute directories as they are; other directories inside the resource root.
    std::string getFullPathForDirectoryAndFilename(const std::string& directory, const std::string& fileName) override;
};

}  // namespace tide
