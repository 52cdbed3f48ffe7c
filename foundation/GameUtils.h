#pragma once

#include <ctime>
#include <string>
#include <vector>

// The free functions every part of the game uses: random numbers, clock readings, time
// and countdown texts, placeholders, splitting, resource paths with the hot-update
// folder, award kinds, large numbers, versions and downloaded zip files. Main thread.

enum AwardKind {
    kAwardKindUnknown = -1,
    kAwardKindResource = 0,
    kAwardKindCard = 1,
    kAwardKindItem = 2,
};

// Reseeds the process's random generator with the current second, then a value in
// [a, b]: two calls within one second give the same value. a when b < a.
int randomInRange(int a, int b);

// Whole seconds since the epoch.
int getCurrentSeconds();
// The current second as decimal text.
std::string getNowString();
// The end time of a duration that starts now.
int secondsFromNow(int deltaSeconds);
// Seconds left until the end time; negative once it has passed.
int secondsUntil(int endTime);

// The local date of a time as "YY/MM/DD" and, when clock is given, its time as "hh:mm:ss".
void formatDateTime(std::string& date, time_t time, std::string* clock);

// Every "{n}" becomes a line break.
void replaceLineBreakMarks(std::string& text);
// Line breaks first, then "{0}", "{1}", ... become the texts in order. Placeholders
// without a text stay as they are.
void formatPlaceholders(std::string& text, const std::vector<std::string>& values);

// The pieces between delimiters: empty pieces between delimiters stay, a trailing
// delimiter adds none, an empty text gives none.
std::vector<std::string> splitString(const std::string& text, char delimiter);

// The full path of folder + name, preferring the hot update's copy in the writable
// folder's "download/" over the application's own "download/" copy. Never checks that
// the file exists.
void resolveResourcePath(std::string& path, const std::string& name, const std::string& folder);
std::string resolveResourcePath(const std::string& name, const std::string& folder);
// The full path of folder + name through the search paths, without the hot update.
void getFullPath(std::string& path, const std::string& name, const std::string& folder);
std::string getFullPath(const std::string& name, const std::string& folder);
// The full path of "res/" + folder + name.
void getResFullPath(std::string& path, const std::string& name, const std::string& folder);

// "HH:MM:SS" with as many hour digits as needed; "00:00:00" for negative values.
std::string formatCountdown(int seconds);
// "@pop_timestring" filled with days, hours, minutes and seconds (each but the days two digits);
// a negative value fills every field with a bare "0".
std::string formatDayCountdown(int seconds);
// "@friend_boss_7" filled with hours, minutes and seconds (two digits each); a negative value
// fills every field with a bare "0".
std::string formatBossCountdown(int seconds);

// The kind of an award by its exact type name. (The VIP level that opens a function needs
// the VIP table, so it lives beside it: data/VipFunctionLevel.h.)
AwardKind classifyAwardType(const std::string& type);
// The type names classifyAwardType takes for resources.
const std::vector<std::string>& resourceAwardTypes();

// Up to 100000 in plain decimal; above, whole ten-thousands followed by "@myriad".
std::string formatLargeNumber(long long value);

// 1 when version a is newer, -1 when older, 0 when equal up to the shorter one's end
// or when either has no pieces. Empty pieces ("1..2", ".5") are skipped.
int compareVersions(const std::string& a, const std::string& b);

// Replaces a downloaded "<name>.zip" by its entry "<name>" written beside it and
// deletes the archive; true without doing anything for a path without ".zip".
bool unpackDownloadedZip(const std::string& zipPath);
