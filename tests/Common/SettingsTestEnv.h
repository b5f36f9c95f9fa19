#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uJSONSetting.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uRegistry.h"
#include "tests/support/ClockFake.h"
#include "tests/support/TestSupport.h"

// A program folder, a settings folder, a legacy folder and the user's
// configuration and documents folders of a test's own, the settings store
// fresh, the settings files closed.
class TSettingsTestEnv
{
public:
    TSettingsTestEnv()
    {
        for (const QString& folder : { fnApp(), fnSettingsDir(), fnIniDir(), fnConfig(), fnRuntime(), fnDocuments() })
            QDir().mkpath(folder);
        prWrite(fnConfig() + QStringLiteral("/user-dirs.dirs"),
            "XDG_DOCUMENTS_DIR=\"" + fnDocuments().toUtf8() + "\"\n");
        prFreeLog();
        gLogFileName.prSet(QString());
        gAppDir.prSet(fnApp() + u'/');
        gAppName.prSet(QStringLiteral("QXAgent"));
        gExeFileName.prSet(QStringLiteral("QXAgent"));
        gSettingsDir.prSet(fnSettingsDir());
        gSettingsIniDir.prSet(fnIniDir());
        gChannel.prSet(QStringLiteral("PRD"));
        gDeviceUUID.prSet(QString());
        prSetRegistryFileName(FDir.fnFile(QStringLiteral("registry.ini")));
        gGlobalList = std::make_unique<TGlobalList>();
    }
    ~TSettingsTestEnv()
    {
        gSettings.reset();
        gPrinterSettings.reset();
        gReceiptFormSettings.reset();
        gGlobalList.reset();
        prFreeLog();
        gLogFileName.prSet(QString());
        gAppDir.prSet(QString());
        gSettingsDir.prSet(QString());
        gSettingsIniDir.prSet(QString());
        gChannel.prSet(QString());
        gDeviceUUID.prSet(QString());
        prSetRegistryFileName(QString());
    }

    QString fnApp() const { return FDir.fnFile(QStringLiteral("app")); }
    QString fnSettingsDir() const { return FDir.fnFile(QStringLiteral("settings")); }
    QString fnIniDir() const { return FDir.fnFile(QStringLiteral("documents/QXAgent")); }
    QString fnDocuments() const { return FDir.fnFile(QStringLiteral("documents")); }
    QString fnConfig() const { return FDir.fnFile(QStringLiteral("config")); }
    QString fnRuntime() const { return FDir.fnFile(QStringLiteral("runtime")); }
    QString fnSettingsFile(const QString& name) const { return fnSettingsDir() + u'/' + name; }

    static void prWrite(const QString& path, const QByteArray& content)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
    }

    // The file's "pokaniPCA" without the save time; null when unreadable.
    static TJson fnRoot(const QString& path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        TJson json = TJson::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
        if (json.is_discarded() || !json.contains("pokaniPCA"))
            return nullptr;
        json["pokaniPCA"].erase("LastUpdateDate");
        return json["pokaniPCA"];
    }

private:
    TTestDir FDir;
    TScopedEnv FConfigHome { "XDG_CONFIG_HOME", fnConfig().toUtf8() };
    TScopedEnv FRuntimeDir { "XDG_RUNTIME_DIR", fnRuntime().toUtf8() };
    TScopedEnv FDataDir { "XDG_DATA_HOME", FDir.fnFile(QStringLiteral("data")).toUtf8() };
    TFakeClock FClock { QDateTime(QDate(2026, 3, 2), QTime(9, 30, 0)) };
};
