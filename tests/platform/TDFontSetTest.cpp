#include "engine/platform/linux/TDFontSet.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/FileSandbox.h"
#include "tests/support/LogCapture.h"

extern char** environ;

namespace tide {
namespace {

const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kMicroHei = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// A file of the table that is missing or no font is reported once, when the set is built, and
// the set's default (its first file that loads) draws the names it stood for.
TEST(TDFontSetTest, AFileThatDoesNotLoadIsLoggedOnceAndItsNamesDrawWithTheDefault)
{
    test::FileSandbox sandbox;
    const std::string notAFont = sandbox.write("fonts/Round.ttf", "not a font");
    test::LogCapture log;
    const TDFontSet set(std::vector<TDFontFile>{{"/nowhere/Gone.ttf", {"Helvetica", "Arial"}},
                                                {kDejaVuSans, {"DejaVu Sans"}},
                                                {notAFont, {"Round"}},
                                                {kMicroHei, {"WenQuanYi Micro Hei"}}});
    const std::string lines = log.text();
    EXPECT_NE(std::string::npos,
              lines.find("fonts: cannot load \"/nowhere/Gone.ttf\"; its names (\"Helvetica\", \"Arial\") draw with \"" +
                         kDejaVuSans + "\""))
        << lines;
    EXPECT_NE(std::string::npos, lines.find("fonts: cannot load \"" + notAFont + "\"; its names (\"Round\") draw with"))
        << lines;
    EXPECT_EQ(2, std::count(lines.begin(), lines.end(), '\n')) << lines;

    struct Case {
        const char* family;
        std::string file;
        int index;
    };
    const Case cases[] = {
        {"Helvetica", kDejaVuSans, 0},
        {"Arial", kDejaVuSans, 0},
        {"Round", kDejaVuSans, 0},
        {"A Face Nobody Has", kDejaVuSans, 0},
        {"", kDejaVuSans, 0},
        // Families compare as fontconfig compares them.
        {"dejavusans", kDejaVuSans, 0},
        {"WenQuanYi Micro Hei", kMicroHei, 0},
    };
    test::LogCapture quiet;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        TDFontFace face;
        ASSERT_TRUE(set.resolve(c.family, &face));
        EXPECT_EQ(c.file, face.file);
        EXPECT_EQ(c.index, face.index);
    }
    EXPECT_EQ("", quiet.text()) << "only building the set reports";

    // The fallback looks through the files in the table's order, each face once.
    const std::vector<TDFontFace> sea = set.facesWith(0x6D77);
    ASSERT_FALSE(sea.empty());
    EXPECT_EQ(kMicroHei, sea.front().file);
    EXPECT_EQ(0, sea.front().index);
    const std::vector<TDFontFace> latin = set.facesWith('S');
    ASSERT_FALSE(latin.empty());
    EXPECT_EQ(kDejaVuSans, latin.front().file);
    EXPECT_TRUE(set.facesWith(0x0378).empty()) << "an unassigned code point is in no font";
}

TEST(TDFontSetTest, ASetWhoseFilesAllFailHasNothingToDrawWith)
{
    test::LogCapture log;
    const TDFontSet set(std::vector<TDFontFile>{{"/nowhere/Gone.ttf", {"Helvetica"}}});
    EXPECT_TRUE(log.contains("fonts: cannot load \"/nowhere/Gone.ttf\"; no font is left to draw text with"))
        << log.text();
    TDFontFace face;
    EXPECT_FALSE(set.resolve("Helvetica", &face));
    EXPECT_FALSE(set.resolve("Other", &face));
    EXPECT_TRUE(set.facesWith('S').empty());
}

// The game's table gives each name the code and the layouts use its row, on DejaVu Sans as on
// the machines the pictures were made on.
TEST(TDFontSetTest, TheGameSetDrawsEveryNameItUsesWithDejaVuSans)
{
    test::LogCapture log;
    const TDFontSet set(TDFontSet::gameFonts());
    EXPECT_EQ("", log.text()) << "the fonts scripts/deps.sh installs are missing";
    for (const char* family : {"Helvetica", "Arial", "DejaVu Sans", "DFFangYuanGB-W7"}) {
        SCOPED_TRACE(family);
        TDFontFace face;
        ASSERT_TRUE(set.resolve(family, &face));
        EXPECT_EQ(kDejaVuSans, face.file);
        EXPECT_EQ(0, face.index);
    }
    const std::vector<TDFontFace> hangul = set.facesWith(0xD56D);
    ASSERT_FALSE(hangul.empty());
    EXPECT_EQ(kMicroHei, hangul.front().file);
}

struct ProbeRun {
    int status = -1;
    std::string output;  // what the probe printed
    std::string pixels;  // what it wrote
};

// Runs the text probe in this process's environment with the variables given set over it.
ProbeRun runProbe(const test::FileSandbox& sandbox, const std::string& name, const std::vector<std::string>& extra)
{
    ProbeRun run;
    const std::string pixels = sandbox.root() + name + ".bin";
    const std::string printed = sandbox.root() + name + ".txt";
    std::vector<std::string> environment = extra;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        const std::string named = variable.substr(0, variable.find('=') + 1);
        if (std::none_of(extra.begin(), extra.end(),
                         [&](const std::string& set) { return set.rfind(named, 0) == 0; })) {
            environment.push_back(variable);
        }
    }
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::string program = HARBOUR_TEXT_PROBE;
    std::string target = pixels;
    char* argv[] = {program.data(), target.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, printed.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return run;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
    }
    run.output = test::FileSandbox::read(printed);
    run.pixels = test::FileSandbox::read(pixels);
    return run;
}

// A machine whose fontconfig gives the names the game uses to another font, in another
// language, draws the game's text pixel for pixel as this one does: the names never reach the
// machine's configuration.
TEST(TDFontSetTest, TheMachinesFontConfigurationAndLocaleChangeNoPixel)
{
    test::FileSandbox sandbox;
    std::string aliases;
    for (const char* family : {"Helvetica", "Arial", "DejaVu Sans", "DFFangYuanGB-W7", "sans-serif"}) {
        aliases += std::string("  <match target=\"pattern\"><test name=\"family\"><string>") + family +
                   "</string></test><edit name=\"family\" mode=\"prepend\" binding=\"strong\"><string>DejaVu "
                   "Serif</string></edit></match>\n";
    }
    const std::string config =
        sandbox.write("fonts.conf",
                      "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                      "<fontconfig>\n  <dir>/usr/share/fonts</dir>\n  <cachedir>" +
                          sandbox.root() + "fontcache</cachedir>\n" + aliases + "</fontconfig>\n");

    const ProbeRun plain = runProbe(sandbox, "plain", {});
    const ProbeRun elsewhere =
        runProbe(sandbox, "elsewhere",
                 {"FONTCONFIG_FILE=" + config, "LANG=ja_JP.UTF-8", "LC_ALL=ja_JP.UTF-8", "LANGUAGE=ja",
                  "XDG_DATA_HOME=" + sandbox.root() + "data", "HOME=" + sandbox.root() + "home"});
    ASSERT_EQ(0, plain.status) << plain.output;
    ASSERT_EQ(0, elsewhere.status) << elsewhere.output;
    // The probe's own look at the machine's configuration shows the aliases took hold.
    EXPECT_NE(std::string::npos, elsewhere.output.find("DejaVuSerif.ttf")) << elsewhere.output;
    ASSERT_FALSE(plain.pixels.empty());
    EXPECT_TRUE(plain.pixels == elsewhere.pixels) << "the text drawn differs";
}

}  // namespace
}  // namespace tide
