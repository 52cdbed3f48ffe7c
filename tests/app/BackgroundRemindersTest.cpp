/*
 * Checks which cool-down reminders a player record leads to, and with how many seconds left. The
 * fixture fixes the clock at kNow and makes the text lookup return "text" plus the key, so a
 * reminder can be compared as an exact string. Each case writes end times relative to kNow into a
 * new record, passes it with a recording device to scheduleBackgroundReminders, and compares the
 * recorded calls, order included.
 */
#include "shell/startup/BackgroundReminders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/TDTime.h"
#include "foundation/TextLookup.h"
#include "state/player/PlayerRecord.h"
#include "tests/app/RecordingDoors.h"

namespace {

constexpr int kNow = 1000000;

class BackgroundRemindersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tide::setClockSource([] {
            struct timeval now = {kNow, 0};
            return now;
        });
        setTextLookup([](const std::string& key) { return "text" + key; });
    }
    void TearDown() override { setTextLookup(nullptr); }
};

TEST_F(BackgroundRemindersTest, EachCoolDownStillRunningGetsItsReminder)
{
    struct Case {
        const char* name;
        int plunderLeft;
        int compassLeft;
        int witchIndex;
        std::vector<int> witchLeft;  // gifts "0".."3"
        bool hasSummonSlot;
        int summonLeft;
        std::vector<std::string> calls;
    };
    // The number in a call is the end time minus kNow: a raid ending at 1000100 gives "100
    // text@plunder_ok". The lists open with "cancel", so what was pending goes before anything new
    // is added.
    const Case cases[] = {
        {"all running",
         100,
         200,
         0,
         {300, 400, 500, 600},
         true,
         400,
         {"cancel", "100 text@plunder_ok", "200 text@compass_ok", "300 text@send_compass", "400 text@free_summon"}},
        {"a raid ready now is not announced, a summon ready now is",
         0,
         -5,
         4,
         {},
         true,
         0,
         {"cancel", "0 text@free_summon"}},
        {"the second gift is not announced", -1, -1, 1, {-9, 60, 70, 80}, false, 0, {"cancel"}},
        {"past gifts are skipped to the third",
         -1,
         -1,
         1,
         {-9, -8, 50, 80},
         false,
         0,
         {"cancel", "50 text@send_compass"}},
        {"the fourth gift is not announced", -1, -1, 2, {-9, -8, -7, 5}, false, 0, {"cancel"}},
        {"no gift pending", -1, -1, 4, {1, 2, 3, 4}, false, 0, {"cancel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerRecord record;
        record.dock["plunder_cd_endtime"] = kNow + c.plunderLeft;
        record.finishCompassEndTime = kNow + c.compassLeft;
        record.firstOpenWitchSlot = c.witchIndex;
        for (std::size_t gift = 0; gift < c.witchLeft.size(); ++gift) {
            record.witch[std::to_string(gift)] = kNow + c.witchLeft[gift];
        }
        // Having no slot is a case apart from a slot with 0 seconds left: the latter is expected
        // to be announced with "0 text@free_summon".
        if (c.hasSummonSlot) {
            record.freeSlotInfo["slot_3"]["cd"] = kNow + c.summonLeft;
        }
        test_doors::RecordingDevice device;
        scheduleBackgroundReminders(record, device);
        EXPECT_EQ(device.calls, c.calls);
    }
}

TEST_F(BackgroundRemindersTest, AFreshRecordOnlyCancelsWhatWasPending)
{
    test_doors::RecordingDevice device;
    scheduleBackgroundReminders(PlayerRecord(), device);
    // The cancel does not depend on there being a cool-down to announce.
    EXPECT_EQ(device.calls, std::vector<std::string>{"cancel"});
}

}  // namespace
