#include <algorithm>
#include <functional>

#include <QFile>
#include <QFileInfo>

#include "RecoveryTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

const QStringList cUsedBefore = {QStringLiteral("T1"), QStringLiteral("T2")};

QString fnMarker(const TTicketStore& store)
{
    return store.fnDatabase() + QStringLiteral(".clean-stop.json");
}

// A store with two uses in its journal, stopped as the agent stops it.
void prStopCleanly(TTicketStore& store)
{
    ASSERT_TRUE(store.fnPrepare());
    for (const QString& ticket : cUsedBefore)
        ASSERT_TRUE(store.fnUse(ticket));
    const TRecoveryResult marked = store.fnRecovery().MarkCleanStop();
    ASSERT_TRUE(marked) << marked.fnMessage().toStdString();
    store.prRelease();
    ASSERT_TRUE(QFileInfo::exists(fnMarker(store)));
}

// What happens to the folder between the stop and the start that is watched.
struct TCleanStopCase
{
    const char* FName;
    std::function<void(TTicketStore& store)> FArrange;
    bool FFullChecks;   // the watched start copied the database to check it
    QStringList FUsed;  // tickets used exactly once after it
};

void PrintTo(const TCleanStopCase& row, std::ostream* out)
{
    *out << row.FName;
}

const TCleanStopCase cCleanStopCases[] = {
    {"CleanStop", [](TTicketStore& store) { prStopCleanly(store); }, false, cUsedBefore},
    {"StopOfAnUnreadyStoreLeavesNoRecord",
     [](TTicketStore& store) {
         ASSERT_TRUE(store.fnPrepare());
         ASSERT_TRUE(store.fnUse(QStringLiteral("T1")));
         store.fnRecovery().Stop();
         ASSERT_TRUE(store.fnRecovery().MarkCleanStop());
         store.prRelease();
         ASSERT_FALSE(QFileInfo::exists(fnMarker(store)));
     },
     false, {QStringLiteral("T1")}},
    {"CrashBetweenJournalAndCommitAfterACleanStart",
     [](TTicketStore& store) {
         prStopCleanly(store);
         ASSERT_TRUE(store.fnPrepare());
         ASSERT_FALSE(QFileInfo::exists(fnMarker(store)));
         {
             TScopedFaultHook hook([](TFaultStep step, const QString& detail) {
                 return step == fsPhase && detail == QLatin1String("before-db-commit") ? TFaultDecision{faFail, 5}
                                                                                       : TFaultDecision{};
             });
             ASSERT_FALSE(store.fnUse(QStringLiteral("T3")));
         }
         ASSERT_EQ(store.fnUseOf(QStringLiteral("T3")), QString());
         store.prRelease();
     },
     false, cUsedBefore + QStringList{QStringLiteral("T3")}},
    {"RecordLeftBehindByALaterRun",
     [](TTicketStore& store) {
         prStopCleanly(store);
         const QByteArray record = fnReadFile(fnMarker(store));
         ASSERT_TRUE(store.fnPrepare());
         ASSERT_TRUE(store.fnUse(QStringLiteral("T3")));
         store.prRelease();
         // As if the removal at that start had not reached the disk.
         QFile file(fnMarker(store));
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         file.write(record);
     },
     false, cUsedBefore + QStringList{QStringLiteral("T3")}},
    {"DamagedRecord",
     [](TTicketStore& store) {
         prStopCleanly(store);
         QByteArray record = fnReadFile(fnMarker(store));
         record.replace("\"sha256\":\"", "\"sha256\":\"0");
         QFile file(fnMarker(store));
         ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
         file.write(record);
     },
     false, cUsedBefore},
    {"PublicationCutShortGetsTheFullChecks",
     [](TTicketStore& store) {
         ASSERT_TRUE(store.fnPrepare());
         for (const QString& ticket : cUsedBefore)
             ASSERT_TRUE(store.fnUse(ticket));
         {
             // The new backup is on disk, the database still names the old one.
             TScopedFaultHook hook([](TFaultStep step, const QString& detail) {
                 return step == fsPhase && detail == QLatin1String("after-publish") ? TFaultDecision{faFail, 5}
                                                                                    : TFaultDecision{};
             });
             ASSERT_FALSE(store.fnRecovery().Rebaseline(false));
         }
         store.prRelease();
     },
     true, cUsedBefore},
    {"JournalOfAnotherDatabaseGetsTheFullChecks",
     [](TTicketStore& store) {
         prStopCleanly(store);
         ASSERT_TRUE(QFile::remove(fnMarker(store)));
         // The state row no longer names an entry of the journal.
         TSqliteConnection connection;
         ASSERT_TRUE(TSQLiteRecovery::OpenDirect(store.fnDatabase(), false, connection));
         ASSERT_TRUE(connection.fnExecute(QStringLiteral("UPDATE __pca_recovery_state SET sequence=sequence+5")));
     },
     true, cUsedBefore},
};

class CleanStopTest : public ::testing::TestWithParam<TCleanStopCase>
{
protected:
    TTestDir FDir;
};

TEST_P(CleanStopTest, StartChecksTheWholeStoreOnlyWhenTheFilesDisagree)
{
    const TCleanStopCase& row = GetParam();
    {
        TTicketStore setup(FDir.fnPath());
        row.FArrange(setup);
        if (HasFatalFailure())
            return;
    }
    TTicketStore store(FDir.fnPath());
    TFaultTrace trace(FDir.fnPath());
    const TRecoveryResult prepared = store.fnPrepare();
    ASSERT_TRUE(prepared) << prepared.fnMessage().toStdString();
    EXPECT_TRUE(store.fnRecovery().Ready());
    const QStringList steps = trace.fnSteps();
    const bool probed = std::any_of(steps.begin(), steps.end(), [](const QString& step) {
        return step.startsWith(QStringLiteral("write QXMTChecker.db3_1.probe-"));
    });
    EXPECT_EQ(probed, row.FFullChecks) << steps.join(QLatin1Char('\n')).toStdString();
    // A quick start publishes no new backup.
    if (!row.FFullChecks) {
        EXPECT_FALSE(steps.contains(QStringLiteral("rename QXMTChecker.db3_1.recovery.json")));
    }
    EXPECT_FALSE(QFileInfo::exists(fnMarker(store)));
    for (const QString& ticket : row.FUsed)
        EXPECT_EQ(store.fnUseCount(ticket), 1) << ticket.toStdString();
    // The history goes on from where it stood: a later crash start still rebuilds it whole.
    ASSERT_TRUE(store.fnUse(QStringLiteral("T9")));
    store.prRelease();
    ASSERT_TRUE(QFile::remove(store.fnDatabase()));
    TTicketStore rebuilt(FDir.fnPath());
    ASSERT_TRUE(rebuilt.fnPrepare());
    for (const QString& ticket : row.FUsed + QStringList{QStringLiteral("T9")})
        EXPECT_EQ(rebuilt.fnUseCount(ticket), 1) << ticket.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, CleanStopTest, ::testing::ValuesIn(cCleanStopCases),
                         [](const ::testing::TestParamInfo<TCleanStopCase>& info) { return info.param.FName; });

// The record is gone before the start does anything that a crash could
// interrupt, and the start does nothing more to the files.
TEST(CleanStopOrderTest, StartAfterACleanStopOnlyRemovesTheRecord)
{
    TTestDir dir;
    {
        TTicketStore setup(dir.fnPath());
        prStopCleanly(setup);
        if (HasFatalFailure())
            return;
    }
    TTicketStore store(dir.fnPath());
    TFaultTrace trace(dir.fnPath());
    ASSERT_TRUE(store.fnPrepare());
    // Nothing but the record's removal: no copy, no dump, no journal rewrite.
    EXPECT_EQ(trace.fnSteps(), QStringList{QStringLiteral("folder-fsync .")});
}

// A start after a crash reads the journal from the entry that the database's
// state row names on: the lines before it, which the database holds and
// which were read back when they were written, are not read again. A mark
// in the first line that would fail its check shows that it was not.
TEST(CrashTailTest, AStartAfterACrashReadsOnlyTheTailTheDatabaseLacks)
{
    TTestDir dir;
    {
        TTicketStore setup(dir.fnPath());
        ASSERT_TRUE(setup.fnPrepare());
        for (const QString& ticket : cUsedBefore)
            ASSERT_TRUE(setup.fnUse(ticket));
        TScopedFaultHook hook([](TFaultStep step, const QString& detail) {
            return step == fsPhase && detail == QLatin1String("before-db-commit") ? TFaultDecision{faFail, 5}
                                                                                  : TFaultDecision{};
        });
        ASSERT_FALSE(setup.fnUse(QStringLiteral("T3")));
    }
    const QString journalPath = TTicketStore(dir.fnPath()).fnDatabase() + QStringLiteral(".recovery.journal");
    QByteArray journal = fnReadFile(journalPath);
    const qsizetype firstEnd = journal.indexOf('\n');
    const qsizetype mark = journal.indexOf("'T1'");
    ASSERT_TRUE(mark > 0 && mark < firstEnd);
    journal[mark + 1] = 'X';
    {
        QFile file(journalPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(journal), journal.size());
    }

    TTicketStore store(dir.fnPath());
    TFaultTrace trace(dir.fnPath());
    const TRecoveryResult prepared = store.fnPrepare();
    ASSERT_TRUE(prepared) << prepared.fnMessage().toStdString();
    const QStringList steps = trace.fnSteps();
    EXPECT_FALSE(std::any_of(steps.begin(), steps.end(), [](const QString& step) {
        return step.startsWith(QStringLiteral("write QXMTChecker.db3_1.probe-"));
    })) << steps.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(store.fnRecovery().WarningText(), QString());
    for (const QString& ticket : cUsedBefore + QStringList{QStringLiteral("T3")})
        EXPECT_EQ(store.fnUseCount(ticket), 1) << ticket.toStdString();
    // The next write goes on after the tail.
    EXPECT_TRUE(store.fnUse(QStringLiteral("T4")));
}

}  // namespace
