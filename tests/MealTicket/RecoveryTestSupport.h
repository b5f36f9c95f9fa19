#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include "Agent/MealTicket/uSQLiteRecovery.h"
#include "crash/TicketStore.h"
#include "Platform/FaultPoint.h"
#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

// The recovery object with its counters open to the tests, which set the
// states that only a crash would leave behind.
class TRecoveryUnderTest : public TSQLiteRecovery
{
public:
    explicit TRecoveryUnderTest(const QString& database) : TSQLiteRecovery(database) {}
    TRecoveryResult fnOwnLock() { return fnOwn({}); }
    void prSetJournal(int64_t size, int32_t count)
    {
        FJournalSize = size;
        FJournalCount = count;
    }
    int64_t fnJournalSize() const { return FJournalSize; }
    int32_t fnJournalCount() const { return FJournalCount; }
};

// Records every step the fault hook is asked about, as "step name", file
// steps with the path relative to the test folder; fails or ends at a chosen step.
class TFaultTrace
{
public:
    explicit TFaultTrace(const QString& folder);
    // The n-th (1-based) step whose text equals the given one fails with the
    // errno; each call adds one more such failure.
    void prFailAt(const QString& step, int occurrence = 1, int error = 5);
    // The n-th such step ends the process at once, as a power cut would.
    void prEndAt(const QString& step, int occurrence = 1) { prFailAt(step, occurrence, 0); }
    QStringList fnSteps() const;
    // Only the steps whose text starts with one of the prefixes.
    QStringList fnSteps(const QStringList& prefixes) const;

private:
    TFaultDecision fnDecide(TFaultStep step, const QString& detail);

    const QString FFolder;
    mutable std::mutex FLock;
    QStringList FSteps;
    struct TFailure
    {
        QString FStep;
        int FOccurrence;
        int FErrno;
    };
    std::vector<TFailure> FFailures;
    TScopedFaultHook FHook;
};

// A traced step as part of a test row's name: its words run together, each
// capitalised ("rename recovery.json" gives "RenameRecoveryJson").
std::string fnStepName(const QString& step);

// A database in its own folder with one table for meal-ticket-like rows,
// prepared: a first backup published and the object ready.
class RecoveryTest : public ::testing::Test
{
protected:
    void SetUp() override;

    QString fnDatabase() const { return FDir.fnFile(QStringLiteral("QXMTChecker.db3_1")); }
    QString fnBackup() const { return fnDatabase() + QStringLiteral(".recovery.json"); }
    QString fnJournal() const { return fnDatabase() + QStringLiteral(".recovery.journal"); }
    QByteArray fnRead(const QString& path) const;
    // Prepares "INSERT INTO t(k,v) VALUES (?,?)" with the two values bound.
    TSqliteStatement fnInsert(const TSqliteValue& key, const TSqliteValue& value);
    // A protected insert of the key with the value 1, which must succeed.
    void prUse(const QString& key);
    // The connection and the object closed, as at the program's end.
    void prStop();
    // A new object takes the lock and prepares; the connection opens again.
    void prStart();
    QString fnScalar(const QString& sql);
    // The backup and journal as loaded from disk.
    void prLoadHistory(TBackupPayload& payload, QString& digest, TJournalLoad& journal);

    TTestDir FDir;
    std::unique_ptr<TRecoveryUnderTest> FRecovery;
    TSqliteConnection FConnection;
};

