/*
 * Gives each login test one starting state. SetUp starts a simulator over the fixture folder,
 * points the three settings files and the registry at the test's own directory, and resets every
 * login-related global so nothing from an earlier test leaks in. TearDown drops the settings
 * objects and the registry path again. The helpers read back what the simulator recorded per path,
 * the log folder and the popups captured by the fake view. fnContext passes a sequence the update
 * and meal-ticket fakes together with a callback that records each auto-accept start in
 * FAutoAcceptStarts.
 */
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonObject>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uJSONSetting.h"
#include "Agent/Common/uRegistry.h"
#include "Agent/Server/uLoginSequence.h"
#include "LoginTestSupport.h"
#include "SimulatorFixture.h"
#include "tools/simulator/uSimAccount.h"

// A login window over a simulator of its own: the demo business, fresh
// settings files, registry and login values, a recording window.
class TLoginFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        // The simulator has to start first, because the directory used below for every settings
        // file comes from FLink.FLink.FDir.
        ASSERT_TRUE(FLink.fnStart(QStringLiteral(QX_SOURCE_DIR "/tools/simulator/fixtures"), error))
            << error.toStdString();
        gHttpReadTimeout = 30000;
        gGlobalList = std::make_unique<TGlobalList>();
        // Two printer slots exist from the start; the menu-link test expects slot 0 untouched and
        // slot 1 filled.
        gGlobalList->SetPrinterList(QList<TPrinterSetting>(2));
        const TTestDir& dir = FLink.FLink.FDir;
        gSettings = std::make_unique<TJSONSetting>(dir.fnFile(QStringLiteral("settings.json")));
        gPrinterSettings = std::make_unique<TJSONSetting>(dir.fnFile(QStringLiteral("settings_printer.json")));
        gReceiptFormSettings = std::make_unique<TJSONSetting>(dir.fnFile(QStringLiteral("settings_receipt_form.json")));
        prSetRegistryFileName(dir.fnFile(QStringLiteral("registry.ini")));
        gChannel.prSet(QStringLiteral("PRD"));
        gMacKey.prSet(QStringLiteral("AABBCCDDEEFF"));
        gDeviceUUID.prSet(QStringLiteral("QXV000000001"));
        gProductVersion.prSet(QStringLiteral("1.0.0"));
        // Every identity value is emptied, so a login's result can only come from the sign-in
        // under test.
        for (TGlobalText* text : {&gBizRegNo, &gSubBizNo, &gBizIdMac, &gCertNo, &gAccessToken, &gLoginBizRegNo,
                                  &gLoginAccessNo, &gOpCenterTel, &gOpCenterTime, &gAutoOrderDelvAgentCd})
            text->prSet(QString());
        gOperateTimeList.prSet({});
        gNoticeList.prSet({});
        gAutoLogin = false;
        gLoginType = 0;
        gRunModeRerun = false;
        gRunModeRelogin = false;
        gUpdateRestartPending = false;
        gApplicationMode = amPCA;
        gMealTicketSellYN = false;
        gEsgMealTicketYN = false;
        gShopMealSpclStoYN = false;
        gLegacyAutoOrder = false;
        gAutoOrderAccept = false;
        // -1 is not a minute, so a test can tell that a login chose one; the identity test expects
        // 30.
        gBizStatusTime = -1;
    }

    void TearDown() override
    {
        // The settings objects are dropped so the next SetUp creates new ones over a fresh
        // directory.
        gSettings.reset();
        gPrinterSettings.reset();
        gReceiptFormSettings.reset();
        gGlobalList.reset();
        prSetRegistryFileName(QString());
    }

    TLoginContext fnContext()
    {
        // The lambda captures this, so a context from fnContext must not outlive the fixture.
        return {FUpdate, FMealTicket, [this](bool start) { FAutoAcceptStarts.append(start); }};
    }

    QList<TSimRequest> fnRequests(const QString& path) const { return FLink.FSimulator.fnRequests(path); }
    QJsonObject fnLastBody(const QString& path) const
    {
        const QList<TSimRequest> requests = fnRequests(path);
        // An empty object comes back when the path got no request, so value() lookups give empty
        // strings instead of failing.
        return requests.isEmpty() ? QJsonObject()
                                  : requests.last().FJson.object().value(QStringLiteral("dataBody")).toObject();
    }
    QString fnLog() const
    {
        // The log is freed before its folder is read, so the text includes what the sequence has
        // just written.
        prFreeLog();
        return fnReadFolderText(FLink.FLink.FDir.fnFile(QStringLiteral("logs")));
    }
    QString fnPopupTexts() const
    {
        QStringList texts;
        // Each popup becomes "title/text" and popups are joined by "|", the same shape as
        // TFailureCase::FPopup.
        for (const TLoginViewFake::TPopup& popup : FView.FPopups)
            texts.append(popup.FTitle + QLatin1Char('/') + popup.FText);
        return texts.join(QLatin1Char('|'));
    }

    static inline const QString cCheckLoginPath = QStringLiteral("/o2o/shop/lo/requestCheckLogin");
    static inline const QString cLoginCertPath = QStringLiteral("/login/cert");
    static inline const QString cLogOutPath = QStringLiteral("/o2o/shop/lo/requestLogOut");

    TSimulatorLink FLink;
    TLoginViewFake FView;
    std::shared_ptr<TUpdateHandOverFake> FUpdate = std::make_shared<TUpdateHandOverFake>();
    std::shared_ptr<TMealTicketServicesFake> FMealTicket = std::make_shared<TMealTicketServicesFake>();
    QList<bool> FAutoAcceptStarts;
};
