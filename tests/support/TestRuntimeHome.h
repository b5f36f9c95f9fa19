#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Platform/RuntimeFolder.h"

// Each test executable keeps its lock folder in a home of its own, so that
// tests running side by side never meet at each other's locks and links and
// leave nothing in the account's home. Every program it starts (the test
// build's agent and patcher, stubs, probes) takes the same home from the
// variable, which only a build for the tests reads.

// Names the home, and the session folder standing in for it (none unless
// named), to this process and the programs it starts.
inline void prNameTestRuntimeHome(const QByteArray& home, const QByteArray& sessionFolder)
{
    qputenv(cTestRuntimeHomeVariable, home);
    if (sessionFolder.isEmpty())
        qunsetenv(cTestSessionFolderVariable);
    else
        qputenv(cTestSessionFolderVariable, sessionFolder);
    prSetRuntimeHome(QFile::decodeName(home), QFile::decodeName(sessionFolder));
}

// In a test executable's main: a home of its own for its life.
class TTestRuntimeHome
{
public:
    TTestRuntimeHome()
    {
        if (FDir.isValid())
            prNameTestRuntimeHome(QFile::encodeName(FDir.path()), QByteArray());
    }

private:
    QTemporaryDir FDir{QDir::tempPath() + QStringLiteral("/qx-home-XXXXXX")};
};

// A test's own home (and session folder) for the lock folder while it lives,
// handed on to the programs it starts; the executable's home again
// afterwards.
class TScopedRuntimeHome
{
public:
    explicit TScopedRuntimeHome(const QString& home, const QString& sessionFolder = QString())
        : FPreviousHome(qgetenv(cTestRuntimeHomeVariable))
        , FPreviousSession(qgetenv(cTestSessionFolderVariable))
    {
        prNameTestRuntimeHome(QFile::encodeName(home), QFile::encodeName(sessionFolder));
    }
    ~TScopedRuntimeHome() { prNameTestRuntimeHome(FPreviousHome, FPreviousSession); }
    TScopedRuntimeHome(const TScopedRuntimeHome&) = delete;
    TScopedRuntimeHome& operator=(const TScopedRuntimeHome&) = delete;

private:
    const QByteArray FPreviousHome;
    const QByteArray FPreviousSession;
};
