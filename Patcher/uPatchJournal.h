#pragma once

#include <sys/types.h>

#include <QList>
#include <QString>

// The journal of one run of the patcher, in the program folder: every move
// the run is about to make, written whole before the first of them, with the
// identities (device, inode) of the file each target held and of the file
// that replaces it. Replacing is one rename; the old file keeps a second
// name (target + ".old", a hard link) first. So at any moment each target is
// either its old file or its new one, and the journal tells which: a run
// that did not finish is undone exactly, whenever and however it ended. Once
// every move is done the run marks its journal done, then removes it; only
// that mark, never the look of the files, makes a recovery keep the run.

struct TFileIdentity
{
    dev_t FDevice = 0;
    ino_t FInode = 0;

    bool fnIsSet() const { return FInode != 0; }
    bool operator==(const TFileIdentity&) const = default;
};

// The identity of the file at the path (a link is not followed); unset when
// nothing is there.
TFileIdentity fnFileIdentity(const QString& path);

struct TPatchStep
{
    QString FSource;  // below the program folder
    QString FTarget;  // below the program folder
    TFileIdentity FOld;  // what the target held; unset when it did not exist
    TFileIdentity FNew;  // the source file that takes its place
};

// The backup name of a target.
QString fnBackupPath(const QString& target);

// Writes the journal in one step (a complete file or none) and flushes it.
bool fnWritePatchJournal(const QString& appDir, const QList<TPatchStep>& steps, QString& error);
// Reads the journal and its done mark; false when it is missing or
// unreadable. Paths that would leave the program folder make the whole
// journal unreadable.
bool fnReadPatchJournal(const QString& appDir, QList<TPatchStep>& steps, bool& done, QString& error);

// Carries out one step: the backup name, then the rename. False with a log
// text when the rename failed.
bool fnApplyPatchStep(const QString& appDir, const TPatchStep& step, QString& error);

// Removes what a write of the journal cut short left; then keeps a run whose
// journal is marked done (only the journal goes), or undoes whatever the
// steps of the journal did, last first (each new file back under its source
// name, each old one back in place), and removes the journal. True when
// there was nothing to undo or everything was undone. A run that cannot be
// undone whole (an old file gone from both its names) is left untouched,
// journal and files alike, and false is returned. Logs through the given
// writer.
bool fnRecoverPatchJournal(const QString& appDir, void (*log)(uint8_t level, const QString& text));

// True when the journal, or a new file of it that a write cut short left,
// lies in the program folder: a recovery has something to do.
bool fnPatchJournalLeftovers(const QString& appDir);

// Once every step is done: marks the journal done, then removes it.
bool fnCommitPatchJournal(const QString& appDir, const QList<TPatchStep>& steps, QString& error);
