#pragma once

#include <map>
#include <string>

// Every text the player reads, by "@" key. Filled at launch from the start-up file and
// again at table stage 0 from the full file, which overrides it key by key. The purge
// leaves it alone. Subscripting a missing key inserts it with an empty text.
extern std::map<std::string, std::string> textMap;

// Reads the shipped "game_common/contents_pre_hot_upgrade.xml" (never a downloaded copy)
// and installs the text map as the shell's text look-up. Called once at launch.
void loadStartupTextMap();

// Reads "data/contents.xml" (a downloaded copy wins) over the texts already held, and
// installs the text map as the shell's text look-up. The first step of table stage 0.
void loadContentsTextMap();

// Makes lookUpText answer from textMap. A key the map lacks reads "", is then held with an
// empty text and is logged once until the next install (when a file still lacks it, it is
// logged again at its next look-up); lookUpOptionalText holds it alike without a line.
void installTextMapLookup();

// Merges one text document into textMap: each "item" row's "key" attribute gets the
// row's text. label names the file in log lines.
void mergeTextMap(const std::string& xml, const std::string& label);
