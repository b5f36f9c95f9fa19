#pragma once

#include <QString>

#include "Platform/DurableFile.h"

// A mutex known by name to every program of the user: an exclusive lock on a
// file of that name in the user's runtime folder. The kernel releases it
// when the holder ends, however it ends; it is never released explicitly.
class TNamedMutex
{
public:
    // Waits up to the time for the lock; false when another holder keeps it
    // or the lock file cannot be opened.
    bool fnAcquire(const QString& name, int timeoutMs);
    bool fnIsHeld() const { return FLock.fnIsHeld(); }

private:
    TFileLock FLock;
};

// Where the mutex of that name lies.
QString fnNamedMutexPath(const QString& name);
