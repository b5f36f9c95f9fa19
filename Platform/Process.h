#pragma once

#include <cstdint>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QProcess;

// Processes by program name, for finding and ending the installation's own
// helper programs. Only processes of the calling user are seen, and only
// those whose executable lies inside a given program folder (or below it):
// a program of the same name elsewhere on the machine is never touched, and
// neither is the calling process.

struct TProcessEntry
{
    qint64 FPid = 0;
    QString FExecutable;  // absolute path of the running image
};

// True when the program name matches the executable: the name compares with
// the executable's file name (or, when it holds a "/", with the whole path)
// ignoring case and an optional ".exe" on either side.
bool fnProgramNameMatches(const QString& executable, const QString& name);

// The calling user's processes, other than the caller, whose executable lies
// inside the folder and matches the name. An empty list when /proc cannot be read.
QList<TProcessEntry> fnFindProcesses(const QString& name, const QString& programFolder);
// Whether the process with that id is one fnFindProcesses would list: a
// look at one process instead of the whole process list.
bool fnProcessMatches(qint64 pid, const QString& name, const QString& programFolder);
// How often fnFindProcesses has read the whole process list.
uint64_t fnProcessListReadCount();

// Ends a process found above: SIGTERM, then SIGKILL when it has not ended
// after the grace time. The process is first pinned and checked to still run
// the same executable, so a number reused in the meantime is left alone.
// True once it has ended; false when it cannot be reached (gone already,
// another program now) or outlives the kill.
bool fnEndProcess(const TProcessEntry& process, int graceMs = 2000);

// The executable of one of the calling user's processes; empty when there
// is no such process or it is not the user's.
QString fnProcessExecutable(qint64 pid);

// Waits for the process to end, at most the time-out; true once it has
// ended (also when it never existed). The process is pinned first, so a
// number reused meanwhile does not keep the wait going.
bool fnWaitProcessEnd(qint64 pid, int timeoutMs);

// Every program this process starts gets the standard streams and what it is
// handed on purpose, nothing else: descriptors that libraries open without
// close-on-exec (the wake-up pair of a kept HTTPS handle, for one) would keep
// their sockets alive in it, for as long as it runs.

// Starting another program on its own: it runs in a session of its own and
// is not the caller's child, so it outlives the caller and leaves no zombie.
// A secret for it (the credentials of a restart) never goes on its command
// line, which every local user can read: it waits in a pipe that only the new
// process inherits, and the command line names just that pipe's descriptor.

struct TStartResult
{
    qint64 FPid = 0;  // the started program's process id
    QString FError;   // why it did not start

    bool fnStarted() const { return FPid > 0; }
};

// The longest secret a pipe takes before the program runs.
inline constexpr qsizetype cMaxHandedSecretSize = 4096;

// Starts the program (an absolute path) with the arguments, in the caller's
// folder and environment. With a secret, the name of its descriptor is put
// into the arguments at secretIndex (appended when out of range).
TStartResult fnStartDetached(const QString& program, QStringList arguments, const QByteArray& secret = {},
                             qsizetype secretIndex = -1);

// The new program's side: reads the secret from the descriptor the argument
// names and closes it. False with a reason when the argument names no such
// pipe, the secret is too long, or the writer does not finish in time.
bool fnReadHandedSecret(const QString& argument, QByteArray& secret, QString& error, int timeoutMs = 5000);

// A program started through the QProcess, which waits for it or talks to it
// over its standard streams, gets no other descriptor of this process either.
// Called before QProcess::start.
void prStartWithOwnStreamsOnly(QProcess& process);
