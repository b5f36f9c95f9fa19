#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

#include "RecoveryTestSupport.h"

// A start that restores the database or installs an empty one and runs out
// of disk at one of its writes, then a start with room: the failed start
// keeps no candidate that no receipt names, and the next one leaves none at
// all and holds the database whole, with every recorded use once.
namespace {

const QString cDatabaseName = QStringLiteral("QXMTChecker.db3_1");

// What the folder holds before the faulted start.
enum TStartKind {
    skRestore,       // the database lost; backup and journal hold the uses, one more use pending
    skFirstStart,    // nothing but a pending use
    skLostHistory    // the database lost and its backup unreadable, one use pending
};

struct TStartFault
{
    TStartKind FKind;
    QString FStep;  // a write as the fault trace names it
    int FOccurrence;
    int FErrno;     // 0: the process ends there
    std::string FName;
};

void PrintTo(const TStartFault& row, std::ostream* out)
{
    *out << row.FName;
}

const char* fnKindName(TStartKind kind)
{
    switch (kind) {
    case skRestore:
        return "Restore";
    case skFirstStart:
        return "FirstStart";
    case skLostHistory:
        return "LostHistory";
    }
    return "";
}

// The writes of the restore or installation of each start, in order, as the
// fault trace names them: the candidate's pages and its rollback journal, the
// empty database's backup, the receipt and the history-reset marker. What
// the start writes after them is a publication's.
const QStringList cOwnWrites = {QStringLiteral("write QXMTChecker.db3_1.restore-"),
                                QStringLiteral("write QXMTChecker.db3_1.reset-"),
                                QStringLiteral("write QXMTChecker.db3_1.recovery-install"),
                                QStringLiteral("write QXMTChecker.db3_1.history-reset")};
const QString cCandidate = QStringLiteral("write QXMTChecker.db3_1.restore-*");
const QString cCandidateJournal = QStringLiteral("write QXMTChecker.db3_1.restore-*-journal");
const QString cReceipt = QStringLiteral("write QXMTChecker.db3_1.recovery-install.json.tmp");
const QStringList cEmptyCandidateWrites =
    QStringList(2, cCandidateJournal) + QStringList(7, cCandidate) +
    QStringList{QStringLiteral("write QXMTChecker.db3_1.reset-*.json.tmp"), cReceipt};
// The journal's three uses are replayed into the candidate in a second transaction.
const QStringList cRestoreWrites = QStringList(2, cCandidateJournal) + QStringList(7, cCandidate) +
                                   QStringList(17, cCandidateJournal) + QStringList(5, cCandidate) +
                                   QStringList{cReceipt};
const QStringList cFirstStartWrites = cEmptyCandidateWrites;
const QStringList cLostHistoryWrites =
    cEmptyCandidateWrites + QStringList{QStringLiteral("write QXMTChecker.db3_1.history-reset.json.tmp")};

const QStringList& fnWrites(TStartKind kind)
{
    return kind == skRestore ? cRestoreWrites : kind == skFirstStart ? cFirstStartWrites : cLostHistoryWrites;
}

// "Restore_DiskFullAt_RestoreJournal_2": the start, what happens, the file and its write.
std::string fnRowName(TStartKind kind, const QString& step, int occurrence, int error)
{
    std::string name = std::string(fnKindName(kind)) + (error == 0 ? "_EndAt_" : "_DiskFullAt_");
    const QString bare = QString(step).remove(QStringLiteral("write ")).remove(cDatabaseName);
    name += bare.isEmpty() ? std::string("Database") : fnStepName(bare);
    return name + "_" + std::to_string(occurrence);
}

// A full disk at every write of each start, and a power cut at the first
// write of each file.
std::vector<TStartFault> fnRows()
{
    std::vector<TStartFault> rows;
    for (const TStartKind kind : {skRestore, skFirstStart, skLostHistory}) {
        const QStringList& writes = fnWrites(kind);
        for (qsizetype i = 0; i < writes.size(); ++i) {
            const QString& step = writes[i];
            const int occurrence = static_cast<int>(writes.mid(0, i + 1).count(step));
            rows.push_back({kind, step, occurrence, ENOSPC, fnRowName(kind, step, occurrence, ENOSPC)});
            if (occurrence == 1)
                rows.push_back({kind, step, occurrence, 0, fnRowName(kind, step, occurrence, 0)});
        }
    }
    return rows;
}

// The restore candidates, empty-database candidates and their side files in the folder.
QStringList fnCandidateNames(const QString& folder)
{
    return QDir(folder).entryList({cDatabaseName + QStringLiteral(".restore-*"),
                                   cDatabaseName + QStringLiteral(".reset-*")},
                                  QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The candidates the installation receipt names, when there is one.
QStringList fnReceiptNames(const QString& database)
{
    QFile file(database + QStringLiteral(".recovery-install.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const nlohmann::ordered_json receipt = nlohmann::ordered_json::parse(file.readAll().toStdString(), nullptr, false);
    QStringList names;
    for (const char* member : {"candidate", "backupCandidate"}) {
        if (receipt.is_object() && receipt.contains(member) && receipt.at(member).is_string())
            names.append(QString::fromStdString(receipt.at(member).get<std::string>()));
    }
    return names;
}

// The uses recorded before the faulted start, each to be held once after it.
QStringList fnRecordedUses(TStartKind kind)
{
    switch (kind) {
    case skRestore:
        return {QStringLiteral("T1"), QStringLiteral("T2"), QStringLiteral("T3"), QStringLiteral("P1")};
    case skFirstStart:
    case skLostHistory:
        // A lost history takes its uses with it; the pending one stays.
        return {QStringLiteral("P1")};
    }
    return {};
}

void prArrange(TStartKind kind, const QString& folder)
{
    TTicketStore store(folder);
    if (kind != skFirstStart) {
        ASSERT_TRUE(store.fnPrepare());
        for (const QString& ticket : {QStringLiteral("T1"), QStringLiteral("T2"), QStringLiteral("T3")}) {
            const TRecoveryResult used = store.fnUse(ticket);
            ASSERT_TRUE(used) << used.fnMessage().toStdString();
        }
        store.prRelease();
    }
    {
        // A use recorded while the database could not be used.
        TRecoveryResult created;
        const std::unique_ptr<TSQLiteRecovery> recovery =
            TSQLiteRecovery::Create(store.fnDatabase(), fnTestAgentSchema(), created);
        ASSERT_TRUE(recovery) << created.fnMessage().toStdString();
        bool recorded = false;
        ASSERT_TRUE(recovery->RecordPendingUse(fnTestPendingEntry(QStringLiteral("P1")), recorded));
        ASSERT_TRUE(recorded);
    }
    if (kind != skFirstStart) {
        ASSERT_TRUE(QFile::remove(store.fnDatabase()));
    }
    if (kind == skLostHistory) {
        QFile backup(store.fnDatabase() + QStringLiteral(".recovery.json"));
        ASSERT_TRUE(backup.open(QIODevice::WriteOnly | QIODevice::Truncate));
        backup.write("{");
    }
}

class RestoreLeftoversDeathTest : public ::testing::TestWithParam<TStartFault>
{
protected:
    TTestDir FDir;
};

// The faulted start runs in a process of its own: the hook on SQLite's own
// writes, which a candidate's pages go through, is process-wide. It
// prepares a store in the folder with the fault set, writes the writes it
// saw to the file, and ends with 0 when the step came and what the failed
// step wrote is gone, unless a receipt names it for the next start.
[[noreturn]] void prFaultedStart(const QString& folder, const TStartFault* row, const QString& writesFile)
{
    prInstallSqliteFaultVfs();
    TTicketStore store(folder);
    TFaultTrace trace(folder);
    if (row != nullptr)
        trace.prFailAt(row->FStep, row->FOccurrence, row->FErrno);
    const TRecoveryResult prepared = store.fnPrepare();
    if (!writesFile.isEmpty()) {
        QFile file(writesFile);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(trace.fnSteps(cOwnWrites).join(QLatin1Char('\n')).toUtf8()) < 0)
            std::_Exit(2);
        file.close();
    }
    if (row == nullptr)
        std::_Exit(prepared ? 0 : 3);
    if (trace.fnSteps().count(row->FStep) < row->FOccurrence) {
        std::fprintf(stderr, "the step never came\n");
        std::_Exit(4);
    }
    if (prepared) {
        std::fprintf(stderr, "the start did not fail\n");
        std::_Exit(5);
    }
    QStringList left = fnCandidateNames(folder);
    for (const QString& named : fnReceiptNames(store.fnDatabase()))
        left.removeAll(named);
    if (!left.isEmpty()) {
        std::fprintf(stderr, "left after the failed start: %s\n", qPrintable(left.join(QStringLiteral(", "))));
        std::_Exit(6);
    }
    std::_Exit(0);
}

class StartWritesDeathTest : public ::testing::TestWithParam<TStartKind>
{
protected:
    TTestDir FDir;
};

}  // namespace

// The table above must list every write of each restore and installation:
// one that writes more leaves rows untried.
TEST_P(StartWritesDeathTest, TheTableListsEveryWriteOfTheStart)
{
    prArrange(GetParam(), FDir.fnPath());
    if (HasFatalFailure())
        return;
    const QString writes = FDir.fnFile(QStringLiteral("writes.txt"));
    EXPECT_EXIT(prFaultedStart(FDir.fnPath(), nullptr, writes), ::testing::ExitedWithCode(0), "");
    QFile file(writes);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), fnWrites(GetParam()).join(QLatin1Char('\n')).toStdString());
}

INSTANTIATE_TEST_SUITE_P(EachStart, StartWritesDeathTest, ::testing::Values(skRestore, skFirstStart, skLostHistory),
                         [](const ::testing::TestParamInfo<TStartKind>& info) {
                             return std::string(fnKindName(info.param));
                         });

TEST_P(RestoreLeftoversDeathTest, AStartWithRoomFindsNoCandidateAndEveryUseOnce)
{
    const TStartFault& row = GetParam();
    prArrange(row.FKind, FDir.fnPath());
    if (HasFatalFailure())
        return;
    if (row.FErrno != 0)
        EXPECT_EXIT(prFaultedStart(FDir.fnPath(), &row, QString()), ::testing::ExitedWithCode(0), "");
    else
        EXPECT_EXIT(prFaultedStart(FDir.fnPath(), &row, QString()), ::testing::KilledBySignal(SIGKILL), "");
    const QString database = FDir.fnFile(cDatabaseName);
    TTicketStore store(FDir.fnPath());
    const TRecoveryResult prepared = store.fnPrepare();
    ASSERT_TRUE(prepared) << prepared.fnMessage().toStdString();
    EXPECT_EQ(fnCandidateNames(FDir.fnPath()).join(QStringLiteral(", ")).toStdString(), "");
    EXPECT_FALSE(QFileInfo::exists(database + QStringLiteral(".recovery-install.json")));
    EXPECT_EQ(store.fnScalar(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    for (const QString& ticket : fnRecordedUses(row.FKind))
        EXPECT_EQ(store.fnUseCount(ticket), 1) << ticket.toStdString();
    if (row.FKind == skLostHistory) {
        EXPECT_TRUE(store.fnRecovery().HistoryReset());
    }
    EXPECT_TRUE(store.fnUse(QStringLiteral("NEXT")));
}

INSTANTIATE_TEST_SUITE_P(EachWrite, RestoreLeftoversDeathTest, ::testing::ValuesIn(fnRows()),
                         [](const ::testing::TestParamInfo<TStartFault>& info) { return info.param.FName; });

namespace {

const QString cToken = QStringLiteral("0123ABCD-4567-89EF-0123-456789ABCDEF");

// A file in the folder when a new store takes the lock, and whether it must
// be gone then: the candidates and copies that tries cut short by a power
// cut left are; names the store never gives its files stay.
struct TLeftName
{
    const char* FName;
    QString FFile;
    bool FRemoved;
};

void PrintTo(const TLeftName& row, std::ostream* out)
{
    *out << row.FName;
}

const TLeftName cLeftNames[] = {
    {"RestoreCandidate", cDatabaseName + QStringLiteral(".restore-") + cToken, true},
    {"RestoreCandidateJournal", cDatabaseName + QStringLiteral(".restore-") + cToken + QStringLiteral("-journal"),
     true},
    {"RestoreCandidateWal", cDatabaseName + QStringLiteral(".restore-") + cToken + QStringLiteral("-wal"), true},
    {"ResetBackupCandidate", cDatabaseName + QStringLiteral(".reset-") + cToken + QStringLiteral(".json"), true},
    {"ResetBackupTemporary",
     cDatabaseName + QStringLiteral(".reset-") + cToken + QStringLiteral(".json.") + cToken + QStringLiteral(".tmp"),
     true},
    {"ProbeCopy", cDatabaseName + QStringLiteral(".probe-") + cToken, true},
    {"ProbeCopyShm", cDatabaseName + QStringLiteral(".probe-") + cToken + QStringLiteral("-shm"), true},
    {"LowerCaseToken", cDatabaseName + QStringLiteral(".restore-") + cToken.toLower(), false},
    {"NoToken", cDatabaseName + QStringLiteral(".restore-old"), false},
    {"AnotherDatabase", QStringLiteral("Other.db3_1.restore-") + cToken, false},
    {"LongerName", cDatabaseName + QStringLiteral(".restore-") + cToken + QStringLiteral(".bak"), false},
    {"ResetWithoutJson", cDatabaseName + QStringLiteral(".reset-") + cToken, false},
};

class LeftNameTest : public ::testing::TestWithParam<TLeftName>
{
protected:
    TTestDir FDir;
};

}  // namespace

TEST_P(LeftNameTest, TakingTheLockRemovesOnlyTheStoresOwnLeftovers)
{
    const TLeftName& row = GetParam();
    {
        TTicketStore setup(FDir.fnPath());
        ASSERT_TRUE(setup.fnPrepare());
        ASSERT_TRUE(setup.fnUse(QStringLiteral("T1")));
    }
    const QString left = FDir.fnFile(row.FFile);
    {
        QFile file(left);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    TRecoveryResult created;
    const std::unique_ptr<TSQLiteRecovery> recovery =
        TSQLiteRecovery::Create(FDir.fnFile(cDatabaseName), fnTestAgentSchema(), created);
    ASSERT_TRUE(recovery) << created.fnMessage().toStdString();
    EXPECT_EQ(QFileInfo::exists(left), !row.FRemoved);
}

INSTANTIATE_TEST_SUITE_P(Names, LeftNameTest, ::testing::ValuesIn(cLeftNames),
                         [](const ::testing::TestParamInfo<TLeftName>& info) { return info.param.FName; });

// A receipt names the candidate the next start goes on with: the lock leaves
// it and whatever lies beside it, and the start, once the installation is
// finished, removes what an earlier try left.
TEST(RestoreLeftoversTest, AReceiptKeepsItsCandidateUntilTheInstallationIsDone)
{
    TTestDir dir;
    const QString database = dir.fnFile(cDatabaseName);
    {
        TTicketStore setup(dir.fnPath());
        ASSERT_TRUE(setup.fnPrepare());
        ASSERT_TRUE(setup.fnUse(QStringLiteral("T1")));
        setup.prRelease();
        ASSERT_TRUE(QFile::remove(database));
        TScopedFaultHook hook([](TFaultStep step, const QString& detail) {
            return step == fsPhase && detail == QLatin1String("install-prepared") ? TFaultDecision{faFail, EIO}
                                                                                  : TFaultDecision{};
        });
        ASSERT_FALSE(setup.fnPrepare());
    }
    const QStringList named = fnReceiptNames(database);
    ASSERT_EQ(named.size(), 1);
    const QString left = dir.fnFile(cDatabaseName + QStringLiteral(".restore-") + cToken);
    {
        QFile file(left);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    TTicketStore store(dir.fnPath());
    TRecoveryResult created;
    {
        const std::unique_ptr<TSQLiteRecovery> held = TSQLiteRecovery::Create(database, fnTestAgentSchema(), created);
        ASSERT_TRUE(held) << created.fnMessage().toStdString();
        EXPECT_TRUE(QFileInfo::exists(dir.fnFile(named.first())));
    }
    const TRecoveryResult prepared = store.fnPrepare();
    ASSERT_TRUE(prepared) << prepared.fnMessage().toStdString();
    EXPECT_EQ(store.fnRecovery().WarningText(), QString());
    EXPECT_EQ(fnCandidateNames(dir.fnPath()).join(QStringLiteral(", ")).toStdString(), "");
    EXPECT_EQ(store.fnUseCount(QStringLiteral("T1")), 1);
}
