#pragma once

#include <functional>

#include <QString>

// The folder where the programs of one user keep their lock files and local
// links: always "<home>/.local/share/QXAgent/runtime", where the home is the
// account's own in the user database, the user's alone and open to nobody
// else. Nothing a start's environment names decides it (the home variable,
// the data or runtime folder): a desktop's autostart and a terminal's start
// name them differently, and programs of one installation that chose
// different folders could not meet, so a second agent would start beside the
// first and the patcher would miss the agent it waits for.
//
// The locks and links of one installation carry its program folder in their
// names (fnInstallationName), so every start of it meets the same ones and
// another program folder's programs keep their own. INI write locks are named
// after the file alone: every writer of a file meets there.
//
// The folder is settled once, at its first use, and kept (with a descriptor
// of it) for the life of the process; a home named otherwise later (only
// tests do so) is settled on its own. Every part of its path must be
// out of reach of other users: owned by this user or by root, and writable by
// nobody else (a folder open to all but with the sticky bit, as /tmp, keeps
// others from replacing what is ours; a group that is the user's own private
// group counts as the user). Links in the home's path are followed once,
// when it is settled; the parts after it are never links.

// The folder, without a trailing "/"; empty when it cannot be used, and then
// no path is to be built on it.
QString fnRuntimeFolder();

// A path in that folder; empty when there is none.
QString fnRuntimeFolderFile(const QString& name);

// Opens a file of the folder through the folder's descriptor, never through a
// link: with create, made 0600 when missing. The descriptor (close-on-exec),
// or -1 with the reason in error and errno kept (ENOENT: no such file).
int fnOpenRuntimeFolderFile(const QString& name, bool create, QString& error);

// Who is told that no folder can be used, and why: told once per process
// (per reason), and a note made before anyone listens is told when the first
// listener comes.
using TRuntimeFolderLog = std::function<void(const QString& text)>;
void prSetRuntimeFolderLog(TRuntimeFolderLog log);

// The name of an installation's lock or link: the name with a short stable
// digest of the program folder's real path.
QString fnInstallationName(const QString& name);

// The program folder of this process's installation: by default the folder
// of the running program; the patcher, which runs in a folder below it,
// names it at its start.
void prSetRuntimeInstallation(const QString& programFolder);

// The home in which the folder lies; empty (the default) for the account's
// own. Tests give each run a home of its own; the programs never name one.
void prSetRuntimeHome(const QString& home);
