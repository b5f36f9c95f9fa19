/*
 * Drives TVersionUpdateCheckThread's schedule by calling Execute directly against a clock the test
 * sets, while the thread's callback only records the form it would hand the check over to. The
 * fixture sets the check minute to 17, the last check to the previous day at 23:40, and the
 * hand-over target. With these, the tests cover a date change, the hourly minute, a first run, the
 * switch-off value -1, and the last-check time written to the version file and read back by a new
 * thread.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uPatcherLink.h"
#include "Agent/Server/uVersionUpdateCheckThread.h"
#include "Platform/IniFile.h"
#include "ServerTestSupport.h"
#include "tests/support/ClockFake.h"

namespace {

// Parses minute-precision times in the fixed "yyyy-MM-dd HH:mm" form; a text in any other form
// gives an invalid QDateTime, and every comparison against it would then fail.
QDateTime fnAt(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm"));
}

// The schedule on a clock of the test's own, the hand-over counted; check
// minute 17, last check yesterday 23:40.
class VersionUpdateCheckThreadTest : public testing::Test
{
protected:
    // The clock starts at 08:05, on a new date but before minute 17, so a test's first Execute
    // sees a date change that is not yet due.
    VersionUpdateCheckThreadTest()
        : FClock(fnAt("2026-03-02 08:05"))
    {
        FThread.SetBizStatusTime(17);
        FThread.SetCheckDateTime(fnAt("2026-03-01 23:40"));
        FThread.SetTargetForm(QStringLiteral("TfrmQXAgentMain"));
    }

    // Reads last_update_check from the [UPDATE] section of the program folder's version file; a
    // file that cannot be loaded falls back to an empty TIniFile and so to an empty string.
    QString fnStoredCheck() const
    {
        return TIniFile::fnLoad(gAppDir.fnGet() + cVersionFileName)
            .value_or(TIniFile())
            .fnReadString(QStringLiteral("UPDATE"), QStringLiteral("last_update_check"), QString());
    }

    TServerLinkFixture FLink;
    TFakeClock FClock;
    QStringList FHandOvers;
    // Declared after FHandOvers, so the list the lambda appends to is constructed before the
    // thread that calls it.
    TVersionUpdateCheckThread FThread{[this](const QString& target) { FHandOvers.append(target); }};
};

}  // namespace

TEST_F(VersionUpdateCheckThreadTest, DateChangeChecksAtTheShopsMinute)
{
    FThread.Execute();
    EXPECT_TRUE(FHandOvers.isEmpty());
    // At 08:17 the date differs from the last check on 03-01 and the minute is 17, so exactly one
    // hand-over goes to the target form. The check time then moves to 08:17 in memory and in the
    // file.
    FClock.prSetNow(fnAt("2026-03-02 08:17"));
    FThread.Execute();
    EXPECT_EQ(FHandOvers, QStringList{QStringLiteral("TfrmQXAgentMain")});
    EXPECT_EQ(FThread.CheckDateTime(), fnAt("2026-03-02 08:17"));
    EXPECT_EQ(fnParseCheckDateTime(fnStoredCheck()), fnAt("2026-03-02 08:17"));
    // Checked: the same minute does not check again.
    FThread.Execute();
    EXPECT_EQ(FHandOvers.size(), 1);
}

// Starting from a check at 08:17, 09:16 is one minute early and 09:17 is the next hour's minute.
// Hour 11 is two clock hours after the last check's hour 9, so 11:02 checks at once without
// waiting for minute 17.
TEST_F(VersionUpdateCheckThreadTest, HourLaterAtTheMinuteAndTwoHoursLaterAtOnce)
{
    FThread.SetCheckDateTime(fnAt("2026-03-02 08:17"));
    FClock.prSetNow(fnAt("2026-03-02 09:16"));
    FThread.Execute();
    EXPECT_TRUE(FHandOvers.isEmpty());
    FClock.prSetNow(fnAt("2026-03-02 09:17"));
    FThread.Execute();
    EXPECT_EQ(FHandOvers.size(), 1);
    FClock.prSetNow(fnAt("2026-03-02 11:02"));
    FThread.Execute();
    EXPECT_EQ(FHandOvers.size(), 2);
}

TEST_F(VersionUpdateCheckThreadTest, FirstChecksAtOnceWhateverTheTime)
{
    // First overrides the schedule: at 08:05, one minute after the last check and before minute
    // 17, it still checks once, and First is cleared afterwards.
    FThread.SetCheckDateTime(fnAt("2026-03-02 08:04"));
    FThread.SetFirst(true);
    FThread.Execute();
    EXPECT_EQ(FHandOvers.size(), 1);
    EXPECT_FALSE(FThread.First());
}

TEST_F(VersionUpdateCheckThreadTest, SwitchedOffChecksNothing)
{
    // A minute of -1 switches checking off, and it wins over both First and a new date.
    FThread.SetBizStatusTime(-1);
    FThread.SetFirst(true);
    FClock.prSetNow(fnAt("2026-03-03 09:30"));
    FThread.Execute();
    EXPECT_TRUE(FHandOvers.isEmpty());
}

// The moment of the last check survives a restart in the version file.
TEST_F(VersionUpdateCheckThreadTest, LastCheckIsReadBackAtCreation)
{
    FClock.prSetNow(fnAt("2026-03-02 08:17"));
    FThread.Execute();
    // The new thread reads its check time from the version file when it is constructed. The
    // format/parse pair must also round-trip midnight exactly.
    TVersionUpdateCheckThread next([](const QString&) {});
    EXPECT_EQ(next.CheckDateTime(), fnAt("2026-03-02 08:17"));
    EXPECT_EQ(fnParseCheckDateTime(fnFormatCheckDateTime(fnAt("2026-03-03 00:00"))), fnAt("2026-03-03 00:00"));
}
