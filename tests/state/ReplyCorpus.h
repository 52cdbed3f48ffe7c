#pragma once

#include <set>
#include <string>
#include <vector>

#include "json/JsonValue.h"

// The corpus of sound replies (tests/fixtures/replies/corpus/<request>.json): each reply as the
// game's design gives it, written apart from the stand-in's and the demo's. A file holds
// "rows", each a form of the reply: its "data", its "notice" and what the record "holds" after
// it (see RecordView.h).
namespace tide::test {

// The pseudo-request whose rows are the notice sections any reply may carry.
constexpr const char* kEveryReply = "every.reply";

// Every request whose reply the game reads (each declared one), and kEveryReply, in name order.
// The corpus test and the generated hostile test walk the same table. Declares every reply
// afresh.
std::vector<std::string> repliesRead();

// The corpus file of a request.
std::string corpusPath(const std::string& requestName);

// The file read, or null with why in error (missing, not JSON, no "rows" array).
JsonCore::Value readCorpusFile(const std::string& requestName, std::string* error);

// Every member path a reply's part holds: "data.monster_list[].uid". A key made only of digits
// (an id) is written "{}", so that any entry of a keyed object names the same path.
std::set<std::string> memberPaths(const JsonCore::Value& value, const std::string& prefix);

}  // namespace tide::test
