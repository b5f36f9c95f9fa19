// The start after a crash, when nothing but the journal's tail is unfinished:
// the database committed every write up to some entry of the journal that
// belongs to the current backup, and the entries after it (at most the one
// whose commit the crash cut off) are run in place, in one transaction, with
// the rows each must change. The work grows with that tail, not with the
// database. Whatever does not fit this picture goes to the full checks.
#include "Agent/MealTicket/uSQLiteRecovery.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "Platform/DurableFile.h"

namespace {

// The backup's envelope as the layer writes it: the payload text opens with
// its format, sequence, token and parent, and the digest closes the file.
// Both ends are read without the middle; a file of another shape reads as
// nothing and gets the full checks.
constexpr int64_t cBackupHeadBytes = 512;
constexpr int64_t cBackupTailBytes = 128;

struct TBackupIdentity
{
    TBackupPayload FPayload;  // sequence, token and parent only
    QString FDigest;
};

bool fnReadBackupIdentity(const QString& path, TBackupIdentity& identity)
{
    static const QRegularExpression cHead(QStringLiteral(
        R"re(^\{"payload":"\{\\"format\\":1,\\"sequence\\":\\"(\d{1,18})\\",\\"token\\":\\"([0-9A-F-]{36})\\",)re"
        R"re(\\"parent\\":\\"([0-9a-f]{64})?\\",)re"));
    static const QRegularExpression cTail(QStringLiteral(R"re(","sha256":"([0-9a-f]{64})"\}$)re"));
    TFileStamp stamp;
    if (!fnFileStamp(path, stamp) || !stamp.FExists || stamp.FSize < cBackupHeadBytes)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(cBackupHeadBytes);
    if (!file.seek(stamp.FSize - cBackupTailBytes))
        return false;
    const QByteArray tail = file.read(cBackupTailBytes);
    const QRegularExpressionMatch headMatch = cHead.match(QString::fromLatin1(head));
    const QRegularExpressionMatch tailMatch = cTail.match(QString::fromLatin1(tail));
    if (!headMatch.hasMatch() || !tailMatch.hasMatch())
        return false;
    identity.FPayload.FSequence = headMatch.captured(1).toLongLong();
    identity.FPayload.FToken = headMatch.captured(2);
    identity.FPayload.FParent = headMatch.captured(3);
    identity.FDigest = tailMatch.captured(1);
    return true;
}

// The state row as the layer reads it; false when it is not one row of format 1.
bool fnReadState(TSqliteConnection& connection, int64_t& sequence, QString& token, QString& digest)
{
    bool exists = false;
    QString count;
    QString format;
    QString sequenceText;
    if (!StateTableExists(connection, exists) || !exists ||
        !QueryScalar(connection, QStringLiteral("SELECT count(*) FROM __pca_recovery_state"), count) ||
        count != QLatin1String("1") ||
        !QueryScalar(connection, QStringLiteral("SELECT format FROM __pca_recovery_state WHERE id=1"), format) ||
        format != QLatin1String("1") ||
        !QueryScalar(connection, QStringLiteral("SELECT sequence FROM __pca_recovery_state WHERE id=1"),
                     sequenceText) ||
        !QueryScalar(connection, QStringLiteral("SELECT token FROM __pca_recovery_state WHERE id=1"), token) ||
        !QueryScalar(connection, QStringLiteral("SELECT digest FROM __pca_recovery_state WHERE id=1"), digest))
        return false;
    bool numeric = false;
    sequence = sequenceText.toLongLong(&numeric);
    return numeric;
}

// The entries of the journal after the one the database's state row names
// (the backup itself when the row names it), found by that entry's digest
// among the line ends, so that only the one line and the tail after it are
// parsed, however long the journal has grown. held gets the number of lines
// before the tail. False for any journal that does not fit this picture: no
// such line, or a tail that is damaged or does not chain on.
bool fnLoadJournalTail(const QString& path, const TBackupIdentity& backup, int64_t sequence, const QString& digest,
                       TJournalLoad& load, size_t& held)
{
    load = TJournalLoad();
    held = 0;
    QByteArray bytes;
    if (QFileInfo::exists(path) && !fnReadWholeFile(path, bytes))
        return false;
    int64_t previousSequence = backup.FPayload.FSequence;
    QString previousDigest = backup.FDigest;
    qsizetype start = 0;
    if (digest != backup.FDigest || sequence != backup.FPayload.FSequence) {
        // The digest closes its own line and appears nowhere else: inside a
        // payload every quote is escaped.
        const QByteArray end = "\",\"sha256\":\"" + digest.toLatin1() + "\"}\n";
        const qsizetype at = bytes.indexOf(end);
        if (at < 0)
            return false;
        const qsizetype lineStart = at == 0 ? 0 : bytes.lastIndexOf('\n', at - 1) + 1;
        const qsizetype lineEnd = at + end.size();
        TJournalEntry entry;
        if (!fnReadJournalLine(bytes.mid(lineStart, lineEnd - 1 - lineStart), entry) || entry.FDigest != digest ||
            entry.FSequence != sequence)
            return false;
        held = static_cast<size_t>(std::count(bytes.constBegin(), bytes.constBegin() + lineStart, '\n')) + 1;
        previousSequence = sequence;
        previousDigest = digest;
        start = lineEnd;
    }
    load.FValidSize = start;
    for (qsizetype end = bytes.indexOf('\n', start); end >= 0; start = end + 1, end = bytes.indexOf('\n', start)) {
        TJournalEntry entry;
        if (!fnReadJournalLine(bytes.mid(start, end - start), entry) ||
            !fnChainsOn(entry, previousDigest, previousSequence))
            return false;
        previousSequence = entry.FSequence;
        previousDigest = entry.FDigest;
        load.FEntries.push_back(std::move(entry));
        load.FValidSize = end + 1;
    }
    // Bytes after the last line feed are a torn line, which the next append cuts.
    load.FHeadSequence = previousSequence;
    load.FHeadDigest = previousDigest;
    return true;
}

}  // namespace

bool fnReadBackupHead(const QString& path, TBackupPayload& payload, QString& digest)
{
    TBackupIdentity identity;
    if (!fnReadBackupIdentity(path, identity))
        return false;
    payload = identity.FPayload;
    digest = identity.FDigest;
    return true;
}

TRecoveryResult TSQLiteRecovery::fnRollTailForward(bool& rolled)
{
    rolled = false;
    if (QFileInfo::exists(FInstall) || !QFileInfo::exists(FPath))
        return {};
    TBackupIdentity backup;
    if (!fnReadBackupIdentity(FBackup, backup))
        return {};
    // As on the full road: another holder of the database waits for the next try.
    if (TFileResult alone = fnCheckNotOpen(FPath); !alone)
        return TRecoveryResult::fnFrom(alone);
    TSqliteConnection connection;
    if (!OpenDirect(FPath, false, connection))
        return {};
    int64_t sequence = 0;
    QString token;
    QString digest;
    // A database of another backup generation, a publication the crash cut
    // short among them, needs the full checks.
    if (!fnReadState(connection, sequence, token, digest) || token != backup.FPayload.FToken)
        return {};
    TJournalLoad journal;
    size_t held = 0;
    if (!fnLoadJournalTail(FJournal, backup, sequence, digest, journal, held))
        return {};
    if (!journal.FEntries.empty()) {
        TSqliteTransaction transaction(connection);
        TSqliteStatement head;
        TSqliteResult result = transaction.fnBegin();
        if (result && !ReplayJournalEntries(connection, journal.FEntries))
            return {};
        if (result)
            result = connection.fnPrepare(
                QStringLiteral("UPDATE __pca_recovery_state SET sequence=:s,digest=:d WHERE id=1"), head);
        if (result)
            result = head.fnBind(QStringLiteral(":s"), journal.FHeadSequence);
        if (result)
            result = head.fnBind(QStringLiteral(":d"), journal.FHeadDigest);
        if (result)
            result = head.fnRun();
        if (result)
            result = transaction.fnCommit();
        if (!result)
            return {};
    }
    FJournalSize = journal.FValidSize;
    FJournalCount = static_cast<int32_t>(held + journal.FEntries.size());
    rolled = true;
    // The backup is the one the database's history follows: a publication
    // that folds this journal keeps it as the previous generation as it
    // lies, without reading it whole first.
    prKnowBackup(backup.FDigest);
    return fnJournalFull() ? Rebaseline(false) : TRecoveryResult{};
}
