#pragma once

#include <string>
#include <vector>

// The files fetched by the hot update, as relative paths ("data/" + "card.xml", with
// ".zip" for archives). The hot update is its only writer; resolveResourcePath reads it.
// It lives here until the hot update arrives to own it.
extern std::vector<std::string> downloadedFiles;
