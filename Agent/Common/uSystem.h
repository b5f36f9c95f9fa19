#pragma once

#include <QByteArrayView>
#include <QStandardPaths>
#include <QString>
#include <QStringView>

// Other programs of the installation, the second start of the agent, and
// small system helpers.

// Programs are named as on the service's side ("QXDownloader.exe" or
// "QXDownloader"): case and ".exe" do not matter. Only the user's own
// processes running a program from the program folder (or below it) count;
// the calling process is never ended.

// Ends every such process of the name; true when the last attempt ended its
// process, false when there was none.
bool fnKillProcess(const QString& exeName);
// The same, leaving the process with the given id running.
bool fnKillProcessExcept(const QString& exeName, qint64 processId);
bool fnIsProcessRunning(const QString& exeName);
// The id of a running process of that name in the program folder, 0 when
// none runs. A known id that still names the program is taken without
// reading the whole process list.
qint64 fnRunningProcessId(const QString& exeName, qint64 knownPid = 0);

// The copy-data code that asks a running agent to show its window.
constexpr quint32 CD_RESTORE_WINDOW = 1285;
// What the outside downloader reports to the window it was given: a failed
// update (a code and a message joined by "^", UTF-16 text), nothing to
// update, and a finished update that needs the agent to end.
constexpr quint32 CD_DOWNLOADER_FAILED = 1396;
constexpr quint32 CD_DOWNLOADER_NOUPDATE = 1397;
constexpr quint32 CD_DOWNLOADER_RERUN = 1398;
// The links on which the main window and the login window take copy-data
// messages, named after the windows.
inline const QString cMainWindowLink = QStringLiteral("TfrmQXAgentMain");
inline const QString cLoginWindowLink = QStringLiteral("TfrmQXAgentLogin");

// On a second start: asks the running agent's main window to show itself and
// returns its answer; failing that, asks its login window and returns true;
// false when neither answers.
bool fnActivateRunningInstance();

// The folder's path, created when missing; empty when it cannot be had.
QString fnGetSpecialFolder(QStandardPaths::StandardLocation folder);

// The UTF-16 text of a copy-data payload as the sender's fixed buffer held
// it: at most maxChars characters and never more than the payload's bytes
// (an odd last byte is no character), up to the first NUL, trimmed.
QString fnCopyDataText(QByteArrayView payload, qsizetype maxChars);

// The characters 0 to the highest index of a fixed text buffer, without the
// blanks, control characters and NULs at either end.
QString fnTrimBuffer(QStringView buffer, qsizetype highestIndex);
