#pragma once

#include <string>

#include "json/JsonValue.h"

// The hot update's checksum lists: a JSON object whose member names are paths relative to
// the file server and to the download folder, each with the MD5 of the file as 32 lower-case
// hexadecimal digits. The lists come from the server and from files we wrote, so nothing in
// them is trusted.

// The list in text: every member with its checksum text (a value that is not a string reads
// as ""). Text that is not a JSON object gives an empty list, with a log line naming label.
JsonCore::Object parseChecksumList(const std::string& text, const std::string& label);

// Whether a name from a list or a reply may become a path below one of our folders: not
// empty, not absolute, no ".." part, no backslash and no NUL.
bool isSafeRelativeName(const std::string& name);
