// The start-up's settings loader over a settings.json of any content, in a
// program and settings folder of the fuzzer's own: every run starts from that
// one file, the other settings files made afresh.

#include <QDir>
#include <QFile>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uJSONSetting.h"
#include "Agent/Common/uLoadSettings.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uRegistry.h"
#include "fuzz/FuzzSupport.h"

namespace {

QString fnFolder(const QString& name)
{
    return fnFuzzFolder() + QLatin1Char('/') + name;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Nothing of the user's own is read or written.
    qputenv("HOME", fnFolder(QStringLiteral("home")).toUtf8());
    qputenv("XDG_CONFIG_HOME", fnFolder(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", fnFolder(QStringLiteral("data")).toUtf8());
    gLogFileName.prSet(QString());
    gAppDir.prSet(fnFolder(QStringLiteral("app")) + QLatin1Char('/'));
    gAppName.prSet(QStringLiteral("QXAgent"));
    gExeFileName.prSet(QStringLiteral("QXAgent"));
    gSettingsIniDir.prSet(fnFolder(QStringLiteral("documents/QXAgent")));
    gChannel.prSet(QStringLiteral("PRD"));
    prSetRegistryFileName(fnFolder(QStringLiteral("registry.ini")));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString settingsDir = fnFolder(QStringLiteral("settings"));
    QDir(settingsDir).removeRecursively();
    QDir().mkpath(settingsDir);
    gSettingsDir.prSet(settingsDir);
    QFile file(settingsDir + QStringLiteral("/settings.json"));
    if (!file.open(QIODevice::WriteOnly) || file.write(fnFuzzBytes(data, size)) != static_cast<qint64>(size))
        return 0;
    file.close();
    gGlobalList = std::make_unique<TGlobalList>();
    TLoadSettingsContext context;
    context.FArguments = {QStringLiteral("QXAgent")};
    prLoadSettings(context);
    gSettings.reset();
    gPrinterSettings.reset();
    gReceiptFormSettings.reset();
    gGlobalList.reset();
    prFreeLog();
    return 0;
}
