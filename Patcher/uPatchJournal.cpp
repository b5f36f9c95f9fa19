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

// A step has been carried out when its target holds the new file, or when the
// new file has left its source name and the target holds something other than
// the old file: the agent writes its version file anew after a restart, so
// the new file may already have been replaced in turn.
bool fnStepDone(const QString& appDir, const TPatchStep& step)
{
    const TFileIdentity now = fnFileIdentity(appDir + step.FTarget);
    if (now.fnIsSet() && now == step.FNew)
        return true;
    return now.fnIsSet() && now != step.FOld && fnFileIdentity(appDir + step.FSource) != step.FNew;
}

// The steps run in order and the journal goes only after the last: when every
// step is done, only the removal of the journal was missing. Undoing such a
// run would take back its files while the version file keeps its versions.
bool fnRunCompleted(const QString& appDir, const QList<TPatchStep>& steps)
{
    if (steps.isEmpty())
        return false;
    for (const TPatchStep& step : steps)
        if (!fnStepDone(appDir, step))
            return false;
    return true;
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
    QJsonArray entries;
    for (const TPatchStep& step : steps)
        entries.append(QJsonObject{{QStringLiteral("source"), step.FSource},
                                   {QStringLiteral("target"), step.FTarget},
                                   {QStringLiteral("old"), fnIdentityJson(step.FOld)},
                                   {QStringLiteral("new"), fnIdentityJson(step.FNew)}});
    const QByteArray bytes = QJsonDocument(QJsonObject{{QStringLiteral("steps"), entries}}).toJson();
    const TFileResult written = fnWriteWholeFile(fnJournalPath(appDir), bytes, 0600);
    error = written.FMessage;
    return static_cast<bool>(written);
}

bool fnReadPatchJournal(const QString& appDir, QList<TPatchStep>& steps, QString& error)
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

bool fnCommitPatchJournal(const QString& appDir, QString& error)
{
    fnFaultPoint(fsPhase, QStringLiteral("commit"));
    if (!QFile::remove(fnJournalPath(appDir))) {
        error = QStringLiteral("cannot remove %1").arg(fnJournalPath(appDir));
        return false;
    }
    const TFileResult synced = fnSyncFolder(appDir);
    error = synced.FMessage;
    return static_cast<bool>(synced);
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
    QString error;
    if (!fnReadPatchJournal(appDir, steps, error)) {
        log(llError, QStringLiteral("%1, %2").arg(QStringLiteral("업데이트 복구 정보를 읽을 수 없습니다"), error));
        return false;
    }
    if (fnRunCompleted(appDir, steps)) {
        if (!fnCommitPatchJournal(appDir, error)) {
            log(llFailure, error);
            return false;
        }
        log(llSuccess, QStringLiteral("업데이트가 끝까지 진행되어 복구 정보만 지웠습니다."));
        return true;
    }
    bool restored = true;
    for (qsizetype index = steps.size() - 1; index >= 0; --index) {
        const TPatchStep& step = steps[index];
        const QString target = appDir + step.FTarget;
        const QString backup = fnBackupPath(target);
        const TFileIdentity now = fnFileIdentity(target);
        if (now.fnIsSet() && now == step.FNew) {
            // The new file goes back to its source name, so that the set
            // can be put in place again whole.
            const QString source = appDir + step.FSource;
            if (!fnFileIdentity(source).fnIsSet() &&
                ::link(QFile::encodeName(target).constData(), QFile::encodeName(source).constData()) == 0)
                fnSyncFolder(QFileInfo(source).absolutePath());
            TFileResult undone;
            if (step.FOld.fnIsSet() && fnFileIdentity(backup) == step.FOld)
                undone = fnReplaceFile(backup, target);
            else if (!step.FOld.fnIsSet() && ::unlink(QFile::encodeName(target).constData()) != 0)
                undone = TFileResult::fnError("unlink", target, errno);
            else if (step.FOld.fnIsSet())
                undone = TFileResult::fnError("restore", backup, ENOENT);
            if (!undone) {
                restored = false;
                log(llFailure, QStringLiteral("파일명 원복 실패 %1 -> %2)").arg(backup, target));
                continue;
            }
            log(llSuccess, QStringLiteral("파일명 원복 성공 %1 -> %2)").arg(backup, target));
        } else if (now.fnIsSet() && now == step.FOld && fnFileIdentity(backup) == step.FOld) {
            // Backed up but not replaced: only the second name goes.
            QFile::remove(backup);
        }
    }
    for (const TPatchStep& step : steps)
        if (fnFileIdentity(appDir + step.FSource) == step.FNew && step.FSource.endsWith(QStringLiteral(".new")))
            QFile::remove(appDir + step.FSource);
    if (!restored)
        return false;
    QFile::remove(fnJournalPath(appDir));
    fnSyncFolder(appDir);
    return true;
}
