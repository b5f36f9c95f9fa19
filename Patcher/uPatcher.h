#pragma once

#include <cstdint>

#include <QString>
#include <QStringList>

#include "Agent/Common/uGlobal.h"
#include "Patcher/uPatchRecovery.h"

// The update patcher: started by the agent from the update folder once an
// update set is ready, it waits for the agent to end, puts the set in place
// and starts the agent again with "RERUN" and its credentials.
//
// The work on the files runs in a child process of the same program (the
// worker word as its only argument) under the journal of uPatchJournal: when
// the child fails or is killed, this process undoes the child's moves from
// the journal before it empties the update folder and restarts the agent.

// Process-wide values of the patcher.
extern TGlobalText gCallerWnd;       // the copy-data link of the caller; "0" for none
extern TGlobalText gUserID;
extern TGlobalText gUserPW;
extern TGlobalText gRestartExeName;  // empty: "QXAgent"
extern TGlobalText gMutexSuffix;

// The only argument of the worker child.
inline const QString cPatcherWorkerWord = QStringLiteral("--apply-update-set");

// Formats, program folder (the parent of the patcher's folder), the caller,
// the credentials read from the private channel and the restart name.
bool fnInitPatcher(const QStringList& arguments, const QString& patcherPath);
// Waits for the caller to end, ending it when it is our own agent and does
// not end in time; false when it is still running.
bool fnWaitCallerExit();
// The worker's part: every move of the list under the journal, and the
// version merge; false when the set was refused or a move failed.
bool fnApplyUpdateFiles(const QString& userId);
// Runs the worker child and undoes what it left unfinished; false when the
// set did not get in place.
bool fnRunUpdateWorker(const QString& patcherPath);
// Empties the update folder except the patcher itself.
void prClearUpdateFolder();
// Starts the agent again with "0", "RERUN" and the credentials.
void prRestartProgram();
void prWritePatcherLog(uint8_t level, const QString& text);
void prDeleteFolderFiles(const QString& folder, const QString& mask);
// The executable of the process, empty when it is none of this user's.
QString fnGetProcessExeName(qint64 processId);

// Shortens the waits for the caller to at most the limit. Only the test
// build of the program calls it: the shipped program reads no test settings,
// so nothing it inherits can change how it waits or works.
void prSetCallerWaitLimit(int limitMs);

// The patcher's main block; the exit code.
int fnRunPatcher(const QStringList& arguments, const QString& patcherPath);
