// The clean stop: a record, written last when the store closes, that lets the
// next start take the database and its history over without copying,
// checking and dumping the whole database. The record is removed durably
// before anything else at the next start, so a crash after that start never
// finds it; and it holds the stamps of every file it vouches for, so any
// change made after the stop sends the start down the full road.
#include "Agent/MealTicket/uSQLiteRecovery.h"

#include <limits>

#include <QFileInfo>

#include <nlohmann/json.hpp>

#include "Agent/MealTicket/uRecoveryJson.h"

using nlohmann::ordered_json;

namespace {

// The files whose state the record vouches for; "-shm" is left out because
// every open rewrites it.
const char* const cRestingSuffixes[] = {"", "-wal", "-journal", ".recovery.json", ".recovery.journal",
                                        ".recovery-install.json"};

QString fnDecimal(int64_t value)
{
    return QString::number(value);
}

// The head and journal counters a record names.
struct TCleanStopRecord
{
    QString FToken;
    QString FDigest;
    int64_t FSequence = 0;
    int64_t FJournalSize = 0;
    int64_t FJournalCount = 0;
    QString FFiles;
};

QString fnRecordPayload(const TCleanStopRecord& record)
{
    TRecoveryJsonWriter writer;
    writer.prBeginObject();
    writer.prKey(QStringLiteral("format"));
    writer.prNumber(1);
    writer.prKey(QStringLiteral("token"));
    writer.prString(record.FToken);
    writer.prKey(QStringLiteral("sequence"));
    writer.prString(fnDecimal(record.FSequence));
    writer.prKey(QStringLiteral("digest"));
    writer.prString(record.FDigest);
    writer.prKey(QStringLiteral("journalSize"));
    writer.prString(fnDecimal(record.FJournalSize));
    writer.prKey(QStringLiteral("journalCount"));
    writer.prString(fnDecimal(record.FJournalCount));
    writer.prKey(QStringLiteral("files"));
    writer.prString(record.FFiles);
    writer.prEndObject();
    return writer.fnText();
}

// False for any text that is not a whole, intact record.
bool fnReadRecord(const QByteArray& bytes, TCleanStopRecord& record)
{
    const ordered_json envelope = ordered_json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr,
                                                      false);
    QString payloadText;
    QString digest;
    if (!envelope.is_object() || !ReadJSONString(envelope, "payload", payloadText) ||
        !ReadJSONString(envelope, "sha256", digest) || fnRecoveryDigest(payloadText) != digest)
        return false;
    const ordered_json payload = ordered_json::parse(payloadText.toStdString(), nullptr, false);
    if (!payload.is_object())
        return false;
    const auto format = payload.find("format");
    if (format == payload.end() || !format->is_number_integer() || format->get<int64_t>() != 1)
        return false;
    return ReadJSONString(payload, "token", record.FToken) && ReadJSONString(payload, "digest", record.FDigest) &&
           ReadJSONInt64(payload, "sequence", record.FSequence) &&
           ReadJSONInt64(payload, "journalSize", record.FJournalSize) &&
           ReadJSONInt64(payload, "journalCount", record.FJournalCount) &&
           ReadJSONString(payload, "files", record.FFiles) && record.FJournalSize >= 0 && record.FJournalCount >= 0 &&
           record.FJournalCount <= std::numeric_limits<int32_t>::max();
}

}  // namespace

TRecoveryResult TSQLiteRecovery::fnRestingFilesText(QString& text) const
{
    text.clear();
    for (const char* suffix : cRestingSuffixes) {
        TFileStamp stamp;
        if (TFileResult stamped = fnFileStamp(FPath + QLatin1String(suffix), stamp); !stamped)
            return TRecoveryResult::fnFrom(stamped);
        text += QLatin1String(suffix) + QLatin1Char(':');
        if (stamp.FExists)
            text += QStringLiteral("%1,%2,%3,%4").arg(stamp.FDevice).arg(stamp.FInode).arg(stamp.FSize).arg(
                stamp.FChangedNs);
        text += QLatin1Char(';');
    }
    return {};
}

TRecoveryResult TSQLiteRecovery::MarkCleanStop()
{
    std::lock_guard<std::recursive_mutex> guard(FLock);
    if (!FReady || FBatchConnection != nullptr || FJournalSize < 0)
        return {};
    TCleanStopRecord record;
    record.FJournalSize = FJournalSize;
    record.FJournalCount = FJournalCount;
    {
        TSqliteConnection connection;
        if (TRecoveryResult opened = OpenDirect(FPath, false, connection); !opened)
            return opened;
        if (TRecoveryResult head = fnReadHead(connection, record.FSequence, record.FDigest); !head)
            return head;
        if (TRecoveryResult token =
                QueryScalar(connection, QStringLiteral("SELECT token FROM __pca_recovery_state WHERE id=1"),
                            record.FToken);
            !token)
            return token;
    }
    // Stamped after the last connection closed, which folded the write-ahead log into the database.
    if (TRecoveryResult stamped = fnRestingFilesText(record.FFiles); !stamped)
        return stamped;
    const QString payload = fnRecordPayload(record);
    return WriteTextAtomic(FCleanStop, fnRecoveryEnvelope(payload, fnRecoveryDigest(payload)));
}

TRecoveryResult TSQLiteRecovery::fnResumeCleanStop(bool quick, bool& resumed)
{
    resumed = false;
    if (!QFileInfo::exists(FCleanStop))
        return {};
    QByteArray bytes;
    if (TFileResult read = fnReadWholeFile(FCleanStop, bytes); !read)
        return TRecoveryResult::fnFrom(read);
    if (TFileResult removed = fnRemoveFileDurable(FCleanStop); !removed)
        return TRecoveryResult::fnFrom(removed);
    TCleanStopRecord record;
    QString files;
    if (!quick || !fnReadRecord(bytes, record) || !fnRestingFilesText(files) || files != record.FFiles)
        return {};
    // As on the full road: another holder of the database waits for the next try.
    if (TFileResult alone = fnCheckNotOpen(FPath); !alone)
        return TRecoveryResult::fnFrom(alone);
    {
        TSqliteConnection connection;
        bool matches = false;
        if (!OpenDirect(FPath, false, connection) ||
            !RecoveryStateMatches(connection, record.FToken, record.FDigest, record.FSequence, matches) || !matches)
            return {};
    }
    FJournalSize = record.FJournalSize;
    FJournalCount = static_cast<int32_t>(record.FJournalCount);
    resumed = true;
    // The record vouches that the backup is the one the stopped process
    // knew: the next publication keeps it as the previous generation as it
    // lies, without reading it whole first.
    TBackupPayload backup;
    QString backupDigest;
    if (fnReadBackupHead(FBackup, backup, backupDigest))
        prKnowBackup(backupDigest);
    // A journal grown by single writes is folded here, once in many starts.
    return fnJournalFull() ? Rebaseline(false) : TRecoveryResult{};
}
