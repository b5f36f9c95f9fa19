#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Platform/RuntimeFolder.h"

// Each test executable keeps its lock folder in a home of its own, so that
// tests running side by side never meet at each other's locks and links and
// leave nothing in the account's home. The test programs it starts (stubs,
// probes, the test build of the patcher) take the same home from the
// variable; the shipped programs never read it.

inline constexpr const char* cTestRuntimeHomeVariable = "QX_TEST_RUNTIME_HOME";

// In a test program: the home of the test that started it, when it names one.
inline void prUseTestRuntimeHome()
{
    const QString home = qEnvironmentVariable(cTestRuntimeHomeVariable);
    if (!home.isEmpty())
        prSetRuntimeHome(home);
}

// In a test executable's main: a home of its own for its life.
class TTestRuntimeHome
{
public:
    TTestRuntimeHome()
    {
        if (!FDir.isValid())
            return;
        prSetRuntimeHome(FDir.path());
        qputenv(cTestRuntimeHomeVariable, QFile::encodeName(FDir.path()));
    }

private:
    QTemporaryDir FDir{QDir::tempPath() + QStringLiteral("/qx-home-XXXXXX")};
};

// A test's own home for the lock folder while it lives, handed on to the
// test programs it starts; the executable's home again afterwards.
class TScopedRuntimeHome
{
public:
    explicit TScopedRuntimeHome(const QString& home)
        : FPrevious(qgetenv(cTestRuntimeHomeVariable))
    {
        prSetRuntimeHome(home);
        qputenv(cTestRuntimeHomeVariable, QFile::encodeName(home));
    }
    ~TScopedRuntimeHome()
    {
        qputenv(cTestRuntimeHomeVariable, FPrevious);
        prSetRuntimeHome(QFile::decodeName(FPrevious));
    }
    TScopedRuntimeHome(const TScopedRuntimeHome&) = delete;
    TScopedRuntimeHome& operator=(const TScopedRuntimeHome&) = delete;

private:
    const QByteArray FPrevious;
};
