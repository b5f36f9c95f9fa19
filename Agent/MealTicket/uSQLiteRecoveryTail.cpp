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

}  // namespace

TRecoveryResult TSQLiteRecovery::fnRollTailForward(bool& rolled)
{
    rolled = false;
    if (QFileInfo::exists(FInstall) || !QFileInfo::exists(FPath))
        return {};
    TBackupIdentity backup;
    if (!fnReadBackupIdentity(FBackup, backup))
        return {};
    TJournalLoad journal;
    if (!LoadJournal(backup.FPayload, backup.FDigest, true, journal) || journal.FTruncated)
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
    // The entries the database already holds: none when it stands at the backup itself.
    size_t held = 0;
    if (digest != backup.FDigest || sequence != backup.FPayload.FSequence) {
        const auto found = std::find_if(journal.FEntries.begin(), journal.FEntries.end(),
                                        [&](const TJournalEntry& entry) {
                                            return entry.FDigest == digest && entry.FSequence == sequence;
                                        });
        if (found == journal.FEntries.end())
            return {};
        held = static_cast<size_t>(found - journal.FEntries.begin()) + 1;
    }
    if (held < journal.FEntries.size()) {
        const TJournalEntries tail(journal.FEntries.begin() + static_cast<std::ptrdiff_t>(held),
                                   journal.FEntries.end());
        TSqliteTransaction transaction(connection);
        TSqliteStatement head;
        TSqliteResult result = transaction.fnBegin();
        if (result && !ReplayJournalEntries(connection, tail))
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
    FJournalCount = static_cast<int32_t>(journal.FEntries.size());
    rolled = true;
    return fnJournalFull() ? Rebaseline(false) : TRecoveryResult{};
}
