#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include "Platform/DurableFile.h"
#include "Platform/Sqlite.h"

// The outcome of a recovery routine. A refusal of the layer itself carries
// one of its English messages (logged as ESQLiteRecovery); database and
// file errors pass through with SQLite's extended code or the errno.
class TRecoveryResult
{
public:
    enum TKind { rkOk, rkRecovery, rkDatabase, rkSystem };

    TRecoveryResult() = default;
    static TRecoveryResult fnRecovery(const QString& message);
    static TRecoveryResult fnFrom(const TSqliteResult& result);
    static TRecoveryResult fnFrom(const TFileResult& result);

    explicit operator bool() const { return FKind == rkOk; }
    TKind fnKind() const { return FKind; }
    const QString& fnMessage() const { return FMessage; }
    // SQLite's extended code for a database error, the errno for a file error.
    int fnCode() const { return FCode; }
    // A native SQLite error with primary code 11 or 26.
    bool fnIsCorrupt() const;

private:
    TKind FKind = rkOk;
    QString FMessage;
    int FCode = 0;
};

// One statement of a protected write: its SQL with every value written in
// place, and the number of rows it changed.
struct TJournalStatement
{
    QString FSql;
    int64_t FRows = 0;
};
using TJournalStatements = std::vector<TJournalStatement>;

// One verified journal line.
struct TJournalEntry
{
    int64_t FSequence = 0;
    QString FParent;
    QString FDigest;  // the "sha256" of its line
    TJournalStatements FStatements;
};
using TJournalEntries = std::vector<TJournalEntry>;

// The payload of a verified backup.
struct TBackupPayload
{
    int64_t FSequence = 0;
    QString FToken;
    QString FParent;
    int64_t FUserVersion = 0;
    int64_t FApplicationId = 0;
    QString FEncoding;
    QStringList FStatements;
    bool FStatementsAreTexts = true;  // false when an element was not a JSON string
};

// The key members of a pending use, the ticket's identity.
struct TPendingKey
{
    QString FBizRegNo;
    QString FPatstoNo;
    QString FMealTcktNo;
};

// What LoadJournal found.
struct TJournalLoad
{
    TJournalEntries FEntries;
    bool FTruncated = false;
    int64_t FValidSize = 0;
    QString FLastParent;
    QString FHeadDigest;
    int64_t FHeadSequence = 0;
    // The entries were dropped because they follow another backup, not this one.
    bool FUnchained = false;
};

// Unit routines.
QString NewRecoveryToken();
QString QuoteIdentifier(const QString& name);
// An SQL string literal: single quotes, inner ones doubled.
QString QuoteSqlString(const QString& text);
// The member must be a JSON string; ReadJSONInt64 then reads it as a decimal 64-bit number.
TRecoveryResult ReadJSONString(const nlohmann::ordered_json& object, const char* name, QString& value);
TRecoveryResult ReadJSONInt64(const nlohmann::ordered_json& object, const char* name, int64_t& value);
TRecoveryResult WriteFileAtomic(const QString& path, const QByteArray& bytes);
// The same; moving is set once the temporary is being moved over the target:
// from then on the target may hold the new bytes whatever the result says.
TRecoveryResult WriteFileAtomic(const QString& path, const QByteArray& bytes, bool& moving);
TRecoveryResult WriteTextAtomic(const QString& path, const QString& text);
TRecoveryResult MoveFileDurable(const QString& from, const QString& to);
TRecoveryResult FlushFile(const QString& path);
bool FileHasData(const QString& path);
TRecoveryResult QueryScalar(TSqliteConnection& connection, const QString& sql, QString& value);
TRecoveryResult StateTableExists(TSqliteConnection& connection, bool& exists);
TRecoveryResult WriteRecoveryState(TSqliteConnection& connection, const TBackupPayload& payload, const QString& digest);
TRecoveryResult RecoveryStateMatches(TSqliteConnection& connection, const QString& token, const QString& digest,
                                     int64_t sequence, bool& matches);
TRecoveryResult RecoveryStateMatchesPayload(TSqliteConnection& connection, const TBackupPayload& payload,
                                            const QString& digest, bool& matches);
// Checks one journal line (without its line feed): envelope, digest and
// entry; the entry's "digest" is the line's.
TRecoveryResult fnReadJournalLine(const QByteArray& line, TJournalEntry& entry);
// Whether the entry follows the entry or backup of that digest and sequence
// in the chain: that digest as its parent, and the next sequence.
bool fnChainsOn(const TJournalEntry& entry, const QString& digest, int64_t sequence);
// The payload text of a journal entry.
QString fnJournalEntryText(int64_t sequence, const QString& parent, const TJournalStatements& statements);
// The sequence, token, parent and digest of a backup as the layer writes it,
// read from the file's two ends without the middle and without checking the
// digest; false for a file of any other shape.
bool fnReadBackupHead(const QString& path, TBackupPayload& payload, QString& digest);
// A named step of the recovery, where a fault hook may stop it.
TRecoveryResult RecoveryPhase(const QString& phase);
// The SQL expression that renders the value of q as the text of an SQL
// literal: a text as a hexadecimal blob of its stored bytes cast back to text,
// a blob as a blob literal, a real by quote() with infinities as ±9.0e999.
QString fnDumpValueExpression(const QString& q);
// The "sql" of a journal statement: the text as its lines, each ended by CR LF.
QString fnJournalSqlText(const QString& sql);

// A full backup prepared while the store goes on: begun under the caller's
// locks on a read snapshot of the database, dumped and written beside the
// backup without any lock, and put in place under the locks again, where the
// protected writes made meanwhile are chained on after it.
struct TPublicationDraft
{
    TSqliteConnection FSnapshot;  // its read transaction holds the snapshot until the dump
    const void* FOwner = nullptr;
    QString FBackupPath;
    QString FStateToken;          // the generation the snapshot belongs to
    int64_t FSequence = 0;        // the snapshot's head
    QString FParent;
    int64_t FJournalOffset = 0;   // where the journal's lines after the snapshot start
    QString FTemporary;           // the new backup, flushed, beside the backup
    QString FToken;               // of the new generation
    QByteArray FBytes;            // until they are written and read back
    QString FDigest;
};

// The crash-safe write and recovery layer over one SQLite database file: a
// verified JSON backup of its whole content, a chained journal of every
// protected write since, a state row inside the database naming the head of
// that history, and quarantine folders for files set aside. One object owns a
// database at a time, across processes, through its lock file.
class TSQLiteRecovery
{
public:
    // A batch of this many statements (a downloaded list) is folded into the
    // database file at once, and the write-ahead log cut back to nothing.
    static constexpr size_t cCheckpointStatements = 256;

    // Locks the database's recovery files; null with the refusal when another
    // owner holds them or the folder cannot be used.
    static std::unique_ptr<TSQLiteRecovery> Create(const QString& database, const QStringList& agentSchema,
                                                   TRecoveryResult& result);
    ~TSQLiteRecovery();
    TSQLiteRecovery(const TSQLiteRecovery&) = delete;
    TSQLiteRecovery& operator=(const TSQLiteRecovery&) = delete;

    bool Ready() const { return FReady; }
    bool HistoryReset() const { return FHistoryReset; }
    const QString& WarningText() const { return FWarningText; }
    const QString& fnPath() const { return FPath; }

    // Files and journal.
    TRecoveryResult LoadBackup(const QString& path, TBackupPayload& payload, QString& digest) const;
    TRecoveryResult LoadJournal(const TBackupPayload& payload, const QString& backupDigest, bool allowTruncation,
                                TJournalLoad& load) const;
    TRecoveryResult AppendJournalLine(const QString& line);
    static TRecoveryResult OpenDirect(const QString& path, bool create, TSqliteConnection& connection);

    // Quarantines.
    QString NewQuarantineName() const;
    bool IsQuarantineName(const QString& name) const;
    QStringList ListQuarantines() const;
    void KeepQuarantine(const QString& path);
    TRecoveryResult CreateQuarantine(const QString& path);
    void PruneQuarantines();

    // Dump, checks and publication.
    static TRecoveryResult BuildPayload(TSqliteConnection& connection, const QString& token, const QString& parent,
                                        int64_t sequence, QString& payloadText);
    TRecoveryResult PublishBackup(TSqliteConnection& connection);
    TRecoveryResult Rebaseline(bool dropState);
    // The three steps of a draft publication. Begin and Finish run where the
    // caller holds its database lock, Build anywhere: it takes no lock and
    // touches nothing of the object. Finish does nothing (done false) when
    // another publication or a restart came first; the draft's file is then
    // removed.
    TRecoveryResult BeginPublication(TPublicationDraft& draft);
    static TRecoveryResult BuildPublication(TPublicationDraft& draft);
    TRecoveryResult FinishPublication(TSqliteConnection& connection, TPublicationDraft& draft, bool& done);
    static TRecoveryResult ReplayJournalEntry(TSqliteConnection& connection, const TJournalEntry& entry);
    static TRecoveryResult ReplayJournalEntries(TSqliteConnection& connection, const TJournalEntries& entries);
    static TJournalEntries CopyJournalPrefix(const TJournalEntries& entries, size_t count);
    static void AddJournalStatement(TJournalStatements& statements, const QString& sql, int64_t rows);
    static bool MatchesBackup(TSqliteConnection& connection, const TBackupPayload& payload,
                              const TJournalEntries& entries, const QString& backupDigest);
    static TRecoveryResult VerifyDatabase(TSqliteConnection& connection);

    // Protected writes. Execute runs a prepared statement with its values
    // bound, then the second statement when not empty, as one protected write
    // or as one step of the open batch.
    void Enter() { FLock.lock(); }
    void Leave() { FLock.unlock(); }
    void Stop() { FReady = false; }
    TRecoveryResult CheckReady() const;
    TRecoveryResult Execute(TSqliteStatement& query, const QString& secondSql = {});
    TRecoveryResult BeginBatch(TSqliteConnection* connection);
    // A part of a longer run of batches (a downloaded list stored in parts)
    // may leave the full backup to the run's last part: its statements are
    // journaled even past the journal's size, and the last part's commit
    // publishes once for the whole run.
    TRecoveryResult CommitBatch(bool moreParts = false);
    void RollbackBatch();
    TRecoveryResult JournalStatements(TSqliteConnection& connection, const TJournalStatements& statements);
    static bool RollbackBatchStatement(TSqliteConnection& connection);
    // Folds the write-ahead log into the database file and cuts it back to
    // nothing, as a batch commit of many statements does by itself; the end
    // of a long run of smaller batches calls it.
    void Checkpoint(TSqliteConnection& connection);

    // Pending uses: the uses recorded while the database cannot be used. An
    // entry is a JSON object of the 18 string members of a ticket row. Beside
    // them wait the same-day cancels of uses the database already holds, each
    // the ticket's key and the use_dt and use_tm of the use it cancels (both
    // empty when that use could not be read: then whatever use the row holds).
    static TRecoveryResult ValidatePendingEntry(const nlohmann::ordered_json& entry);
    static TRecoveryResult ValidatePendingCancel(const nlohmann::ordered_json& cancel);
    TRecoveryResult LoadPendingStrict(nlohmann::ordered_json& payload) const;
    TRecoveryResult LoadPending(nlohmann::ordered_json& payload);
    TRecoveryResult SalvagePending(nlohmann::ordered_json& payload);
    TRecoveryResult SavePending(const nlohmann::ordered_json& payload);
    // recorded is false when the ticket's key is already pending.
    TRecoveryResult RecordPendingUse(const nlohmann::ordered_json& entry, bool& recorded);
    TRecoveryResult FindPendingUse(const TPendingKey& key, QString& menuId, bool& found);
    TRecoveryResult FindBackupUsed(const TPendingKey& key, QString& menuId, bool& used);
    // A same-day cancel while the database cannot be used: a pending use of
    // the ticket is dropped (dropped), and a use the backup plus journal holds
    // waits as a cancel (kept) until ReplayPendingUses resets it.
    TRecoveryResult RecordPendingCancel(const TPendingKey& key, bool& dropped, bool& kept);
    // Writes the pending uses, then applies the pending cancels, and empties the file.
    TRecoveryResult ReplayPendingUses();

    // Restore candidates, installation and quarantine.
    TRecoveryResult BuildCandidateFromBackup(const TBackupPayload& payload, const QString& backupDigest,
                                             const QString& candidate);
    // count is the number of journal entries the candidate holds.
    TRecoveryResult BuildCandidate(const TBackupPayload& payload, const QString& backupDigest, QString& headDigest,
                                   int64_t& headSequence, const QString& candidate, const TJournalEntries& entries,
                                   size_t& count);
    TRecoveryResult InstallCandidate(const QString& candidate, const TBackupPayload& payload,
                                     const QString& headDigest, int64_t headSequence, const QString& backupDigest);
    TRecoveryResult CompleteInstall();
    // The receipt a resumed installation reads: its members as texts.
    using TReceiptMembers = std::vector<std::pair<const char*, QString>>;
    TRecoveryResult WriteInstallReceipt(const TReceiptMembers& members);
    TRecoveryResult InstallEmptyDatabase(bool historyReset);
    TRecoveryResult CompleteEmptyInstall();
    // promoted is false when there is no previous generation.
    TRecoveryResult PromotePrevious(bool& promoted);
    TRecoveryResult QuarantineRecoveryFiles();
    TRecoveryResult QuarantineInstallReceipt();

    // Start-up recovery: decides an outcome from the files on disk and carries
    // it out; the object is ready only when it succeeds. No connection of
    // this process may have the database open meanwhile.
    TRecoveryResult Prepare();
    // The last step of a clean stop, after every connection to the database
    // was closed: records that the database and the recovery files are at
    // rest and agree, so the next Prepare can take them over without
    // checking and dumping the whole database. Does nothing while the object
    // is not ready or a batch is open. The record is removed as the first
    // step of the next Prepare, so it never outlives the stop it describes.
    TRecoveryResult MarkCleanStop();
    // The journal has reached the size at which a batch commit publishes a
    // full backup instead of appending.
    bool fnJournalFull() const;
    // An ESQLiteRecovery refusal, or a native error with primary code 1, 11, 19 or 26.
    static bool IsRestorableError(const TRecoveryResult& result);
    static bool IsSchemaMismatchMessage(const QString& text);

protected:
    explicit TSQLiteRecovery(const QString& database);
    // Takes the lock file, removes the second names that publications cut
    // short left and the candidates that starts cut short left, and keeps
    // the agent schema; the second half of Create.
    TRecoveryResult fnOwn(const QStringList& agentSchema);

    std::recursive_mutex FLock;
    TFileLock FOwner;
    QString FPath;
    QString FBackup;
    QString FInstall;
    QString FPending;
    QString FJournal;
    // Read by other threads for the status display.
    std::atomic<bool> FReady{false};
    TSqliteConnection* FBatchConnection = nullptr;
    bool FBatchFailed = false;
    TJournalStatements FBatchStatements;
    int64_t FJournalSize = -1;
    int32_t FJournalCount = 0;
    QStringList FAgentSchema;
    bool FHistoryReset = false;
    QString FWarningText;
    QString FResetMarker;
    QStringList FKeepQuarantine;
    QString FCleanStop;
    // The backup this object last read whole or wrote, by the stamp it had
    // then: while the file keeps that stamp its digest is known without
    // reading it again, so a process reads the current backup at most once.
    bool FKnownBackup = false;
    TFileStamp FKnownBackupStamp;
    QString FKnownBackupDigest;
    // The quick starts are for the object's first Prepare only: a later one
    // follows a failure seen in use and checks everything.
    bool FFirstPrepare = true;
    // The temporaries left by an earlier run are removed by the first
    // Prepare that succeeds: before it they may tell it that history existed.
    bool FTemporariesRemoved = false;

private:
    // What Prepare's history step loaded.
    struct THistory
    {
        bool FLoaded = false;
        bool FBackupBad = false;
        TBackupPayload FPayload;
        QString FDigest;
        TJournalLoad FJournal;
    };

    QString fnFolder() const;
    QString fnFileName() const;
    TRecoveryResult fnCutJournal(TDurableFile& journal);
    TRecoveryResult fnRecordStatement(TSqliteStatement& query, TJournalStatements& statements);
    TRecoveryResult fnRecordSecond(TSqliteConnection& connection, const QString& secondSql,
                                   TJournalStatements& statements);
    TRecoveryResult fnWriteSingle(TSqliteStatement& query, const QString& secondSql);
    TRecoveryResult fnWriteBatchStep(TSqliteStatement& query, const QString& secondSql);
    TRecoveryResult fnCommitOpenBatch(bool moreParts);
    // The open batch alone holds as many statements or bytes as a full
    // journal; its commit then publishes a backup instead of one huge line.
    bool fnBatchFillsJournal() const;
    TRecoveryResult fnSavePreviousGeneration(const QString& parent);
    // Records the backup file as read whole or written with this digest.
    void prKnowBackup(const QString& digest);
    // The known backup's digest when the file still has its stamp, else empty.
    QString fnKnownBackupDigest() const;
    // The state row's head: format must read "1" and the sequence must not be exhausted.
    static TRecoveryResult fnReadHead(TSqliteConnection& connection, int64_t& sequence, QString& digest);

    // Moves a file into a quarantine folder under its own name, creating the folder.
    TRecoveryResult fnQuarantineFile(const QString& folder, const QString& path);
    TRecoveryResult fnNewQuarantine(QString& folder);
    // Verifies an opened candidate or installed database against a backup and its head.
    static TRecoveryResult fnProveDatabase(const QString& path, const TBackupPayload& payload,
                                           const TJournalEntries& entries, const QString& backupDigest,
                                           const QString& headDigest, int64_t headSequence, const char* message);
    bool fnIsBareName(const QString& name, const QString& prefix) const;
    QStringList fnRecoveryTemporaries() const;
    // Removes the second names that linked replacements of the previous
    // generation cut short left. Only for the holder of the lock file.
    void prRemoveLeftLinks();
    // Removes the temporaries of the recovery files that writes cut short
    // left, a draft of a publication among them; only while no write or
    // draft of this object can be under way.
    void prRemoveLeftTemporaries();
    // Removes the restore and empty-database candidates and the copies of
    // the database that starts cut short left, while no receipt names a
    // candidate; only while no Prepare of this object is under way.
    void prRemoveLeftCandidates();
    // Removes the files of the database's folder that the filters list and
    // whose names are the database's name, a point and the pattern.
    void prRemoveOwnNames(const QStringList& filters, const QString& pattern) const;

    TRecoveryResult fnReplayPendingEntry(TSqliteConnection& connection, const nlohmann::ordered_json& entry);
    TRecoveryResult fnFindPendingLocked(const TPendingKey& key, QString& menuId, bool& found);
    // The ticket's use in the backup plus journal: used, with its menu_id, use_dt and use_tm.
    struct THistoryUse
    {
        bool FUsed = false;
        QString FMenuId;
        QString FUseDt;
        QString FUseTm;
    };
    TRecoveryResult fnFindInHistory(const TPendingKey& key, THistoryUse& use);
    TRecoveryResult fnApplyPendingCancel(TSqliteConnection& connection, const nlohmann::ordered_json& cancel);
    TRecoveryResult fnCheckNoHistory() const;

    // quick: the first Prepare of the object, which may take a clean stop
    // or a crash's short tail over without the full checks.
    TRecoveryResult fnPrepareLocked(bool quick);
    // Takes the clean-stop record (removing it durably first) and, on a quick
    // start when the files on disk are still those it describes and the
    // database's state row names its head, takes the history over as it
    // stands; resumed then tells that Prepare has nothing more to check.
    TRecoveryResult fnResumeCleanStop(bool quick, bool& resumed);
    // Ready, then the pending uses written into the database.
    TRecoveryResult fnFinishPrepare();
    // After a crash: when the database holds a prefix of the journal of the
    // current backup, runs the rest in place; rolled then tells that Prepare
    // has nothing more to check. Anything else is left to the full checks.
    TRecoveryResult fnRollTailForward(bool& rolled);
    // The stamps of the database, its side files and the recovery files, as one text.
    TRecoveryResult fnRestingFilesText(QString& text) const;
    TRecoveryResult fnLoadHistory(THistory& history);
    // The journal file at the path, loaded against the backup as LoadJournal does.
    TRecoveryResult fnLoadJournalFile(const QString& path, const TBackupPayload& payload,
                                      const QString& backupDigest, bool allowTruncation, TJournalLoad& load) const;
    // When the journal does not follow the backup, a publication put its
    // backup in place and not what follows it: the previous backup with its
    // own journal then holds the history, when it is one whole chain that
    // reaches at least as far as the backup. True with that pair.
    bool fnPreviousGenerationHolds(const TBackupPayload& payload, const TJournalLoad& journal,
                                   TBackupPayload& previous, QString& previousDigest,
                                   TJournalLoad& previousJournal) const;
    TRecoveryResult fnProbeAndDecide(THistory& history, bool& rerun);
    // Returns through rerun whether it ran Prepare again.
    TRecoveryResult RestoreFromBackup(THistory& history, bool historyFlag, bool& rerun);
    // The previous generation promoted and prepared again (rerun set); nothing
    // when there is no previous generation to promote.
    std::optional<TRecoveryResult> fnPrepareFromPrevious(bool& rerun);
};
