#pragma once

#include <cstdint>

#include <QString>
#include <QStringList>

// What the agent and the patcher share about an update that did not finish:
// the mutex that tells a running patcher, and the recovery the agent runs at
// its start, before it uses or writes anything in its program folder.

// The mutex of the patchers of one restart target.
QString fnPatcherMutexName(const QStringList& arguments);
// The same mutex named by the restart target's exe name.
QString fnPatcherMutexNameFor(const QString& exeName);

// Recovers the journal the patcher left in the program folder, unless a
// patcher of that program is at work (it recovers on its own); true when no
// unfinished journal remains for the caller to mind. A journal that cannot be
// recovered stays, and the patcher starts no worker while it does.
bool fnRecoverUpdateBeforeStart(const QString& appDir, const QString& exeName,
                                void (*log)(uint8_t level, const QString& text));
