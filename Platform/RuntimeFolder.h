#pragma once

#include <functional>

#include <QString>

// The folder where the programs of one user and installation keep their lock
// files and local links: always "<data folder>/QXAgent/runtime", the user's
// own and open to nobody else. The user's runtime folder is never used: it
// can be refused at one start and usable at the next (made first by another
// user, named before it exists), and a program that chose it could not meet
// one that chose otherwise, so a second agent would start beside the first
// and the patcher would miss the agent it waits for. The only input is the
// data folder, which the agent passes on to its patcher and the patcher back.
//
// The folder is settled once, at its first use, and kept (with a descriptor
// of it) for the life of the process; a data folder named otherwise later
// (only tests do so) is settled on its own. Every part of its path must be
// out of reach of other users: owned by this user or by root, and writable by
// nobody else (a folder open to all but with the sticky bit, as /tmp, keeps
// others from replacing what is ours; a group that is the user's own private
// group counts as the user). Links in the data folder's path are followed
// once, when it is settled; the parts after it are never links.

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
