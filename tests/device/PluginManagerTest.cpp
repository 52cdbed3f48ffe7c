/*
 * Checks how the plug-in manager registers, creates, shares and deletes plug-ins, and what the
 * base ProtocolDynamic does when nothing is overridden. The manager tests register factories under
 * a name and load it; the counted factory and its destructor report through file-level counters
 * that the fixture resets before each test. The protocol tests build their object directly and
 * need no manager, following a result from dispatchResult() to a recording listener and its effect
 * on the pending login.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/plugin/PluginManager.h"
#include "engine/platform/plugin/ProtocolDynamic.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace tide::plugin;
using tide::test::LogCapture;

int g_made = 0;
int g_deleted = 0;
// Makes the next CountedPlugin::create() fail, once.
bool g_failNext = false;

class CountedPlugin : public ProtocolDynamic {
public:
    ~CountedPlugin() override { ++g_deleted; }
    static PluginProtocol* create()
    {
        // The flag clears itself and the failure returns before the count, so one failed and one
        // good load leave g_made at 1.
        if (g_failNext) {
            g_failNext = false;
            return nullptr;
        }
        ++g_made;
        return new CountedPlugin();
    }
};

// A second type, so that a dynamic_cast can tell which factory made an instance.
class OtherPlugin : public ProtocolDynamic {
public:
    static PluginProtocol* create() { return new OtherPlugin(); }
};

// Asks for the shared manager at each call, since a kept pointer would dangle after a purge.
PluginManager* manager()
{
    return PluginManager::sharedPluginManager();
}

class PluginManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_made = 0;
        g_deleted = 0;
        g_failNext = false;
    }
};

TEST_F(PluginManagerTest, UnknownOrMissingNamesAnswerNullWithALogLine)
{
    struct Case {
        const char* name;
        const char* log;
    };
    for (const Case& c :
         {Case{nullptr, "a plug-in was asked for without a name"}, Case{"", "a plug-in was asked for without a name"},
          Case{"NeverRegistered", "no plug-in is registered as \"NeverRegistered\""}}) {
        // The trace uses the log text because the name may be null.
        SCOPED_TRACE(c.log);
        LogCapture log;
        EXPECT_EQ(nullptr, manager()->loadPlugin(c.name));
        EXPECT_TRUE(log.contains(c.log)) << log.text();
    }
}

TEST_F(PluginManagerTest, ThePluginIsMadeOnceOnFirstLoadAndSharedAfter)
{
    EXPECT_TRUE(PluginManager::registerPlugin("Counted", &CountedPlugin::create));
    // A second registration of the name changes nothing.
    EXPECT_TRUE(PluginManager::registerPlugin("Counted", &OtherPlugin::create));
    // Registering must not create anything; the first load does.
    EXPECT_EQ(0, g_made);

    PluginProtocol* first = manager()->loadPlugin("Counted");
    PluginProtocol* second = manager()->loadPlugin("Counted");
    // The cast shows that the first registration was kept, although the second also answered true.
    ASSERT_NE(nullptr, dynamic_cast<CountedPlugin*>(first));
    EXPECT_EQ(first, second);
    EXPECT_EQ(1, g_made);

    // The manager owns the instance; a new manager makes a new one.
    PluginManager::purgeSharedPluginManager();
    EXPECT_EQ(1, g_deleted);
    // The name loads without being registered again, so registrations outlive the manager that was
    // purged.
    EXPECT_NE(nullptr, manager()->loadPlugin("Counted"));
    EXPECT_EQ(2, g_made);
}

TEST_F(PluginManagerTest, AFactoryThatFailsIsAskedAgainAtTheNextLoad)
{
    PluginManager::registerPlugin("Counted", &CountedPlugin::create);
    g_failNext = true;
    {
        LogCapture log;
        // The null result must not be remembered as the plug-in, or the next load could not reach
        // the factory again.
        EXPECT_EQ(nullptr, manager()->loadPlugin("Counted"));
        EXPECT_TRUE(log.contains("the plug-in \"Counted\" could not start")) << log.text();
    }
    EXPECT_NE(nullptr, manager()->loadPlugin("Counted"));
    EXPECT_EQ(1, g_made);
}

TEST_F(PluginManagerTest, TheRegistrarRegistersWhenBuilt)
{
    PluginRegistrar registrar("ByRegistrar", &OtherPlugin::create);
    EXPECT_NE(nullptr, dynamic_cast<OtherPlugin*>(manager()->loadPlugin("ByRegistrar")));
}

TEST(ProtocolDynamicTest, EveryOperationHasItsDefault)
{
    ProtocolDynamic protocol;
    EXPECT_TRUE(protocol.init());
    // The base name is a null pointer, not an empty string, unlike the version and the notice.
    EXPECT_EQ(nullptr, protocol.getPluginName());
    EXPECT_STREQ("ProtocolDynamic, v0.1.01 , subclass should override this interface!", protocol.getPluginVersion());
    EXPECT_STREQ("Subclass should override this interface", protocol.getNotice());
    EXPECT_EQ(0, protocol.getPluginTypeCode());
    // A login counts as pending from the start, before login() is called.
    EXPECT_TRUE(protocol.isLoginPending());
    EXPECT_EQ(nullptr, protocol.getLoginListener());
    LogCapture log;
    protocol.extensionHookA();
    protocol.configDeveloperInfo({{"zoneId", "1"}});
    protocol.extensionHookB();
    protocol.login();
    protocol.logout();
    protocol.enterUserCenter();
    protocol.setOptionFlag(true);
    protocol.extensionHookC();
    // The empty log shows that the default operations above are silent.
    EXPECT_EQ("", log.text());
}

class RecordingListener : public LoginResultListener {
public:
    struct Result {
        int code;
        std::string message;
        JsonCore::Value params;
    };
    void onLoginResult(int code, const char* message, const JsonCore::Value& params) override
    {
        // The message is copied into a std::string, so it must not be null.
        results.push_back({code, message, params});
    }
    std::vector<Result> results;
};

TEST(ProtocolDynamicTest, ResultsReachTheListenerAsParamsAndOnlyALoginEndsThePendingLogin)
{
    ProtocolDynamic protocol;
    RecordingListener listener;
    protocol.setLoginListener(&listener);
    LogCapture log;
    // Code 2 is delivered like any result but leaves the login pending; code 0 below ends it.
    protocol.dispatchResult(2, "", "", "");
    EXPECT_TRUE(protocol.isLoginPending());
    // A null second parameter reaches the listener as an empty string under "param2", so the key
    // is still there.
    protocol.dispatchResult(0, "ok", "uid-1", nullptr);
    EXPECT_FALSE(protocol.isLoginPending());

    ASSERT_EQ(2u, listener.results.size());
    EXPECT_EQ(2, listener.results[0].code);
    EXPECT_EQ("", listener.results[0].params["param1"].getString());
    EXPECT_TRUE(listener.results[0].params["param2"].isString());
    EXPECT_EQ(0, listener.results[1].code);
    EXPECT_EQ("ok", listener.results[1].message);
    EXPECT_EQ("uid-1", listener.results[1].params["param1"].getString());
    EXPECT_EQ("", listener.results[1].params["param2"].getString());
    // The code and message travel as separate arguments; params holds just the two parameters.
    EXPECT_EQ(2u, listener.results[1].params.getObject().getSize());
    EXPECT_TRUE(log.contains("Tide: params={\n\t\"param1\" : \"uid-1\",\n\t\"param2\" : \"\"\n}")) << log.text();
}

TEST(ProtocolDynamicTest, WithoutAListenerAResultIsDroppedSilently)
{
    ProtocolDynamic protocol;
    RecordingListener listener;
    protocol.setLoginListener(&listener);
    protocol.setLoginListener(nullptr);
    LogCapture log;
    protocol.dispatchResult(0, "", "a", "b");
    EXPECT_EQ("", log.text());
    EXPECT_TRUE(listener.results.empty());
    // Without a listener even code 0 changes nothing: the result is dropped before it can end the
    // pending login.
    EXPECT_TRUE(protocol.isLoginPending());
}

}  // namespace
