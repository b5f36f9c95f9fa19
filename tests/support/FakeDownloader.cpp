// Stands in for the outside downloader QXDownloader: reads the parameter
// file it is started with, keeps a copy of its lines beside the program, and
// reports to the window the file names as QX_FAKE_DOWNLOADER_REPORT says:
// "failed:<code>^<message>", "noupdate" or "rerun".

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "Agent/Common/uSystem.h"
#include "Platform/CopyData.h"

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2)
        return 1;
    QFile param(arguments[1]);
    if (!param.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray text = param.readAll();
    QFile copy(QFileInfo(QCoreApplication::applicationFilePath()).absolutePath() + QStringLiteral("/downloader-param.txt"));
    if (copy.open(QIODevice::WriteOnly))
        copy.write(text);
    const QStringList lines = QString::fromUtf8(text).split(QStringLiteral("\r\n"));
    const QString report = qEnvironmentVariable("QX_FAKE_DOWNLOADER_REPORT");
    const QString link = lines.value(1);
    if (report.startsWith(QLatin1String("failed:"))) {
        const QString message = report.mid(7);
        const QByteArray payload(reinterpret_cast<const char*>(message.utf16()), message.size() * 2);
        return fnSendCopyData(link, CD_DOWNLOADER_FAILED, payload).FDelivered ? 0 : 2;
    }
    if (report == QLatin1String("noupdate"))
        return fnSendCopyData(link, CD_DOWNLOADER_NOUPDATE).FDelivered ? 0 : 2;
    if (report == QLatin1String("rerun"))
        return fnSendCopyData(link, CD_DOWNLOADER_RERUN).FDelivered ? 0 : 2;
    return 0;
}
