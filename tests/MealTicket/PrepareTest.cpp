/*
 * Parameterized GoogleTest checks of how the ticket store's start-up (fnPrepare) settles the files
 * it finds in the database folder. Each TPrepareCase row arranges the folder through one
 * TTicketStore, which is destroyed before a second store on the same folder runs fnPrepare. The
 * test then compares the outcome with the row: readiness, per-ticket use counts, the warning text,
 * the history-reset marker, quarantined files and leftover temporaries. InstallResumeTest stops an
 * installation at one named fault phase and expects the next start to finish it. ReceiptPathTest
 * plants install receipts whose candidate path leaves the folder and expects them refused,
 * quarantined and recovered around.
 */
#include <functional>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "RecoveryTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Expected warning texts, compared verbatim with WarningText(); each row below names the one its
// start must report, or an empty QString for none.
const QString cResetWarning =
    QStringLiteral("로컬 식권 이력이 초기화되었습니다. 이전 DB와 복구 파일은 격리 보존했습니다.");
const QString cMismatchWarning =
    QStringLiteral("DB와 복구 JSON의 이력이 달라 이전 JSON을 격리하고 현재 DB를 다시 저장했습니다.");
const QString cBadJsonWarning =
    QStringLiteral("로컬 DB는 정상이며 손상된 복구 JSON을 격리하고 새 복구본을 작성했습니다.");
const QString cPartialWarning =
    QStringLiteral("복구 기록 일부를 다시 실행할 수 없어 그 직전까지 복구했습니다. 원래 복구 파일은 격리했습니다.");
const QString cPromoteWarning = QStringLiteral(
    "최신 복구 사본을 쓸 수 없어 직전 복구 사본까지 되살렸습니다. 이후 사용 기록 일부가 빠졌을 수 있습니다.");

// Truncate replaces any earlier contents wholly, so a shortened file leaves no old tail behind. An
// ASSERT here returns only from this helper, so callers that go on must check HasFatalFailure
// themselves, as the parameterized test does after its arrange step.
void prWriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Every file under the store's quarantine folders, by name.
QStringList fnQuarantined(const QString& database)
{
    QStringList names;
    // Subdirectories are walked as well, and only bare file names are kept, so a file nested
    // anywhere under "<database>.quarantine" is found by name alone.
    QDirIterator files(database + QStringLiteral(".quarantine"), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        names.append(QFileInfo(files.next()).fileName());
    // Sorted so the list printed on a failed check comes out in the same order on every run.
    names.sort();
    return names;
}

// One start-up situation: what the folder holds before the second object's
// Prepare, and what that Prepare must end with.
struct TPrepareCase
{
    // Used as the test-name suffix by the INSTANTIATE_TEST_SUITE_P below, so it must be a unique
    // valid identifier.
    const char* FName;
    // Runs against the setup store. A QFile left open in holder outlives that store, so the second
    // store's Prepare finds the database still open elsewhere.
    std::function<void(TTicketStore& store, std::unique_ptr<QFile>& holder)> FArrange;
    // Expected result of the second fnPrepare, and of Ready() afterwards.
    bool FReady;
    QStringList FUsed;    // tickets used exactly once afterwards
    QStringList FAbsent;  // tickets with no use afterwards
    QString FWarning;
    // Also compared with whether the ".history-reset.json" marker exists after the start.
    bool FHistoryReset;
    // Checked with contains(), so other quarantined files may sit beside the named one.
    QString FQuarantined;  // a file name expected in a quarantine folder, or empty for none at all
    // The start ran only the unfinished tail in place and kept the journal;
    // every other ready start folds it into a new backup.
    bool FJournalKept = false;
};

// Lets gtest print a row by its name in failure messages instead of dumping the struct's bytes.
void PrintTo(const TPrepareCase& row, std::ostream* out)
{
    *out << row.FName;
}

// A store prepared once with the tickets used, then released.
void prUsed(TTicketStore& store, const QStringList& tickets)
{
    // An ASSERT failing here returns from this helper only; the uses after it are skipped and
    // prRelease is not reached.
    ASSERT_TRUE(store.fnPrepare());
    for (const QString& ticket : tickets) {
        const TRecoveryResult used = store.fnUse(ticket);
        ASSERT_TRUE(used) << used.fnMessage().toStdString();
    }
    // Released so the next store on the same folder can prepare it; the "held by process" row
    // shows that a database still open elsewhere is refused.
    store.prRelease();
}

// A store prepared once and its journal folded into a new backup, then released.
void prPublished(TTicketStore& store)
{
    ASSERT_TRUE(store.fnPrepare());
    // With false passed, Rebaseline folds the journal into a new backup; the test of prepare's
    // promotion relies on this leaving a previous generation behind.
    ASSERT_TRUE(store.fnRecovery().Rebaseline(false));
    store.prRelease();
}

// Positional fields: name, arrange, ready, used, absent, warning, history reset, quarantined name,
// and, where given, journal kept.
const TPrepareCase cPrepareCases[] = {
    {"FirstStartInstallsAnEmptyStoreWithoutWarning", [](TTicketStore&, std::unique_ptr<QFile>&) {}, true, {}, {},
     QString(), false, QString()},
    {"DeletedDatabaseIsRebuiltFromBackupAndJournal",
     [](TTicketStore& store, std::unique_ptr<QFile>&) {
         // T1 and T2 are journaled; removing the database forces the start to rebuild from backup
         // and journal, which must hold both with no warning.
         prUsed(store, {QStringLiteral("T1"), QStringLiteral("T2")});
         ASSERT_TRUE(QFile::remove(store.fnDatabase()));
     },
     true, {QStringLiteral("T1"), QStringLiteral("T2")}, {}, QString(), false, QString()},
    {"DatabaseOneEntryBehindIsRolledForward",
     [](TTicketStore& store, std::unique_ptr<QFile>&) {
         ASSERT_TRUE(store.fnPrepare());
         ASSERT_TRUE(store.fnUse(QStringLiteral("T1")));
         {
             // Failing the "before-db-commit" phase with code 5 leaves T2's line in the journal
             // but T2 out of the database, as the check below confirms. The start then rolls T2
             // forward in place and keeps the journal, hence the final true.
             TScopedFaultHook hook([](TFaultStep step, const QString& detail) {
                 return step == fsPhase && detail == QLatin1String("before-db-commit") ? TFaultDecision{faFail, 5}
                                                                                       : TFaultDecision{};
             });
             ASSERT_FALSE(store.fnUse(QStringLiteral("T2")));
         }
         ASSERT_EQ(store.fnUseOf(QStringLiteral("T2")), QString());
         store.prRelease();
     },
     true, {QStringLiteral("T1"), QStringLiteral("T2")}, {}, QString(), false, QString(), true},
    {"BadBackupDigestWithSoundDatabaseIsRewritten",
     [](TTicketStore& store, std::unique_ptr<QFile>&) {
         prUsed(store, {QStringLiteral("T1")});
         const QString backup = store.fnDatabase() + QStringLiteral(".recovery.json");
         QByteArray bytes = fnReadFile(backup);
         // Putting a '0' right after the opening quote of the sha256 value changes the stored
         // digest, so the backup no longer verifies. The database is intact, so only the JSON is
         // quarantined under its own name and a fresh backup written.
         bytes.replace("\"sha256\":\"", "\"sha256\":\"0");
         prWriteFile(backup, bytes);
     },
     true, {QStringLiteral("T1")}, {}, cBadJsonWarning, false, QStringLiteral("QXMTChecker.db3_1.recovery.json")},
    {"MissingUseTmWithoutBackupResetsTheHistory",
     [](TTicketStore& store, std::unique_ptr<QFile>&) {
         TSqliteConnection connection;
         ASSERT_TRUE(TSQLiteRecovery::OpenDirect(store.fnDatabase(), true, connection));
         // The first statement of the agent schema, with its use_tm column removed, is written to
         // a database that has no backup yet. The only way on is a history reset: the old database
         // is quarantined and the reset marker written.
         QString schema = fnTestAgentSchema().first();
         schema.replace(QStringLiteral("use_tm TEXT, "), QString());
         ASSERT_TRUE(connection.fnExecute(schema));
     },
     true, {}, {}, cResetWarning, true, QStringLiteral("QXMTChecker.db3_1")},
    {"AnotherHolderOfTheDatabaseIsRefused",
     [](TTicketStore& store, std::unique_ptr<QFile>& holder) {
         prUsed(store, {QStringLiteral("T1")});
         // Opened read-only and kept open through the second Prepare, which must then fail as the
         // EBUSY system error checked in the test body.
         holder = std::make_unique<QFile>(store.fnDatabase());
         ASSERT_TRUE(holder->open(QIODevice::ReadOnly));
     },
     false, {QStringLiteral("T1")}, {}, QString(), false, QString()},
    {"MarkerAloneKeepsTheResetKnown",
     [](TTicketStore& store, std::unique_ptr<QFile>&) {
         // Only the reset marker is present, with no database or backup: the start must still
         // report the reset and keep the marker, yet quarantine nothing.
         prWriteFile(store.fnDatabase() + QStringLiteral(".history-reset.json"),
                     "{\"warning\":\"local meal-ticket history reset\"}");
     },
     true, {}, {}, cResetWarning, true, QString()},
    {"StaleBackupIsSetAsideAndTheDatabaseKept",
     [](TTicketStore& store, std::unique_ptr<QFile>&) {
         ASSERT_TRUE(store.fnPrepare());
         const QString backup = store.fnDatabase() + QStringLiteral(".recovery.json");
         // The backup bytes from right after the first Prepare, before any use.
         const QByteArray old = fnReadFile(backup);
         ASSERT_TRUE(store.fnUse(QStringLiteral("T1")));
         ASSERT_TRUE(store.fnUse(QStringLiteral("T2")));
         store.prRelease();
         // The backup is put back to its pre-use state and the journal removed, so backup plus
         // journal show no uses while the database holds T1 and T2. The database wins, and the
         // stale backup is quarantined with the mismatch warning.
         prWriteFile(backup, old);
         ASSERT_TRUE(QFile::remove(store.fnDatabase() + QStringLiteral(".recovery.journal")));
     },
     true, {QStringLiteral("T1"), QStringLiteral("T2")}, {}, cMismatchWarning, false,
     QStringLiteral("QXMTChecker.db3_1.recovery.json")},
    {"ReplayFailingAtEntryThreeOfFiveKeepsTheFirstTwo",
     [](TTicketStore& store, std::unique_ptr<QFile>&) {
         ASSERT_TRUE(store.fnPrepare());
         ASSERT_TRUE(store.fnUse(QStringLiteral("T1")));
         ASSERT_TRUE(store.fnUse(QStringLiteral("T2")));
         {
             // A write that reads a table only its own connection has cannot run again.
             TSqliteConnection connection;
             ASSERT_TRUE(TSQLiteRecovery::OpenDirect(store.fnDatabase(), false, connection));
             // The TEMP table exists only on this connection, so the INSERT ... SELECT is
             // journaled as entry three of five but cannot be re-run on the connection a rebuild
             // uses.
             ASSERT_TRUE(connection.fnExecute(QStringLiteral("CREATE TEMP TABLE source(n TEXT)")));
             ASSERT_TRUE(connection.fnExecute(QStringLiteral("INSERT INTO source VALUES ('T3')")));
             TSqliteStatement insert;
             ASSERT_TRUE(connection.fnPrepare(
                 QStringLiteral("INSERT INTO tbl_meal_ticket_info (biz_reg_no,patsto_no,meal_tckt_no,use_yn,"
                                "menu_id,use_dt,use_tm) SELECT '1234567890','0001',n,1,'M1','20261213','1' "
                                "FROM source"),
                 insert));
             ASSERT_TRUE(store.fnRecovery().Execute(insert));
         }
         ASSERT_TRUE(store.fnUse(QStringLiteral("T4")));
         ASSERT_TRUE(store.fnUse(QStringLiteral("T5")));
         store.prRelease();
         // With the database gone the start must replay backup plus journal. Replay stops at entry
         // three, so T1 and T2 come back, while T3 and the later T4 and T5 stay absent, and the
         // journal is quarantined.
         ASSERT_TRUE(QFile::remove(store.fnDatabase()));
     },
     true, {QStringLiteral("T1"), QStringLiteral("T2")},
     {QStringLiteral("T3"), QStringLiteral("T4"), QStringLiteral("T5")}, cPartialWarning, false,
     QStringLiteral("QXMTChecker.db3_1.recovery.journal")},
    {"UnreadableBackupPromotesThePreviousGeneration",
     [](TTicketStore& store, std::unique_ptr<QFile>&) {
         prUsed(store, {QStringLiteral("T1")});
         // A publication folds the journal into a new backup; the first becomes the previous one.
         prPublished(store);
         // "{" is not valid JSON, so the current backup cannot be read. With the database removed,
         // the start falls back to the previous generation and its journal, which still hold T1
         // through the journal line written by prUsed.
         prWriteFile(store.fnDatabase() + QStringLiteral(".recovery.json"), "{");
         ASSERT_TRUE(QFile::remove(store.fnDatabase()));
     },
     true, {QStringLiteral("T1")}, {}, cPromoteWarning, false,
     QStringLiteral("QXMTChecker.db3_1.recovery.previous.json")},
};

class PrepareOutcomeTest : public ::testing::TestWithParam<TPrepareCase>
{
protected:
    // A fresh temporary folder for each parameter row.
    TTestDir FDir;
};

TEST_P(PrepareOutcomeTest, EndsAsTheSituationRequires)
{
    const TPrepareCase& row = GetParam();
    std::unique_ptr<QFile> holder;
    {
        TTicketStore setup(FDir.fnPath());
        row.FArrange(setup, holder);
        // An ASSERT failing inside the arrange lambda only returns from that lambda, so the fatal
        // failure is checked here to stop the test.
        if (HasFatalFailure())
            return;
    }
    TTicketStore store(FDir.fnPath());
    const TRecoveryResult prepared = store.fnPrepare();
    ASSERT_EQ(static_cast<bool>(prepared), row.FReady) << prepared.fnMessage().toStdString();
    EXPECT_EQ(store.fnRecovery().Ready(), row.FReady);
    // Closing the other holder here lets the later file checks run without it; it only matters for
    // the refused row.
    holder.reset();
    // A refused start must report a system-kind result carrying EBUSY and a message naming the
    // holding process.
    if (!row.FReady) {
        EXPECT_EQ(prepared.fnKind(), TRecoveryResult::rkSystem);
        EXPECT_EQ(prepared.fnCode(), EBUSY);
        EXPECT_TRUE(prepared.fnMessage().contains(QStringLiteral("held by process")));
    }
    for (const QString& ticket : row.FUsed)
        EXPECT_EQ(store.fnUseCount(ticket), 1) << ticket.toStdString();
    for (const QString& ticket : row.FAbsent)
        EXPECT_EQ(store.fnUseOf(ticket), QString()) << ticket.toStdString();
    EXPECT_EQ(store.fnRecovery().WarningText(), row.FWarning);
    EXPECT_EQ(store.fnRecovery().HistoryReset(), row.FHistoryReset);
    // The marker file on disk must agree with HistoryReset() in both directions.
    EXPECT_EQ(QFileInfo::exists(store.fnDatabase() + QStringLiteral(".history-reset.json")), row.FHistoryReset);
    const QStringList quarantined = fnQuarantined(store.fnDatabase());
    // An empty FQuarantined demands an empty quarantine, not merely no match.
    if (row.FQuarantined.isEmpty())
        EXPECT_TRUE(quarantined.isEmpty()) << quarantined.join(QLatin1Char(' ')).toStdString();
    else
        EXPECT_TRUE(quarantined.contains(row.FQuarantined)) << quarantined.join(QLatin1Char(' ')).toStdString();
    if (row.FReady) {
        // After a ready start no install receipt may remain, a backup must exist, and the journal
        // is non-empty only for the one row that runs its tail in place.
        EXPECT_FALSE(QFileInfo::exists(store.fnDatabase() + QStringLiteral(".recovery-install.json")));
        EXPECT_TRUE(QFileInfo::exists(store.fnDatabase() + QStringLiteral(".recovery.json")));
        EXPECT_EQ(QFileInfo(store.fnDatabase() + QStringLiteral(".recovery.journal")).size() > 0, row.FJournalKept);
        // A ready store takes the next use.
        EXPECT_TRUE(store.fnUse(QStringLiteral("NEXT")));
    }
    // No "*.probe-*" file may be left in the folder by any row, ready or refused.
    EXPECT_TRUE(QDir(FDir.fnPath()).entryList({QStringLiteral("*.probe-*")}, QDir::Files).isEmpty());
}

// The row's FName becomes the test name, so the names in cPrepareCases must be unique and valid
// identifiers.
INSTANTIATE_TEST_SUITE_P(Outcomes, PrepareOutcomeTest, ::testing::ValuesIn(cPrepareCases),
                         [](const ::testing::TestParamInfo<TPrepareCase>& info) { return info.param.FName; });

TEST(PrepareTest, PromotingThePreviousGenerationHappensOnce)
{
    TTestDir dir;
    TTicketStore store(dir.fnPath());
    prUsed(store, {QStringLiteral("T1")});
    prPublished(store);
    // Prepared again after publication, so a previous generation exists to be promoted.
    ASSERT_TRUE(store.fnPrepare());
    bool promoted = false;
    // The first call promotes and reports true through promoted; the second call still succeeds
    // but reports false, so a second promotion does not happen.
    ASSERT_TRUE(store.fnRecovery().PromotePrevious(promoted));
    EXPECT_TRUE(promoted);
    ASSERT_TRUE(store.fnRecovery().PromotePrevious(promoted));
    EXPECT_FALSE(promoted);
}

// An installation stopped at one of its named steps, then finished by the next start.
struct TInstallStop
{
    // Used as the test-name suffix.
    const char* FName;
    // The fault-phase detail at which the first Prepare is stopped.
    const char* FPhase;
    bool FEmpty;  // the empty installation of a first start, else a restore
};

void PrintTo(const TInstallStop& row, std::ostream* out)
{
    *out << row.FName;
}

class InstallResumeTest : public ::testing::TestWithParam<TInstallStop>
{
protected:
    TTestDir FDir;
};

TEST_P(InstallResumeTest, NextPrepareFinishesTheInstallation)
{
    const TInstallStop& row = GetParam();
    // For a restore the database is rebuilt from backup and journal, so it is first removed after
    // two uses.
    if (!row.FEmpty) {
        TTicketStore setup(FDir.fnPath());
        prUsed(setup, {QStringLiteral("T1"), QStringLiteral("T2")});
        ASSERT_TRUE(QFile::remove(setup.fnDatabase()));
        // A stale side file must end in the quarantine, not in the installed database.
        prWriteFile(setup.fnDatabase() + QStringLiteral("-journal"), "stale");
    }
    {
        TTicketStore store(FDir.fnPath());
        bool stopped = false;
        // The hook fails the named phase with code 5 the first time it is reached and passes every
        // later call, through the stopped flag.
        TScopedFaultHook hook([&](TFaultStep step, const QString& detail) {
            if (step != fsPhase || detail != QLatin1String(row.FPhase) || stopped)
                return TFaultDecision{};
            stopped = true;
            return TFaultDecision{faFail, 5};
        });
        // The stopped Prepare must fail yet leave its install receipt behind for the next start to
        // resume from.
        EXPECT_FALSE(store.fnPrepare());
        EXPECT_TRUE(stopped);
        EXPECT_TRUE(QFileInfo::exists(store.fnDatabase() + QStringLiteral(".recovery-install.json")));
    }
    // A new store object, so the resumed install runs from the files alone.
    TTicketStore store(FDir.fnPath());
    const TRecoveryResult prepared = store.fnPrepare();
    ASSERT_TRUE(prepared) << prepared.fnMessage().toStdString();
    // The finished install leaves no receipt, no "-journal" side file and no "*.restore-*"
    // temporary, and it raises no warning.
    EXPECT_FALSE(QFileInfo::exists(store.fnDatabase() + QStringLiteral(".recovery-install.json")));
    EXPECT_FALSE(QFileInfo::exists(store.fnDatabase() + QStringLiteral("-journal")));
    EXPECT_TRUE(QDir(FDir.fnPath()).entryList({QStringLiteral("*.restore-*")}, QDir::Files).isEmpty());
    EXPECT_EQ(store.fnRecovery().WarningText(), QString());
    if (!row.FEmpty) {
        EXPECT_EQ(store.fnUseCount(QStringLiteral("T1")), 1);
        EXPECT_EQ(store.fnUseCount(QStringLiteral("T2")), 1);
        // The stale side file is kept in the quarantine under its own name.
        EXPECT_TRUE(fnQuarantined(store.fnDatabase()).contains(QStringLiteral("QXMTChecker.db3_1-journal")));
    }
    EXPECT_TRUE(store.fnUse(QStringLiteral("NEXT")));
}

// The same resume check at each phase; "original-moved-journal" appears only in restore rows and
// "empty-backup-installed" only in empty-install rows.
const TInstallStop cInstallStops[] = {
    {"RestoreReceiptWritten", "install-prepared", false},
    {"RestoreOriginalMoved", "original-moved-journal", false},
    {"RestoreBeforeMove", "before-install", false},
    {"RestoreAfterMove", "after-install", false},
    {"EmptyReceiptWritten", "install-prepared", true},
    {"EmptyBackupInstalled", "empty-backup-installed", true},
    {"EmptyBeforeMove", "before-install", true},
    {"EmptyAfterMove", "after-install", true},
};

INSTANTIATE_TEST_SUITE_P(Phases, InstallResumeTest, ::testing::ValuesIn(cInstallStops),
                         [](const ::testing::TestParamInfo<TInstallStop>& info) { return info.param.FName; });

class ReceiptPathTest : public ::testing::TestWithParam<const char*>
{
protected:
    TTestDir FDir;
};

TEST_P(ReceiptPathTest, AReceiptLeavingTheFolderIsRefusedAndQuarantined)
{
    TTicketStore store(FDir.fnPath());
    // The store is prepared and used once, so there is a history to recover after the bad receipt
    // is refused.
    ASSERT_TRUE(store.fnPrepare());
    ASSERT_TRUE(store.fnUse(QStringLiteral("T1")));
    const QString receipt = store.fnDatabase() + QStringLiteral(".recovery-install.json");
    // A receipt shaped like a real one, whose candidate path, taken from the parameter, points
    // outside the folder or at a subfolder.
    const QByteArray text = QByteArray("{\"candidate\":\"") + GetParam() +
                            "\",\"quarantine\":\"QXMTChecker.db3_1.quarantine/x\",\"digest\":\"d\",\"token\":\"t\","
                            "\"sequence\":\"0\"}";
    prWriteFile(receipt, text);
    EXPECT_FALSE(store.fnRecovery().CompleteInstall());
    // CompleteInstall is called a second time and refuses with the same message, so the first
    // refusal leaves the receipt where it was.
    EXPECT_EQ(store.fnRecovery().CompleteInstall().fnMessage(), QStringLiteral("Invalid recovery installation paths"));
    // The next Prepare quarantines the receipt, recovers anyway with its own warning, and keeps
    // T1's single use.
    ASSERT_TRUE(store.fnPrepare());
    EXPECT_FALSE(QFileInfo::exists(receipt));
    EXPECT_TRUE(fnQuarantined(store.fnDatabase()).contains(QStringLiteral("QXMTChecker.db3_1.recovery-install.json")));
    EXPECT_EQ(store.fnRecovery().WarningText(),
              QStringLiteral("중단된 복구를 이어서 끝낼 수 없어 설치 기록을 격리하고 다시 복구했습니다."));
    EXPECT_EQ(store.fnUseCount(QStringLiteral("T1")), 1);
    // Nothing may have been created one level up, the place the first parameter's candidate points
    // at.
    EXPECT_FALSE(QFileInfo::exists(FDir.fnPath() + QStringLiteral("../QXMTChecker.db3_1")));
}

INSTANTIATE_TEST_SUITE_P(Names, ReceiptPathTest,
                         ::testing::Values("../QXMTChecker.db3_1.restore-x", "sub/QXMTChecker.db3_1.restore-x", ".."),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // The parameters hold '/' and '.', which gtest does not allow in test
                             // names, so rows are named by index.
                             return std::string("Case") + std::to_string(info.index);
                         });

}  // namespace
