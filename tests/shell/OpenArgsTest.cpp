// A screen's typed arguments: handed over by type or by name in the same JSON form, read back
// from the screen's creation on, and every wrong member logged and left at its default.
#include "shell/common/OpenArgs.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/ScreenRegistration.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/LogCapture.h"

// Outside the anonymous namespace: its loader specialises a template of the kit.
// A screen with arguments of every kind a field may be, which it reads while it loads.
class ArgsScreen : public GameLayer<ArgsScreen> {
public:
    static constexpr char kLayout[] = "demo_popup";
    struct Args {
        int level = 1;
        bool open = false;
        double speed = 0.5;
        float scale = 1.0f;
        std::string key = "none";
        JsonCore::Value extra;
        JsonCore::Object reward;
        JsonCore::Array awards;
        std::vector<int> ids;
        std::vector<std::string> names;
        static void fields(ArgFields<Args>& f)
        {
            f.field("level", &Args::level);
            f.field("open", &Args::open);
            f.field("speed", &Args::speed);
            f.field("scale", &Args::scale);
            f.field("key", &Args::key);
            f.field("extra", &Args::extra);
            f.field("reward", &Args::reward);
            f.field("awards", &Args::awards);
            f.field("ids", &Args::ids);
            f.field("names", &Args::names);
        }
    };
    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override { seenWhileLoading = args(); }
    Args seenWhileLoading;
};
DEFINE_NAMED_LAYER_LOADER(ArgsScreen, "DemoPopupLayer");

namespace {

JsonCore::Value json(const std::string& text)
{
    JsonCore::Value value;
    value.loadFromString(text);
    return value;
}

std::string text(const JsonCore::Value& value)
{
    std::ostringstream out;
    value.writeToStream(out, false, false);
    return out.str();
}

ArgsScreen::Args handed()
{
    ArgsScreen::Args args;
    args.level = 7;
    args.open = true;
    args.speed = 2.25;
    args.scale = 0.5f;
    args.key = "smithy";
    args.extra = json(R"({"tab": [1, 2]})");
    args.reward = json(R"({"type": "gold", "num": 30})").getObject();
    args.awards = json(R"([{"key": "sail"}])").getArray();
    args.ids = {4, 5};
    args.names = {"a", "b"};
    return args;
}

class OpenArgsTest : public tide::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Its layout's class is the demo pop-up's: only its own loader may answer for it.
        tide::extension::TDNodeLoaderLibrary::purgeSharedTDNodeLoaderLibrary();
        ScreenCatalogue::shared().add(screenEntry<ArgsScreen>("ArgsScreen", nullptr));
    }
    void TearDown() override
    {
        ScreenCatalogue::shared().remove("ArgsScreen");
        tide::extension::TDNodeLoaderLibrary::purgeSharedTDNodeLoaderLibrary();
        ScreenTest::TearDown();
    }

    // The fields' JSON form, to compare two sets of fields.
    static std::string form(const ArgsScreen::Args& args) { return text(argsToJson(args)); }
};

TEST_F(OpenArgsTest, TheFieldsTravelAsOneJsonFormByTypeOrByName)
{
    EXPECT_EQ(R"({"awards":[{"key":"sail"}],"extra":{"tab":[1,2]},"ids":[4,5],"key":"smithy","level":7,)"
              R"("names":["a","b"],"open":true,"reward":{"num":30,"type":"gold"},"scale":0.5,"speed":2.25})",
              form(handed()));

    ArgsScreen* byType = openScreen<ArgsScreen>(scene, handed());
    ASSERT_NE(nullptr, byType);
    EXPECT_EQ(form(handed()), form(byType->args()));
    EXPECT_EQ(form(handed()), form(byType->seenWhileLoading)) << "readable while it loads";

    // Another library writes the same members and opens it by name.
    auto* byName = dynamic_cast<ArgsScreen*>(openNamed("ArgsScreen", scene, argsToJson(handed())));
    ASSERT_NE(nullptr, byName);
    EXPECT_EQ(form(handed()), form(byName->args()));

    // Nothing handed: the defaults.
    ArgsScreen* bare = openScreen<ArgsScreen>(scene);
    ASSERT_NE(nullptr, bare);
    EXPECT_EQ(form(ArgsScreen::Args()), form(bare->args()));
}

TEST_F(OpenArgsTest, AWrongMemberIsLoggedAndItsFieldKeepsItsDefault)
{
    using Args = ArgsScreen::Args;
    struct Case {
        const char* handed;
        std::function<void(Args&)> read;  // the fields as read, from the defaults
        const char* logged;               // null: nothing logged
    };
    const auto same = [](Args&) {};
    const Case cases[] = {
        {R"({"level": "12"})", [](Args& a) { a.level = 12; }, nullptr},
        {R"({"level": "twelve"})", same, "ArgsScreen: argument \"level\" is a string, not an integer; its default stays"},
        {R"({"level": 1.5})", same, "argument \"level\" is a number with a fraction, not an integer"},
        {R"({"open": 1})", [](Args& a) { a.open = true; }, nullptr},
        {R"({"open": 2})", same, "argument \"open\" is an integer, not a boolean"},
        {R"({"speed": 3})", [](Args& a) { a.speed = 3.0; }, nullptr},
        {R"({"key": 5})", same, "argument \"key\" is an integer, not a string"},
        {R"({"reward": []})", same, "argument \"reward\" is an array, not an object"},
        {R"({"ids": [1, "x"]})", same, "argument \"ids\" is an array, not an array of integers"},
        {R"({"names": "a"})", same, "argument \"names\" is a string, not an array of strings"},
        {R"({"lvl": 3, "key": "dock"})", [](Args& a) { a.key = "dock"; },
         "ArgsScreen has no argument \"lvl\" (its arguments: level, open, speed, scale, key, extra, reward, awards, "
         "ids, names); left out"},
        {R"([1, 2])", same, "ArgsScreen: its arguments are an array, not an object; every default stays"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handed);
        tide::test::LogCapture log;
        const Args read = argsFromJson<Args>(json(c.handed), "ArgsScreen");
        Args expected;
        c.read(expected);
        EXPECT_EQ(form(expected), form(read));
        if (c.logged != nullptr) {
            EXPECT_TRUE(log.contains(c.logged)) << log.text();
        } else {
            EXPECT_EQ("", log.text());
        }
    }
}

}  // namespace
