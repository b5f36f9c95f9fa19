#pragma once

#include <QList>
#include <QString>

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

// Ends a process found above: SIGTERM, then SIGKILL when it has not ended
// after the grace time. The process is first pinned and checked to still run
// the same executable, so a number reused in the meantime is left alone.
// True once it has ended; false when it cannot be reached (gone already,
// another program now) or outlives the kill.
bool fnEndProcess(const TProcessEntry& process, int graceMs = 2000);
