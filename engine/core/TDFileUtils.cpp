#include "engine/core/TDFileUtils.h"

#include <minizip/unzip.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <typeinfo>
#include <vector>

#include "base/TDLog.h"
#include "engine/core/TDDictionary.h"
#include "engine/core/TDString.h"
#include "engine/core/ZipUtils.h"
#include "engine/core/linux/TDFileUtilsLinux.h"

namespace tide {

namespace {

bool g_notifyFlag = true;

// Zip entries are read in slices of this size.
constexpr unsigned long kZipReadChunk = 64 * 1024;

// Whether an entry's declared size can come from its stored bytes: a stored entry holds
// exactly its size, a deflated one at most kMaxInflateRatio times its compressed size.
bool isPlausibleZipEntrySize(unsigned long method, unsigned long compressedSize, unsigned long uncompressedSize)
{
    return method == 0 ? uncompressedSize == compressedSize : uncompressedSize <= compressedSize * kMaxInflateRatio;
}

uint32_t littleEndian(const unsigned char* at, int bytes)
{
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        value = (value << 8) | at[i];
    }
    return value;
}

uint64_t littleEndian64(const unsigned char* at)
{
    return (uint64_t{littleEndian(at + 4, 4)} << 32) | littleEndian(at, 4);
}

// count bytes of the file from position on, into bytes; false when they are not all there.
bool readAt(FILE* file, uint64_t position, size_t count, std::vector<unsigned char>* bytes)
{
    bytes->resize(count);
    return fseeko(file, static_cast<off_t>(position), SEEK_SET) == 0 && fread(bytes->data(), 1, count, file) == count;
}

// The position of the last four-byte signature within the last 64K of the file, as minizip
// looks for its directory's end records; -1 when there is none.
int64_t lastSignature(const std::vector<unsigned char>& tail, uint64_t tailStart, uint32_t signature)
{
    if (tail.size() < 4) {
        return -1;
    }
    for (size_t at = tail.size() - 4;; --at) {
        if (littleEndian(tail.data() + at, 4) == signature) {
            return static_cast<int64_t>(tailStart + at);
        }
        if (at == 0) {
            return -1;
        }
    }
}

// minizip reads an entry's extra field a field header at a time, and goes on through the
// length the entry claims even once the file has ended: an entry of a few bytes claiming
// 64K of extra field cost 128K reads, each time the entry was stepped over. The central
// directory is walked here first, from where minizip finds it, and an archive with an entry
// running past the end of the file is refused (logged). An archive minizip itself cannot
// open is left to it.
bool zipEntriesFitTheFile(const char* zipPath)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(fopen(zipPath, "rb"), fclose);
    if (!file || fseeko(file.get(), 0, SEEK_END) != 0) {
        return true;
    }
    const uint64_t fileSize = static_cast<uint64_t>(ftello(file.get()));
    const uint64_t tailStart = fileSize > 0xFFFF ? fileSize - 0xFFFF : 0;
    std::vector<unsigned char> tail;
    std::vector<unsigned char> record;
    if (!readAt(file.get(), tailStart, fileSize - tailStart, &tail)) {
        return true;
    }
    uint64_t entries = 0;
    uint64_t directorySize = 0;
    uint64_t directoryEnd = 0;  // where the end record lies
    bool found = false;
    const int64_t locator = lastSignature(tail, tailStart, 0x07064b50);
    if (locator >= 0 && readAt(file.get(), static_cast<uint64_t>(locator), 20, &record) &&
        littleEndian(record.data() + 4, 4) == 0 && littleEndian(record.data() + 16, 4) == 1) {
        // A zip64 archive: its own end record, where the locator says.
        directoryEnd = littleEndian64(record.data() + 8);
        found = readAt(file.get(), directoryEnd, 56, &record) && littleEndian(record.data(), 4) == 0x06064b50;
        if (found) {
            entries = littleEndian64(record.data() + 32);
            directorySize = littleEndian64(record.data() + 40);
        }
    }
    if (!found) {
        const int64_t end = lastSignature(tail, tailStart, 0x06054b50);
        if (end < 0 || !readAt(file.get(), static_cast<uint64_t>(end), 22, &record)) {
            return true;
        }
        directoryEnd = static_cast<uint64_t>(end);
        entries = littleEndian(record.data() + 10, 2);
        directorySize = littleEndian(record.data() + 12, 4);
    }
    if (entries == 0 || entries == 0xFFFF) {
        entries = UINT64_MAX;  // minizip then walks until an entry does not read
    }
    if (directorySize > directoryEnd) {
        return true;
    }
    // minizip reads the directory just before its end record, whatever offset it claims.
    const uint64_t first = directoryEnd - directorySize;
    std::vector<unsigned char> directory;
    if (!readAt(file.get(), first, fileSize - first, &directory)) {
        return true;
    }
    constexpr size_t kEntryHeader = 46;
    size_t at = 0;
    for (uint64_t n = 0; n < entries && directory.size() - at >= kEntryHeader; ++n) {
        const unsigned char* entry = directory.data() + at;
        if (littleEndian(entry, 4) != 0x02014b50) {
            break;
        }
        const size_t claimed =
            size_t{littleEndian(entry + 28, 2)} + littleEndian(entry + 30, 2) + littleEndian(entry + 32, 2);
        if (directory.size() - at - kEntryHeader < claimed) {
            logMessage(
                "the zip file %s is refused: the directory entry at byte %llu claims %zu bytes of name, extra "
                "field and comment, past the end of the file",
                zipPath, static_cast<unsigned long long>(first + at), claimed);
            return false;
        }
        at += kEntryHeader + claimed;
    }
    return true;
}

// The folder part of a name, up to and including its last "/"; "" when it has none.
std::string folderPart(const std::string& name)
{
    size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::string filePart(const std::string& name)
{
    size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

TDFileUtils* TDFileUtils::s_sharedFileUtils = nullptr;

TDFileUtils* TDFileUtils::sharedFileUtils()
{
    if (s_sharedFileUtils == nullptr) {
        s_sharedFileUtils = new TDFileUtilsLinux();
        s_sharedFileUtils->init();
    }
    return s_sharedFileUtils;
}

void TDFileUtils::purgeFileUtils()
{
    delete s_sharedFileUtils;
    s_sharedFileUtils = nullptr;
}

TDFileUtils::TDFileUtils() = default;

TDFileUtils::~TDFileUtils()
{
    safeRelease(m_pFilenameLookupDict);
}

unsigned int TDFileUtils::getClassTypeHash()
{
    static const unsigned int hash = [] {
        unsigned int h = 0;
        for (const char* c = typeid(TDFileUtils).name(); *c != '\0'; ++c) {
            h = (static_cast<unsigned int>(toupper(static_cast<unsigned char>(*c))) & 0xFFu) ^ (h * 16777619u);
        }
        return h;
    }();
    return hash;
}

void TDFileUtils::purgeCachedEntries()
{
    m_fullPathCache.clear();
}

unsigned char* TDFileUtils::getFileData(const char* fileName, const char* mode, unsigned long* size)
{
    unsigned long ignored = 0;
    unsigned long& length = size != nullptr ? *size : ignored;
    length = 0;
    if (fileName == nullptr || mode == nullptr) {
        logMessage("Get data from file(%s) failed!", fileName != nullptr ? fileName : "(null)");
        return nullptr;
    }
    // A name that no search found comes back relative; it must not open against whatever
    // the working folder happens to be.
    std::string fullPath = fullPathForFilename(fileName);
    std::unique_ptr<FILE, int (*)(FILE*)> file(isAbsolutePath(fullPath) ? fopen(fullPath.c_str(), mode) : nullptr,
                                               fclose);
    struct stat info;
    // A folder opens fine on Linux but has no bytes to give. A missing file is no error
    // here: callers probe optional files, and the compressed-file readers stay silent.
    if (!file || fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode)) {
        return nullptr;
    }
    unsigned long expected = static_cast<unsigned long>(info.st_size);
    unsigned char* buffer = new (std::nothrow) unsigned char[expected > 0 ? expected : 1];
    if (buffer == nullptr) {
        logMessage("Get data from file(%s) failed!", fileName);
        return nullptr;
    }
    length = fread(buffer, 1, expected, file.get());
    return buffer;
}

unsigned char* TDFileUtils::getFileDataFromZip(const char* zipPath, const char* entryName, unsigned long* size)
{
    unsigned long ignored = 0;
    unsigned long& length = size != nullptr ? *size : ignored;
    length = 0;
    if (zipPath == nullptr || entryName == nullptr || zipPath[0] == '\0') {
        return nullptr;
    }
    if (!zipEntriesFitTheFile(zipPath)) {
        return nullptr;
    }
    unzFile archive = unzOpen(zipPath);
    if (archive == nullptr) {
        logMessage("cannot open the zip file %s", zipPath);
        return nullptr;
    }
    std::unique_ptr<unsigned char[]> buffer;
    bool entryOpen = false;
    do {
        if (unzLocateFile(archive, entryName, 1) != UNZ_OK) {
            logMessage("no entry %s in the zip file %s", entryName, zipPath);
            break;
        }
        char name[260];
        unz_file_info info;
        if (unzGetCurrentFileInfo(archive, &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzOpenCurrentFile(archive) != UNZ_OK) {
            logMessage("cannot open the entry %s of the zip file %s", entryName, zipPath);
            break;
        }
        entryOpen = true;
        const unsigned long expected = info.uncompressed_size;
        if (!isPlausibleZipEntrySize(info.compression_method, info.compressed_size, expected)) {
            logMessage("the entry %s of the zip file %s claims %lu bytes from %lu stored ones; refused", entryName,
                       zipPath, expected, static_cast<unsigned long>(info.compressed_size));
            break;
        }
        // The declared size is only a claim: memory grows with the bytes that really come,
        // a chunk at a time, and never past the claim.
        unsigned long capacity = 0;
        unsigned long done = 0;
        bool failed = false;
        while (done < expected) {
            if (done == capacity) {
                unsigned long grown = capacity == 0 ? kZipReadChunk : capacity * 2;
                grown = grown < expected ? grown : expected;
                std::unique_ptr<unsigned char[]> bigger(new (std::nothrow) unsigned char[grown]);
                if (!bigger) {
                    failed = true;
                    break;
                }
                if (done > 0) {
                    memcpy(bigger.get(), buffer.get(), done);
                }
                buffer = std::move(bigger);
                capacity = grown;
            }
            const unsigned long room = capacity - done;
            const unsigned slice = static_cast<unsigned>(room < kZipReadChunk ? room : kZipReadChunk);
            int got = unzReadCurrentFile(archive, buffer.get() + done, slice);
            if (got <= 0) {
                failed = true;
                break;
            }
            done += static_cast<unsigned long>(got);
        }
        // Closing checks the checksum, but only after the whole entry was read.
        int closed = unzCloseCurrentFile(archive);
        entryOpen = false;
        if (failed || done != expected || closed != UNZ_OK) {
            logMessage("the entry %s of the zip file %s is damaged", entryName, zipPath);
            buffer.reset();
            break;
        }
        if (!buffer) {
            // An empty entry still gives a buffer, as an empty file does.
            buffer.reset(new unsigned char[1]);
        }
        length = expected;
    } while (false);
    if (entryOpen) {
        unzCloseCurrentFile(archive);
    }
    unzClose(archive);
    return buffer.release();
}

std::string TDFileUtils::fullPathForFilename(const std::string& fileName)
{
    if (isAbsolutePath(fileName)) {
        return fileName;
    }
    auto cached = m_fullPathCache.find(fileName);
    if (cached != m_fullPathCache.end()) {
        return cached->second;
    }
    std::string newFileName = lookUpFilename(fileName);
    for (const std::string& searchPath : m_searchPathArray) {
        for (const std::string& resolution : m_searchResolutionsOrderArray) {
            std::string fullPath = getPathForFilename(newFileName, resolution, searchPath);
            if (!fullPath.empty()) {
                m_fullPathCache[fileName] = fullPath;
                return fullPath;
            }
        }
    }
    return fileName;
}

void TDFileUtils::loadFilenameLookupDictionaryFromFile(const std::string& fileName)
{
    std::string fullPath = fullPathForFilename(fileName);
    if (fullPath.empty()) {
        return;
    }
    TDDictionary* dict = TDDictionary::createWithContentsOfFileThreadSafe(fullPath);
    TDDictionary* metadata = dynamic_cast<TDDictionary*>(dict->objectForKey("metadata"));
    TDString* version = metadata != nullptr ? dynamic_cast<TDString*>(metadata->objectForKey("version")) : nullptr;
    if (version == nullptr || version->intValue() != 1) {
        logMessage("ignoring the file name lookup %s: unsupported version", fileName.c_str());
    } else {
        setFilenameLookupDictionary(dynamic_cast<TDDictionary*>(dict->objectForKey("filenames")));
    }
    dict->release();
}

void TDFileUtils::setFilenameLookupDictionary(TDDictionary* filenameLookupDict)
{
    if (filenameLookupDict != nullptr) {
        filenameLookupDict->retain();
    }
    safeRelease(m_pFilenameLookupDict);
    m_pFilenameLookupDict = filenameLookupDict;
}

const char* TDFileUtils::fullPathFromRelativeFile(const std::string& fileName, const std::string& relativeFile)
{
    return TDString::create(folderPart(relativeFile) + lookUpFilename(fileName))->getCString();
}

void TDFileUtils::setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder)
{
    bool hasEmpty = false;
    m_searchResolutionsOrderArray.clear();
    for (std::string resolution : searchResolutionsOrder) {
        if (resolution.empty()) {
            hasEmpty = true;
        } else if (resolution.back() != '/') {
            resolution += '/';
        }
        m_searchResolutionsOrderArray.push_back(resolution);
    }
    if (!hasEmpty) {
        m_searchResolutionsOrderArray.push_back("");
    }
}

void TDFileUtils::addSearchResolutionsOrder(const std::string& order)
{
    m_searchResolutionsOrderArray.push_back(order);
}

const std::vector<std::string>& TDFileUtils::getSearchResolutionsOrder()
{
    return m_searchResolutionsOrderArray;
}

void TDFileUtils::setSearchPaths(const std::vector<std::string>& searchPaths)
{
    bool hasRoot = false;
    m_searchPathArray.clear();
    for (const std::string& entry : searchPaths) {
        std::string path = isAbsolutePath(entry) ? entry : m_strDefaultResRootPath + entry;
        if (!path.empty() && path.back() != '/') {
            path += '/';
        }
        if (path == m_strDefaultResRootPath) {
            hasRoot = true;
        }
        m_searchPathArray.push_back(path);
    }
    if (!hasRoot) {
        m_searchPathArray.push_back(m_strDefaultResRootPath);
    }
}

const std::vector<std::string>& TDFileUtils::getSearchPaths()
{
    return m_searchPathArray;
}

bool TDFileUtils::isAbsolutePath(const std::string& path)
{
    return !path.empty() && path[0] == '/';
}

void TDFileUtils::setNotifyFlag(bool notify)
{
    g_notifyFlag = notify;
}

bool TDFileUtils::isNotifyFlag()
{
    return g_notifyFlag;
}

bool TDFileUtils::init()
{
    m_searchPathArray.push_back(m_strDefaultResRootPath);
    m_searchResolutionsOrderArray.push_back("");
    return true;
}

TDDictionary* TDFileUtils::createTDDictionaryWithContentsOfFile(const std::string& /*fileName*/)
{
    return nullptr;
}

TDArray* TDFileUtils::createTDArrayWithContentsOfFile(const std::string& /*fileName*/)
{
    return nullptr;
}

std::string TDFileUtils::lookUpFilename(const std::string& fileName)
{
    if (m_pFilenameLookupDict != nullptr) {
        TDString* replacement = dynamic_cast<TDString*>(m_pFilenameLookupDict->objectForKey(fileName));
        if (replacement != nullptr && replacement->length() > 0) {
            return replacement->getString();
        }
    }
    return fileName;
}

std::string TDFileUtils::getPathForFilename(const std::string& fileName, const std::string& resolutionDirectory,
                                            const std::string& searchPath)
{
    std::string directory = searchPath + folderPart(fileName) + resolutionDirectory;
    return getFullPathForDirectoryAndFilename(directory, filePart(fileName));
}

std::string TDFileUtils::getFullPathForDirectoryAndFilename(const std::string& directory, const std::string& fileName)
{
    std::string path = directory + fileName;
    return isFileExist(path) ? path : std::string();
}

}  // namespace tide
