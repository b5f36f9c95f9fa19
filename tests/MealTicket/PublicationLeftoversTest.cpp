#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <functional>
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
    name += fnStepName(QString(step).remove(cDatabaseName + QLatin1Char('.')));
    return name + "_" + std::to_string(occurrence);
}

// The error an I/O step fails with: a full disk at a write, EIO at a flush
// of a file or a folder and at a rename; 0 for a phase.
int fnIoError(const QString& step)
{
    if (step.startsWith(QLatin1String("write ")))
        return ENOSPC;
    for (const char* kind : {"fsync ", "rename ", "folder-fsync "}) {
        if (step.startsWith(QLatin1String(kind)))
            return EIO;
    }
    return 0;
}

// Each step of both publications with its occurrence, as the visitor takes it.
void prForEachStep(const std::function<void(TPublicationKind, const QString&, int)>& visit)
{
    for (const TPublicationKind kind : {pkWhole, pkDrafted}) {
        const QStringList& steps = kind == pkWhole ? cWholeSteps : cDraftedSteps;
        for (qsizetype i = 0; i < steps.size(); ++i)
            visit(kind, steps[i], static_cast<int>(steps.mid(0, i + 1).count(steps[i])));
    }
}

// A kill at every step; a full disk at every write, a failed flush at every
// flush of a file and a failed rename at every rename. A folder's flush
// comes after its rename has put the file in place: it is no failed write.
std::vector<TPublicationFault> fnRows()
{
    std::vector<TPublicationFault> rows;
    prForEachStep([&rows](TPublicationKind kind, const QString& step, int occurrence) {
        rows.push_back({kind, step, occurrence, 0, fnRowName(kind, step, occurrence, 0)});
        const int error = step.startsWith(QLatin1String("folder-fsync ")) ? 0 : fnIoError(step);
        if (error != 0)
            rows.push_back({kind, step, occurrence, error, fnRowName(kind, step, occurrence, error)});
    });
    return rows;
}

// A store that publishes its backups as the row's kind does, and keeps the
// keys whose writes it was told succeeded.
class PublicationTest : public RecoveryTest
{
protected:
    void SetUp() override
    {
        RecoveryTest::SetUp();
        // The drafted publication's snapshot reads while uses are written.
        ASSERT_TRUE(FConnection.fnExecute(QStringLiteral("PRAGMA journal_mode=WAL")));
    }

    // A protected insert of the key; kept among the recorded uses when it succeeds.
    TRecoveryResult fnUse(const QString& key)
    {
        TSqliteStatement insert = fnInsert(key, int64_t{1});
        const TRecoveryResult written = FRecovery->Execute(insert);
        if (written)
            FRecorded.append(key);
        return written;
    }

    // A publication of the row's kind: the commit of a use's batch with the
    // journal full, or a draft around a use made after its snapshot. With
    // faulted, the row's step fails or ends the process; reached tells
    // whether the step came. The first failure is returned.
    TRecoveryResult fnPublish(const TPublicationFault& row, const QString& key, bool faulted, bool& reached)
    {
        reached = false;
        TSqliteStatement insert = fnInsert(key, int64_t{1});
        TPublicationDraft draft;
        if (row.FKind == pkWhole) {
            FRecovery->prSetJournal(FRecovery->fnJournalSize(), 500);
            if (TRecoveryResult begun = FRecovery->BeginBatch(&FConnection); !begun)
                return begun;
            if (TRecoveryResult written = FRecovery->Execute(insert); !written) {
                FRecovery->RollbackBatch();
                return written;
            }
        } else {
            if (TRecoveryResult written = fnUse(key); !written)
                return written;
            if (TRecoveryResult begun = FRecovery->BeginPublication(draft); !begun)
                return begun;
            if (TRecoveryResult written = fnUse(key + QStringLiteral("+")); !written)
                return written;
        }
        TFaultTrace trace(FDir.fnPath());
        if (faulted && row.FErrno != 0)
            trace.prFailAt(row.FStep, row.FOccurrence, row.FErrno);
        else if (faulted)
            trace.prEndAt(row.FStep, row.FOccurrence);
        TRecoveryResult result;
        if (row.FKind == pkWhole) {
            result = FRecovery->CommitBatch();
            if (result)
                FRecorded.append(key);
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

    // As the database routines do when they find the store not ready: their
    // connections let go of the database first.
    void prPrepareAgain()
    {
        FConnection.prClose();
        const TRecoveryResult prepared = FRecovery->Prepare();
        ASSERT_TRUE(prepared) << prepared.fnMessage().toStdString();
        ASSERT_TRUE(TSQLiteRecovery::OpenDirect(fnDatabase(), false, FConnection));
    }

    QStringList FRecorded;
};

class PublicationLeftoversDeathTest : public PublicationTest, public ::testing::WithParamInterface<TPublicationFault>
{
protected:
    TRecoveryResult fnPublish(const QString& key, bool faulted, bool& reached)
    {
        return PublicationTest::fnPublish(GetParam(), key, faulted, reached);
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
        if (!FRecovery->Ready())
            prPrepareAgain();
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

namespace {

// What follows a publication whose I/O step failed.
enum TFollowUp { fuPublishAgain, fuStart, fuStartWithoutDatabase };

struct TPublicationFaultCase
{
    TPublicationFault FFault;
    TFollowUp FThen;
    std::string FName;
};

void PrintTo(const TPublicationFaultCase& row, std::ostream* out)
{
    *out << row.FName;
}

// Every I/O step of both publications, each followed by each follow-up.
std::vector<TPublicationFaultCase> fnFaultCases()
{
    static const std::pair<TFollowUp, const char*> cFollowUps[] = {
        {fuPublishAgain, "_ThenPublishAgain"}, {fuStart, "_ThenStart"},
        {fuStartWithoutDatabase, "_ThenStartWithoutDatabase"}};
    std::vector<TPublicationFaultCase> cases;
    prForEachStep([&cases](TPublicationKind kind, const QString& step, int occurrence) {
        const int error = fnIoError(step);
        if (error == 0)
            return;
        const TPublicationFault fault{kind, step, occurrence, error, fnRowName(kind, step, occurrence, error)};
        for (const auto& [then, suffix] : cFollowUps)
            cases.push_back({fault, then, fault.FName + suffix});
    });
    return cases;
}

const QString cNotReady = QStringLiteral("Local database recovery is required; restart and check recovery files");

class PublicationFaultTest : public PublicationTest, public ::testing::WithParamInterface<TPublicationFaultCase>
{
};

}  // namespace

// Once a step of a publication fails, the store either goes on with one
// history on disk or stops and says so; and whatever it was told it
// recorded, before or after the fault, a start finds, with or without the
// database.
TEST_P(PublicationFaultTest, EveryRecordedUseOutlivesTheFault)
{
    const TPublicationFaultCase& row = GetParam();
    bool reached = false;
    // A first publication: the previous generation exists from here on.
    ASSERT_TRUE(fnPublish(row.FFault, QStringLiteral("a"), false, reached));
    fnPublish(row.FFault, QStringLiteral("b"), true, reached);
    ASSERT_TRUE(reached);
    // The uses the store takes after the fault, as far as it takes them.
    fnUse(QStringLiteral("d1"));
    fnUse(QStringLiteral("d2"));
    switch (row.FThen) {
    case fuPublishAgain: {
        TRecoveryResult again = fnPublish(row.FFault, QStringLiteral("c"), false, reached);
        if (!again) {
            EXPECT_FALSE(FRecovery->Ready()) << again.fnMessage().toStdString();
            EXPECT_EQ(again.fnMessage().toStdString(), cNotReady.toStdString());
            prPrepareAgain();
            again = fnPublish(row.FFault, QStringLiteral("e"), false, reached);
        }
        ASSERT_TRUE(again) << again.fnMessage().toStdString();
        // One history on disk: the journal follows the backup, and a full
        // journal was folded into it.
        EXPECT_FALSE(FRecovery->fnJournalFull());
        TBackupPayload payload;
        QString digest;
        TJournalLoad journal;
        prLoadHistory(payload, digest, journal);
        break;
    }
    case fuStart:
        prStop();
        prStart();
        break;
    case fuStartWithoutDatabase:
        prStop();
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(fnDatabase() + suffix);
        prStart();
        break;
    }
    ASSERT_TRUE(FRecovery->Ready());
    QStringList missing;
    for (const QString& key : std::as_const(FRecorded)) {
        if (fnScalar(QStringLiteral("SELECT count(*) FROM t WHERE k=") + QuoteSqlString(key)) != QLatin1String("1"))
            missing.append(key);
    }
    EXPECT_EQ(missing.join(QStringLiteral(", ")).toStdString(), "")
        << "of " << FRecorded.join(QLatin1Char(' ')).toStdString();
    if (row.FThen != fuPublishAgain) {
        EXPECT_EQ(fnStrayNames().join(QStringLiteral(", ")).toStdString(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(EachIoStep, PublicationFaultTest, ::testing::ValuesIn(fnFaultCases()),
                         [](const ::testing::TestParamInfo<TPublicationFaultCase>& info) { return info.param.FName; });
