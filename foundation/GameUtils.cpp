/*
 * Gives the rest of the game its small shared helpers for clock readings, display texts, resource
 * paths and downloaded archives. The current time is read in one place, and the random seed, the
 * now-text and the end-time arithmetic build on it. Countdown texts fetch a template through the
 * text look-up and fill its placeholders here, while version comparison builds on the splitter.
 * Path resolution consults the shared list of downloaded files, and unpacking writes an entry
 * under the archive's path without ".zip", the form of name that resolution returns.
 */
#include "foundation/GameUtils.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "base/TDLog.h"
#include "base/TDTime.h"
#include "engine/core/TDFileUtils.h"
#include "engine/core/linux/TDAtomicWrite.h"
#include "foundation/DownloadedFiles.h"
#include "foundation/TextLookup.h"

using tide::TDFileUtils;

namespace {

std::string twoDigits(int value)
{
    char buffer[16];
    snprintf(buffer, sizeof(buffer), "%02d", value);
    return buffer;
}

// A linear scan with exact comparison, so the path must be spelled as the list has it, folder and
// extension included.
bool isDownloaded(const std::string& relativePath)
{
    return std::find(downloadedFiles.begin(), downloadedFiles.end(), relativePath) != downloadedFiles.end();
}

// A version piece read as the C library reads a decimal integer; 0 without digits.
long versionPiece(const std::string& piece)
{
    return strtol(piece.c_str(), nullptr, 10);
}

// The pieces between dots; empty ones are skipped, so "1..2" reads as "1.2".
std::vector<std::string> versionPieces(const std::string& version)
{
    std::vector<std::string> pieces = splitString(version, '.');
    pieces.erase(std::remove(pieces.begin(), pieces.end(), std::string()), pieces.end());
    return pieces;
}

}  // namespace

// For 3..7 the span is 5, rand() % 5 gives 0 to 4, and the result is 3 to 7. Both ends are
// included.
int randomInRange(int a, int b)
{
    // Widened before subtracting, because the distance between two ints can exceed the int range.
    long long span = static_cast<long long>(b) - a + 1;
    if (span <= 0) {
        tide::logMessage("randomInRange: empty range %d..%d", a, b);
        return a;
    }
    // This seeds the generator shared by the whole process, so other code calling rand() continues
    // from this seed too.
    srand(static_cast<unsigned>(getCurrentSeconds()));
    return static_cast<int>(a + rand() % span);
}

int getCurrentSeconds()
{
    struct timeval now;
    tide::getTimeOfDay(&now, nullptr);
    return static_cast<int>(now.tv_sec);
}

std::string getNowString()
{
    char buffer[32];
    snprintf(buffer, sizeof(buffer), "%ld", static_cast<long>(getCurrentSeconds()));
    return buffer;
}

int secondsFromNow(int deltaSeconds)
{
    return getCurrentSeconds() + deltaSeconds;
}

int secondsUntil(int endTime)
{
    return endTime - getCurrentSeconds();
}

// The date is always written, the clock text only when asked for. Both use the process's local
// time zone, so the same time can give another day elsewhere.
void formatDateTime(std::string& date, time_t time, std::string* clock)
{
    struct tm local {};
    localtime_r(&time, &local);
    char buffer[128];
    // The year within its century: a time before 2000 (the epoch of a player who never logged in)
    // reads 70, not -30, and one after 2099 two digits still.
    const int year = (local.tm_year % 100 + 100) % 100;
    // tm_mon counts from 0, hence the 1 added.
    snprintf(buffer, sizeof(buffer), "%02d/%02d/%02d", year, local.tm_mon + 1, local.tm_mday);
    date = buffer;
    if (clock != nullptr) {
        snprintf(buffer, sizeof(buffer), "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
        *clock = buffer;
    }
}

void replaceLineBreakMarks(std::string& text)
{
    static const std::string kMark = "{n}";
    // The search resumes one character on, just past the line break that replaced the
    // three-character mark.
    for (size_t pos = text.find(kMark); pos != std::string::npos; pos = text.find(kMark, pos + 1)) {
        text.replace(pos, kMark.size(), "\n");
    }
}

void formatPlaceholders(std::string& text, const std::vector<std::string>& values)
{
    // Runs before any value goes in, so a "{n}" inside a value stays as literal text.
    replaceLineBreakMarks(text);
    // One pass per value over the whole text, so a placeholder may occur several times. A value
    // that itself contains a later placeholder has it filled by the later pass: "{0}" with the
    // values "{1}" and "x" ends as "x".
    for (size_t i = 0; i < values.size(); ++i) {
        const std::string placeholder = "{" + std::to_string(i) + "}";
        // Resume after the inserted text so a value holding its own placeholder is kept.
        for (size_t pos = text.find(placeholder); pos != std::string::npos;
             pos = text.find(placeholder, pos + values[i].size())) {
            text.replace(pos, placeholder.size(), values[i]);
        }
    }
}

std::vector<std::string> splitString(const std::string& text, char delimiter)
{
    std::vector<std::string> pieces;
    std::istringstream stream(text);
    std::string piece;
    // getline reports no further piece once the text ends after a delimiter: "a,,b," gives "a", ""
    // and "b".
    while (std::getline(stream, piece, delimiter)) {
        pieces.push_back(piece);
    }
    return pieces;
}

// The folder and name are joined without a separator, so a non-empty folder must bring its own
// trailing slash.
void resolveResourcePath(std::string& path, const std::string& name, const std::string& folder)
{
    const std::string relative = folder + name;
    std::string prefix = "download/";
    // The list may name a file by its archive or by itself. Either entry leads to the path without
    // ".zip", since unpacking leaves the file under that name.
    if (isDownloaded(relative + ".zip") || isDownloaded(relative)) {
        prefix = TDFileUtils::sharedFileUtils()->getWritablePath() + "download/";
    }
    path = TDFileUtils::sharedFileUtils()->fullPathForFilename(prefix + relative);
}

std::string resolveResourcePath(const std::string& name, const std::string& folder)
{
    std::string path;
    resolveResourcePath(path, name, folder);
    return path;
}

void getFullPath(std::string& path, const std::string& name, const std::string& folder)
{
    path = TDFileUtils::sharedFileUtils()->fullPathForFilename(folder + name);
}

std::string getFullPath(const std::string& name, const std::string& folder)
{
    std::string path;
    getFullPath(path, name, folder);
    return path;
}

void getResFullPath(std::string& path, const std::string& name, const std::string& folder)
{
    path = TDFileUtils::sharedFileUtils()->fullPathForFilename("res/" + folder + name);
}

// Hours are not wrapped into days: 360000 seconds read "100:00:00".
std::string formatCountdown(int seconds)
{
    if (seconds < 0) {
        seconds = 0;
    }
    char buffer[32];
    snprintf(buffer, sizeof(buffer), "%02d:%02d:%02d", seconds / 3600, seconds % 3600 / 60, seconds % 60);
    return buffer;
}

std::string formatDayCountdown(int seconds)
{
    // A time that has passed reads as a bare "0" in every field; a running one is padded.
    std::vector<std::string> values(4, "0");
    if (seconds >= 0) {
        // Each field is what the larger units leave over: 93784 seconds give "1", "02", "03" and
        // "04". The order must match {0} to {3} in the template.
        values = {std::to_string(seconds / 86400), twoDigits(seconds % 86400 / 3600), twoDigits(seconds % 3600 / 60),
                  twoDigits(seconds % 60)};
    }
    std::string text = lookUpText("@pop_timestring");
    formatPlaceholders(text, values);
    return text;
}

std::string formatBossCountdown(int seconds)
{
    std::vector<std::string> values(3, "0");
    if (seconds >= 0) {
        // There is no day field, so hours run past 23: 90061 seconds give "25", "01" and "01".
        values = {twoDigits(seconds / 3600), twoDigits(seconds % 3600 / 60), twoDigits(seconds % 60)};
    }
    std::string text = lookUpText("@friend_boss_7");
    formatPlaceholders(text, values);
    return text;
}

const std::vector<std::string>& resourceAwardTypes()
{
    static const std::vector<std::string> kResources = {"copper", "gold",   "rum",       "cash",   "compass",
                                                        "rmb",    "dollar", "mana",      "renown", "energy",
                                                        "honor",  "exp",    "castle_exp"};
    return kResources;
}

// The match is case-sensitive. Resource names come from the shared list, so a name added there is
// classified as a resource without a change here.
AwardKind classifyAwardType(const std::string& type)
{
    for (const std::string& resource : resourceAwardTypes()) {
        if (type == resource) {
            return kAwardKindResource;
        }
    }
    if (type == "card") {
        return kAwardKindCard;
    }
    if (type == "item") {
        return kAwardKindItem;
    }
    return kAwardKindUnknown;
}

std::string formatLargeNumber(long long value)
{
    // Negative values also take this branch and are never shortened.
    if (value <= 100000) {
        return std::to_string(value);
    }
    // Integer division drops the remainder rather than rounding: 129999 shows 12 before the unit
    // text.
    return std::to_string(value / 10000) + lookUpText("@myriad");
}

// Pieces compare as numbers, not text, so "1.10" is newer than "1.9". Pieces beyond the shorter
// version are ignored: "1.2" and "1.2.5" give 0, so 0 doesn't mean the two are identical.
int compareVersions(const std::string& a, const std::string& b)
{
    std::vector<std::string> piecesA = versionPieces(a);
    std::vector<std::string> piecesB = versionPieces(b);
    size_t shorter = std::min(piecesA.size(), piecesB.size());
    for (size_t i = 0; i < shorter; ++i) {
        long left = versionPiece(piecesA[i]);
        long right = versionPiece(piecesB[i]);
        if (left != right) {
            return left > right ? 1 : -1;
        }
    }
    return 0;
}

bool unpackDownloadedZip(const std::string& zipPath)
{
    // Only the file's own name counts: a ".zip" in a folder name must not move the target
    // out of the archive's folder.
    size_t nameStart = zipPath.rfind('/');
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    std::string lower = zipPath;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return tolower(c); });
    // The search runs on a lower-case copy, so ".ZIP" matches as well. The copy has the same
    // length, which lets the position found cut the original path with its case kept.
    size_t zipMark = lower.find(".zip", nameStart);
    if (zipMark == std::string::npos) {
        return true;
    }
    // For "/d/a.png.zip" the name starts at 3 and the mark is at 8, so the target is "/d/a.png"
    // and the entry "a.png".
    const std::string target = zipPath.substr(0, zipMark);
    const std::string entryName = target.substr(nameStart);
    // None of these names can be a file beside the archive: they would point at the folder itself
    // or its parent.
    if (entryName.empty() || entryName == "." || entryName == "..") {
        tide::logMessage("unpackDownloadedZip: refusing the entry \"%s\" of %s", entryName.c_str(), zipPath.c_str());
        unlink(zipPath.c_str());
        return false;
    }

    unsigned long size = 0;
    // The unique_ptr owns the returned buffer and frees it with delete[] on every way out.
    std::unique_ptr<unsigned char[]> data(
        TDFileUtils::sharedFileUtils()->getFileDataFromZip(zipPath.c_str(), entryName.c_str(), &size));
    // An entry of zero bytes counts as a failure, just like one that can't be read.
    bool written =
        data && size > 0 && tide::writeFileAtomically(target, std::string(reinterpret_cast<char*>(data.get()), size));
    if (!written) {
        tide::logMessage("unpackDownloadedZip: cannot unpack %s from %s", entryName.c_str(), zipPath.c_str());
    }
    // The archive goes even when unpacking failed, so a retry needs a new download.
    unlink(zipPath.c_str());
    return written;
}
