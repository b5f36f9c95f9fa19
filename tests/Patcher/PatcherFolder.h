#pragma once

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "Agent/Common/uCipher.h"
#include "Agent/Common/uPatcherLink.h"
#include "Agent/Common/uRegistry.h"
#include "Agent/Common/uVersionIni.h"
#include "Patcher/uPatchJournal.h"
#include "Platform/IniFile.h"
#include "Platform/Process.h"
#include "Platform/RuntimeFolder.h"
#include "tests/support/TestSupport.h"

// The patcher's tests: a program folder with an installed set and the patcher
// and a stub agent in it, shared by the test files of this folder.

inline const QString cCodecKey = QStringLiteral("patcher-test-codec-key");
inline const QString cMacText = QStringLiteral("AA:BB:CC:DD:EE:FF");
inline const QString cMacKey = QStringLiteral("AABBCCDDEEFF");
inline const QString cBizRegNo = QStringLiteral("12345678900000");
inline const QString cAccessNo = QStringLiteral("sealed-access-no");
inline const QString cVersion = QStringLiteral("1.2.3");

inline QByteArray fnRead(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A program built for the tests, placed without copying where the file
// system allows: the patcher only ever renames over it.
inline bool fnPlaceProgram(const QString& from, const QString& to)
{
    return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0 || QFile::copy(from, to);
}

inline bool fnWrite(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// One program folder with an installed set and an update set ready beside
// it: the agent, a data file that is replaced, a file that is new, and the
// version file.
class TPatcherFolder
{
public:
    TPatcherFolder()
        : FApp(FDir.fnPath())
        , FRuntime(FApp + QStringLiteral("run"))
        , FConfig(FApp + QStringLiteral("config"))
    {
        QDir().mkpath(FRuntime);
        QFile::setPermissions(FRuntime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        prSetRegistryFileName(FConfig + QStringLiteral("/QXAgent/registry.ini"));
        prWriteRegValue(QStringLiteral("MacAddr"), cMacText);
        prSetRegistryFileName(QString());
        prSetCodecPassword(cCodecKey);
        fnWrite(FApp + QLatin1String(cCodecKeyFileName), cCodecKey.toUtf8());
        FOldAgent = fnRead(QStringLiteral(QX_STUB_AGENT));
        FNewAgent = FOldAgent + QByteArrayLiteral("\nnew agent");
        fnPlaceProgram(QStringLiteral(QX_STUB_AGENT), FApp + QStringLiteral("QXAgent"));
        fnWrite(FApp + QStringLiteral("lib/data.txt"), "old data");
        fnWrite(FApp + QStringLiteral("version.ini"),
                "[UPDATE]\r\nproduct_ver=1.0.0\r\nid=old\r\n[QXAgent.exe]\r\nfile_ver=1.0.0.0\r\nfile_date=20240101090000\r\n"
                "[data.txt]\r\nfile_ver=1.0.0.0\r\nfile_date=20240101090000\r\n");
        prInstallPatcher(QStringLiteral("QXPatcher"));
        // The test meets the patcher at this installation's lock.
        prSetRuntimeInstallation(FApp);
    }
    ~TPatcherFolder() { prSetRuntimeInstallation(QString()); }
    TPatcherFolder(const TPatcherFolder&) = delete;
    TPatcherFolder& operator=(const TPatcherFolder&) = delete;

    // The patcher the tests steer, or another build of it, under the name.
    void prInstallPatcher(const QString& name, const QString& program = QStringLiteral(QX_PATCHER_PROGRAM))
    {
        const QString path = FUpdate + name;
        QDir().mkpath(FUpdate);
        QFile::remove(path);
        fnPlaceProgram(program, path);
        FPatcher = path;
    }

    // The update set: the list lines as given (the standard set without).
    void prWriteSet(QStringList lines = {})
    {
        const QString set = FUpdate + cVersion + QLatin1Char('/');
        fnWrite(set + QStringLiteral("QXAgent"), FNewAgent);
        QFile::setPermissions(set + QStringLiteral("QXAgent"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        fnWrite(set + QStringLiteral("lib/data.txt"), "new data");
        fnWrite(set + QStringLiteral("docs/new.txt"), "new file");
        fnWrite(FUpdate + QStringLiteral("version.ini"),
                "[UPDATE]\r\nproduct_ver=1.2.3\r\n[QXAgent.exe]\r\nfile_ver=1.2.3.0\r\nfile_date=20260101090000\r\n"
                "[data.txt]\r\nfile_ver=1.2.3.0\r\nfile_date=20260101090000\r\n[new.txt]\r\nfile_ver=1.2.3.0\r\n"
                "file_date=20260101090000\r\n");
        if (lines.isEmpty())
            lines = {QStringLiteral("_updatefiles/1.2.3/QXAgent=QXAgent"),
                     QStringLiteral("_updatefiles/1.2.3/lib/data.txt=lib/data.txt"),
                     QStringLiteral("_updatefiles/1.2.3/docs/new.txt=docs/new.txt")};
        fnWrite(FUpdate + cUpdateFileListName, (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    }

    // Starts the patcher as the agent does, in the folder's runtime folder.
    qint64 fnStart(const QString& window, bool threeArguments = true)
    {
        TScopedEnv runtime("XDG_RUNTIME_DIR", FRuntime.toUtf8());
        TScopedEnv config("XDG_CONFIG_HOME", FConfig.toUtf8());
        return fnStartInThisEnvironment(window, threeArguments);
    }

    // ... or in the environment as it is.
    qint64 fnStartInThisEnvironment(const QString& window, bool threeArguments = true)
    {
        const QString sealed = threeArguments
                                   ? fnEncryptCredentials({cBizRegNo, cAccessNo}, cMacKey)
                                   : fnEncryptStringDefault(QStringList{QStringLiteral("x"), cBizRegNo, cAccessNo}
                                                                .join(cCredentialSeparator));
        QStringList arguments{window};
        if (threeArguments)
            arguments.append(QStringLiteral("QXAgent"));
        const TStartResult started = fnStartWithCredentials(FPatcher, arguments, 1, sealed);
        return started.FPid;
    }

    bool fnRun(const QString& window = QStringLiteral("0"), bool threeArguments = true)
    {
        const qint64 pid = fnStart(window, threeArguments);
        return pid > 0 && fnWaitProcessEnd(pid, 120000);
    }

    // What each start of the agent recorded: its arguments and the
    // credentials it read.
    QStringList fnAgentRuns() const
    {
        QStringList runs;
        for (const QByteArray& line : fnRead(FApp + QStringLiteral("stub-runs.txt")).split('\n'))
            if (!line.isEmpty())
                runs.append(QString::fromUtf8(line));
        return runs;
    }

    // True when the agent was started again with "0", "RERUN" and the
    // credentials under the codec password.
    bool fnAgentRestartedSignedIn() const
    {
        const QStringList runs = fnAgentRuns();
        if (runs.size() != 1)
            return false;
        const QStringList parts = runs.first().split(QLatin1Char('\t'));
        const QStringList arguments = parts.value(0).split(QLatin1Char('|'));
        const QStringList fields = fnDecryptStringDefault(parts.value(1)).split(cCredentialSeparator);
        return arguments.value(0) == QLatin1String("0") && arguments.value(1) == cRerunWord &&
               fields == QStringList{cBizRegNo, cAccessNo};
    }

    QString fnIni(const QString& section, const QString& key) const
    {
        return TIniFile::fnLoad(FApp + QStringLiteral("version.ini"))
            .value_or(TIniFile())
            .fnReadString(section, key, QStringLiteral("<none>"));
    }

    bool fnAllNew() const
    {
        return fnRead(FApp + QStringLiteral("QXAgent")) == FNewAgent &&
               fnRead(FApp + QStringLiteral("lib/data.txt")) == "new data" &&
               fnRead(FApp + QStringLiteral("docs/new.txt")) == "new file" &&
               fnIni(QStringLiteral("UPDATE"), QStringLiteral("product_ver")) == cVersion &&
               fnIni(QStringLiteral("QXAgent.exe"), QStringLiteral("file_ver")) == QLatin1String("1.2.3.0");
    }

    bool fnAllOld() const
    {
        return fnRead(FApp + QStringLiteral("QXAgent")) == FOldAgent &&
               fnRead(FApp + QStringLiteral("lib/data.txt")) == "old data" &&
               !QFileInfo::exists(FApp + QStringLiteral("docs/new.txt")) &&
               fnIni(QStringLiteral("UPDATE"), QStringLiteral("product_ver")) == QLatin1String("1.0.0") &&
               fnIni(QStringLiteral("QXAgent.exe"), QStringLiteral("file_ver")) == QLatin1String("1.0.0.0");
    }

    // The update folder holds nothing but the patcher.
    bool fnUpdateFolderEmptied() const
    {
        return QDir(FUpdate).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot) ==
               QStringList{QFileInfo(FPatcher).fileName()};
    }

    QString fnLog() const { return fnReadFolderText(FApp + QStringLiteral("logs")); }

    // Runs the worker alone with the update set and ends it, as a power cut
    // ends both patcher processes, at the step (a number or a phase name);
    // true when it was ended there.
    bool fnCutPowerInWorker(const QByteArray& step)
    {
        TScopedEnv fault("QX_PATCHER_FAULT_STEP", step);
        QProcess worker;
        worker.start(FPatcher, {QStringLiteral("--apply-update-set"), FApp});
        worker.closeWriteChannel();
        return worker.waitForFinished(120000) && worker.exitStatus() == QProcess::CrashExit;
    }

    bool fnJournalLeft() const { return QFileInfo::exists(FApp + cPatchJournalName); }

    // The agent empties the update folder before it downloads the next set.
    void prEmptyUpdateFolder()
    {
        for (const QFileInfo& entry : QDir(FUpdate).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            if (entry.absoluteFilePath() != QFileInfo(FPatcher).absoluteFilePath()) {
                if (entry.isDir())
                    QDir(entry.absoluteFilePath()).removeRecursively();
                else
                    QFile::remove(entry.absoluteFilePath());
            }
    }

    TTestDir FDir;
    const QString FApp;
    const QString FUpdate = FApp + cUpdateFolderName + QLatin1Char('/');
    const QString FRuntime;
    const QString FConfig;
    // The data folder of the patcher and its agent, which the lock folder
    // never follows.
    const QString FData = FApp + QStringLiteral("data");
    TScopedEnv FDataHome{"XDG_DATA_HOME", QFile::encodeName(FData)};
    QString FPatcher;
    QByteArray FOldAgent;
    QByteArray FNewAgent;
};

