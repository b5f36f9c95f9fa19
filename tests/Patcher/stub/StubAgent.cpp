// Stands in for the agent in the patcher's tests. Started by the patcher it
// records its arguments and the credentials handed to it in its folder.
// With QX_STUB_LINK it is a running agent instead: it serves that copy-data
// link until SIGTERM (or, with QX_STUB_IGNORE_TERM, until killed).

#include <csignal>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "Agent/Common/uPatcherLink.h"
#include "Platform/CopyData.h"
#include "Platform/QuitSignals.h"

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QString link = qEnvironmentVariable("QX_STUB_LINK");
    if (!link.isEmpty()) {
        if (qEnvironmentVariableIsSet("QX_STUB_IGNORE_TERM"))
            std::signal(SIGTERM, SIG_IGN);
        else
            fnQuitOnTerminationSignals();
        TCopyDataServer server([](quint32, const QByteArray&) { return qint64(1); });
        if (!server.fnListen(link))
            return 2;
        QFile ready(QFileInfo(QCoreApplication::applicationFilePath()).absolutePath() + QStringLiteral("/stub-ready"));
        ready.open(QIODevice::WriteOnly);
        ready.close();
        return application.exec();
    }
    const QStringList arguments = QCoreApplication::arguments();
    QString sealed;
    QString error;
    if (arguments.size() > aaCredentials)
        fnReadHandedCredentials(arguments[aaCredentials], sealed, error);
    QFile record(QFileInfo(QCoreApplication::applicationFilePath()).absolutePath() + QStringLiteral("/stub-runs.txt"));
    if (!record.open(QIODevice::Append))
        return 1;
    record.write((arguments.mid(1).join(QLatin1Char('|')) + QLatin1Char('\t') + sealed + QLatin1Char('\n')).toUtf8());
    return 0;
}
