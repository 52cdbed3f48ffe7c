#pragma once

#include <map>
#include <string>
#include <vector>

namespace tide {

class TDArray;
class TDDictionary;

// Turns resource names into full paths through the search paths and resolution
// directories, reads whole files, zip entries and property lists, and names the
// writable folder. One shared object of the platform's subclass exists.
class TDFileUtils {
public:
    // The shared object, created and initialised on first use.
    static TDFileUtils* sharedFileUtils();
    // Destroys the shared object; the next sharedFileUtils makes a new one.
    static void purgeFileUtils();

    virtual ~TDFileUtils();
    TDFileUtils(const TDFileUtils&) = delete;
    TDFileUtils& operator=(const TDFileUtils&) = delete;

    // A hash of the class's type name, computed once.
    virtual unsigned int getClassTypeHash();

    // Empties the cache of resolved full paths.
    virtual void purgeCachedEntries();

    // The whole file as a new buffer (caller frees it with delete[]) and its length in size;
    // null with size 0, without a message, when it cannot be opened. The buffer is not terminated.
    virtual unsigned char* getFileData(const char* fileName, const char* mode, unsigned long* size);
    // One entry of a zip archive as a new buffer (delete[]); null with size 0 when the archive
    // or entry is missing, or the entry reads short or fails its checksum. The entry's
    // declared size is not trusted: a size its stored bytes cannot give is refused, and
    // memory grows only with the bytes read.
    virtual unsigned char* getFileDataFromZip(const char* zipPath, const char* entryName, unsigned long* size);

    // The full path of a name: absolute names unchanged, else the first candidate of the
    // search paths and resolution directories (cached), else the name unchanged.
    virtual std::string fullPathForFilename(const std::string& fileName);

    // Reads a property list whose "filenames" dictionary maps names to replacement names;
    // only a "metadata" "version" of 1 is accepted.
    virtual void loadFilenameLookupDictionaryFromFile(const std::string& fileName);
    // Retains the new dictionary (null allowed) and releases the old.
    virtual void setFilenameLookupDictionary(TDDictionary* filenameLookupDict);

    // The folder of relativeFile followed by the looked-up name; no search, no existence
    // check. The characters live until the current autorelease pool is drained.
    virtual const char* fullPathFromRelativeFile(const std::string& fileName, const std::string& relativeFile);

    // Each non-empty entry gets a trailing "/"; "" is appended when missing.
    virtual void setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder);
    // Appends the directory as given.
    virtual void addSearchResolutionsOrder(const std::string& order);
    virtual const std::vector<std::string>& getSearchResolutionsOrder();
    // Relative entries are prefixed with the root path; each gets a trailing "/"; the root
    // path is appended when no entry equals it.
    virtual void setSearchPaths(const std::vector<std::string>& searchPaths);
    virtual const std::vector<std::string>& getSearchPaths();

    // The writable folder, ending in "/".
    virtual std::string getWritablePath() = 0;
    virtual bool isFileExist(const std::string& filePath) = 0;
    virtual bool isAbsolutePath(const std::string& path);

    static void setNotifyFlag(bool notify);
    static bool isNotifyFlag();

    virtual bool init();

    // New containers (count 1, owned by the caller) of the property list's contents;
    // empty ones when the file cannot be read.
    virtual TDDictionary* createTDDictionaryWithContentsOfFile(const std::string& fileName);
    virtual TDArray* createTDArrayWithContentsOfFile(const std::string& fileName);

protected:
    TDFileUtils();

    // The replacement name from the lookup dictionary, or the name itself.
    virtual std::string lookUpFilename(const std::string& fileName);
    // The candidate for one resolution directory inside one search path, or "".
    virtual std::string getPathForFilename(const std::string& fileName, const std::string& resolutionDirectory,
                                           const std::string& searchPath);
    // directory + name when that file exists, else "".
    virtual std::string getFullPathForDirectoryAndFilename(const std::string& directory, const std::string& fileName);

    TDDictionary* m_pFilenameLookupDict = nullptr;  // owned
    std::vector<std::string> m_searchResolutionsOrderArray;
    std::vector<std::string> m_searchPathArray;
    std::string m_strDefaultResRootPath;
    std::map<std::string, std::string> m_fullPathCache;

private:
    static TDFileUtils* s_sharedFileUtils;
};

}  // namespace tide
