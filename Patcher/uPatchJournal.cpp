#include "Patcher/uPatchJournal.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "Agent/Common/uLog.h"
#include "Agent/Common/uPatcherLink.h"
#include "Agent/Common/uUpdatePaths.h"
#include "Platform/DurableFile.h"
#include "Platform/FaultPoint.h"

namespace {

const QString cOldSuffix = QStringLiteral(".old");
// The journal's new file as earlier patchers named it.
const QString cLegacyJournalTemporary = QStringLiteral(".tmp");

QString fnJournalPath(const QString& appDir)
{
    return appDir + cPatchJournalName;
}

QJsonObject fnIdentityJson(const TFileIdentity& identity)
{
    return {{QStringLiteral("dev"), QString::number(identity.FDevice)},
            {QStringLiteral("ino"), QString::number(identity.FInode)}};
}

TFileIdentity fnIdentityFromJson(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    return {static_cast<dev_t>(object.value(QStringLiteral("dev")).toString().toULongLong()),
            static_cast<ino_t>(object.value(QStringLiteral("ino")).toString().toULongLong())};
}

QString fnErrnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// What undoing one step takes, judged from the files as they are now.
enum TUndo {
    udNothing,     // the target holds its old file, or the step never ran
    udDropBackup,  // the old file is in place; only its second name goes
    udRestore,     // the backup goes back over the target
    udRemove,      // a target that did not exist before goes
    udImpossible   // the old file is gone from both names: nothing can put it back
};

TUndo fnUndoOf(const QString& appDir, const TPatchStep& step)
{
    const QString target = appDir + step.FTarget;
    const TFileIdentity now = fnFileIdentity(target);
    // The new file still under its source name: the step's rename never ran.
    const bool neverRan = now != step.FNew && fnFileIdentity(appDir + step.FSource) == step.FNew;
    if (step.FOld.fnIsSet()) {
        const bool backedUp = fnFileIdentity(fnBackupPath(target)) == step.FOld;
        if (now == step.FOld)
            return backedUp ? udDropBackup : udNothing;
        // Replaced by the step, and perhaps written anew since (the agent
        // rewrites its version file): the backup is the old file.
        if (backedUp)
            return udRestore;
        // Someone else replaced a target the step never reached (the agent
        // writing the version file it read); otherwise the old file is lost.
        return neverRan ? udNothing : udImpossible;
    }
    if (!now.fnIsSet() || neverRan)
        return udNothing;
    return now == step.FNew ? udRemove : udImpossible;
}

// The new file of a step that is undone goes back under its source name,
// so that the set can be put in place again whole.
void prKeepNewFile(const QString& appDir, const TPatchStep& step)
{
    const QString target = appDir + step.FTarget;
    const QString source = appDir + step.FSource;
    if (fnFileIdentity(target) == step.FNew && !fnFileIdentity(source).fnIsSet() &&
        ::link(QFile::encodeName(target).constData(), QFile::encodeName(source).constData()) == 0)
        fnSyncFolder(QFileInfo(source).absolutePath());
}

bool fnWriteJournal(const QString& appDir, const QList<TPatchStep>& steps, bool done, QString& error)
{
    QJsonArray entries;
    for (const TPatchStep& step : steps)
        entries.append(QJsonObject{{QStringLiteral("source"), step.FSource},
                                   {QStringLiteral("target"), step.FTarget},
                                   {QStringLiteral("old"), fnIdentityJson(step.FOld)},
                                   {QStringLiteral("new"), fnIdentityJson(step.FNew)}});
    QJsonObject journal{{QStringLiteral("steps"), entries}};
    if (done)
        journal.insert(QStringLiteral("done"), true);
    const TFileResult written = fnWriteWholeFile(fnJournalPath(appDir), QJsonDocument(journal).toJson(), 0600);
    error = written.FMessage;
    return static_cast<bool>(written);
}

bool fnRemoveJournal(const QString& appDir, QString& error)
{
    if (!QFile::remove(fnJournalPath(appDir))) {
        error = QStringLiteral("cannot remove %1").arg(fnJournalPath(appDir));
        return false;
    }
    const TFileResult synced = fnSyncFolder(appDir);
    error = synced.FMessage;
    return static_cast<bool>(synced);
}

}  // namespace

TFileIdentity fnFileIdentity(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {info.st_dev, info.st_ino};
}

QString fnBackupPath(const QString& target)
{
    return target + cOldSuffix;
}

bool fnWritePatchJournal(const QString& appDir, const QList<TPatchStep>& steps, QString& error)
{
    return fnWriteJournal(appDir, steps, false, error);
}

bool fnReadPatchJournal(const QString& appDir, QList<TPatchStep>& steps, bool& done, QString& error)
{
    QByteArray bytes;
    const TFileResult read = fnReadWholeFile(fnJournalPath(appDir), bytes);
    if (!read) {
        error = read.FMessage;
        return false;
    }
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject()) {
        error = QStringLiteral("journal is not readable");
        return false;
    }
    steps.clear();
    done = document.object().value(QStringLiteral("done")).toBool(false);
    for (const QJsonValue& value : document.object().value(QStringLiteral("steps")).toArray()) {
        const QJsonObject entry = value.toObject();
        TPatchStep step;
        if (!fnJoinInside(appDir, entry.value(QStringLiteral("source")).toString(), step.FSource) ||
            !fnJoinInside(appDir, entry.value(QStringLiteral("target")).toString(), step.FTarget)) {
            error = QStringLiteral("journal names a path outside the program folder");
            return false;
        }
        step.FSource = fnRelativeTo(appDir, step.FSource);
        step.FTarget = fnRelativeTo(appDir, step.FTarget);
        step.FOld = fnIdentityFromJson(entry.value(QStringLiteral("old")));
        step.FNew = fnIdentityFromJson(entry.value(QStringLiteral("new")));
        steps.append(step);
    }
    return true;
}

bool fnApplyPatchStep(const QString& appDir, const TPatchStep& step, QString& error)
{
    const QString source = appDir + step.FSource;
    const QString target = appDir + step.FTarget;
    if (step.FOld.fnIsSet()) {
        // The old file keeps a second name; an earlier update's backup goes.
        const QString backup = fnBackupPath(target);
        fnFaultPoint(fsPhase, QStringLiteral("backup ") + step.FTarget);
        QFile::remove(backup);
        if (::link(QFile::encodeName(target).constData(), QFile::encodeName(backup).constData()) != 0) {
            error = QStringLiteral("link %1: %2").arg(backup, fnErrnoText(errno));
            return false;
        }
        const TFileResult synced = fnSyncFolder(QFileInfo(target).absolutePath());
        if (!synced) {
            error = synced.FMessage;
            return false;
        }
    }
    const TFileResult moved = step.FOld.fnIsSet() ? fnReplaceFile(source, target) : fnMoveFileNoReplace(source, target);
    if (!moved)
        error = moved.FMessage;
    return static_cast<bool>(moved);
}

bool fnCommitPatchJournal(const QString& appDir, const QList<TPatchStep>& steps, QString& error)
{
    // The run says itself that it is done before its journal goes: what the
    // files look like afterwards, whoever writes them, cannot tell that.
    fnFaultPoint(fsPhase, QStringLiteral("complete"));
    if (!fnWriteJournal(appDir, steps, true, error))
        return false;
    fnFaultPoint(fsPhase, QStringLiteral("commit"));
    return fnRemoveJournal(appDir, error);
}

bool fnPatchJournalLeftovers(const QString& appDir)
{
    const QString journal = fnJournalPath(appDir);
    if (QFileInfo::exists(journal) || QFileInfo::exists(journal + cLegacyJournalTemporary))
        return true;
    const QString name = QFileInfo(journal).fileName();
    return !QDir(appDir).entryList({name + QStringLiteral(".*.new")}, QDir::Files | QDir::Hidden).isEmpty();
}

bool fnRecoverPatchJournal(const QString& appDir, void (*log)(uint8_t level, const QString& text))
{
    // What a write of the journal cut short left beside it: nobody writes
    // the journal while the caller holds the patcher's mutex.
    const QString journal = fnJournalPath(appDir);
    QFile::remove(journal + cLegacyJournalTemporary);
    prRemoveLeftNewFiles(journal);
    if (!QFileInfo::exists(journal))
        return true;
    QList<TPatchStep> steps;
    bool done = false;
    QString error;
    if (!fnReadPatchJournal(appDir, steps, done, error)) {
        log(llError, QStringLiteral("%1, %2").arg(QStringLiteral("업데이트 복구 정보를 읽을 수 없습니다"), error));
        return false;
    }
    if (done) {
        if (!fnRemoveJournal(appDir, error)) {
            log(llFailure, error);
            return false;
        }
        log(llSuccess, QStringLiteral("업데이트가 끝까지 진행되어 복구 정보만 지웠습니다."));
        return true;
    }
    // Everything is judged before anything is undone: a run that cannot be
    // undone whole is left as it stands, with every file its journal names,
    // so that the journal keeps telling what was done.
    QList<TUndo> undo;
    bool possible = true;
    for (const TPatchStep& step : steps) {
        undo.append(fnUndoOf(appDir, step));
        if (undo.last() == udImpossible) {
            possible = false;
            log(llFailure, QStringLiteral("파일명 원복 실패 %1 -> %2)")
                               .arg(fnBackupPath(appDir + step.FTarget), appDir + step.FTarget));
        }
    }
    if (!possible)
        return false;
    bool restored = true;
    for (qsizetype index = steps.size() - 1; index >= 0; --index) {
        const TPatchStep& step = steps[index];
        const QString target = appDir + step.FTarget;
        const QString backup = fnBackupPath(target);
        TFileResult undone;
        switch (undo[index]) {
        case udNothing:
        case udImpossible:
            continue;
        case udDropBackup:
            // Backed up but not replaced: only the second name goes.
            undone = fnRemoveFileDurable(backup);
            break;
        case udRestore:
            prKeepNewFile(appDir, step);
            undone = fnReplaceFile(backup, target);
            break;
        case udRemove:
            prKeepNewFile(appDir, step);
            undone = fnRemoveFileDurable(target);
            break;
        }
        // A target the update brought had no backup to name.
        const bool removed = undo[index] == udRemove;
        if (!undone) {
            restored = false;
            log(llFailure, removed ? QStringLiteral("새 파일 삭제 실패 %1)").arg(target)
                                   : QStringLiteral("파일명 원복 실패 %1 -> %2)").arg(backup, target));
        } else if (undo[index] != udDropBackup) {
            log(llSuccess, removed ? QStringLiteral("새 파일 삭제 성공 %1)").arg(target)
                                   : QStringLiteral("파일명 원복 성공 %1 -> %2)").arg(backup, target));
        }
    }
    if (!restored)
        return false;
    // The new version file written for the run has no use once it is undone.
    for (const TPatchStep& step : steps)
        if (fnFileIdentity(appDir + step.FSource) == step.FNew && step.FSource.endsWith(QStringLiteral(".new")))
            fnRemoveFileDurable(appDir + step.FSource);
    return fnRemoveJournal(appDir, error);
}
