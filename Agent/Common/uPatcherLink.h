#pragma once

#include <QString>
#include <QStringList>

#include "Platform/Process.h"

// What the agent and the update patcher agree on when an update set is handed
// over. The agent starts the patcher from the update folder as
//   QXPatcher <window> <credentials> <agent exe name>
// where <window> names the caller's copy-data link ("0" for none) and
// <credentials> are the business id and the saved access number sealed under
// the device key (the MAC text without ":"). The patcher waits for that agent
// to end, moves each file of the update list into place (keeping ".old"
// copies), carries the update's version entries into the program's version
// file, empties the update folder except itself and starts the agent again as
//   <agent> 0 RERUN <credentials>
// with the same fields sealed under the codec password.
//
// Every local user can read a command line, so sealed credentials never
// appear on one: each of these starts goes through fnStartWithCredentials,
// the sealed text travels through a pipe that only the started program
// inherits, and the command line holds, in the credentials' place, only the
// name of that pipe's descriptor. The started program reads the same sealed
// text back with fnReadHandedCredentials.

inline const QString cPatcherExeName = QStringLiteral("QXPatcher");
inline const QString cUpdateFolderName = QStringLiteral("_updatefiles");
inline const QString cUpdateFileListName = QStringLiteral("updatefiles.lst");  // "source=target" lines
inline const QString cVersionFileName = QStringLiteral("version.ini");
inline const QString cRerunWord = QStringLiteral("RERUN");
// The patcher's journal in the program folder, present while an update is
// being put in place or has not been recovered yet.
inline const QString cPatchJournalName = QStringLiteral("QXPatcher.journal");
// Logged while a journal stands that could not be recovered: a set handed
// over now would be refused, so neither the agent nor the patcher goes on
// with an update.
inline const QString cUpdateJournalLeftText =
    QStringLiteral("복구하지 못한 업데이트 복구 정보가 남아 있어 업데이트를 진행하지 않습니다.");

// A target that no update list may name: the program folder's version file,
// which the patcher merges itself, and its journal. The patcher refuses a
// whole list naming one, and the agent refuses such a file list before it
// downloads anything, so the two never disagree over a set. The target is
// a path as fnJoinInside builds it below appDir (which ends in "/").
bool fnIsReservedUpdateTarget(const QString& appDir, const QString& target);

// Positions of the patcher's arguments; the credentials are read only when
// more than two arguments are given.
enum TPatcherArgument { paWindow = 1, paCredentials = 2, paExeName = 3, paCount = 4 };

// Positions in the agent's own command line (position 0 is the program): a
// restart passes the caller's window, the run-mode word and, for "RERUN" and
// "AUTOLOGOUT", the credentials.
enum TAgentArgument { aaWindow = 1, aaRunMode = 2, aaCredentials = 3 };

// The fields of a credential text are joined by this character.
inline constexpr QChar cCredentialSeparator{0x0001};

// The fields joined and enciphered under the key.
QString fnEncryptCredentials(const QStringList& fields, const QString& key);
// The fields of a credential text; callers check their number, since a wrong
// key or a damaged text gives garbage rather than an error.
QStringList fnDecryptCredentials(const QString& credentials, const QString& key);

// Starts the program detached, the sealed credentials handed over as above;
// their descriptor's name goes into the arguments at credentialsIndex.
TStartResult fnStartWithCredentials(const QString& program, const QStringList& arguments, qsizetype credentialsIndex,
                                    const QString& credentials);
// The sealed credentials handed to this program, from the descriptor the
// argument names; false with a reason when there are none to read.
bool fnReadHandedCredentials(const QString& argument, QString& credentials, QString& error);
