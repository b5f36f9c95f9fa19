#pragma once

#include <utility>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include "Platform/IniFile.h"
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

// The installation of the program folder that the test's programs run
// from, while the object lives: the test meets them at its names.
class TScopedInstallation
{
public:
    explicit TScopedInstallation(const QString& programFolder) { prSetRuntimeInstallation(programFolder); }
    ~TScopedInstallation() { prSetRuntimeInstallation(QString()); }
    TScopedInstallation(const TScopedInstallation&) = delete;
    TScopedInstallation& operator=(const TScopedInstallation&) = delete;
};

// A test running the shipped programs of a program folder, which know no
// test home, meets them where they are: in the account's own lock folder, at
// that installation's names. What they left there is taken away afterwards:
// the installation's locks and links, and the INI write locks of the files
// in the given folders.
class TShippedInstallation
{
public:
    TShippedInstallation(const QString& programFolder, QStringList iniFolders)
        : FInstallation(programFolder)
        , FIniFolders(std::move(iniFolders))
    {
    }
    ~TShippedInstallation()
    {
        const QString folder = fnRuntimeFolder();
        const QString installation = fnInstallationName(QString());
        if (!folder.isEmpty()) {
            const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
            for (const QString& entry : entries)
                if (entry.contains(installation))
                    QFile::remove(folder + QLatin1Char('/') + entry);
            for (const QString& iniFolder : std::as_const(FIniFolders))
                for (QDirIterator files(iniFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
                     files.hasNext();) {
                    const QString file = files.next();
                    for (const QString& written : {file, file + QStringLiteral(".new")})
                        QFile::remove(fnIniWriteLockPath(written));
                }
        }
    }
    TShippedInstallation(const TShippedInstallation&) = delete;
    TShippedInstallation& operator=(const TShippedInstallation&) = delete;

private:
    TScopedRuntimeHome FHome{QString()};
    const TScopedInstallation FInstallation;
    const QStringList FIniFolders;
};
