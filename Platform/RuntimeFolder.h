#pragma once

#include <functional>

#include <QString>
#include <QStringList>

// The folder where the programs of one user keep their lock files and local
// links, one for the whole account: a second agent started from any program
// folder meets the first one's lock, and the patcher, the widget and the
// downloader meet its links. Nothing a start's environment names decides it
// (the home variable, the data or runtime folder): a desktop's autostart and
// a terminal's start name them differently.
//
// It is "<home>/.local/share/QXAgent/runtime", where the home is the
// account's own in the user database. Links that the account made on the
// way to its data folder (a ".local" or ".local/share" moved to a larger
// disk) are followed once, when the folder is settled; the program's own
// parts after it ("QXAgent", "runtime") are never links. When the home
// cannot hold the folder because it does not exist or cannot be written (a
// counter PC's read-only home), the folder lies in the account's session
// folder, "/run/user/<uid>/QXAgent/runtime", when that is the account's own
// and open to nobody else; said once in the log. A home that others could
// change is refused, never stood in for.
//
// Whether the home can hold the folder may change between two starts (a home
// remounted writable, created, or given space again), so where the home can
// hold it and the session folder is the account's own and closed too, both
// places are used: a lock of the account is held in each (NamedMutex), and
// a program looking for another's link looks in each (CopyData). The home's
// comes first; it is the folder for everything else.
//
// The places are settled once, at their first use, and kept (with a
// descriptor of each) for the life of the process; a home named otherwise
// later (only tests do so) is settled on its own. Every part of a path must
// be out of reach of other users: owned by this user or by root, and writable by
// nobody else (a folder open to all but with the sticky bit, as /tmp, keeps
// others from replacing what is ours; a group that is the user's own private
// group counts as the user).

// The folder, without a trailing "/"; empty when it cannot be used, and then
// no path is to be built on it.
QString fnRuntimeFolder();

// Every place of the account that holds the folder now, in the order its
// locks are taken: the home's first (fnRuntimeFolder), then the session
// folder's when the home can hold it too. Empty when none can be used.
QStringList fnRuntimeFolders();

// A path in that folder; empty when there is none.
QString fnRuntimeFolderFile(const QString& name);

// Opens a file of the folder (or of another place, by its index in
// fnRuntimeFolders) through the folder's descriptor, never through a link:
// with create, made 0600 when missing. The descriptor (close-on-exec), or -1
// with the reason in error and errno kept (ENOENT: no such file).
int fnOpenRuntimeFolderFile(const QString& name, bool create, QString& error, qsizetype place = 0);

// Who is told that no folder can be used, and why, or that the session
// folder stands in for the home: told once per process (per text), and a
// note made before anyone listens is told when the first listener comes.
using TRuntimeFolderLog = std::function<void(const QString& text)>;
void prSetRuntimeFolderLog(TRuntimeFolderLog log);

// The name of an installation's own lock (the patcher's, which guards one
// program folder's files): the name with a short stable digest of the
// program folder's real path. The agent's lock and links are the account's
// and carry no program folder.
QString fnInstallationName(const QString& name);

// The program folder of this process's installation: by default the folder
// of the running program; the patcher, which runs in a folder below it,
// names it at its start.
void prSetRuntimeInstallation(const QString& programFolder);

// The home in which the folder lies, and the session folder that stands in
// for it; an empty home (the default) for the account's own. Tests give each
// run a home of their own; the programs never name one.
void prSetRuntimeHome(const QString& home, const QString& sessionFolder = QString());

// Builds for the tests and benchmarks only (QX_TEST_HOOKS): every program
// takes its home and session folder from these variables when the home one
// is set, so that the agents a test starts meet only that test's. A build
// that ships never reads them.
inline constexpr const char* cTestRuntimeHomeVariable = "QX_TEST_RUNTIME_HOME";
inline constexpr const char* cTestSessionFolderVariable = "QX_TEST_SESSION_FOLDER";
