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

// Every member path a reply's part ("data" or "notice") holds: "data" "monster_list"[] "uid". The
// keys of an object the request's declaration (or the one every reply shares) keys by ids, and
// any key made only of digits, are written {}, so that any entry names the same path.
std::set<std::string> memberPaths(const JsonCore::Value& value, const std::string& part,
                                  const std::string& requestName);

}  // namespace tide::test
