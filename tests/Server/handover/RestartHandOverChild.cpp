// The next instance of a restart, as far as the hand-over goes: it reads what
// it was handed and reports that, with the command line that others could
// see, to the file named by QX_HANDOVER_OUT. The device key comes from
// QX_TEST_MAC_KEY and the codec password from its usual variable.

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "Agent/Common/uCipher.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLoadSettings.h"
#include "Agent/Server/uRestartHandOver.h"

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QString outName = qEnvironmentVariable("QX_HANDOVER_OUT");
    gAppDir.prSet(QFileInfo(outName).absolutePath() + QLatin1Char('/'));
    gMacKey.prSet(qEnvironmentVariable("QX_TEST_MAC_KEY"));
    QString error;
    if (!fnLoadCodecPassword(QString(), error))
        return 2;
    const QStringList arguments = QCoreApplication::arguments();
    prReadRunMode(arguments);
    const TRestartHandOver handOver = fnReadRestartHandOver(arguments);

    QFile commandLine(QStringLiteral("/proc/self/cmdline"));
    if (!commandLine.open(QIODevice::ReadOnly))
        return 3;
    QSaveFile out(outName);
    if (!out.open(QIODevice::WriteOnly))
        return 4;
    const QStringList lines{QString::number(QCoreApplication::applicationPid()),
                            QString::number(gRunModeAutoLogout ? 1 : 0), QString::number(gRunModeRerun ? 1 : 0),
                            handOver.FBizRegNo, handOver.FAccessNo,
                            QString::fromLocal8Bit(commandLine.readAll().replace('\0', ' '))};
    out.write(lines.join(QLatin1Char('\n')).toUtf8());
    return out.commit() ? 0 : 5;
}
