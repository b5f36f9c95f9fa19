#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include <QDir>

#include "RecoveryTestSupport.h"

// A publication that failed or was cut short, then one that succeeds: what
// the first left beside the database (second names of old generations,
// temporaries, the draft of a new backup) must be gone, and the folder must
// hold the store's own names only.
namespace {

enum TPublicationKind { pkWhole, pkDrafted };

struct TPublicationFault
{
    TPublicationKind FKind;
    QString FStep;      // as the fault trace names it
    int FOccurrence;
    int FErrno;         // 0: the process ends there
    std::string FName;
};

void PrintTo(const TPublicationFault& row, std::ostream* out)
{
    *out << row.FName;
}

const QString cDatabaseName = QStringLiteral("QXMTChecker.db3_1");

// The steps of each publication, in order, as the fault trace names them.
const QStringList cWholeSteps = {
    QStringLiteral("rename QXMTChecker.db3_1.recovery.previous.json"), QStringLiteral("folder-fsync ."),
    QStringLiteral("rename QXMTChecker.db3_1.recovery.previous.journal"), QStringLiteral("folder-fsync ."),
    QStringLiteral("phase before-publish"), QStringLiteral("write QXMTChecker.db3_1.recovery.json.tmp"),
    QStringLiteral("fsync QXMTChecker.db3_1.recovery.json.tmp"), QStringLiteral("phase file-flushed"),
    QStringLiteral("rename QXMTChecker.db3_1.recovery.json"), QStringLiteral("folder-fsync ."),
    QStringLiteral("phase after-publish"), QStringLiteral("fsync QXMTChecker.db3_1.recovery.journal.tmp"),
    QStringLiteral("phase file-flushed"), QStringLiteral("rename QXMTChecker.db3_1.recovery.journal"),
    QStringLiteral("folder-fsync .")};
const QStringList cDraftedSteps = {
    QStringLiteral("write QXMTChecker.db3_1.recovery.json.tmp"),
    QStringLiteral("fsync QXMTChecker.db3_1.recovery.json.tmp"),
    QStringLiteral("rename QXMTChecker.db3_1.recovery.previous.json"), QStringLiteral("folder-fsync ."),
    QStringLiteral("rename QXMTChecker.db3_1.recovery.previous.journal"), QStringLiteral("folder-fsync ."),
    QStringLiteral("phase before-publish"), QStringLiteral("rename QXMTChecker.db3_1.recovery.json"),
    QStringLiteral("folder-fsync ."), QStringLiteral("phase after-publish"),
    QStringLiteral("write QXMTChecker.db3_1.recovery.journal.tmp"),
    QStringLiteral("fsync QXMTChecker.db3_1.recovery.journal.tmp"), QStringLiteral("phase file-flushed"),
    QStringLiteral("rename QXMTChecker.db3_1.recovery.journal"), QStringLiteral("folder-fsync ."),
    QStringLiteral("phase before-db-commit"), QStringLiteral("phase after-db-commit")};

// "Drafted_EndAt_RenameRecoveryJson_1": the kind, what happens, the step and its occurrence.
std::string fnRowName(TPublicationKind kind, const QString& step, int occurrence, int error)
{
    std::string name = kind == pkWhole ? "Whole_" : "Drafted_";
    name += error == 0 ? "EndAt_" : error == ENOSPC ? "DiskFullAt_" : "FailAt_";
    bool upper = true;
    const QString bare = QString(step).remove(cDatabaseName + QLatin1Char('.'));
    for (const QChar c : bare) {
        if (!c.isLetterOrNumber()) {
            upper = true;
            continue;
        }
        name += static_cast<char>(upper ? c.toUpper().toLatin1() : c.toLatin1());
        upper = false;
    }
    return name + "_" + std::to_string(occurrence);
}

// A kill at every step; a full disk at every write, a failed flush at every
// flush of a file and a failed rename at every rename. A folder's flush
// comes after its rename has put the file in place: it is no failed write.
std::vector<TPublicationFault> fnRows()
{
    std::vector<TPublicationFault> rows;
    for (const TPublicationKind kind : {pkWhole, pkDrafted}) {
        const QStringList& steps = kind == pkWhole ? cWholeSteps : cDraftedSteps;
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const QString& step = steps[i];
            const int occurrence = static_cast<int>(steps.mid(0, i + 1).count(step));
            rows.push_back({kind, step, occurrence, 0, fnRowName(kind, step, occurrence, 0)});
            const int error = step.startsWith(QLatin1String("write "))                                         ? ENOSPC
                              : step.startsWith(QLatin1String("fsync ")) || step.startsWith(QLatin1String("rename ")) ? EIO
                                                                                                                       : 0;
            if (error != 0)
                rows.push_back({kind, step, occurrence, error, fnRowName(kind, step, occurrence, error)});
        }
    }
    return rows;
}

class PublicationLeftoversDeathTest : public RecoveryTest, public ::testing::WithParamInterface<TPublicationFault>
{
protected:
    void SetUp() override
    {
        RecoveryTest::SetUp();
        // The drafted publication's snapshot reads while uses are written.
        ASSERT_TRUE(FConnection.fnExecute(QStringLiteral("PRAGMA journal_mode=WAL")));
    }

    // A publication of the row's kind: the commit of a use's batch with the
    // journal full, or a draft around a use made after its snapshot. With
    // faulted, the row's step fails or ends the process; reached tells
    // whether the step came.
    TRecoveryResult fnPublish(const QString& key, bool faulted, bool& reached)
    {
        const TPublicationFault& row = GetParam();
        TSqliteStatement insert = fnInsert(key, int64_t{1});
        TPublicationDraft draft;
        if (row.FKind == pkWhole) {
            FRecovery->prSetJournal(FRecovery->fnJournalSize(), 500);
            EXPECT_TRUE(FRecovery->BeginBatch(&FConnection));
            EXPECT_TRUE(FRecovery->Execute(insert));
        } else {
            prUse(key);
            EXPECT_TRUE(FRecovery->BeginPublication(draft));
            prUse(key + QStringLiteral("+"));
        }
        TFaultTrace trace(FDir.fnPath());
        if (faulted && row.FErrno != 0)
            trace.prFailAt(row.FStep, row.FOccurrence, row.FErrno);
        else if (faulted)
            trace.prEndAt(row.FStep, row.FOccurrence);
        TRecoveryResult result;
        if (row.FKind == pkWhole) {
            result = FRecovery->CommitBatch();
        } else {
            result = TSQLiteRecovery::BuildPublication(draft);
            bool done = false;
            if (result)
                result = FRecovery->FinishPublication(FConnection, draft, done);
            EXPECT_TRUE(done || !result);
        }
        reached = trace.fnSteps().count(row.FStep) >= row.FOccurrence;
        return result;
    }

    // The names in the folder that are none of the store's own.
    QStringList fnStrayNames() const
    {
        static const char* const cOwnSuffixes[] = {
            "", "-wal", "-shm", "-journal", ".recovery.json", ".recovery.previous.json", ".recovery.journal",
            ".recovery.previous.journal", ".recovery.lock", ".pending-uses.json", ".history-reset.json",
            ".clean-stop.json", ".quarantine"};
        QStringList stray = QDir(FDir.fnPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                          QDir::NoDotAndDotDot);
        for (const char* suffix : cOwnSuffixes)
            stray.removeAll(cDatabaseName + QLatin1String(suffix));
        return stray;
    }
};

}  // namespace

TEST_P(PublicationLeftoversDeathTest, TheNextPublicationLeavesOnlyTheStoresOwnNames)
{
    const TPublicationFault& row = GetParam();
    bool reached = false;
    // A first publication: the previous generation exists from here on.
    ASSERT_TRUE(fnPublish(QStringLiteral("a"), false, reached));
    if (row.FErrno != 0) {
        fnPublish(QStringLiteral("b"), true, reached);
        ASSERT_TRUE(reached);
        // As the database routines do when they find the store not ready:
        // their connections let go of the database first.
        if (!FRecovery->Ready()) {
            FConnection.prClose();
            const TRecoveryResult prepared = FRecovery->Prepare();
            ASSERT_TRUE(prepared) << prepared.fnMessage().toStdString();
            ASSERT_TRUE(TSQLiteRecovery::OpenDirect(fnDatabase(), false, FConnection));
        }
    } else {
        // The store of a process of its own, which ends at the step.
        prStop();
        EXPECT_EXIT(
            {
                prStart();
                fnPublish(QStringLiteral("b"), true, reached);
                std::_Exit(0);
            },
            ::testing::KilledBySignal(SIGKILL), "");
        prStart();
    }
    const TRecoveryResult published = fnPublish(QStringLiteral("c"), false, reached);
    ASSERT_TRUE(published) << published.fnMessage().toStdString();
    EXPECT_EQ(fnStrayNames().join(QStringLiteral(", ")).toStdString(), "");
    // And the writes that succeeded around it are kept.
    EXPECT_EQ(fnScalar(QStringLiteral("SELECT group_concat(k,' ') FROM (SELECT k FROM t WHERE k IN "
                                      "('a','a+','c','c+') ORDER BY k)")),
              row.FKind == pkWhole ? QStringLiteral("a c") : QStringLiteral("a a+ c c+"));
}

INSTANTIATE_TEST_SUITE_P(EachStep, PublicationLeftoversDeathTest, ::testing::ValuesIn(fnRows()),
                         [](const ::testing::TestParamInfo<TPublicationFault>& info) { return info.param.FName; });
