/*
 * Puts a shell script named systemctl in a temporary folder first on PATH. The script appends its
 * arguments to a calls file and exits 0 only while a manager marker file exists; otherwise it
 * prints a bus error and exits 1. prSetManagerRunning makes or removes that marker, and fnCalls
 * reads the log back.
 */
#include "SystemctlFake.h"

#include <QFile>
#include <QProcess>

#include "Platform/Autostart.h"

TSystemctlFake::TSystemctlFake(bool managerRunning)
{
    const QByteArray dir = FDir.fnPath().toUtf8();
    fnWriteExecutable(FDir.fnFile(QStringLiteral("systemctl")),
                      "#!/bin/sh\n"
                      "printf '%s\\n' \"$*\" >> '" + dir + "calls'\n"
                      "[ -e '" + dir + "manager' ] && exit 0\n"
                      "echo 'Failed to connect to bus: No medium found' >&2\n"
                      "exit 1\n");
    // The folder path already ends in '/', and that slash stays before the ':'. PATH is restored
    // when FPath is destroyed.
    FPath = std::make_unique<TScopedEnv>("PATH", dir + ':' + qgetenv("PATH"));
    prSetManagerRunning(managerRunning);
}

void TSystemctlFake::prSetManagerRunning(bool running)
{
    const QString marker = FDir.fnFile(QStringLiteral("manager"));
    if (running)
        QFile(marker).open(QIODevice::WriteOnly);
    else
        QFile::remove(marker);
}

QStringList TSystemctlFake::fnCalls() const
{
    QFile file(FDir.fnFile(QStringLiteral("calls")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

int fnRunAutostartEntry(const QString& name)
{
    QStringList command;
    if (!fnReadAutostartEntry(name, &command) || command.isEmpty())
        return -1;
    QProcess session;
    session.start(command.first(), command.mid(1));
    // A command that cannot start, runs past 10 s or crashes gives -1, the same as a missing
    // entry.
    return session.waitForFinished(10000) && session.exitStatus() == QProcess::NormalExit ? session.exitCode() : -1;
}
