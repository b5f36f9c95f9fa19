#include "Platform/RuntimeFolder.h"

#include <mutex>
#include <optional>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "Platform/OwnerOnly.h"

namespace {

// Shared by every program of the installation (the agent and its patcher
// meet at the same lock files).
const QString cFallbackFolder = QStringLiteral("QXAgent/runtime");

std::mutex gNoteMutex;
TRuntimeFolderLog gNoteLog;
std::optional<QString> gNotedFolder;  // what the last note named (empty: no folder)
QString gPendingNote;                 // made while nobody listened

// The folder is this user's own and open to nobody else: a folder of another
// user (or a link to one) is never taken, whatever its rights.
bool fnIsOwnFolder(const QString& folder)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

QString fnFallbackFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return {};
    const QString folder = QDir::cleanPath(data + QLatin1Char('/') + cFallbackFolder);
    // A folder found open to others is closed first, when it is ours.
    fnMakeOwnerOnlyFolder(folder);
    return fnIsOwnFolder(folder) ? folder : QString();
}

void prNote(const QString& folder)
{
    TRuntimeFolderLog log;
    QString text;
    {
        const std::lock_guard lock(gNoteMutex);
        if (gNotedFolder == folder)
            return;
        gNotedFolder = folder;
        text = folder.isEmpty()
                   ? QStringLiteral("사용자 실행 폴더도, 대신할 폴더도 쓸 수 없어 잠금 파일을 만들 수 없습니다.")
                   : QStringLiteral("사용자 실행 폴더를 쓸 수 없어 %1 폴더를 대신 사용합니다.").arg(folder);
        if (!gNoteLog) {
            gPendingNote = text;
            return;
        }
        log = gNoteLog;
    }
    log(text);
}

}  // namespace

QString fnRuntimeFolder()
{
    // Qt gives the runtime folder only when it is the user's own and closed
    // to others, and nothing when the folder it would fall back on was made
    // first by someone else.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return runtime;
    const QString fallback = fnFallbackFolder();
    prNote(fallback);
    return fallback;
}

QString fnRuntimeFolderFile(const QString& name)
{
    const QString folder = fnRuntimeFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
}

void prSetRuntimeFolderLog(TRuntimeFolderLog log)
{
    QString pending;
    {
        const std::lock_guard lock(gNoteMutex);
        gNoteLog = log;
        if (log)
            pending = std::exchange(gPendingNote, QString());
    }
    if (!pending.isEmpty())
        log(pending);
}
