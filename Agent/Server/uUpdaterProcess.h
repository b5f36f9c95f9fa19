#pragma once

#include <QString>

// The two hand-overs of an update to another program.
//
// The outside downloader QXDownloader gets a parameter file
// "qxdownloader.param" in the program folder (readable by its owner only):
// the agent's exe name, the copy-data link it reports to, "True"/"False" for
// an interactive call, the version list address, and the credentials (token,
// business id, saved access number, device id, product version) sealed under
// the device key.
//
// The update patcher in the update folder gets the caller's link, the sealed
// business id and saved access number (through the private channel of
// fnStartWithCredentials) and the agent's exe name.

inline const QString cDownloaderParamFileName = QStringLiteral("qxdownloader.param");

// Starts the downloader; with wait, waits for it to end (letting the event
// loop run between waits when interactive) until it ends or gDownloaderProcess
// is cleared. False when it cannot be started: no token, a downloader that
// cannot be ended, no parameter file, or a failed start.
bool prCreateUpdaterProcess(const QString& window, bool interactive, bool wait);

// Starts the patcher for the caller's link (the main window's when empty);
// false when the patcher file is missing or did not start.
bool prStartFallbackPatch(const QString& window = QString());

// True while the program folder holds the patcher's journal of an update
// that the start-up recovery could not undo: the patcher would refuse any
// set handed over now, and the journal is the only record of the files it
// names. Logs the reason once under the caller's tag. Every update check
// asks it before it starts the downloader, downloads or starts the patcher.
bool fnUpdateHeldByJournal(const QString& tag);
