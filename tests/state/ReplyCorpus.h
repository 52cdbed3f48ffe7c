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

// A place of a reply where the client's merge takes an entry whole instead of member by member:
// the reply's part ("data" or "notice") and the member names down to the entry, "*" standing for
// any name; a list there is a list of entries. onlyNew: whole only for an entry the record does
// not hold yet (an id-keyed section's; a held one takes the members a notice names).
struct WholePlace {
    std::string part;
    std::vector<std::string> path;
    bool onlyNew = false;
};
// Every such place.
const std::vector<WholePlace>& wholePlaces();
// A place as its part and names: notice "achievement" * *.
std::string placeText(const WholePlace& place);

// An object entry of a reply at a whole place.
struct WholeEntry {
    // Its member names below the part ({"achievement", "0001", "2"}); a list's element takes the
    // list's.
    std::vector<std::string> names;
    // Its place as memberPaths writes it (notice "achievement" {} {}), a list's element's with [].
    std::string shape;
    // Its member paths below that, as memberPaths writes them (' "status"').
    std::set<std::string> members;
};
// The object entries of a reply's part (its "data" or "notice") at the place.
std::vector<WholeEntry> wholeEntries(const JsonCore::Value& partValue, const WholePlace& place,
                                     const std::string& requestName);
// The members of a sound entry that an entry lacks, but those below a list or an id-keyed object
// of which the entry holds no element, in path order.
std::vector<std::string> membersLacking(const std::set<std::string>& entry, const std::set<std::string>& sound);

}  // namespace tide::test
