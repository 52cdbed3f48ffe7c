/*
 * Checks the application object: how it picks a language and platform, how it registers itself as
 * the shared instance, and how it starts the frame clock and hears of the director's purge. The
 * language comes from the process environment and the platform from the configured screen, and
 * both are looked up again at each call. Constructing an application is enough to register it, so
 * the tests only need a local RecordingApplication, whose event list shows which hooks ran.
 */
#include "engine/platform/TDApplication.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/TDDirector.h"
#include "engine/platform/TDDevice.h"
#include "engine/platform/linux/TDDirectorCaller.h"
#include "tests/platform/RecordingApplication.h"
#include "tests/support/HeadlessGL.h"

namespace tide {
namespace {

TEST(TDApplicationTest, OnlyTheLanguageCodeOfTheIdentifierCounts)
{
    struct Case {
        const char* identifier;
        int language;
    };
    // The code ends at the first separator, whether underscore, hyphen, dot or at sign, and must
    // match whole: "kor" does not count as Korean. Codes without a language of their own, such as
    // "nl", and the empty string fall back to English.
    const Case cases[] = {
        {"zh_CN.UTF-8", LanguageChinese}, {"zh-Hant-TW", LanguageChinese}, {"pt_BR", LanguagePortuguese},
        {"en_GB.UTF-8", LanguageEnglish}, {"nl_NL", LanguageEnglish},      {"de", LanguageGerman},
        {"ar_EG@latin", LanguageArabic},  {"ja_JP", LanguageJapanese},     {"", LanguageEnglish},
        {"C", LanguageEnglish},           {"hu_HU", LanguageHungarian},    {"kor", LanguageEnglish},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier);
        EXPECT_EQ(languageTypeForIdentifier(c.identifier), c.language);
    }
    EXPECT_EQ(languageTypeForIdentifier(nullptr), LanguageEnglish);
}

// Saves the locale variables and restores them when it goes.
class LocaleEnvironment {
public:
    // Also clears the variables, so a test starts with no locale whatever the machine running it
    // has set.
    LocaleEnvironment()
    {
        for (const char* name : kNames) {
            const char* value = getenv(name);
            // The value is copied because later changes to the environment may overwrite what
            // getenv returned. An empty optional marks a variable that was not set, which is not
            // the same as one set to an empty string.
            m_saved.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    ~LocaleEnvironment()
    {
        for (const auto& [name, value] : m_saved) {
            if (value) {
                // The 1 makes setenv overwrite whatever the test left in the variable.
                setenv(name, value->c_str(), 1);
            } else {
                unsetenv(name);
            }
        }
    }

private:
    static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
};

TEST(TDApplicationTest, TheCurrentLanguageIsTheUsersFirstPreference)
{
    LocaleEnvironment environment;
    test::RecordingApplication application;
    EXPECT_EQ(application.getCurrentLanguage(), LanguageEnglish);
    setenv("LANG", "fr_FR.UTF-8", 1);
    EXPECT_EQ(application.getCurrentLanguage(), LanguageFrench);
    // LANGUAGE is a list separated by colons and wins over LANG; its first entry, ru, decides even
    // though fr is in both.
    setenv("LANGUAGE", "ru:fr", 1);
    EXPECT_EQ(application.getCurrentLanguage(), LanguageRussian);
}

TEST(TDApplicationTest, APadScreenMakesThePadPlatform)
{
    test::RecordingApplication application;
    EXPECT_EQ(application.getTargetPlatform(), TargetPlatformIPhone);
    TDDevice::configureScreen(2.0f, DeviceIdiom::Pad);
    EXPECT_EQ(application.getTargetPlatform(), TargetPlatformIPad);
    // An unknown idiom counts as a phone, so the platform goes back from the pad.
    TDDevice::configureScreen(1.0f, DeviceIdiom::Unknown);
    EXPECT_EQ(application.getTargetPlatform(), TargetPlatformIPhone);
}

TEST(TDApplicationTest, TheSharedApplicationIsNullOnceTheRegisteredOneIsGone)
{
    EXPECT_EQ(TDApplication::sharedApplication(), nullptr);
    // On the heap, so that it can be destroyed while the second application is still alive.
    auto* first = new test::RecordingApplication();
    EXPECT_EQ(TDApplication::sharedApplication(), first);
    {
        test::RecordingApplication second;
        // The application constructed last takes over as the shared one.
        EXPECT_EQ(TDApplication::sharedApplication(), &second);
        delete first;
        // The destructor of the older object clears the shared pointer too: it is null here
        // although second still exists.
        EXPECT_EQ(TDApplication::sharedApplication(), nullptr);
    }
    EXPECT_EQ(TDApplication::sharedApplication(), nullptr);
}

TEST(TDApplicationTest, RunStartsTheFrameClockOnlyWhenTheStartUpSucceedsAndSaysWhetherItDid)
{
    for (bool launches : {false, true}) {
        SCOPED_TRACE(launches);
        // Each pass needs a fresh clock, or one already running would hide whether run() started
        // it.
        TDDirectorCaller::destroy();
        test::RecordingApplication application;
        application.launchResult = launches;
        // run() returns here rather than looping, and its result is a process exit code: 0 when
        // the launch succeeded, 1 when it did not.
        EXPECT_EQ(application.run(), launches ? 0 : 1);
        EXPECT_EQ(application.events, std::vector<std::string>{"launch"});
        EXPECT_EQ(TDDirectorCaller::sharedDirectorCaller()->isRunning(), launches);
    }
}

TEST(TDApplicationTest, TheAnimationIntervalReachesTheFrameClock)
{
    test::RecordingApplication application;
    application.setAnimationInterval(0.25);
    // 0.25 s at 60 refreshes a second is 15; setting the interval also starts the clock, without
    // run().
    EXPECT_EQ(TDDirectorCaller::sharedDirectorCaller()->getInterval(), 15);
    EXPECT_TRUE(TDDirectorCaller::sharedDirectorCaller()->isRunning());
}

TEST(TDApplicationTest, TheDirectorsPurgeEmptiesTheGameDataOnce)
{
    test::RecordingApplication application;
    TDDirector* director = TDDirector::sharedDirector();
    director->setOpenGLView(test::HeadlessGL::makeView());
    director->purgeDirector();
    EXPECT_EQ(application.events, std::vector<std::string>{"purge"});
    // peekSharedDirector does not create a director, so null shows that the purge really removed
    // it.
    EXPECT_EQ(TDDirector::peekSharedDirector(), nullptr);
}

}  // namespace
}  // namespace tide
