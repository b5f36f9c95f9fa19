// Restore candidates, their installation in place of the database, and the
// quarantine of files set aside. Nothing is repaired in place: a candidate is
// built and proven beside the database, a receipt makes the move resumable.
#include "Agent/MealTicket/uSQLiteRecovery.h"

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

#include "Agent/MealTicket/uRecoveryJson.h"

using ordered_json = nlohmann::ordered_json;

namespace {

const QLatin1String cPreviousBackupSuffix(".recovery.previous.json");
const QLatin1String cPreviousJournalSuffix(".recovery.previous.journal");
// A token as NewRecoveryToken writes it, in the names the store gives its own files.
const QLatin1String cTokenPattern("[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}");
// A database file and the side files SQLite keeps beside it.
const char* const cDatabaseSuffixes[] = {"", "-wal", "-shm", "-journal"};

// Wraps a Latin-1 literal in a recovery-kind result, so every message in this file reaches callers
// as the same result type as the checks that produce it.
TRecoveryResult fnRecovery(const char* message)
{
    return TRecoveryResult::fnRecovery(QString::fromLatin1(message));
}

// Runs one SQL text and converts its result, so the step chains below can test a single result
// type with `if (result)`.
TRecoveryResult fnExecute(TSqliteConnection& connection, const QString& sql)
{
    return TRecoveryResult::fnFrom(connection.fnExecute(sql));
}

// Reads a receipt: UTF-8, a leading byte-order mark skipped; null when it is no JSON object.
TRecoveryResult fnReadReceipt(const QString& path, ordered_json& receipt)
{
    // A read failure is passed on as it is; only bytes that were actually read go on to parsing.
    QByteArray bytes;
    if (TFileResult read = fnReadWholeFile(path, bytes); !read)
        return TRecoveryResult::fnFrom(read);
    // The UTF-8 byte-order mark is three bytes, and the JSON parser would reject it as the first
    // character.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // The last argument turns off exceptions: malformed text yields a discarded value instead of
    // throwing, and no parser callback is given.
    receipt = ordered_json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    // Anything that is not an object becomes null, including a discarded parse, an array or a
    // number. The result still reports success because the read worked, and each caller decides
    // what an invalid receipt means. For example, a file holding `[1]` leaves the receipt null,
    // and CompleteInstall then answers "Invalid recovery installation receipt".
    if (!receipt.is_object())
        receipt = nullptr;
    return {};
}

// A string member, empty when missing or of another type.
QString fnMember(const ordered_json& object, const char* name)
{
    const auto found = object.find(name);
    if (found == object.end() || !found->is_string())
        return {};
    // get_ref reads the stored string in place, and its explicit size is passed on, so the
    // conversion does not stop at an embedded zero byte.
    const std::string& text = found->get_ref<const std::string&>();
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// True for a member of any type, even null. CompleteInstall uses this to tell a receipt that
// carries head members from one that does not.
bool fnHasMember(const ordered_json& object, const char* name)
{
    return object.find(name) != object.end();
}

// Runs the backup's statements into a transaction already open on the connection.
TRecoveryResult fnRunBackupStatements(TSqliteConnection& connection, const TBackupPayload& payload,
                                      const char* invalidMessage)
{
    // The caller chooses the message for a payload whose statements are not all texts. Statements
    // run in order, and the first one that does not succeed ends the loop with its result.
    // Whatever ran before it stays inside the transaction that the caller opened.
    if (!payload.FStatementsAreTexts)
        return fnRecovery(invalidMessage);
    for (const QString& statement : payload.FStatements) {
        if (TRecoveryResult run = fnExecute(connection, statement); !run)
            return run;
    }
    return {};
}

// A candidate, and the backup of an empty one, from the first write until they
// are handed on. A step that fails before a receipt names them removes them:
// a candidate takes as much room as the database, and one left by every
// failed start would keep a full disk full for good.
class TCandidateFiles
{
public:
    // The backup candidate stays empty except for an empty installation, which also writes a reset
    // backup beside its database.
    explicit TCandidateFiles(const QString& candidate, const QString& backupCandidate = QString())
        : FCandidate(candidate), FBackupCandidate(backupCandidate)
    {
    }
    // The database suffixes list starts with the empty suffix, so the candidate itself and its
    // -wal, -shm and -journal files are all removed. Removal results are not checked.
    ~TCandidateFiles()
    {
        if (FKept)
            return;
        for (const char* suffix : cDatabaseSuffixes)
            QFile::remove(FCandidate + QLatin1String(suffix));
        if (!FBackupCandidate.isEmpty())
            QFile::remove(FBackupCandidate);
    }
    // Copying is deleted so only one object decides whether the files are removed.
    TCandidateFiles(const TCandidateFiles&) = delete;
    TCandidateFiles& operator=(const TCandidateFiles&) = delete;

    // Built for the caller.
    void prKeep() { FKept = true; }
    // A receipt on disk names them, also when a step after its rename
    // failed: the next Prepare goes on with the installation.
    void prKeepWhenNamed(const QString& receipt) { FKept = FKept || QFileInfo::exists(receipt); }

private:
    const QString FCandidate;
    const QString FBackupCandidate;
    // Starts false, so every early return before prKeep removes the files.
    bool FKept = false;
};

}  // namespace

// The name must start with the prefix and contain neither kind of separator, so joining it to the
// folder can only name a file directly inside that folder. For example, "../x.restore-1" is
// rejected for its '/', and an empty name is rejected whenever the prefix is not empty.
bool TSQLiteRecovery::fnIsBareName(const QString& name, const QString& prefix) const
{
    return name.startsWith(prefix) && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           name != QLatin1String("..") && name != QLatin1String(".");
}

// Hidden and System are included so the glob also finds files the platform marks that way. Paths
// are returned absolute, ready to be moved into a quarantine.
QStringList TSQLiteRecovery::fnRecoveryTemporaries() const
{
    const QDir folder(fnFolder());
    QStringList paths;
    const QStringList names = folder.entryList({fnFileName() + QStringLiteral(".recovery*.tmp")},
                                               QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names)
        paths.append(folder.absoluteFilePath(name));
    return paths;
}

void TSQLiteRecovery::prRemoveLeftLinks()
{
    // Once the previous generation is replaced, such a name is the last one
    // of an old backup or journal.
    prRemoveLeftLinkNames(FPath + cPreviousBackupSuffix);
    prRemoveLeftLinkNames(FPath + cPreviousJournalSuffix);
}

void TSQLiteRecovery::prRemoveOwnNames(const QStringList& filters, const QString& pattern) const
{
    // The file name is escaped so its dots stay literal, and the expression is anchored at both
    // ends. For a file "a.db" and the pattern "probe-X" it becomes `^a\.db\.(probe-X)$`, so a
    // globbed name such as "a.db.probe-notes" is left alone.
    const QRegularExpression own(QStringLiteral("^") + QRegularExpression::escape(fnFileName()) +
                                 QStringLiteral("\\.(") + pattern + QStringLiteral(")$"));
    const QDir folder(fnFolder());
    // The glob filters only narrow the listing; a file is removed only when the anchored
    // expression matches it.
    for (const QString& name : folder.entryList(filters, QDir::Files | QDir::Hidden | QDir::System)) {
        if (own.match(name).hasMatch())
            QFile::remove(folder.absoluteFilePath(name));
    }
}

void TSQLiteRecovery::prRemoveLeftTemporaries()
{
    // "<file>.<token>.tmp" of the recovery files that are written whole.
    prRemoveOwnNames({fnFileName() + QStringLiteral(".recovery*.tmp")},
                     QStringLiteral("recovery(\\.json|\\.journal|\\.previous\\.json|\\.previous\\.journal|-install\\.json)"
                                    "\\.") +
                         cTokenPattern + QStringLiteral("\\.tmp"));
}

void TSQLiteRecovery::prRemoveLeftCandidates()
{
    // The receipt of an interrupted installation names the candidates the
    // next Prepare goes on with, and Prepare deals with it first.
    if (QFileInfo::exists(FInstall))
        return;
    const QString sideFiles = QStringLiteral("(-wal|-shm|-journal)?");
    // The optional side-file group lets a restore or probe candidate match together with its
    // SQLite side files. A reset backup candidate also matches together with the
    // "<name>.json.<token>.tmp" that its atomic write may leave.
    prRemoveOwnNames({fnFileName() + QStringLiteral(".restore-*"), fnFileName() + QStringLiteral(".reset-*"),
                      fnFileName() + QStringLiteral(".probe-*")},
                     QStringLiteral("restore-") + cTokenPattern + sideFiles + QStringLiteral("|reset-") +
                         cTokenPattern + QStringLiteral("\\.json(\\.") + cTokenPattern +
                         QStringLiteral("\\.tmp)?|probe-") + cTokenPattern + sideFiles);
}

TRecoveryResult TSQLiteRecovery::fnNewQuarantine(QString& folder)
{
    // The out parameter names the folder even when creating it does not succeed, so callers can
    // still see which folder was meant.
    folder = fnFolder() + QLatin1Char('/') + NewQuarantineName();
    return CreateQuarantine(folder);
}

TRecoveryResult TSQLiteRecovery::fnQuarantineFile(const QString& folder, const QString& path)
{
    // The folder is created before each move. A quarantine named by a receipt is never created
    // anywhere else, so its first move creates it.
    if (TRecoveryResult created = CreateQuarantine(folder); !created)
        return created;
    // Inside the quarantine, the file keeps its own name.
    return MoveFileDurable(path, folder + QLatin1Char('/') + QFileInfo(path).fileName());
}

TRecoveryResult TSQLiteRecovery::fnProveDatabase(const QString& path, const TBackupPayload& payload,
                                                 const TJournalEntries& entries, const QString& backupDigest,
                                                 const QString& headDigest, int64_t headSequence,
                                                 const char* message)
{
    // The candidate is opened with the flag false, unlike the first open of a new candidate, which
    // passes true.
    TSqliteConnection connection;
    if (TRecoveryResult opened = OpenDirect(path, false, connection); !opened)
        return opened;
    // The structural check runs first. Only a database that passes it has its recovery state row
    // compared with the expected token, head digest and head sequence.
    if (TRecoveryResult verified = VerifyDatabase(connection); !verified)
        return verified;
    bool matches = false;
    if (TRecoveryResult checked = RecoveryStateMatches(connection, payload.FToken, headDigest, headSequence, matches);
        !checked)
        return checked;
    // A state row that does not match and content that differs from the backup plus its entries
    // both give the caller's message.
    if (!matches || !MatchesBackup(connection, payload, entries, backupDigest))
        return fnRecovery(message);
    return {};
}

TRecoveryResult TSQLiteRecovery::BuildCandidateFromBackup(const TBackupPayload& payload,
                                                          const QString& backupDigest, const QString& candidate)
{
    // An existing file is refused because the guard below would otherwise delete a file this call
    // did not create.
    if (QFileInfo::exists(candidate))
        return fnRecovery("Recovery candidate already exists");
    TCandidateFiles files(candidate);
    {
        TSqliteConnection connection;
        if (TRecoveryResult opened = OpenDirect(candidate, true, connection); !opened)
            return opened;
        // SQLite accepts an encoding change only before the database has any content, so this runs
        // before any statement.
        TRecoveryResult result =
            fnExecute(connection, QStringLiteral("PRAGMA encoding=") + QuoteSqlString(payload.FEncoding));
        // SQLite ignores foreign_keys inside a transaction, so it is turned off before the
        // transaction begins. That way, statements in backup order cannot fail on a reference
        // whose target is created later.
        if (result)
            result = fnExecute(connection, QStringLiteral("PRAGMA foreign_keys=OFF"));
        TSqliteTransaction transaction(connection);
        if (result)
            result = TRecoveryResult::fnFrom(transaction.fnBegin());
        if (result)
            result = fnRunBackupStatements(connection, payload, "Invalid recovery statement");
        if (result)
            result = fnExecute(connection,
                               QStringLiteral("PRAGMA user_version=") + QString::number(payload.FUserVersion));
        if (result)
            result = fnExecute(connection,
                               QStringLiteral("PRAGMA application_id=") + QString::number(payload.FApplicationId));
        // The state row records the payload token and backup digest that fnProveDatabase later
        // compares.
        if (result)
            result = WriteRecoveryState(connection, payload, backupDigest);
        if (result)
            result = TRecoveryResult::fnFrom(transaction.fnCommit());
        if (!result)
            return result;
    }
    // No entries are passed, and the backup digest serves as the head too. For a fresh build, the
    // expected head is exactly the backup at its own sequence.
    if (TRecoveryResult proven = fnProveDatabase(candidate, payload, {}, backupDigest, backupDigest,
                                                 payload.FSequence,
                                                 "Recovery candidate differs from the complete backup");
        !proven)
        return proven;
    TRecoveryResult flushed = FlushFile(candidate);
    // The candidate is kept only once it is proven and flushed. On any earlier return, the guard
    // removes it.
    if (flushed)
        files.prKeep();
    return flushed;
}

TRecoveryResult TSQLiteRecovery::BuildCandidate(const TBackupPayload& payload, const QString& backupDigest,
                                                QString& headDigest, int64_t& headSequence,
                                                const QString& candidate, const TJournalEntries& entries,
                                                size_t& count)
{
    // The head starts at the backup, so when there are no entries, or none apply, the outputs
    // describe the backup alone.
    headSequence = payload.FSequence;
    headDigest = backupDigest;
    count = 0;
    // This build keeps its own candidate on success. The second guard below takes over removal for
    // the replay phase.
    if (TRecoveryResult built = BuildCandidateFromBackup(payload, backupDigest, candidate); !built)
        return built;
    if (entries.empty())
        return {};
    // If replay does not complete, this guard removes the candidate that BuildCandidateFromBackup
    // kept.
    TCandidateFiles files(candidate);
    {
        TSqliteConnection connection;
        if (TRecoveryResult opened = OpenDirect(candidate, false, connection); !opened)
            return opened;
        TSqliteTransaction transaction(connection);
        TRecoveryResult result = fnExecute(connection, QStringLiteral("PRAGMA foreign_keys=OFF"));
        if (result)
            result = TRecoveryResult::fnFrom(transaction.fnBegin());
        for (const TJournalEntry& entry : entries) {
            if (!result)
                break;
            // Each entry runs under its own savepoint inside the outer transaction, so one entry
            // can be undone without losing the entries before it.
            result = fnExecute(connection, QStringLiteral("SAVEPOINT pca_journal_entry"));
            if (!result)
                break;
            if (const TRecoveryResult replayed = ReplayJournalEntry(connection, entry); !replayed) {
                // A full disk or a failing file is no entry that cannot run:
                // the build fails, and the next start replays every entry.
                if (!IsRestorableError(replayed) || replayed.fnIsCorrupt()) {
                    result = replayed;
                    break;
                }
                // The candidate keeps every entry before the first that cannot run.
                result = fnExecute(connection, QStringLiteral("ROLLBACK TO pca_journal_entry"));
                if (result)
                    result = fnExecute(connection, QStringLiteral("RELEASE pca_journal_entry"));
                // Replay stops at the first entry that cannot run, even after a clean rollback.
                // For example, with entries at sequences 11, 12 and 13, where 12 cannot run, count
                // becomes 1, the head takes entry 11's sequence and digest, and the candidate
                // holds the backup plus entry 11.
                break;
            }
            result = fnExecute(connection, QStringLiteral("RELEASE pca_journal_entry"));
            // Count and head advance only after the savepoint is released, so they always name the
            // last entry that stays in the candidate.
            if (result) {
                ++count;
                headSequence = entry.FSequence;
                headDigest = entry.FDigest;
            }
        }
        // The head is written into the candidate's own state row inside the same transaction. A
        // later proof of this file then expects exactly the entries it holds.
        TSqliteStatement update;
        if (result)
            result = TRecoveryResult::fnFrom(connection.fnPrepare(
                QStringLiteral("UPDATE __pca_recovery_state SET sequence=:s,digest=:d WHERE id=1"), update));
        if (result)
            result = TRecoveryResult::fnFrom(update.fnBind(QStringLiteral(":s"), headSequence));
        if (result)
            result = TRecoveryResult::fnFrom(update.fnBind(QStringLiteral(":d"), headDigest));
        if (result)
            result = TRecoveryResult::fnFrom(update.fnRun());
        if (result)
            result = TRecoveryResult::fnFrom(transaction.fnCommit());
        // The structural check runs again after commit because replay changed the file built from
        // the backup.
        if (result)
            result = VerifyDatabase(connection);
        if (!result)
            return result;
    }
    TRecoveryResult flushed = FlushFile(candidate);
    if (flushed)
        files.prKeep();
    return flushed;
}

TRecoveryResult TSQLiteRecovery::WriteInstallReceipt(const TReceiptMembers& members)
{
    // Every value is written as a JSON string, numbers and booleans included. That is why the
    // readers compare "sequence" against QString::number text and "historyReset" against "true".
    TRecoveryJsonWriter writer;
    writer.prBeginObject();
    for (const auto& [name, value] : members) {
        writer.prKey(QLatin1String(name));
        writer.prString(value);
    }
    writer.prEndObject();
    // The atomic write means a reader sees either the whole receipt or none.
    if (TRecoveryResult written = WriteTextAtomic(FInstall, writer.fnText()); !written)
        return written;
    // If this phase step does not succeed, the receipt is already on disk. Callers use
    // prKeepWhenNamed so the candidate it names stays for the next run.
    return RecoveryPhase(QStringLiteral("install-prepared"));
}

TRecoveryResult TSQLiteRecovery::InstallCandidate(const QString& candidate, const TBackupPayload& payload,
                                                  const QString& headDigest, int64_t headSequence,
                                                  const QString& backupDigest)
{
    // The lock is recursive because CompleteInstall takes it again on the same thread.
    std::lock_guard<std::recursive_mutex> guard(FLock);
    // Only file names are stored, and they are checked back with fnIsBareName. The quarantine name
    // is chosen here, so a resumed installation moves the originals into the same folder.
    const TReceiptMembers members = {
        {"candidate", QFileInfo(candidate).fileName()},
        {"quarantine", NewQuarantineName()},
        {"digest", backupDigest},
        {"token", payload.FToken},
        {"sequence", QString::number(payload.FSequence)},
        {"headSequence", QString::number(headSequence)},
        {"headDigest", headDigest}};
    // Until the receipt exists, this guard removes the candidate. Once the receipt exists, the
    // candidate stays even if completing the installation does not succeed.
    TCandidateFiles files(candidate);
    const TRecoveryResult written = WriteInstallReceipt(members);
    files.prKeepWhenNamed(FInstall);
    if (!written)
        return written;
    return CompleteInstall();
}

TRecoveryResult TSQLiteRecovery::CompleteInstall()
{
    // This runs both right after InstallCandidate and later from a receipt left by an interrupted
    // run, so every step below tolerates work that was already done.
    std::lock_guard<std::recursive_mutex> guard(FLock);
    ordered_json receipt;
    if (TRecoveryResult read = fnReadReceipt(FInstall, receipt); !read)
        return read;
    // An empty-database receipt has its own members and its own completion.
    if (receipt.is_object() && fnMember(receipt, "kind") == QLatin1String("empty"))
        return CompleteEmptyInstall();
    if (!receipt.is_object())
        return fnRecovery("Invalid recovery installation receipt");
    const QString candidateName = fnMember(receipt, "candidate");
    const QString quarantineName = fnMember(receipt, "quarantine");
    // A candidate name must carry the restore prefix, so a receipt cannot point the move at an
    // arbitrary file in the folder.
    if (!fnIsBareName(candidateName, fnFileName() + QStringLiteral(".restore-")) || !IsQuarantineName(quarantineName))
        return fnRecovery("Invalid recovery installation paths");
    const QString candidate = fnFolder() + QLatin1Char('/') + candidateName;
    const QString quarantine = fnFolder() + QLatin1Char('/') + quarantineName;
    // The quarantine is marked with KeepQuarantine before any file is moved into it.
    KeepQuarantine(quarantine);

    TBackupPayload payload;
    QString backupDigest;
    if (TRecoveryResult loaded = LoadBackup(FBackup, payload, backupDigest); !loaded)
        return loaded;
    TJournalLoad journal;
    if (TRecoveryResult loaded = LoadJournal(payload, backupDigest, true, journal); !loaded)
        return loaded;
    // The receipt must belong to the backup that is on disk now, compared by digest, token and the
    // sequence as text.
    if (fnMember(receipt, "digest") != backupDigest || fnMember(receipt, "token") != payload.FToken ||
        fnMember(receipt, "sequence") != QString::number(payload.FSequence))
        return fnRecovery("Recovery installation does not match the backup");
    TJournalEntries entries = journal.FEntries;
    QString headDigest = journal.FHeadDigest;
    int64_t headSequence = journal.FHeadSequence;
    // The last entry whose digest equals the receipt's head sets how many entries the candidate
    // holds. For example, a head equal to entries[2]'s digest gives kept 3 and the sequence of
    // entries[2].
    if (fnHasMember(receipt, "headDigest")) {
        headDigest = fnMember(receipt, "headDigest");
        size_t kept = 0;
        // When the head digest equals the backup digest, kept stays 0: no entry was replayed, and
        // the head sequence is the backup's.
        if (headDigest != backupDigest) {
            bool found = false;
            for (size_t i = 0; i < entries.size(); ++i) {
                if (entries[i].FDigest == headDigest) {
                    kept = i + 1;
                    found = true;
                }
            }
            if (!found)
                return fnRecovery("Recovery installation does not match the journal");
        }
        entries = CopyJournalPrefix(entries, kept);
        headSequence = kept == 0 ? payload.FSequence : entries.back().FSequence;
        // The sequence stored as text must agree with the one found in the journal, so a digest
        // that occurs in the journal but with another sequence is refused.
        if (fnMember(receipt, "headSequence") != QString::number(headSequence))
            return fnRecovery("Recovery installation does not match the journal");
    } else if (!entries.empty()) {
        return fnRecovery("Recovery installation does not match the journal");
    }

    // If the candidate is gone, an earlier run already moved it onto the database, and only the
    // final proof is left.
    if (QFileInfo::exists(candidate)) {
        if (TRecoveryResult proven = fnProveDatabase(candidate, payload, entries, backupDigest, headDigest,
                                                     headSequence, "Interrupted recovery candidate is invalid");
            !proven)
            return proven;
        // The database and its side files are moved out before the candidate is renamed in, so no
        // -wal or -journal of the old database stays beside the new one. After each move, a phase
        // such as "original-moved-wal" is recorded.
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"),
                                      QStringLiteral("-journal")}) {
            if (!QFileInfo::exists(FPath + suffix))
                continue;
            if (TRecoveryResult moved = fnQuarantineFile(quarantine, FPath + suffix); !moved)
                return moved;
            if (TRecoveryResult phase = RecoveryPhase(QStringLiteral("original-moved") + suffix); !phase)
                return phase;
        }
        if (TRecoveryResult phase = RecoveryPhase(QStringLiteral("before-install")); !phase)
            return phase;
        if (TRecoveryResult moved = MoveFileDurable(candidate, FPath); !moved)
            return moved;
        if (TRecoveryResult phase = RecoveryPhase(QStringLiteral("after-install")); !phase)
            return phase;
    }
    // This proof runs on both paths, so a resumed installation is checked just like a fresh one.
    if (TRecoveryResult proven = fnProveDatabase(FPath, payload, entries, backupDigest, headDigest, headSequence,
                                                 "Installed recovery database failed verification");
        !proven)
        return proven;
    // The receipt is removed last; until then, a restart goes on with this installation. An errno
    // of 0 is reported as EIO.
    if (!QFile::remove(FInstall))
        return TRecoveryResult::fnFrom(TFileResult::fnError("unlink", FInstall, errno != 0 ? errno : EIO));
    PruneQuarantines();
    return {};
}

TRecoveryResult TSQLiteRecovery::InstallEmptyDatabase(bool historyReset)
{
    std::lock_guard<std::recursive_mutex> guard(FLock);
    // The candidate, the backup candidate and the payload each get their own token.
    const QString candidate = FPath + QStringLiteral(".restore-") + NewRecoveryToken();
    const QString backupCandidate = FPath + QStringLiteral(".reset-") + NewRecoveryToken() + QStringLiteral(".json");
    // The guard covers both the database candidate and the reset backup until a receipt names
    // them.
    TCandidateFiles files(candidate, backupCandidate);
    TBackupPayload payload;
    payload.FToken = NewRecoveryToken();
    QString payloadText;
    {
        TSqliteConnection connection;
        if (TRecoveryResult opened = OpenDirect(candidate, true, connection); !opened)
            return opened;
        TSqliteTransaction transaction(connection);
        TRecoveryResult result = TRecoveryResult::fnFrom(transaction.fnBegin());
        // The loop condition stops at the first schema statement that does not succeed.
        for (qsizetype i = 0; result && i < FAgentSchema.size(); ++i)
            result = fnExecute(connection, FAgentSchema[i]);
        // The payload is built from the fresh database, with an empty string and 0 passed for the
        // arguments that BuildPayload takes after the token.
        if (result)
            result = BuildPayload(connection, payload.FToken, QString(), 0, payloadText);
        if (result)
            result = WriteRecoveryState(connection, payload, fnRecoveryDigest(payloadText));
        if (result)
            result = TRecoveryResult::fnFrom(transaction.fnCommit());
        if (result)
            result = VerifyDatabase(connection);
        if (!result)
            return result;
    }
    // The candidate is flushed before the backup that describes it is written, and both exist
    // before the receipt refers to them.
    if (TRecoveryResult flushed = FlushFile(candidate); !flushed)
        return flushed;
    if (TRecoveryResult written =
            WriteTextAtomic(backupCandidate, fnRecoveryEnvelope(payloadText, fnRecoveryDigest(payloadText)));
        !written)
        return written;
    // historyReset is stored as the text "true" or "false", matching how CompleteEmptyInstall
    // reads it.
    const TReceiptMembers members = {
        {"kind", QStringLiteral("empty")},
        {"candidate", QFileInfo(candidate).fileName()},
        {"backupCandidate", QFileInfo(backupCandidate).fileName()},
        {"quarantine", NewQuarantineName()},
        {"historyReset", historyReset ? QStringLiteral("true") : QStringLiteral("false")}};
    const TRecoveryResult written = WriteInstallReceipt(members);
    files.prKeepWhenNamed(FInstall);
    if (!written)
        return written;
    return CompleteEmptyInstall();
}

TRecoveryResult TSQLiteRecovery::CompleteEmptyInstall()
{
    std::lock_guard<std::recursive_mutex> guard(FLock);
    ordered_json receipt;
    if (TRecoveryResult read = fnReadReceipt(FInstall, receipt); !read)
        return read;
    if (!receipt.is_object())
        return fnRecovery("Invalid empty installation receipt");
    const QString candidateName = fnMember(receipt, "candidate");
    const QString backupName = fnMember(receipt, "backupCandidate");
    const QString quarantineName = fnMember(receipt, "quarantine");
    // Both names must carry their own prefixes, restore and reset, before being joined to the
    // folder.
    if (!fnIsBareName(candidateName, fnFileName() + QStringLiteral(".restore-")) ||
        !fnIsBareName(backupName, fnFileName() + QStringLiteral(".reset-")) || !IsQuarantineName(quarantineName))
        return fnRecovery("Invalid empty installation paths");
    const bool historyReset = fnMember(receipt, "historyReset") == QLatin1String("true");
    const QString candidate = fnFolder() + QLatin1Char('/') + candidateName;
    const QString backupCandidate = fnFolder() + QLatin1Char('/') + backupName;
    const QString quarantine = fnFolder() + QLatin1Char('/') + quarantineName;
    KeepQuarantine(quarantine);

    // A backup candidate still present means it has not yet replaced the backup, so the payload is
    // read from it. Otherwise FBackup already holds it from an earlier run.
    const bool backupPending = QFileInfo::exists(backupCandidate);
    TBackupPayload payload;
    QString digest;
    if (TRecoveryResult loaded = LoadBackup(backupPending ? backupCandidate : FBackup, payload, digest); !loaded)
        return loaded;
    if (QFileInfo::exists(candidate)) {
        if (TRecoveryResult proven = fnProveDatabase(candidate, payload, {}, digest, digest, payload.FSequence,
                                                     "Empty Agent candidate failed verification");
            !proven)
            return proven;
        QStringList suffixes = {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};
        // The current backup is moved away only while the new one is still pending. Otherwise
        // FBackup is already the new backup and must stay.
        if (backupPending)
            suffixes.append(QStringLiteral(".recovery.json"));
        // The previous backup and both journals are moved in every case, because the empty
        // database starts with no journal.
        suffixes << cPreviousBackupSuffix << QStringLiteral(".recovery.journal") << cPreviousJournalSuffix;
        for (const QString& suffix : suffixes) {
            if (!QFileInfo::exists(FPath + suffix))
                continue;
            if (TRecoveryResult moved = fnQuarantineFile(quarantine, FPath + suffix); !moved)
                return moved;
            if (TRecoveryResult phase = RecoveryPhase(QStringLiteral("original-moved") + suffix); !phase)
                return phase;
        }
        // Temporaries of the recovery files are moved rather than deleted, so they are kept with
        // the originals in the quarantine.
        for (const QString& temporary : fnRecoveryTemporaries()) {
            if (TRecoveryResult moved = fnQuarantineFile(quarantine, temporary); !moved)
                return moved;
        }
        // The backup is installed before the database. The "empty-backup-installed" phase lies
        // between the two moves.
        if (backupPending) {
            if (TRecoveryResult moved = MoveFileDurable(backupCandidate, FBackup); !moved)
                return moved;
        }
        if (TRecoveryResult phase = RecoveryPhase(QStringLiteral("empty-backup-installed")); !phase)
            return phase;
        if (TRecoveryResult phase = RecoveryPhase(QStringLiteral("before-install")); !phase)
            return phase;
        if (TRecoveryResult moved = MoveFileDurable(candidate, FPath); !moved)
            return moved;
        if (TRecoveryResult phase = RecoveryPhase(QStringLiteral("after-install")); !phase)
            return phase;
    }
    // The proof uses the backup digest as head and no entries, because an empty install has no
    // journal.
    if (TRecoveryResult proven = fnProveDatabase(FPath, payload, {}, digest, digest, payload.FSequence,
                                                 "Installed empty Agent database failed verification");
        !proven)
        return proven;
    // The marker is written before the receipt is removed, so an interruption between the two
    // still leaves the reset recorded.
    if (historyReset) {
        if (TRecoveryResult written =
                WriteTextAtomic(FResetMarker, QStringLiteral("{\"warning\":\"local meal-ticket history reset\"}"));
            !written)
            return written;
    }
    if (!QFile::remove(FInstall))
        return TRecoveryResult::fnFrom(TFileResult::fnError("unlink", FInstall, errno != 0 ? errno : EIO));
    PruneQuarantines();
    // The counters are reset because the journal files were moved away above.
    FJournalSize = 0;
    FJournalCount = 0;
    // A marker left by an earlier reset keeps the warning up, even when this receipt's flag is
    // false.
    FHistoryReset = historyReset || QFileInfo::exists(FResetMarker);
    if (FHistoryReset)
        FWarningText = QStringLiteral("로컬 식권 이력이 초기화되었습니다. 이전 DB와 복구 파일은 격리 보존했습니다.");
    return {};
}

TRecoveryResult TSQLiteRecovery::PromotePrevious(bool& promoted)
{
    std::lock_guard<std::recursive_mutex> guard(FLock);
    promoted = false;
    const QString previousBackup = FPath + cPreviousBackupSuffix;
    const QString previousJournal = FPath + cPreviousJournalSuffix;
    // Without a previous backup there is nothing to promote: promoted stays false and the result
    // is success.
    if (!QFileInfo::exists(previousBackup))
        return {};
    QString quarantine;
    if (TRecoveryResult created = fnNewQuarantine(quarantine); !created)
        return created;
    // The current backup and journal are moved out first, so none of the current files stays
    // beside the previous ones being written back.
    for (const QString& path : {FBackup, FJournal}) {
        if (!QFileInfo::exists(path))
            continue;
        if (TRecoveryResult moved = fnQuarantineFile(quarantine, path); !moved)
            return moved;
    }
    // When there is no previous journal, the bytes stay empty and an empty journal is written, so
    // FJournal always exists after promotion.
    QByteArray journalBytes;
    if (QFileInfo::exists(previousJournal)) {
        if (TFileResult read = fnReadWholeFile(previousJournal, journalBytes); !read)
            return TRecoveryResult::fnFrom(read);
    }
    // The journal is written before the backup, and the "previous-first-file-promoted" phase lies
    // between the two writes.
    if (TRecoveryResult written = WriteFileAtomic(FJournal, journalBytes); !written)
        return written;
    if (TRecoveryResult phase = RecoveryPhase(QStringLiteral("previous-first-file-promoted")); !phase)
        return phase;
    QByteArray backupBytes;
    if (TFileResult read = fnReadWholeFile(previousBackup, backupBytes); !read)
        return TRecoveryResult::fnFrom(read);
    if (TRecoveryResult written = WriteFileAtomic(FBackup, backupBytes); !written)
        return written;
    // The previous files are moved only after both copies are written, so a stop before this point
    // still has them for another promotion.
    for (const QString& path : {previousBackup, previousJournal}) {
        if (!QFileInfo::exists(path))
            continue;
        if (TRecoveryResult moved = fnQuarantineFile(quarantine, path); !moved)
            return moved;
    }
    FWarningText = QStringLiteral(
        "최신 복구 사본을 쓸 수 없어 직전 복구 사본까지 되살렸습니다. 이후 사용 기록 일부가 빠졌을 수 있습니다.");
    PruneQuarantines();
    // promoted is set only after every step above has succeeded.
    promoted = true;
    return {};
}

TRecoveryResult TSQLiteRecovery::QuarantineRecoveryFiles()
{
    std::lock_guard<std::recursive_mutex> guard(FLock);
    QString quarantine;
    if (TRecoveryResult created = fnNewQuarantine(quarantine); !created)
        return created;
    // All four recovery files go into one new quarantine. A missing one is skipped.
    for (const QString& path : {FBackup, FPath + cPreviousBackupSuffix, FJournal, FPath + cPreviousJournalSuffix}) {
        if (!QFileInfo::exists(path))
            continue;
        if (TRecoveryResult moved = fnQuarantineFile(quarantine, path); !moved)
            return moved;
    }
    FJournalSize = 0;
    FJournalCount = 0;
    // An earlier warning, such as the one from PromotePrevious, is not replaced.
    if (FWarningText.isEmpty())
        FWarningText = QStringLiteral("로컬 DB는 정상이며 손상된 복구 JSON을 격리하고 새 복구본을 작성했습니다.");
    PruneQuarantines();
    return {};
}

TRecoveryResult TSQLiteRecovery::QuarantineInstallReceipt()
{
    std::lock_guard<std::recursive_mutex> guard(FLock);
    QString quarantine;
    if (TRecoveryResult created = fnNewQuarantine(quarantine); !created)
        return created;
    // With the receipt moved away, prRemoveLeftCandidates no longer returns early, so a later
    // cleanup removes the candidates the receipt named.
    if (TRecoveryResult moved = fnQuarantineFile(quarantine, FInstall); !moved)
        return moved;
    FWarningText = QStringLiteral("중단된 복구를 이어서 끝낼 수 없어 설치 기록을 격리하고 다시 복구했습니다.");
    PruneQuarantines();
    return {};
}
