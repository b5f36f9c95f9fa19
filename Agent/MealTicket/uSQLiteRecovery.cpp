/*
 * Guards the local database with sidecar files beside it: a checksummed backup JSON, a journal of
 * checksummed lines chained by parent digest and sequence, atomic replacements through unique
 * temporaries, and quarantine folders. Create builds the object and, through fnOwn, takes the
 * ".recovery.lock" file before touching any leftovers. LoadBackup yields the payload and digest
 * that LoadJournal needs to decide which journal lines continue the backup. AppendJournalLine
 * keeps FJournalSize as the last known good end of the journal and cuts back to it whenever a
 * write fails. Quarantine folders are kept or pruned according to FKeepQuarantine.
 */
#include "Agent/MealTicket/uSQLiteRecovery.h"

#include <cerrno>
#include <charconv>
#include <limits>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <nlohmann/json.hpp>

#include "Platform/FaultPoint.h"
#include "Agent/MealTicket/uRecoveryJson.h"

using ordered_json = nlohmann::ordered_json;

namespace {

const QLatin1String cQuarantineSuffix(".quarantine");

QString fnText(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Succeeds only when the whole text is one decimal integer that fits in int64. "12" gives 12 and
// "-3" gives -3, but "12a" fails because ptr stops short of end, "" fails, and "+3" or " 3" fail
// because from_chars accepts no plus sign or spaces. An out-of-range value fails through ec.
bool fnParseInt64(const std::string& text, int64_t& value)
{
    const char* end = text.data() + text.size();
    const std::from_chars_result parsed = std::from_chars(text.data(), end, value);
    return !text.empty() && parsed.ec == std::errc() && parsed.ptr == end;
}

// The field must be the JSON integer 1; the string "1" or the float 1.0 is rejected.
bool fnIsFormatOne(const ordered_json& object)
{
    const auto found = object.find("format");
    return found != object.end() && found->is_number_integer() && found->get<int64_t>() == 1;
}

// A missing field and a non-string field give the same error naming the field. On failure value is
// left untouched.
TRecoveryResult fnReadString(const ordered_json& object, const char* name, std::string& value)
{
    const auto found = object.find(name);
    if (found == object.end() || !found->is_string())
        return TRecoveryResult::fnRecovery(QStringLiteral("Invalid recovery field: ") + QLatin1String(name));
    value = found->get<std::string>();
    return {};
}

// A name inside a folder: not empty, not "." or "..", no folder part.
bool fnIsPlainName(QStringView name)
{
    // Both separators are refused, so a name can never reach outside its folder on either platform
    // style.
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\'));
}

// Deletes a folder and what it holds; links are removed, never followed.
bool fnRemoveTree(const QString& path)
{
    // Failures are collected rather than stopped at: the call is written before "&& removed", so
    // every entry is still attempted after one fails. The folder itself is removed only when all
    // entries went.
    QDir folder(path);
    const QFileInfoList entries =
        folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    bool removed = true;
    for (const QFileInfo& entry : entries) {
        if (entry.isDir() && !entry.isSymLink())
            removed = fnRemoveTree(entry.absoluteFilePath()) && removed;
        else
            removed = QFile::remove(entry.absoluteFilePath()) && removed;
    }
    return removed && QDir().rmdir(path);
}

}  // namespace

// value is assigned even on failure, and is then empty because text stayed empty.
TRecoveryResult ReadJSONString(const ordered_json& object, const char* name, QString& value)
{
    std::string text;
    TRecoveryResult result = fnReadString(object, name, text);
    value = fnText(text);
    return result;
}

// Numbers are stored as JSON strings: {"sequence":"5"} gives 5, while {"sequence":5} fails as an
// invalid field.
TRecoveryResult ReadJSONInt64(const ordered_json& object, const char* name, int64_t& value)
{
    std::string text;
    if (TRecoveryResult read = fnReadString(object, name, text); !read)
        return read;
    if (!fnParseInt64(text, value))
        return TRecoveryResult::fnRecovery(QStringLiteral("Invalid recovery number: ") + QLatin1String(name));
    return {};
}

TRecoveryResult TRecoveryResult::fnRecovery(const QString& message)
{
    TRecoveryResult result;
    result.FKind = rkRecovery;
    result.FMessage = message;
    return result;
}

// A successful SQLite result converts to a default result and carries no message or code.
TRecoveryResult TRecoveryResult::fnFrom(const TSqliteResult& sqlite)
{
    TRecoveryResult result;
    if (!sqlite) {
        result.FKind = rkDatabase;
        result.FMessage = sqlite.FMessage;
        result.FCode = sqlite.FCode;
    }
    return result;
}

// A short write is tested first and becomes a recovery error with its own message rather than a
// system error with an errno.
TRecoveryResult TRecoveryResult::fnFrom(const TFileResult& file)
{
    TRecoveryResult result;
    if (file.FShortWrite) {
        result = fnRecovery(QStringLiteral("Short recovery write"));
    } else if (!file) {
        result.FKind = rkSystem;
        result.FMessage = file.FMessage;
        result.FCode = file.FErrno;
    }
    return result;
}

// Extended codes reduce to their primary code through the low byte, so 267 & 0xFF = 11 qualifies.
// Errors of any kind other than rkDatabase never count.
bool TRecoveryResult::fnIsCorrupt() const
{
    const int primary = FCode & 0xFF;
    return FKind == rkDatabase && (primary == 11 || primary == 26);
}

// 36 characters, which is the token length LoadBackup demands.
QString NewRecoveryToken()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// Embedded double quotes are doubled, so a"b becomes "a""b".
QString QuoteIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Each quote is copied together with the text before it and then doubled. For O'Neil: at=1 copies
// "O'", adds "'", start=2, then "Neil" and the closing quote give 'O''Neil'.
QString QuoteSqlString(const QString& text)
{
    // Built in one piece: a downloaded list quotes thousands of values.
    QString quoted;
    quoted.reserve(text.size() + 2);
    quoted += QLatin1Char('\'');
    qsizetype start = 0;
    for (qsizetype at = text.indexOf(QLatin1Char('\'')); at >= 0; at = text.indexOf(QLatin1Char('\''), start)) {
        quoted += QStringView(text).mid(start, at + 1 - start);
        quoted += QLatin1Char('\'');
        start = at + 1;
    }
    quoted += QStringView(text).mid(start);
    quoted += QLatin1Char('\'');
    return quoted;
}

// A fault point at a named step; zero lets the caller go on, and any other value becomes a failure
// carrying that error number.
TRecoveryResult RecoveryPhase(const QString& phase)
{
    const int error = fnFaultPoint(fsPhase, phase);
    return error == 0 ? TRecoveryResult{} : TRecoveryResult::fnFrom(TFileResult::fnError("phase", phase, error));
}

TRecoveryResult WriteFileAtomic(const QString& path, const QByteArray& bytes)
{
    bool moving = false;
    return WriteFileAtomic(path, bytes, moving);
}

// moving reports whether the replace was attempted, so a caller can tell a failure before the
// rename from one during it. The token makes the temporary's name unique, and the exclusive create
// never reuses an existing file.
TRecoveryResult WriteFileAtomic(const QString& path, const QByteArray& bytes, bool& moving)
{
    moving = false;
    const QString temporary = path + QLatin1Char('.') + NewRecoveryToken() + QStringLiteral(".tmp");
    TFileResult written;
    {
        // The inner block ends the file object before the replace; the sync runs only when the
        // write succeeded.
        TDurableFile file;
        if (TFileResult created = file.fnCreateExclusive(temporary); !created)
            return TRecoveryResult::fnFrom(created);
        written = file.fnWriteFully(bytes, 0);
        if (written)
            written = file.fnSync();
    }
    TRecoveryResult result = TRecoveryResult::fnFrom(written);
    if (result)
        result = RecoveryPhase(QStringLiteral("file-flushed"));
    if (result) {
        moving = true;
        result = TRecoveryResult::fnFrom(fnReplaceFile(temporary, path));
    }
    // On a full disk the temporary holds what was written until it filled:
    // left there, it would keep the disk full. After a rename that held it
    // is gone already.
    if (!result)
        QFile::remove(temporary);
    return result;
}

TRecoveryResult WriteTextAtomic(const QString& path, const QString& text)
{
    return WriteFileAtomic(path, text.toUtf8());
}

// The move does not replace an existing target.
TRecoveryResult MoveFileDurable(const QString& from, const QString& to)
{
    return TRecoveryResult::fnFrom(fnMoveFileNoReplace(from, to));
}

TRecoveryResult FlushFile(const QString& path)
{
    return TRecoveryResult::fnFrom(fnFlushFile(path));
}

// A missing file and an empty file both count as having no data.
bool FileHasData(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && info.size() != 0;
}

// Rewrites every line ending as CRLF and ends each line, the last one included, with CRLF. "a\nb"
// gives "a\r\nb\r\n"; CRLF pairs count as one break, but a lone "\r" is a break of its own, so
// "a\r\r" gives "a\r\n\r\n". Empty input gives empty text.
QString fnJournalSqlText(const QString& sql)
{
    QString text;
    qsizetype start = 0;
    while (start < sql.size()) {
        qsizetype end = start;
        while (end < sql.size() && sql[end] != QLatin1Char('\r') && sql[end] != QLatin1Char('\n'))
            ++end;
        text += QStringView(sql).mid(start, end - start);
        text += QLatin1String("\r\n");
        if (end < sql.size() && sql[end] == QLatin1Char('\r') && end + 1 < sql.size() && sql[end + 1] == QLatin1Char('\n'))
            ++end;
        start = end + 1;
    }
    return text;
}

// On a refusal the object is destroyed and null is returned, with result saying why.
std::unique_ptr<TSQLiteRecovery> TSQLiteRecovery::Create(const QString& database, const QStringList& agentSchema,
                                                         TRecoveryResult& result)
{
    std::unique_ptr<TSQLiteRecovery> recovery(new TSQLiteRecovery(database));
    result = recovery->fnOwn(agentSchema);
    if (!result)
        recovery.reset();
    return recovery;
}

// Every sidecar path is derived from the absolute database path, e.g. /d/x.db gives
// /d/x.db.recovery.json and /d/x.db.recovery.journal.
TSQLiteRecovery::TSQLiteRecovery(const QString& database)
    : FPath(QFileInfo(database).absoluteFilePath()),
      FBackup(FPath + QStringLiteral(".recovery.json")),
      FInstall(FPath + QStringLiteral(".recovery-install.json")),
      FPending(FPath + QStringLiteral(".pending-uses.json")),
      FJournal(FPath + QStringLiteral(".recovery.journal")),
      FResetMarker(FPath + QStringLiteral(".history-reset.json")),
      FCleanStop(FPath + QStringLiteral(".clean-stop.json"))
{
}

TSQLiteRecovery::~TSQLiteRecovery() = default;

// Leftover links and candidates are removed only after the lock file is held, so files of another
// owner are not touched.
TRecoveryResult TSQLiteRecovery::fnOwn(const QStringList& agentSchema)
{
    if (!FOwner.fnAcquire(FPath + QStringLiteral(".recovery.lock")))
        return TRecoveryResult::fnRecovery(
            QStringLiteral("Local database is already owned or its directory is unavailable"));
    FAgentSchema = agentSchema;
    prRemoveLeftLinks();
    prRemoveLeftCandidates();
    return {};
}

QString TSQLiteRecovery::fnFolder() const
{
    return QFileInfo(FPath).absolutePath();
}

QString TSQLiteRecovery::fnFileName() const
{
    return QFileInfo(FPath).fileName();
}

TRecoveryResult TSQLiteRecovery::OpenDirect(const QString& path, bool create, TSqliteConnection& connection)
{
    return TRecoveryResult::fnFrom(
        connection.fnOpen(path, create ? TSqliteConnection::omCreate : TSqliteConnection::omReadWrite));
}

// The envelope holds "payload", the JSON payload stored as a string, and "sha256", its digest. The
// digest is checked before the payload is parsed, so damaged text is reported as a checksum
// mismatch.
TRecoveryResult TSQLiteRecovery::LoadBackup(const QString& path, TBackupPayload& payload, QString& digest) const
{
    QByteArray bytes;
    if (TFileResult read = fnReadWholeFile(path, bytes); !read)
        return TRecoveryResult::fnFrom(read);
    // Skips a UTF-8 byte-order mark.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Parsing without exceptions yields a discarded value on bad JSON, which the object test then
    // rejects.
    const ordered_json envelope = ordered_json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr,
                                                      false);
    if (!envelope.is_object())
        return TRecoveryResult::fnRecovery(
            QStringLiteral("Incomplete or invalid recovery JSON; original files retained"));
    std::string payloadText;
    if (TRecoveryResult read = fnReadString(envelope, "payload", payloadText); !read)
        return read;
    if (TRecoveryResult read = ReadJSONString(envelope, "sha256", digest); !read)
        return read;
    if (fnRecoveryDigest(fnText(payloadText)) != digest)
        return TRecoveryResult::fnRecovery(QStringLiteral("Recovery JSON checksum mismatch; original files retained"));
    const ordered_json object = ordered_json::parse(payloadText, nullptr, false);
    if (!object.is_object())
        return TRecoveryResult::fnRecovery(QStringLiteral("Invalid recovery payload"));
    if (!fnIsFormatOne(object))
        return TRecoveryResult::fnRecovery(QStringLiteral("Unsupported recovery format; migration required"));
    if (TRecoveryResult read = ReadJSONInt64(object, "sequence", payload.FSequence); !read)
        return read;
    if (TRecoveryResult read = ReadJSONString(object, "token", payload.FToken); !read)
        return read;
    const auto statements = object.find("statements");
    // The token must have the 36-character length of NewRecoveryToken.
    if (payload.FSequence < 0 || payload.FToken.size() != 36 || statements == object.end() || !statements->is_array())
        return TRecoveryResult::fnRecovery(QStringLiteral("Invalid recovery sequence/schema"));
    // Both fields are string-encoded int64 values read the same way; the first failure is
    // returned.
    for (const auto& [name, value] : {std::pair{"user_version", &payload.FUserVersion},
                                      std::pair{"application_id", &payload.FApplicationId}}) {
        if (TRecoveryResult read = ReadJSONInt64(object, name, *value); !read)
            return read;
    }
    if (TRecoveryResult read = ReadJSONString(object, "parent", payload.FParent); !read)
        return read;
    std::string encoding;
    // fnReadString's result doubles as a test, so a missing encoding field and an unsupported name
    // give the same error.
    if (!fnReadString(object, "encoding", encoding) ||
        (encoding != "UTF-8" && encoding != "UTF-16le" && encoding != "UTF-16be"))
        return TRecoveryResult::fnRecovery(QStringLiteral("Unsupported SQLite text encoding"));
    payload.FEncoding = fnText(encoding);
    payload.FStatements.clear();
    // Non-string statements are skipped, not rejected; the flag records that the list is
    // incomplete.
    payload.FStatementsAreTexts = true;
    for (const ordered_json& statement : *statements) {
        if (statement.is_string())
            payload.FStatements.append(fnText(statement.get<std::string>()));
        else
            payload.FStatementsAreTexts = false;
    }
    return {};
}

// Checks one journal line and reads its entry.
TRecoveryResult fnReadJournalLine(const QByteArray& line, TJournalEntry& entry)
{
    // Uses the same envelope and digest check as the backup, then requires each statement to be an
    // object with "sql" and a non-negative string-encoded "rows".
    const ordered_json envelope = ordered_json::parse(line.constData(), line.constData() + line.size(), nullptr, false);
    if (!envelope.is_object())
        return TRecoveryResult::fnRecovery(QStringLiteral("Invalid recovery journal line; original files retained"));
    std::string payloadText;
    if (TRecoveryResult read = fnReadString(envelope, "payload", payloadText); !read)
        return read;
    if (TRecoveryResult read = ReadJSONString(envelope, "sha256", entry.FDigest); !read)
        return read;
    if (fnRecoveryDigest(fnText(payloadText)) != entry.FDigest)
        return TRecoveryResult::fnRecovery(
            QStringLiteral("Recovery journal checksum mismatch; original files retained"));
    const ordered_json object = ordered_json::parse(payloadText, nullptr, false);
    if (!object.is_object())
        return TRecoveryResult::fnRecovery(QStringLiteral("Invalid recovery journal entry"));
    const auto statements = object.find("statements");
    if (!fnIsFormatOne(object) || statements == object.end() || !statements->is_array())
        return TRecoveryResult::fnRecovery(QStringLiteral("Unsupported recovery journal entry; migration required"));
    if (TRecoveryResult read = ReadJSONInt64(object, "sequence", entry.FSequence); !read)
        return read;
    if (TRecoveryResult read = ReadJSONString(object, "parent", entry.FParent); !read)
        return read;
    entry.FStatements.clear();
    for (const ordered_json& statement : *statements) {
        if (!statement.is_object())
            return TRecoveryResult::fnRecovery(QStringLiteral("Invalid recovery journal statement"));
        TJournalStatement recorded;
        if (TRecoveryResult read = ReadJSONString(statement, "sql", recorded.FSql); !read)
            return read;
        if (TRecoveryResult read = ReadJSONInt64(statement, "rows", recorded.FRows); !read)
            return read;
        if (recorded.FRows < 0)
            return TRecoveryResult::fnRecovery(QStringLiteral("Invalid recovery number: rows"));
        entry.FStatements.push_back(std::move(recorded));
    }
    return {};
}

// The entry follows the given head only when its parent is that digest and its sequence is exactly
// one more. From head 7 with digest D, an entry with parent D and sequence 8 chains. The max test
// keeps sequence + 1 from overflowing.
bool fnChainsOn(const TJournalEntry& entry, const QString& digest, int64_t sequence)
{
    return entry.FParent == digest && sequence < std::numeric_limits<int64_t>::max() && entry.FSequence == sequence + 1;
}

TRecoveryResult TSQLiteRecovery::LoadJournal(const TBackupPayload& payload, const QString& backupDigest,
                                             bool allowTruncation, TJournalLoad& load) const
{
    return fnLoadJournalFile(FJournal, payload, backupDigest, allowTruncation, load);
}

// The load starts at the backup's head, so a missing or empty journal leaves it there. Only text
// ending in '\n' is parsed, so a torn last line without a line feed is silently dropped.
TRecoveryResult TSQLiteRecovery::fnLoadJournalFile(const QString& path, const TBackupPayload& payload,
                                                   const QString& backupDigest, bool allowTruncation,
                                                   TJournalLoad& load) const
{
    load = TJournalLoad();
    load.FHeadSequence = payload.FSequence;
    load.FHeadDigest = backupDigest;
    load.FLastParent = payload.FParent;
    QByteArray bytes;
    if (QFileInfo::exists(path)) {
        if (TFileResult read = fnReadWholeFile(path, bytes); !read)
            return TRecoveryResult::fnFrom(read);
    }
    int64_t validSize = 0;
    qsizetype start = 0;
    // Each line after the first must chain on the entry before it; the first line's link to the
    // backup is checked after the loop.
    for (qsizetype end = bytes.indexOf('\n'); end >= 0; start = end + 1, end = bytes.indexOf('\n', start)) {
        TJournalEntry entry;
        TRecoveryResult read = fnReadJournalLine(bytes.mid(start, end - start), entry);
        if (read && !load.FEntries.empty() &&
            !fnChainsOn(entry, load.FEntries.back().FDigest, load.FEntries.back().FSequence))
            read = TRecoveryResult::fnRecovery(
                QStringLiteral("Recovery journal chain is broken; original files retained"));
        // With truncation allowed, the first bad line ends the read and the lines before it are
        // kept. validSize then stops at the last good line feed, e.g. 2 good lines of 100 bytes
        // each followed by a damaged one give 200.
        if (!read) {
            if (!allowTruncation)
                return read;
            load.FTruncated = true;
            break;
        }
        load.FLastParent = entry.FParent;
        load.FEntries.push_back(std::move(entry));
        validSize = end + 1;
    }
    if (load.FEntries.empty())
        return {};
    const TJournalEntry& first = load.FEntries.front();
    const TJournalEntry& last = load.FEntries.back();
    // The journal continues the backup, so the head moves to the last entry.
    if (fnChainsOn(first, backupDigest, payload.FSequence)) {
        load.FHeadSequence = last.FSequence;
        load.FHeadDigest = last.FDigest;
        load.FValidSize = validSize;
        return {};
    }
    // Otherwise the journal may already be contained in the backup: the backup's parent is the
    // last entry and its sequence is one past it. Then the entries are dropped, and FValidSize
    // stays 0.
    const bool contained = payload.FParent == last.FDigest && last.FSequence < std::numeric_limits<int64_t>::max() &&
                           payload.FSequence == last.FSequence + 1;
    if (!contained && !allowTruncation)
        return TRecoveryResult::fnRecovery(
            QStringLiteral("Recovery journal does not match the backup; original files retained"));
    load.FEntries.clear();
    load.FLastParent = payload.FParent;
    load.FTruncated = load.FTruncated || !contained;
    load.FUnchained = !contained;
    return {};
}

// Consulted only for an unchained journal. It holds when the previous backup and its journal, read
// strictly without truncation, reach at least the current backup's sequence.
bool TSQLiteRecovery::fnPreviousGenerationHolds(const TBackupPayload& payload, const TJournalLoad& journal,
                                                TBackupPayload& previous, QString& previousDigest,
                                                TJournalLoad& previousJournal) const
{
    if (!journal.FUnchained)
        return false;
    const QString previousBackup = FPath + QStringLiteral(".recovery.previous.json");
    return QFileInfo::exists(previousBackup) && LoadBackup(previousBackup, previous, previousDigest) &&
           fnLoadJournalFile(FPath + QStringLiteral(".recovery.previous.journal"), previous, previousDigest, false,
                             previousJournal) &&
           previousJournal.FHeadSequence >= payload.FSequence;
}

// Cuts the journal back to the last known good end and flushes that size.
TRecoveryResult TSQLiteRecovery::fnCutJournal(TDurableFile& journal)
{
    if (TFileResult cut = journal.fnTruncate(FJournalSize); !cut)
        return TRecoveryResult::fnFrom(cut);
    return TRecoveryResult::fnFrom(journal.fnSync());
}

// A negative FJournalSize means an earlier cut failed and the journal's real end is unknown, so
// every append is refused until a restart.
TRecoveryResult TSQLiteRecovery::AppendJournalLine(const QString& line)
{
    if (FJournalSize < 0)
        return TRecoveryResult::fnRecovery(QStringLiteral("Recovery journal position is unknown; restart required"));
    if (line.contains(QLatin1Char('\n')))
        return TRecoveryResult::fnRecovery(QStringLiteral("Invalid recovery journal line"));
    const QByteArray bytes = line.toUtf8() + '\n';
    const bool created = !QFileInfo::exists(FJournal);
    TDurableFile journal;
    if (TFileResult opened = journal.fnOpenReadWrite(FJournal, true); !opened)
        return TRecoveryResult::fnFrom(opened);
    // A new file's name is on disk only once its folder is flushed: without
    // it a power cut could take the whole journal, and with it the line the
    // commit relies on.
    if (created) {
        if (TFileResult synced = fnSyncFolder(fnFolder()); !synced) {
            // Gone again, so that the next append creates and flushes it anew.
            journal.prClose();
            QFile::remove(FJournal);
            return TRecoveryResult::fnFrom(synced);
        }
    }
    // Drops any bytes left past the known end by an earlier failed append before the new line is
    // written.
    if (TFileResult cut = journal.fnTruncate(FJournalSize); !cut)
        return TRecoveryResult::fnFrom(cut);
    // Written in two halves so that crash tests can stop between them; one
    // flush after both makes the line durable before the caller commits. A
    // line torn by a crash was never committed: the next start drops it (no
    // line feed) or, torn by a power cut, finds it damaged and keeps what
    // came before it.
    const qsizetype half = bytes.size() / 2;
    TRecoveryResult result = TRecoveryResult::fnFrom(journal.fnWriteFully(bytes.left(half), FJournalSize));
    if (result)
        result = RecoveryPhase(QStringLiteral("journal-partial"));
    if (result)
        result = TRecoveryResult::fnFrom(journal.fnWriteFully(bytes.mid(half), FJournalSize + half));
    if (result)
        result = TRecoveryResult::fnFrom(journal.fnSync());
    // FReady is cleared once the line is flushed, whether or not the read-back that follows
    // matches.
    if (result) {
        FReady = false;
        QByteArray readBack;
        result = TRecoveryResult::fnFrom(journal.fnReadAt(FJournalSize, bytes.size(), readBack));
        if (result && readBack != bytes)
            result = TRecoveryResult::fnRecovery(QStringLiteral("Recovery journal verification failed"));
    }
    if (!result) {
        // A whole line left behind would be rolled forward at the next start,
        // though its caller was told the write failed.
        if (!fnCutJournal(journal)) {
            FReady = false;
            FJournalSize = -1;
        }
        return result;
    }
    // The size and count advance only after a verified write, so the next append starts exactly at
    // this line's end.
    FJournalSize += bytes.size();
    FJournalCount += 1;
    return {};
}

QString TSQLiteRecovery::NewQuarantineName() const
{
    return fnFileName() + cQuarantineSuffix + QLatin1Char('/') +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) + QLatin1Char('-') +
           NewRecoveryToken().left(8);
}

// Accepts the sibling form "-x" and the nested form "/x" with one plain name. "x.db.quarantine/a"
// passes, while "x.db.quarantine/a/b" and "x.db.quarantinea" fail.
bool TSQLiteRecovery::IsQuarantineName(const QString& name) const
{
    const QString prefix = fnFileName() + cQuarantineSuffix;
    if (!name.startsWith(prefix))
        return false;
    const QStringView rest = QStringView(name).mid(prefix.size());
    if (rest.startsWith(QLatin1Char('-')))
        return fnIsPlainName(rest.mid(1));
    if (rest.startsWith(QLatin1Char('/')))
        return fnIsPlainName(rest.mid(1));
    return false;
}

// Returns absolute paths: matching sibling folders first, then the main folder's subfolders, each
// group sorted by name. Links are excluded, and so is the main folder itself.
QStringList TSQLiteRecovery::ListQuarantines() const
{
    QStringList folders;
    const QDir folder(fnFolder());
    const QString prefix = fnFileName() + cQuarantineSuffix;
    const QDir::Filters filters = QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks;
    for (const QString& name : folder.entryList(filters, QDir::Name)) {
        if (name.startsWith(prefix + QLatin1Char('-')))
            folders.append(folder.absoluteFilePath(name));
    }
    const QFileInfo main(folder.absoluteFilePath(prefix));
    if (main.isDir() && !main.isSymLink()) {
        const QDir quarantines(main.absoluteFilePath());
        for (const QString& name : quarantines.entryList(filters, QDir::Name))
            folders.append(quarantines.absoluteFilePath(name));
    }
    return folders;
}

// Paths are compared case-insensitively on their absolute form, so the same folder given two ways
// is kept once.
void TSQLiteRecovery::KeepQuarantine(const QString& path)
{
    const QString full = QFileInfo(path).absoluteFilePath();
    if (!FKeepQuarantine.contains(full, Qt::CaseInsensitive))
        FKeepQuarantine.append(full);
}

TRecoveryResult TSQLiteRecovery::CreateQuarantine(const QString& path)
{
    // When mkpath sets no errno, EIO stands in so that the error still carries a code.
    if (!QDir().mkpath(path))
        return TRecoveryResult::fnFrom(TFileResult::fnError("mkdir", path, errno != 0 ? errno : EIO));
    KeepQuarantine(path);
    return {};
}

// Nothing is pruned while the install file exists. Otherwise every listed quarantine that is not
// in FKeepQuarantine is deleted, compared by absolute path without regard to case.
void TSQLiteRecovery::PruneQuarantines()
{
    if (QFileInfo::exists(FInstall))
        return;
    for (const QString& folder : ListQuarantines()) {
        if (!FKeepQuarantine.contains(folder, Qt::CaseInsensitive))
            fnRemoveTree(folder);
    }
}
