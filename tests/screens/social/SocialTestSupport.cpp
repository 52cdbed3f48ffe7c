#include "tests/screens/social/SocialTestSupport.h"

#include <cstdlib>
#include <sstream>

#include "engine/core/TDArray.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "shell/kit/ChapterSession.h"
#include "state/scene/PlayerLoadData.h"
#include "state/scene/SceneKind.h"
#include "state/scene/SceneLoadSteps.h"
#include "tests/shell/ShippedTextLookup.h"
#include "tests/support/FixtureData.h"
#include "tests/support/SingletonResets.h"

// These values are shared by the whole process, so what one test leaves in them would otherwise
// carry over to the next.
TIDE_TEST_RESET(socialScreens)
{
    BattleSceneLoadData::sharedBattleSceneLoadData()->reset();
    chapter_session::setDebugMode(0);
    currentSceneKind = -1;
    previousSceneKind = -1;
    tide::extension::TDNodeLoaderLibrary::purgeSharedTDNodeLoaderLibrary();
}

namespace social_test {

RecordingHub* RecordingHub::create()
{
    auto* hub = new RecordingHub();
    hub->init();
    hub->autorelease();
    return hub;
}

JsonCore::Value friendEntry(const Friend& entry)
{
    JsonCore::Value value;
    value["uid"] = entry.uid;
    value["name"] = entry.name;
    value["status"] = entry.status;
    value["ustatus"] = entry.allyStatus;
    value["level"] = entry.level;
    value["vip"] = entry.vip;
    value["card_key"] = entry.cardKey;
    value["is_help"] = entry.isHelp;
    value["is_try"] = entry.isTry;
    value["last_login_time"] = 0;
    return value;
}

void SocialTest::SetUp()
{
    ScreenTest::SetUp();
    tide::test::loadDemoData();
    shell_test::useShippedTexts(&texts);
}

void SocialTest::TearDown()
{
    // The fixture's own steps come before the base's teardown, as in SetUp they come after the
    // base's set-up.
    shell_test::expectOnlyKeysTheContentLacks(texts);
    standIns.restore();
    ScreenTest::TearDown();
}

void SocialTest::startServer(const std::vector<Friend>& friends)
{
    replyFriendList(friends);
    reply("rfriend.get_monster_list", R"({"code": 0, "data": {"error": 0, "monster_list": []}})");
    // A failed ASSERT leaves only this helper; the calling test runs on without a server.
    ASSERT_TRUE(m_session.start(m_files, {{"game.hello", "{'code': 0, 'data': {}}"}})) << m_session.server.error();
}

void SocialTest::reply(const std::string& request, const std::string& json)
{
    m_session.reply(m_files, request, json);
}

void SocialTest::replyFriendList(const std::vector<Friend>& friends)
{
    JsonCore::Array entries;
    for (const Friend& entry : friends) {
        entries.pushBack(friendEntry(entry));
    }
    JsonCore::Value answer;
    // Success is said twice, by the outer code and by the error inside data.
    answer["code"] = 0;
    answer["data"]["error"] = 0;
    answer["data"]["friend_list"] = JsonCore::Value(entries);
    std::ostringstream text;
    answer.writeToStream(text, false, false);
    reply("rfriend.get_list", text.str());
}

bool SocialTest::settle()
{
    return m_session.settle([this] { frame(0); });
}

Names SocialTest::calls(const std::string& request) const
{
    return m_session.paramsOf(request);
}

void SocialTest::installFriends(const std::vector<Friend>& friends)
{
    // A reference to the live list, so clearing and filling it changes what the screens read.
    JsonCore::Array& list = PlayerLoadData::sharedPlayerLoadData()->record.friends;
    list.clear();
    for (const Friend& entry : friends) {
        list.pushBack(friendEntry(entry));
    }
}

JsonCore::Value SocialTest::json(const std::string& text)
{
    JsonCore::Value value;
    value.loadFromString(text);
    EXPECT_FALSE(value.isNull()) << "not JSON: " << text;
    return value;
}

std::vector<tide::TDNode*> childrenOf(tide::TDNode* node)
{
    // A null node and a node without a child array both give an empty vector.
    tide::TDArray* children = node != nullptr ? node->getChildren() : nullptr;
    const unsigned count = children != nullptr ? children->count() : 0;
    std::vector<tide::TDNode*> nodes(count);
    for (unsigned i = 0; i < count; ++i) {
        nodes[i] = static_cast<tide::TDNode*>(children->objectAtIndex(i));
    }
    return nodes;
}

}  // namespace social_test
