#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/TDLayer.h"
#include "json/JsonValue.h"
#include "screens/social/FriendListChanged.h"
#include "shell/kit/ScreenResult.h"
#include "tests/shell/OverlayReading.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/CatalogueStandIns.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/StandinSession.h"

// The friends screen and its pop-ups on the headless context over the built bundle and the
// demo's data (tables, the returning player), with the shipped texts (a key the content lacks
// reads as itself unless a test sets it), and requests answered by the stand-in server from
// replies each test writes (the replies merge into the live record as the game's do).
namespace social_test {

using Names = std::vector<std::string>;

// A friends screen as the pop-ups' opener: it notes each result handed back.
class RecordingHub : public tide::TDLayer {
public:
    static RecordingHub* create();
    void onChanged(const FriendListChanged& changed)
    {
        static const char* const kNames[] = {"card", "card rebuild", "friends tab", "ally list"};
        calls.push_back(kNames[static_cast<int>(changed.what)]);
    }
    // The road to it, for openForResult.
    ResultRoad<FriendListChanged> road() { return resultTo(this, &RecordingHub::onChanged); }
    Names calls;
};

// A friend entry of the friend list.
struct Friend {
    std::string uid;
    std::string name;
    int status = 1;
    int allyStatus = 0;
    int level = 10;
    int vip = 0;
    std::string cardKey = "card_1001";
    int isHelp = 0;
    int isTry = 0;
};
JsonCore::Value friendEntry(const Friend& entry);

class SocialTest : public tide::test::ScreenTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the stand-in server with the friends screen's opening replies (the friend list
    // given, no sea monster); requests sent afterwards reach it.
    void startServer(const std::vector<Friend>& friends = {});
    // The reply (or list of replies) the server gives to the request from now on.
    void reply(const std::string& request, const std::string& json);
    void replyFriendList(const std::vector<Friend>& friends);
    // Frames until every request sent has been answered and handled; false after 20 s.
    bool settle();
    // The parameters of each call of the request the server received, as compact JSON.
    Names calls(const std::string& request) const;

    // The live friend list made of the entries.
    static void installFriends(const std::vector<Friend>& friends);
    static JsonCore::Value json(const std::string& text);

    // Texts of keys the content lacks, which the look-up answers first; then come the shipped
    // texts, and any other key reads as itself.
    std::map<std::string, std::string> texts;
    tide::test::CatalogueStandIns standIns;

private:
    tide::test::FileSandbox m_files;
    tide::test::StandinSession m_session;
};

// The children of a node, in order.
std::vector<tide::TDNode*> childrenOf(tide::TDNode* node);

}  // namespace social_test
