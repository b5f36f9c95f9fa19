#pragma once

#include <vector>

#include <QString>

// A name that one process of the user holds at a time: an exclusive flock on
// a lock file of that name in each place of the user's lock folder
// (fnRuntimeFolders), taken in their fixed order. A start that finds any of
// them taken gives back what it took: two starts at one moment never both
// hold the name and never both go without, and a start that could use only
// one place meets a holder that used the other as well. A lock of one
// installation's only names its program folder itself (fnInstallationName).
// The kernel releases it when the holder ends, however it ends, so a crashed
// program never leaves it taken.
class TNamedMutex
{
public:
    enum TCreateResult { nmCreated, nmAlreadyExists, nmFailed };

    explicit TNamedMutex(QString name);
    ~TNamedMutex();
    TNamedMutex(const TNamedMutex&) = delete;
    TNamedMutex& operator=(const TNamedMutex&) = delete;

    // Takes the name: nmAlreadyExists while another holder has it, nmFailed
    // (with the reason) when the lock file cannot be opened or locked.
    TCreateResult fnCreate(QString* error = nullptr);
    // Takes the name, waiting up to the time while another holder has it;
    // false when it stayed taken or cannot be taken at all (then with the
    // reason in error).
    bool fnWaitFor(int timeoutMs, QString* error = nullptr);
    // Gives the name up; safe when not held.
    void prRelease();
    bool fnHeld() const { return !FHandles.empty(); }
    // Where the lock file lies in the first place (it is opened through its
    // folder's descriptor); empty when the user has no folder for it: the
    // name cannot be taken.
    QString fnLockPath() const;
    // The process that holds the name now, as its holder recorded it in the
    // lock files, read without taking the name; 0 while nobody holds it
    // (the record is cleared on release; a crashed holder's stays, but its
    // process is gone). False when a lock file cannot be read.
    bool fnReadHolder(qint64& pid) const;

private:
    const QString FName;
    const QString FFileName;  // in each place of the lock folder
    std::vector<int> FHandles;  // one a place, while held
};
