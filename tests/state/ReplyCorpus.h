#pragma once

#include <map>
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

// Every member path a reply's part ("data" or "notice") holds, the part itself and each list's
// elements among them: data "monster_list"[] "uid". The keys of an object the request's
// declaration (or the one every reply shares) keys by ids are written {}, so that any entry names
// the same path, and so are the keys of digits at a few places other readers key by ids (a battle
// side's slots); any other key is a name, one of digits too (an achievement's grade "2"). A part
// that is null (not given) holds none.
std::set<std::string> memberPaths(const JsonCore::Value& value, const std::string& part,
                                  const std::string& requestName);

// The same paths, each with the JSON kinds it comes in: "integer", "number" (one that is not
// whole), "text", "flag", "object", "list" or "null".
using MemberKinds = std::map<std::string, std::set<std::string>>;
MemberKinds memberKinds(const JsonCore::Value& value, const std::string& part, const std::string& requestName);

// The members of a reply's part that neither the request's declaration nor the one every reply
// shares names: the outermost of each, in path order, what lies below it going with it. What a
// declaration leaves open (anything) names every member below it.
std::vector<std::string> undeclaredMembers(const JsonCore::Value& value, const std::string& part,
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
    // Its place as memberPaths writes it, a name of digits written {} too, so that entries alike
    // (an achievement's grades) share it: notice "achievement" {} {}; a list's element's with [].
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

// The checks of the replies a stand-in server served against the corpus. calls are the entries of
// its call log (tools/standin-server/README.md), in order; who names the one that met them, as
// the messages begin ("the road tour"). One message for each request and fault.
//
// A reply's member the request's corpus file (with kEveryReply's) does not name at its path, or of
// a kind its rows never give there; a request without a corpus file. A reply with a code of 1 or
// more is compared too: its "data" against the rows of that code where the file gives one, or else
// below its top against the members any row names (the top of an error's data is a text).
std::vector<std::string> membersNotInCorpus(const std::string& who, const std::vector<JsonCore::Value>& calls);
// The entries of successful replies, at a place where the client takes an entry whole, that lack a
// member the corpus's sound entries give there: the client would lose that member. A new entry of
// an id-keyed section counts only while the record, as the replies built it, lacks it; an entry
// the corpus gives nothing of at its place is left alone.
std::vector<std::string> wholeEntriesLackingMembers(const std::string& who, const std::vector<JsonCore::Value>& calls);

}  // namespace tide::test
