#include "uBrowser.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

#include "Agent/Common/uConst.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Platform/Process.h"

namespace {

constexpr int cXdgSettingsTimeoutMs = 3000;
const QString cUrlOpener = QStringLiteral("xdg-open");
constexpr char cUrlOpenerVariable[] = "QX_URL_OPENER";

QString fnXdgSettingsBrowser()
{
    QProcess process;
    prStartWithOwnStreamsOnly(process);
    process.start(QStringLiteral("xdg-settings"), {QStringLiteral("get"), QStringLiteral("default-web-browser")});
    if (!process.waitForFinished(cXdgSettingsTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString fnMimeAppsBrowser()
{
    const QString path = QStandardPaths::locate(QStandardPaths::GenericConfigLocation, QStringLiteral("mimeapps.list"));
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream stream(&file);
    bool inDefaults = false;
    QString http;
    while (!stream.atEnd()) {
        const QString line = stream.readLine().trimmed();
        if (line.startsWith(u'[')) {
            inDefaults = line == QLatin1String("[Default Applications]");
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inDefaults || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString first = line.mid(equals + 1).section(u';', 0, 0).trimmed();
        if (key == QLatin1String("x-scheme-handler/https"))
            return first;
        if (key == QLatin1String("x-scheme-handler/http"))
            http = first;
    }
    return http;
}

}  // namespace

uint8_t fnBrowserTypeOfDesktopId(const QString& desktopId)
{
    if (desktopId.contains(QLatin1String("chromium"), Qt::CaseInsensitive))
        return 1;
    for (qsizetype i = 0; i < cBrowserNames.size(); ++i)
        if (desktopId.contains(cBrowserNames.at(i), Qt::CaseInsensitive))
            return static_cast<uint8_t>(i + 1);
    return 0;
}

QString fnDefaultBrowserDesktopId()
{
    const QString fromXdg = fnXdgSettingsBrowser();
    return fromXdg.isEmpty() ? fnMimeAppsBrowser() : fromXdg;
}

TStartResult fnStartUrlOpener(const QString& url)
{
    const QString named = qEnvironmentVariable(cUrlOpenerVariable);
    const QString opener = named.isEmpty() ? QStandardPaths::findExecutable(cUrlOpener) : named;
    if (opener.isEmpty())
        return {0, QStringLiteral("%1 not found").arg(cUrlOpener)};
    return fnStartDetached(opener, {url});
}

void prFindDefaultBrowser()
{
    const QString desktopId = fnDefaultBrowserDesktopId();
    const uint8_t browserType = fnBrowserTypeOfDesktopId(desktopId);
    gBrowserInfo.prUpdate([&](TBrowserInfo& info) {
        info.BrowserType = browserType;
        info.BrowserMajor = 0;
        info.BrowserMinor = 0;
        info.BrowserBuild = 0;
    });
    prWriteLog(llNone, fnLogText(QStringLiteral("uBrowser.prFindDefaultBrowser"),
                                 QStringLiteral("Default browser : %1 (%2)").arg(desktopId).arg(browserType)));
}
