#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include "Agent/Common/uGlobalList.h"
#include "Agent/Main/tabs/uOnProgressActions.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Order/uOrderOutputs.h"
#include "Agent/Order/uOrderStore.h"
#include "tests/Main/tabs/TabsTestSupport.h"
#include "tests/Server/SimulatorFixture.h"

// The receipts the store and the reprints queue, as "kind ord_no".
class TRecordingReceipts final : public TOrderReceiptOutput
{
public:
    void PrintOutReceipt(int32_t AKind, const QString&, const QString& AOrdNo, bool AReIssue,
                         TReceiptState, const QString&) override
    {
        FJobs << QStringLiteral("%1 %2%3").arg(AKind).arg(AOrdNo, AReIssue ? QStringLiteral(" reissue") : QString());
    }
    QStringList FJobs;
};

// The tab as the actions see it.
class TRecordingView final : public TOnProgressView
{
public:
    void RefreshOrder() override { ++FRefreshes; }
    void prDisableCookFin() override { FCookFinDisabled = true; }
    void prShowTimeLine(TTimeLine ATimeLine, int32_t ATag, int32_t AMinutes, const QString& ADetail) override
    {
        FTimeLines << QStringLiteral("%1 %2 %3 %4").arg(int(ATimeLine)).arg(ATag).arg(AMinutes).arg(ADetail);
    }
    QString fnAutoSwitchTimeText() const override { return FAutoSwitchText; }
    void prShowAutoSwitchTime(int32_t AMinutes) override { FAutoSwitchText = QString::number(AMinutes); }

    int FRefreshes = 0;
    bool FCookFinDisabled = false;
    QStringList FTimeLines;
    QString FAutoSwitchText = QStringLiteral("30");
};

class QWidget;
class TfrmOnProgress;

// A registered agency: code, brand, channel.
TDeliveryAgent fnAgent(const char* ACode, const char* ABrand, const char* AChannel);

// The actions over an order store and a simulator of their own, with the
// dialogs scripted and the popups recorded; the settings store holds the
// agencies the test registers.
class TOnProgressActionsFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The order in the store and the simulator's book; the tab's working
    // order becomes a copy of it.
    void prPutOrder(const QString& AOrdNo, const QString& AOrdTpCd, const QString& ACode,
                    const std::function<void(TOrder&)>& ASetup = {});
    void prSetAgents(const QList<TDeliveryAgent>& AAgents);
    // The next answer of the simulator for the order's action (see the
    // simulator's result scripts).
    void prScript(const QString& AOrdNo, const char* AAction, const TSimReply& AReply);
    // The bodies the simulator received on the path, as sent.
    QList<QByteArray> fnBodies(const QString& APath) const;
    QJsonObject fnDataBody(const QString& APath, int AIndex = 0) const;
    std::unique_ptr<TOrder> fnStored(const QString& AOrdNo) { return FStore->GetOrder(AOrdNo); }
    // The messages posted to the main window so far.
    QList<TReceivedMessage> fnMainWindowMessages();
    QString fnLog();
    // The in-progress tab over the store, filling the window at the tab's
    // size in the main window, its popups recorded.
    TfrmOnProgress* fnOpenTab(QWidget& AWindow);

    TSimulatorLink FLink;
    std::unique_ptr<TRecordingReceipts> FReceipts = std::make_unique<TRecordingReceipts>();
    std::unique_ptr<TOrderStore> FStore;
    TRecordingView FView;
    TOrder FOrder;
    std::unique_ptr<TOnProgressActions> FActions;

    // Dialog scripts and what was asked.
    std::vector<std::string> FDialogs;
    QStringList FPopUps;  // "title|message"
    QStringList FReprints;
    std::deque<TAgencyChoice> FAgencyChoices;
    std::deque<TRiderCallChoice> FRiderChoices;
    std::deque<TRobotTrayChoice> FRobotChoices;
    TCancelReasonChoice FCancelReason{mrOk, QStringLiteral("01"), QStringLiteral("재료 소진")};
    TPrepareTimeChoice FPrepareTime;
    TAutoSwitchTimeChoice FAutoSwitch{mrOk, 30};
    TAddCookTimeChoice FAddCookTime{mrOk, 10};
    int FConfirmResult = mrOk;
    QStringList FConfirmTexts;
    std::vector<int32_t> FAlertMinutes;
};
