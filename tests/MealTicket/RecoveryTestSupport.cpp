/*
 * Shared fixtures for the recovery tests: a fault trace that records, as "step path" text, every
 * step the fault hook reports and answers chosen steps with a failure or an exit, and a test base
 * that creates a database with one table, starts the recovery object on it and opens a connection.
 * The trace's step list and failures sit under one mutex, and its hook calls back into the trace,
 * so the trace must outlive every step it is asked about. prStart needs the database that SetUp
 * creates first. prStop closes the connection before the recovery object goes.
 */
#include "RecoveryTestSupport.h"

#include <gtest/gtest.h>

TFaultTrace::TFaultTrace(const QString& folder)
    : FFolder(folder),
      FHook([this](TFaultStep step, const QString& detail) { return fnDecide(step, detail); })
{
}

void TFaultTrace::prFailAt(const QString& step, int occurrence, int error)
{
    std::lock_guard<std::mutex> guard(FLock);
    // Entries stay in the order added and count down separately, so two entries for the same step
    // text can fail two different occurrences.
    FFailures.push_back({step, occurrence, error});
}

TFaultDecision TFaultTrace::fnDecide(TFaultStep step, const QString& detail)
{
    static const char* const cNames[] = {"write", "fsync", "truncate", "rename", "folder-fsync", "phase"};
    QString relative = detail;
    // Relies on FFolder ending with '/': with "/t/x/", a detail "/t/x" becomes "." and "/t/x/a.db"
    // becomes "a.db".
    if (relative + QLatin1Char('/') == FFolder)
        relative = QStringLiteral(".");
    else if (relative.startsWith(FFolder))
        relative = relative.mid(FFolder.size());
    // Temporaries carry a fresh token; the trace names them by their target.
    static const QRegularExpression cToken(QStringLiteral("\\.[0-9A-F-]{36}\\.tmp$"));
    // For example "a.db.json.<token>.tmp" becomes "a.db.json.tmp".
    relative.replace(cToken, QStringLiteral(".tmp"));
    // So do the candidates of a restore and the copies a start checks.
    static const QRegularExpression cNameToken(QStringLiteral("-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}"));
    // A dash-joined uppercase token anywhere in the name becomes "-*", so
    // "a.db.restore-<token>-journal" reads "a.db.restore-*-journal".
    relative.replace(cNameToken, QStringLiteral("-*"));
    // cNames is indexed by the step's enum value, so its six names must keep the enum's order.
    const QString text = QLatin1String(cNames[step]) + QLatin1Char(' ') + relative;
    std::lock_guard<std::mutex> guard(FLock);
    // The step is recorded before any failure is chosen, so failed and ending steps appear in the
    // trace too.
    FSteps.append(text);
    for (TFailure& failure : FFailures) {
        // Only a matching text is counted down, and an entry fires once, when its count reaches
        // zero; the first such entry decides, and an errno of 0 means the process ends there.
        if (text == failure.FStep && --failure.FOccurrence == 0)
            return {failure.FErrno == 0 ? faExit : faFail, failure.FErrno};
    }
    return {};
}

QStringList TFaultTrace::fnSteps() const
{
    std::lock_guard<std::mutex> guard(FLock);
    // The list is returned by value under the lock, so callers can read it while the hook goes on
    // appending.
    return FSteps;
}

QStringList TFaultTrace::fnSteps(const QStringList& prefixes) const
{
    QStringList kept;
    for (const QString& step : fnSteps()) {
        for (const QString& prefix : prefixes) {
            // The recorded order is kept, and the break keeps a step that matches several prefixes
            // only once.
            if (step.startsWith(prefix)) {
                kept.append(step);
                break;
            }
        }
    }
    return kept;
}

void RecoveryTest::SetUp()
{
    {
        // The creating connection closes at the end of this block, before prStart takes the lock.
        TSqliteConnection creator;
        ASSERT_TRUE(TSQLiteRecovery::OpenDirect(fnDatabase(), true, creator));
        ASSERT_TRUE(creator.fnExecute(QStringLiteral("CREATE TABLE t(k TEXT PRIMARY KEY, v)")));
    }
    // A database from before the layer: the start publishes its first backup.
    prStart();
}

void RecoveryTest::prStop()
{
    FConnection.prClose();
    FRecovery.reset();
}

void RecoveryTest::prStart()
{
    FRecovery = std::make_unique<TRecoveryUnderTest>(fnDatabase());
    // An ASSERT here leaves only prStart; a caller that goes on must check HasFatalFailure.
    ASSERT_TRUE(FRecovery->fnOwnLock());
    const TRecoveryResult prepared = FRecovery->Prepare();
    ASSERT_TRUE(prepared) << prepared.fnMessage().toStdString();
    ASSERT_TRUE(TSQLiteRecovery::OpenDirect(fnDatabase(), false, FConnection));
}

void RecoveryTest::prUse(const QString& key)
{
    TSqliteStatement insert = fnInsert(key, int64_t{1});
    const TRecoveryResult written = FRecovery->Execute(insert);
    ASSERT_TRUE(written) << written.fnMessage().toStdString();
}

QByteArray RecoveryTest::fnRead(const QString& path) const
{
    QFile file(path);
    // A missing or unreadable file gives an empty array, like an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TSqliteStatement RecoveryTest::fnInsert(const TSqliteValue& key, const TSqliteValue& value)
{
    TSqliteStatement statement;
    // EXPECT rather than ASSERT because the function returns a value; a failed prepare still
    // returns the statement.
    EXPECT_TRUE(FConnection.fnPrepare(QStringLiteral("INSERT INTO t(k,v) VALUES (?,?)"), statement));
    EXPECT_TRUE(statement.fnBind(1, key));
    EXPECT_TRUE(statement.fnBind(2, value));
    return statement;
}

QString RecoveryTest::fnScalar(const QString& sql)
{
    QString value;
    // On failure the value stays an empty QString.
    EXPECT_TRUE(QueryScalar(FConnection, sql, value));
    return value;
}

void RecoveryTest::prLoadHistory(TBackupPayload& payload, QString& digest, TJournalLoad& journal)
{
    const TRecoveryResult loaded = FRecovery->LoadBackup(fnBackup(), payload, digest);
    ASSERT_TRUE(loaded) << loaded.fnMessage().toStdString();
    const TRecoveryResult read = FRecovery->LoadJournal(payload, digest, false, journal);
    ASSERT_TRUE(read) << read.fnMessage().toStdString();
}

// Characters other than letters and digits are dropped, and the next kept one is capitalised:
// "write a.db.restore-*-journal" gives "WriteADbRestoreJournal".
std::string fnStepName(const QString& step)
{
    std::string name;
    bool upper = true;
    for (const QChar c : step) {
        if (!c.isLetterOrNumber()) {
            upper = true;
            continue;
        }
        name += static_cast<char>(upper ? c.toUpper().toLatin1() : c.toLatin1());
        upper = false;
    }
    return name;
}
