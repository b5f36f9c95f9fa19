// Start-up recovery: looks at the database, its side files and the recovery
// files, picks the gentlest outcome that leaves no recorded use behind, and
// carries it out. Every check runs on a copy of the database.
#include "Agent/MealTicket/uSQLiteRecovery.h"

#include <optional>
#include <utility>

#include <QFile>
#include <QFileInfo>

#include "Agent/MealTicket/uRecoveryJson.h"

namespace {

// Prepares the meal-ticket database at start-up by choosing, from the database file, its SQLite
// side files, a backup and its journal, whether to keep the database as it is, rebaseline it,
// rebuild it from the backup, promote a previous generation or install an empty one. Prepare takes
// the lock and calls fnPrepareLocked, which resumes a clean stop or rolls the tail forward,
// finishes a pending install, loads the history, and then probes the existing database or restores
// a missing one. fnProbeAndDecide runs its integrity and history checks on a throwaway copy made
// by TProbeFiles. Paths that promote a previous generation set rerun and re-enter fnPrepareLocked,
// and a successful path ends in fnFinishPrepare, which marks the object ready and replays pending
// uses.
const char* const cSqliteSideSuffixes[] = {"-wal", "-shm", "-journal"};
// fnProbeAndDecide compares a failure message to this exact value to set FDropState, so the text
// returned and the text compared must stay the same object.
const QLatin1String cUnsupportedState("Unsupported database recovery state");

// Wraps a Latin-1 text in a recovery-kind result, the kind that fnProbeAndDecide turns into "drop
// the history, keep the database" once the database has been verified.
TRecoveryResult fnRecovery(const char* message)
{
    return TRecoveryResult::fnRecovery(QString::fromLatin1(message));
}

// Stored in FWarningText when the recovery JSON is set aside and the current database is kept and
// saved again.
QString fnMismatchWarning()
{
    return QStringLiteral("DB와 복구 JSON의 이력이 달라 이전 JSON을 격리하고 현재 DB를 다시 저장했습니다.");
}

// Stored in FWarningText whenever the reset marker file exists at prepare time.
QString fnResetWarning()
{
    return QStringLiteral("로컬 식권 이력이 초기화되었습니다. 이전 DB와 복구 파일은 격리 보존했습니다.");
}

// The copies of the database that the checks open; removed when the decision is made.
class TProbeFiles
{
public:
    // The probe name is the database path plus ".probe-" and a new recovery token, so a probe left
    // by an earlier run does not block this one.
    explicit TProbeFiles(const QString& database)
        : FDatabase(database), FProbe(database + QStringLiteral(".probe-") + NewRecoveryToken())
    {
    }
    // Removes the main copy and every side-file copy whether or not fnCopy got that far; removing
    // a file that was never made simply fails.
    ~TProbeFiles()
    {
        for (const QString& suffix : fnSuffixes())
            QFile::remove(FProbe + suffix);
    }
    TProbeFiles(const TProbeFiles&) = delete;
    TProbeFiles& operator=(const TProbeFiles&) = delete;

    const QString& fnPath() const { return FProbe; }

    // The main file is always copied because the empty suffix is never skipped; a side file is
    // copied only if it exists beside the database, so a -wal file keeps its pages visible to the
    // probe. The first failed copy is returned and earlier copies are left to the destructor.
    TRecoveryResult fnCopy() const
    {
        for (const QString& suffix : fnSuffixes()) {
            if (!suffix.isEmpty() && !QFileInfo::exists(FDatabase + suffix))
                continue;
            if (TFileResult copied = fnCopyFileExclusive(FDatabase + suffix, FProbe + suffix); !copied)
                return TRecoveryResult::fnFrom(copied);
        }
        return {};
    }

private:
    static QStringList fnSuffixes()
    {
        // The empty suffix comes first so the main file is copied before its side files.
        QStringList suffixes = {QString()};
        for (const char* suffix : cSqliteSideSuffixes)
            suffixes.append(QLatin1String(suffix));
        return suffixes;
    }

    const QString FDatabase;
    const QString FProbe;
};

// The state row as stored: format, sequence and digest texts.
struct TStateRow
{
    QString FFormat;
    QString FSequence;
    QString FDigest;
};

// Reads each column of row id=1 as text with one query per column; the first failed query is
// returned and the remaining fields stay empty.
TRecoveryResult fnReadStateRow(TSqliteConnection& connection, TStateRow& row)
{
    for (const auto& [column, value] : {std::pair{"format", &row.FFormat}, std::pair{"sequence", &row.FSequence},
                                        std::pair{"digest", &row.FDigest}}) {
        if (TRecoveryResult read = QueryScalar(connection,
                                               QStringLiteral("SELECT ") + QLatin1String(column) +
                                                   QStringLiteral(" FROM __pca_recovery_state WHERE id=1"),
                                               *value);
            !read)
            return read;
    }
    return {};
}

// What the checks on the probe found.
struct TProbeFindings
{
    // Set when the integrity check is not "ok" or a schema-mismatch message comes back; either
    // forces a restore from the backup.
    bool FCorrupt = false;
    // Set once VerifyDatabase has passed on the probe.
    bool FVerified = false;
    // The database agrees with the loaded backup and journal head.
    bool FMatches = false;
    // Set only for an unsupported state format, and passed to Rebaseline at the end of
    // fnProbeAndDecide.
    bool FDropState = false;
};

}  // namespace

// Recovery-kind results are always restorable; database results are restorable by primary code,
// taken from the low byte so extended codes count too, e.g. 0x20B & 0xFF gives 11, which is in the
// list.
bool TSQLiteRecovery::IsRestorableError(const TRecoveryResult& result)
{
    if (result.fnKind() == TRecoveryResult::rkRecovery)
        return true;
    const int primary = result.fnCode() & 0xFF;
    return result.fnKind() == TRecoveryResult::rkDatabase &&
           (primary == 1 || primary == 11 || primary == 19 || primary == 26);
}

bool TSQLiteRecovery::IsSchemaMismatchMessage(const QString& text)
{
    return text.startsWith(QLatin1String("Incompatible meal-ticket")) ||
           text.startsWith(QLatin1String("Missing meal-ticket")) || text.startsWith(QLatin1String("Missing ESG scan"));
}

TRecoveryResult TSQLiteRecovery::Prepare()
{
    std::lock_guard<std::recursive_mutex> guard(FLock);
    // Only the first Prepare of the object's life runs the quick path.
    const bool first = std::exchange(FFirstPrepare, false);
    const TRecoveryResult result = fnPrepareLocked(first);
    // On failure the object is left not ready with an unknown journal size.
    if (!result) {
        FReady = false;
        FJournalSize = -1;
    } else if (!std::exchange(FTemporariesRemoved, true)) {
        // Never ready before, the object has no write or draft of its own under way.
        prRemoveLeftTemporaries();
    }
    return result;
}

TRecoveryResult TSQLiteRecovery::fnPrepareLocked(bool quick)
{
    // Cleared up front so that any early return below leaves the object not ready.
    FReady = false;
    FJournalSize = -1;
    FJournalCount = 0;
    bool resumed = false;
    if (TRecoveryResult taken = fnResumeCleanStop(quick, resumed); !taken)
        return taken;
    // The reset warning is set first; a later mismatch in the checks overwrites FWarningText with
    // the mismatch warning.
    FHistoryReset = QFileInfo::exists(FResetMarker);
    if (FHistoryReset)
        FWarningText = fnResetWarning();
    // Only the quick path tries to roll the journal tail forward, and if that resumes, every later
    // step is skipped.
    if (quick && !resumed) {
        if (TRecoveryResult rolled = fnRollTailForward(resumed); !rolled)
            return rolled;
    }
    if (resumed)
        return fnFinishPrepare();
    // A receipt that cannot be completed is quarantined so it does not name a candidate on later
    // runs.
    if (QFileInfo::exists(FInstall) && !CompleteInstall()) {
        if (TRecoveryResult set = QuarantineInstallReceipt(); !set)
            return set;
    }
    // No receipt names a candidate now: one an earlier try left only takes
    // the room this one may need.
    prRemoveLeftCandidates();
    THistory history;
    if (TRecoveryResult loaded = fnLoadHistory(history); !loaded)
        return loaded;
    bool rerun = false;
    if (QFileInfo::exists(FPath)) {
        // With rerun set, a nested fnPrepareLocked has already finished, so its result is returned
        // without a second fnFinishPrepare.
        if (TRecoveryResult decided = fnProbeAndDecide(history, rerun); !decided || rerun)
            return decided;
    } else {
        // Any earlier backup, journal data, previous JSON, temporaries or side files mean the
        // missing database had a history, which is passed on as historyFlag.
        bool traces = history.FBackupBad || QFileInfo::exists(FBackup) || FileHasData(FJournal) ||
                      QFileInfo::exists(FPath + QStringLiteral(".recovery.previous.json")) ||
                      !fnRecoveryTemporaries().isEmpty();
        for (const char* suffix : cSqliteSideSuffixes)
            traces = traces || QFileInfo::exists(FPath + QLatin1String(suffix));
        if (TRecoveryResult restored = RestoreFromBackup(history, traces, rerun); !restored || rerun)
            return restored;
    }
    return fnFinishPrepare();
}

TRecoveryResult TSQLiteRecovery::fnFinishPrepare()
{
    // FReady is set before the replay and cleared again if the replay fails.
    FReady = true;
    if (TRecoveryResult replayed = ReplayPendingUses(); !replayed) {
        FReady = false;
        return replayed;
    }
    return {};
}

TRecoveryResult TSQLiteRecovery::fnLoadHistory(THistory& history)
{
    history = THistory();
    // Without a backup, journal data alone counts as a bad history rather than an error.
    if (!QFileInfo::exists(FBackup)) {
        history.FBackupBad = FileHasData(FJournal);
        return {};
    }
    TRecoveryResult loaded = LoadBackup(FBackup, history.FPayload, history.FDigest);
    if (loaded)
        loaded = LoadJournal(history.FPayload, history.FDigest, true, history.FJournal);
    if (loaded) {
        history.FLoaded = true;
        prKnowBackup(history.FDigest);
        return {};
    }
    // Only recovery-kind load failures are downgraded to a bad backup; I/O or database failures
    // stop the prepare.
    if (loaded.fnKind() != TRecoveryResult::rkRecovery)
        return loaded;
    history.FBackupBad = true;
    return {};
}

TRecoveryResult TSQLiteRecovery::fnProbeAndDecide(THistory& history, bool& rerun)
{
    // Refuses to probe a database that is still open elsewhere.
    if (TFileResult alone = fnCheckNotOpen(FPath); !alone)
        return TRecoveryResult::fnFrom(alone);
    TProbeFindings found;
    {
        const TProbeFiles probe(FPath);
        if (TRecoveryResult copied = probe.fnCopy(); !copied)
            return copied;
        // Declared after the probe so the connection closes before the probe files are removed at
        // the end of this block.
        TSqliteConnection connection;
        if (TRecoveryResult opened = OpenDirect(probe.fnPath(), false, connection); !opened)
            return opened;
        const TRecoveryResult checked = [&]() -> TRecoveryResult {
            QString integrity;
            if (TRecoveryResult read = QueryScalar(connection, QStringLiteral("PRAGMA integrity_check"), integrity);
                !read)
                return read;
            // A failed integrity check is recorded as a finding, not returned as an error.
            if (integrity != QLatin1String("ok")) {
                found.FCorrupt = true;
                return {};
            }
            if (TRecoveryResult verified = VerifyDatabase(connection); !verified)
                return verified;
            found.FVerified = true;
            if (!history.FLoaded)
                return {};
            const TBackupPayload& payload = history.FPayload;
            const TJournalLoad& journal = history.FJournal;
            bool stateMatches = false;
            if (TRecoveryResult matched = RecoveryStateMatches(connection, payload.FToken, journal.FHeadDigest,
                                                               journal.FHeadSequence, stateMatches);
                !matched)
                return matched;
            found.FMatches = stateMatches;
            // With no journal entries the state head alone proves little, so the content must also
            // equal the backup.
            if (stateMatches && journal.FEntries.empty())
                found.FMatches = MatchesBackup(connection, payload, journal.FEntries, history.FDigest);
            bool stateTable = false;
            if (TRecoveryResult exists = StateTableExists(connection, stateTable); !exists)
                return exists;
            TStateRow state;
            if (stateTable) {
                if (TRecoveryResult read = fnReadStateRow(connection, state); !read)
                    return read;
            }
            bool numeric = false;
            const int64_t stateSequence = state.FSequence.toLongLong(&numeric);
            // A state sequence at or past the journal head that still does not match means the
            // backup is stale or foreign.
            if (!found.FMatches && stateTable && numeric && stateSequence >= journal.FHeadSequence)
                return fnRecovery("Backup is stale or belongs to another database");
            if (stateTable && state.FFormat != QLatin1String("1"))
                return TRecoveryResult::fnRecovery(cUnsupportedState);
            // The state names the same head but the content differs: the database is kept and the
            // backup history is dropped.
            if (stateMatches && !found.FMatches) {
                history.FLoaded = false;
                history.FBackupBad = true;
                FWarningText = fnMismatchWarning();
                return {};
            }
            if (found.FMatches)
                return {};
            if (stateTable) {
                // The database may be exactly one step behind the head: e.g. state sequence 4 with
                // the last parent digest, head 5. This returns with FMatches false, so it is
                // rebuilt from the backup below.
                if (!numeric || state.FDigest != journal.FLastParent || stateSequence + 1 != journal.FHeadSequence)
                    return fnRecovery("Recovery head has no matching parent");
                return {};
            }
            QString legacy;
            // A database without a state table is accepted only as sequence 0 with no journal and
            // a rebuilt payload digest equal to the backup's.
            if (TRecoveryResult built = BuildPayload(connection, payload.FToken, payload.FParent, 0, legacy); !built)
                return built;
            if (!journal.FEntries.empty() || payload.FSequence != 0 || fnRecoveryDigest(legacy) != history.FDigest)
                return fnRecovery("Recovery backup does not match the legacy database");
            return {};
        }();
        // Corrupt or schema-mismatch failures force a restore; other recovery failures on a
        // verified database drop the history and keep the database; anything else is returned.
        if (!checked) {
            if (checked.fnIsCorrupt() ||
                (checked.fnKind() == TRecoveryResult::rkRecovery && IsSchemaMismatchMessage(checked.fnMessage()))) {
                found.FCorrupt = true;
            } else if (found.FVerified && checked.fnKind() == TRecoveryResult::rkRecovery) {
                history.FLoaded = false;
                history.FBackupBad = true;
                found.FDropState = checked.fnMessage() == cUnsupportedState;
                FWarningText = fnMismatchWarning();
            } else {
                return checked;
            }
        }
    }
    // Also reached when the database passed verification but does not match a loaded history, such
    // as the one-step-behind case.
    if (found.FCorrupt || (found.FVerified && history.FLoaded && !found.FMatches))
        return RestoreFromBackup(history, true, rerun);
    if (history.FLoaded) {
        const TJournalLoad& journal = history.FJournal;
        // A truncated journal is set aside and the database becomes the new baseline.
        if (journal.FTruncated) {
            if (TRecoveryResult set = QuarantineRecoveryFiles(); !set)
                return set;
            return Rebaseline(false);
        }
        FJournalSize = journal.FValidSize;
        FJournalCount = static_cast<int32_t>(journal.FEntries.size());
        // Only a journal with entries needs a rebaseline; an empty one keeps the current backup.
        return journal.FEntries.empty() ? TRecoveryResult{} : Rebaseline(false);
    }
    // An unreadable backup or journal is set aside before a fresh baseline is written.
    if (history.FBackupBad) {
        if (TRecoveryResult set = QuarantineRecoveryFiles(); !set)
            return set;
    }
    return Rebaseline(found.FDropState);
}

std::optional<TRecoveryResult> TSQLiteRecovery::fnPrepareFromPrevious(bool& rerun)
{
    bool promoted = false;
    if (TRecoveryResult promotion = PromotePrevious(promoted); !promotion)
        return promotion;
    // Nothing promoted: the caller falls through to its own fallback.
    if (!promoted)
        return std::nullopt;
    rerun = true;
    return fnPrepareLocked(false);
}

TRecoveryResult TSQLiteRecovery::RestoreFromBackup(THistory& history, bool historyFlag, bool& rerun)
{
    rerun = false;
    // The backup without its journal would drop every use of that journal
    // while the previous generation holds them all: that one is restored.
    TBackupPayload previous;
    QString previousDigest;
    TJournalLoad previousJournal;
    if (history.FLoaded &&
        fnPreviousGenerationHolds(history.FPayload, history.FJournal, previous, previousDigest, previousJournal)) {
        if (std::optional<TRecoveryResult> prepared = fnPrepareFromPrevious(rerun))
            return *prepared;
    }
    if (history.FLoaded) {
        // A new token per attempt keeps this candidate apart from ones left earlier, which
        // prRemoveLeftCandidates removes.
        const QString candidate = FPath + QStringLiteral(".restore-") + NewRecoveryToken();
        const TJournalLoad& journal = history.FJournal;
        QString headDigest;
        int64_t headSequence = 0;
        size_t count = 0;
        const TRecoveryResult built = BuildCandidate(history.FPayload, history.FDigest, headDigest, headSequence,
                                                     candidate, journal.FEntries, count);
        if (!built) {
            // Only restorable failures fall back to the previous generation, then to an empty
            // database marked as having history.
            if (!IsRestorableError(built))
                return built;
            if (std::optional<TRecoveryResult> prepared = fnPrepareFromPrevious(rerun))
                return *prepared;
            return InstallEmptyDatabase(true);
        }
        if (TRecoveryResult installed =
                InstallCandidate(candidate, history.FPayload, headDigest, headSequence, history.FDigest);
            !installed)
            return installed;
        FJournalSize = journal.FValidSize;
        FJournalCount = static_cast<int32_t>(journal.FEntries.size());
        // Fewer replayed entries than loaded means the restore stopped before the head, so the
        // files are quarantined and a partial-restore warning is shown.
        if (journal.FTruncated || count < journal.FEntries.size()) {
            if (TRecoveryResult set = QuarantineRecoveryFiles(); !set)
                return set;
            FWarningText = QStringLiteral(
                "복구 기록 일부를 다시 실행할 수 없어 그 직전까지 복구했습니다. 원래 복구 파일은 격리했습니다.");
            return Rebaseline(false);
        }
        return journal.FEntries.empty() ? TRecoveryResult{} : Rebaseline(false);
    }
    // Without a loaded history, a previous generation is tried before an empty database.
    bool promoted = false;
    if (TRecoveryResult promotion = PromotePrevious(promoted); !promotion)
        return promotion;
    if (promoted) {
        rerun = true;
        return fnPrepareLocked(false);
    }
    return InstallEmptyDatabase(historyFlag);
}
