/*
 * Finds and ends processes of a program in the program folder, asks a running agent over copy-data
 * to show itself, creates standard folders, and decodes fixed-size UTF-16 copy-data buffers. The
 * process helpers search the folder given by gAppDir, or the executable's own folder while that is
 * unset.
 */
#include "Agent/Common/uSystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QtEndian>

#include "Agent/Common/uGlobal.h"
#include "Platform/CopyData.h"
#include "Platform/Process.h"

namespace {

QString fnProgramFolder()
{
    const QString folder = gAppDir.fnGet();
    return folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
}

bool fnKillProcesses(const QString& exeName, qint64 sparedId)
{
    // Each attempt overwrites the result. If ending A succeeds and ending B fails, the call
    // returns false.
    bool ended = false;
    const QList<TProcessEntry> processes = fnFindProcesses(exeName, fnProgramFolder());
    for (const TProcessEntry& process : processes) {
        if (process.FPid != sparedId)
            ended = fnEndProcess(process);
    }
    return ended;
}

}  // namespace

bool fnKillProcess(const QString& exeName)
{
    return fnKillProcesses(exeName, 0);
}

bool fnKillProcessExcept(const QString& exeName, qint64 processId)
{
    return fnKillProcesses(exeName, processId);
}

bool fnIsProcessRunning(const QString& exeName)
{
    return fnRunningProcessId(exeName) != 0;
}

qint64 fnRunningProcessId(const QString& exeName, qint64 knownPid)
{
    const QString folder = fnProgramFolder();
    // A known id that still matches saves the full process scan.
    if (knownPid > 0 && fnProcessMatches(knownPid, exeName, folder))
        return knownPid;
    const QList<TProcessEntry> processes = fnFindProcesses(exeName, folder);
    return processes.isEmpty() ? 0 : processes.first().FPid;
}

bool fnActivateRunningInstance()
{
    const TCopyDataAnswer mainAnswer = fnSendCopyData(cMainWindowLink, CD_RESTORE_WINDOW);
    // A delivered message to the main window decides the answer; the login window is only the
    // fallback.
    if (mainAnswer.FDelivered)
        return mainAnswer.FResult != 0;
    return fnSendCopyData(cLoginWindowLink, CD_RESTORE_WINDOW).FDelivered;
}

QString fnGetSpecialFolder(QStandardPaths::StandardLocation folder)
{
    const QString path = QStandardPaths::writableLocation(folder).trimmed();
    // mkpath also returns true for a folder that already exists.
    if (path.isEmpty() || !QDir().mkpath(path))
        return {};
    return path;
}

QString fnTrimBuffer(QStringView buffer, qsizetype highestIndex)
{
    // Clamped so that highestIndex -1 gives an empty text and an index past the end takes the
    // whole buffer.
    QStringView text = buffer.left(qBound<qsizetype>(0, highestIndex + 1, buffer.size()));
    const auto isTrimmed = [](QChar ch) { return ch.isSpace() || ch.category() == QChar::Other_Control; };
    while (!text.isEmpty() && isTrimmed(text.front()))
        text = text.mid(1);
    while (!text.isEmpty() && isTrimmed(text.back()))
        text.chop(1);
    return text.toString();
}

QString fnCopyDataText(QByteArrayView payload, qsizetype maxChars)
{
    // An odd byte is dropped. For example, 11 bytes with maxChars 100 give 5 characters.
    const qsizetype chars = qMin(payload.size() / 2, qMax<qsizetype>(0, maxChars));
    QString text(chars, Qt::Uninitialized);
    for (qsizetype i = 0; i < chars; ++i)
        text[i] = QChar(qFromLittleEndian<char16_t>(payload.data() + 2 * i));
    const qsizetype end = text.indexOf(QChar(0));
    // For a NUL at index 3, the highest index is 2, so characters 0 to 2 are kept before trimming.
    return fnTrimBuffer(text, (end < 0 ? chars : end) - 1);
}
