#pragma once

#include <QProcess>
#include <QTcpSocket>
#include <QString>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uServicePaths.h"
#include "ServerTestSupport.h"
#include "tools/simulator/uServiceSimulator.h"

// The server link pointed at a simulator of its own over loopback HTTPS:
// every service address leads to it, its certificate authority is trusted.
class TSimulatorLink
{
public:
    // False with the reason when the test CA or the simulator cannot start.
    bool fnStart(const QString& fixturesDir, QString& error)
    {
        const QString caDir = FLink.FDir.fnFile(QStringLiteral("ca"));
        if (QProcess::execute(QStringLiteral("bash"), {QStringLiteral(QX_SOURCE_DIR "/scripts/testca.sh"), caDir}) != 0) {
            error = QStringLiteral("scripts/testca.sh failed");
            return false;
        }
        gHttpsCaFile.prSet(caDir + QStringLiteral("/ca.crt"));
        TSimOptions options;
        options.FCertDir = caDir;
        options.FFixturesDir = fixturesDir;
        if (!FSimulator.fnStart(options, error))
            return false;
        gDomainUrl.prSet(QStringLiteral("https://localhost"));
        gDomainPort.prSet(QString::number(FSimulator.fnHttpsPort()));
        gSecondaryDomainUrl.prSet(QString());
        gSecondaryDomainPort.prSet(QString());
        gBossSiteUrl.prSet(QString());
        prBuildServicePaths();
        return true;
    }

    // One command on the plain-HTTP control port, as a script or person
    // sends it; the reply's status line and body, empty when none came.
    QByteArray fnControl(const QByteArray& method, const QByteArray& path, const QByteArray& body)
    {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), FSimulator.fnControlPort());
        if (!socket.waitForConnected(5000))
            return QByteArray();
        socket.write(method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: "
                     + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        QByteArray reply;
        while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000))
            reply += socket.readAll();
        return reply + socket.readAll();
    }

    TServerLinkFixture FLink;
    TServiceSimulator FSimulator;
};
