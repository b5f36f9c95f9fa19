// The next instance of a restart, as far as the restart can see it: it
// reports what it was handed and which descriptors it inherited to the file
// QX_RESTART_OUT, then, by QX_RESTART_STUB_MODE, takes the single-instance
// lock and holds it ("hold", the default) or ends at once ("exit"). A held
// lock goes when the file "<QX_RESTART_OUT>.release" appears, at the latest
// after 30 s. The device key comes from QX_TEST_MAC_KEY and the codec
// password from its usual variable.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include "Agent/Common/uCipher.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLoadSettings.h"
#include "Agent/Server/uRestartHandOver.h"
#include "Platform/NamedMutex.h"

namespace {

// What each open descriptor leads to, taken before this program opens any
// of its own files.
QStringList fnInheritedDescriptors()
{
    QStringList descriptors;
    const QDir folder(QStringLiteral("/proc/self/fd"));
    for (const QString& name : folder.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFileInfo(folder.filePath(name)).symLinkTarget();
        // The listing's own descriptor.
        if (!target.startsWith(QLatin1String("/proc/")))
            descriptors.append(name + QLatin1Char('=') + target);
    }
    return descriptors;
}

} // namespace

int main(int argc, char* argv[])
{
    const QStringList descriptors = fnInheritedDescriptors();
    QCoreApplication application(argc, argv);
    const QString outName = qEnvironmentVariable("QX_RESTART_OUT");
    gAppDir.prSet(QFileInfo(outName).absolutePath() + QLatin1Char('/'));
    gMacKey.prSet(qEnvironmentVariable("QX_TEST_MAC_KEY"));
    QString error;
    if (!fnLoadCodecPassword(QString(), error))
        return 2;
    const QStringList arguments = QCoreApplication::arguments();
    prReadRunMode(arguments);
    const TRestartHandOver handOver = fnReadRestartHandOver(arguments);
    const bool hold = qEnvironmentVariable("QX_RESTART_STUB_MODE") != QLatin1String("exit");
    TNamedMutex mutex(QStringLiteral("QXAGENT_RENEWAL_EXE"));
    const bool held = hold && mutex.fnCreate() == TNamedMutex::nmCreated;

    QFile commandLine(QStringLiteral("/proc/self/cmdline"));
    if (!commandLine.open(QIODevice::ReadOnly))
        return 3;
    QSaveFile out(outName);
    if (!out.open(QIODevice::WriteOnly))
        return 4;
    const QStringList lines { QString::number(QCoreApplication::applicationPid()),
        QString::number(gRunModeAutoLogout ? 1 : 0), handOver.FBizRegNo, handOver.FAccessNo,
        QString::fromLocal8Bit(commandLine.readAll().replace('\0', '\n'))
            .trimmed()
            .replace(QLatin1Char('\n'), QLatin1Char('\t')),
        descriptors.join(QLatin1Char('\t')), QString::number(held ? 1 : 0) };
    out.write(lines.join(QLatin1Char('\n')).toUtf8());
    if (!out.commit())
        return 5;
    const QDeadlineTimer deadline(30000);
    while (held && !QFileInfo::exists(outName + QStringLiteral(".release")) && !deadline.hasExpired())
        QThread::msleep(20);
    return 0;
}
