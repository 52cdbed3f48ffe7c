// Every member the corpus of sound replies gives is one a reply declaration names, so that the
// road test's member check cannot be quieted by widening the corpus. A member the client keeps
// unread, or leaves to a reader of its own, is listed below with what keeps it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "json/JsonValue.h"
#include "tests/state/RecordTestSupport.h"
#include "tests/state/ReplyCorpus.h"

namespace {

using JsonCore::Value;
using tide::test::json;

// A member the corpus gives that no declaration names: the request ("*" for any) and its path as
// memberPaths writes it, what lies below it going with it, and what keeps it.
struct KeptMember {
    const char* request;
    const char* path;
    const char* why;
};

const KeptMember kKeptUnread[] = {
    // A fight's playback and its two sides are the battle's own parser's to read.
    {"*", "data \"battle_data\" \"base\" \"run\"", "the battle's playback script"},
    {"*", "data \"battle_data\" \"base\" \"player\"", "the player's side of a battle"},
    {"*", "data \"battle_data\" \"base\" \"opp\"", "the opponent's side of a battle"},
    // A message's values are its template's placeholders, named as the template names them.
    {"*", "data \"rmsg_list\"[] \"data\"", "the values a message's template shows"},
    // The activities the record keeps as they came, whatever their kind.
    {"rplayer.init", "data \"act\" \"witch\" \"status1\"", "the witch's first claim, kept as it came"},
    {"rplayer.init", "data \"act\" \"witch\" \"status2\"", "the witch's second claim, kept as it came"},
    {"every.reply", "notice \"act\" \"witch\" \"status1\"", "the witch's first claim, kept as it came"},
    {"every.reply", "notice \"act\" \"witch\" \"status2\"", "the witch's second claim, kept as it came"},
    {"rplayer.init", "data \"act\" \"first_deposit\" \"cash\"", "the first recharge's cash, kept as it came"},
    {"every.reply", "notice \"act\" \"first_deposit\" \"cash\"", "the first recharge's cash, kept as it came"},
    {"every.reply", "notice \"act\" \"island\"", "any value marks the island offers on the board"},
};

bool keeps(const KeptMember& kept, const std::string& request, const std::string& path)
{
    const std::string at = kept.path;
    return (std::string(kept.request) == "*" || request == kept.request) && path.compare(0, at.size(), at) == 0 &&
           (path.size() == at.size() || path[at.size()] == ' ' || path[at.size()] == '[');
}

// The members of a corpus file's rows that no declaration names and no listed member keeps, each
// as "request row N: path"; the listed members met are added to met.
template <std::size_t N>
std::vector<std::string> unlistedMembers(const std::string& request, Value file, const KeptMember (&table)[N],
                                         std::set<const KeptMember*>& met)
{
    std::vector<std::string> unlisted;
    for (unsigned i = 0; i < file["rows"].getArray().getSize(); ++i) {
        Value row = file["rows"].getArray().getAt(i);
        for (const char* part : {"data", "notice"}) {
            for (const std::string& path : tide::test::undeclaredMembers(row[part], part, request)) {
                bool kept = false;
                for (const KeptMember& listed : table) {
                    if (keeps(listed, request, path)) {
                        met.insert(&listed);
                        kept = true;
                    }
                }
                if (!kept) {
                    unlisted.push_back(request + " row " + std::to_string(i) + ": " + path);
                }
            }
        }
    }
    return unlisted;
}

class CorpusMembersTest : public tide::test::DeclaredRecordTest {};

TEST_F(CorpusMembersTest, EveryMemberTheCorpusGivesIsDeclaredOrListedAsKept)
{
    std::set<const KeptMember*> met;
    for (const std::string& request : tide::test::repliesRead()) {
        std::string error;
        const Value file = tide::test::readCorpusFile(request, &error);
        if (file.isNull()) {
            continue;  // the corpus test names a missing file
        }
        for (const std::string& member : unlistedMembers(request, file, kKeptUnread, met)) {
            ADD_FAILURE() << member << " is named by no declaration: declare it, list it as kept, or take it out";
        }
    }
    for (const KeptMember& kept : kKeptUnread) {
        EXPECT_EQ(met.count(&kept), 1u) << kept.request << " " << kept.path
                                        << " is listed as kept, but no corpus row gives it any longer";
    }
}

// A member no declaration names is found wherever it stands: in the data, below an id-keyed entry,
// and as a name of digits in an object of fixed names (the witch's slots are "0" to "3"). What a
// declaration leaves open names all below it, and a listed member is kept with what lies below it.
TEST_F(CorpusMembersTest, AMemberNoDeclarationNamesIsFoundUnlessListed)
{
    const Value file = json(R"({'rows': [{
        'data': {'error': 0, 'bonus': {'gems': 3}},
        'notice': {'cards': {'3': {'lock': 1, 'sparkle': 1}},
                   'act': {'witch': {'0': 1, '7': 1}, 'grade_reward': {'20': {'whatever': 1}}},
                   'base': {'lab_research_list': {'1': 'r1_1'}}}}]})");
    const KeptMember kept[] = {{"rcard.lock", "notice \"cards\" {} \"sparkle\"", "a test's"}};
    std::set<const KeptMember*> met;
    const std::vector<std::string> unlisted = unlistedMembers("rcard.lock", file, kept, met);
    EXPECT_EQ(unlisted, (std::vector<std::string>{"rcard.lock row 0: data \"bonus\"",
                                                  "rcard.lock row 0: notice \"act\" \"witch\" \"7\""}));
    EXPECT_EQ(met.size(), 1u);
}

}  // namespace
