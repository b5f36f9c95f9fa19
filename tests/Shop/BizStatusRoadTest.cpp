#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include "Agent/Common/uCipher.h"
#include "Agent/Common/uConnectionFile.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uMessagePopUp.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Server/uDMCommon.h"
#include "Agent/Server/uEnvironment.h"
#include "Agent/Server/uSendJSon.h"
#include "Agent/Server/uServiceApi.h"
#include "Agent/Server/uServiceReply.h"
#include "Agent/Shop/uBizStatusRestart.h"
#include "Agent/Shop/uBizStatusSettingModel.h"
#include "Agent/Shop/uCheckBizStatusThread.h"
#include "Agent/Shop/uPrepareTimeRules.h"
#include "Platform/Clock.h"
#include "tests/Common/SettingsTestEnv.h"
#include "tests/Server/ServerTestSupport.h"
#include "tests/support/NetworkFake.h"
#include "tools/simulator/uServiceSimulator.h"
#include "tools/simulator/uSimBizStatusBook.h"

namespace {

using namespace std::chrono_literals;

const QString cKey = QStringLiteral("biz-status-road-test-key");
const QString cBizRegNo = QStringLiteral("1234567890");
// The broker is shared by the test programs that run side by side: a device
// of this process's own hears no other program's pushes on its topic.
const QString cDevice = QStringLiteral("device-self-%1").arg(QCoreApplication::applicationPid());
const QString cListPath = QStringLiteral("/o2o/shop/sh/requestQryBizStatListPca");

QString fnShopStatus(const QJsonArray& shops, const QString& patstoNo)
{
    for (const QJsonValue& shop : shops)
        if (shop.toObject().value(QStringLiteral("patsto_no")).toString() == patstoNo)
            return shop.toObject().value(QStringLiteral("patsto_biz_stat_cd")).toString();
    return QString();
}

// The data module on the suite's broker, the simulator pushing through it,
// and both status threads reporting to a recording window. The scheduled
// check is off: every status message here comes from a wake.
class BizStatusRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString wssPort = qEnvironmentVariable("QX_BROKER_WSS_PORT");
        const QString stompPort = qEnvironmentVariable("QX_BROKER_STOMP_PORT");
        const QString ca = qEnvironmentVariable("QX_TEST_CA_FILE");
        if (wssPort.isEmpty() || stompPort.isEmpty() || ca.isEmpty())
            GTEST_SKIP() << "QX_BROKER_WSS_PORT, QX_BROKER_STOMP_PORT and QX_TEST_CA_FILE are not set: run "
                            "scripts/test.sh, which starts the broker";
        FOldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", FEnv.fnDocuments().toUtf8() + "/data");
        qputenv(cCodecKeyVariable, cKey.toUtf8());
        prSetMessagePopUpProc([](const QString&) {});
        prSetNetworkProbeFactory([] { return std::make_unique<TNetworkFake>(); });
        prSetClockSource(nullptr);
        FCleanUp = true;

        TSimOptions options;
        options.FCertDir = QFileInfo(ca).absolutePath();
        options.FBrokerStompPort = static_cast<quint16>(stompPort.toUInt());
        QString error;
        ASSERT_TRUE(FSimulator.fnStart(options, error)) << error.toStdString();
        prSetCodecPassword(cKey);
        ASSERT_TRUE(fnWriteConnectionFile(FEnv.fnApp() + QStringLiteral("/QXAgent.dat"),
                                          {{QStringLiteral("CHANNEL"), QStringLiteral("TST")},
                                           {QStringLiteral("DOMAIN_URL"), QStringLiteral("https://localhost")},
                                           {QStringLiteral("DOMAIN_PORT"), QString::number(FSimulator.fnHttpsPort())},
                                           {QStringLiteral("PATSTO_REPRN_URL"), QStringLiteral("https://localhost")}},
                                          error))
            << error.toStdString();
        TDataModuleContext context;
        context.FProgramPath = FEnv.fnApp() + QStringLiteral("/QXAgent");
        context.FSettings.FArguments = {context.FProgramPath, QStringLiteral("0"), QStringLiteral("RERUN")};
        FModule = std::make_unique<TdmCommon>(std::move(context));
        ASSERT_TRUE(FModule->fnReady());
        gBizRegNo.prSet(cBizRegNo);
        gDeviceUUID.prSet(cDevice);
        gBizIdMac.prSet(cBizRegNo + cDevice);
        gRpsntPatstoNo.prSet(QStringLiteral("P0001"));
        gCertNo.prSet(QStringLiteral("cert"));
        gHttpsCaFile.prSet(ca);
        gBizStatusTime = -1;
        gTcpWatchDogEnable = false;
        gStompHeartBeatEnable = false;
        FModule->prSetSupervisionIntervals(100, 3600000, 100);
        gSocketTestTimeout = 3600000;
        prStartBizStatusThreads(*FModule, FWindow.fnHandle());

        QStringList receipts;
        QObject::connect(&FModule->fnStomp(), &TStompClient::sigReceipt, FModule.get(),
                         [&receipts](const QString& id) { receipts << id; });
        ASSERT_TRUE(FModule->ConnectWebSocket(QStringLiteral("localhost"), wssPort.toInt()));
        ASSERT_TRUE(fnWaitUntil([&] { return !gLastQueueName.fnGet().isEmpty(); }, 20s));
        // Once this receipt is back, the broker has taken the subscription.
        ASSERT_TRUE(FModule->fnStomp().fnSend(fnTopic(), {}, {{QStringLiteral("receipt"), QStringLiteral("ready")}}, error));
        ASSERT_TRUE(fnWaitUntil([&] { return receipts.contains(QStringLiteral("ready")); }, 20s));
        QObject::disconnect(&FModule->fnStomp(), &TStompClient::sigReceipt, FModule.get(), nullptr);
    }

    void TearDown() override
    {
        if (!FCleanUp)
            return;
        if (FModule)
            FModule->DisconnectWebSocket(true);
        // The status threads go with the process-wide objects.
        FModule.reset();
        EXPECT_FALSE(gCheckBizStatusThread);
        EXPECT_FALSE(gCheckBizStatusByRequestThread);
        FSimulator.prStop();
        gBizStatusTime = -1;
        gRpsntPatstoNo.prSet(QString());
        gLastQueueName.prSet(QString());
        prSetMessagePopUpProc(nullptr);
        prSetNetworkProbeFactory(nullptr);
        qunsetenv(cCodecKeyVariable);
        qputenv("XDG_DATA_HOME", FOldData);
    }

    QString fnTraffic() const
    {
        QFile file(FModule->fnWsLogPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    static QString fnTopic() { return QStringLiteral("/topic/") + cBizRegNo + cDevice; }
    int fnListMessages()
    {
        QCoreApplication::sendPostedEvents(&FWindow);
        int count = 0;
        for (const TReceivedMessage& message : FWindow.FMessages)
            count += message.FMsg == WM_BIZSTATUSLIST ? 1 : 0;
        return count;
    }

    TSettingsTestEnv FEnv;
    QByteArray FOldData;
    bool FCleanUp = false;
    TMessageSink FWindow;
    TServiceSimulator FSimulator;
    std::unique_ptr<TdmCommon> FModule;
};

TEST_F(BizStatusRoad, OwnScreenChangesWakeNoCheckAndARestartDoes)
{
    // The status screen pauses the second shop: its echo carries this
    // device's id, and nothing is checked again.
    TBizStatusSettingModel screen([] { return std::optional<QString>(QString()); });
    QString reply;
    ASSERT_TRUE(fnSendJSonObject(gUrlRequestQryBizStatListPca.fnGet(), TBizStatusSettingModel::fnLoadRequest(), reply));
    ASSERT_EQ(screen.DoLoadData(reply), TBizStatusSettingModel::loLoaded);
    ASSERT_EQ(screen.prRowChannel(1, bcDelivery, false), TBizStatusSettingModel::coSaved);
    EXPECT_EQ(fnShopStatus(FSimulator.fnBizStatusBook().fnShops(), QStringLiteral("P0002")), QStringLiteral("03"));
    // The echo is handled on this thread right after the traffic log took it:
    // a wake would have left the check busy or asking.
    ASSERT_TRUE(fnWaitUntil([&] { return fnTraffic().contains(QStringLiteral("OTSIFFMT1001")); }, 20s));
    auto* byRequest = dynamic_cast<TCheckBizStatusByRequestThread*>(gCheckBizStatusByRequestThread.get());
    ASSERT_NE(byRequest, nullptr);
    EXPECT_FALSE(byRequest->Busy());
    EXPECT_EQ(FSimulator.fnRequests(cListPath).size(), 1);

    // A restart popup reopens it: its echo wakes the check, which tells the
    // window. Pushes on one topic arrive in order, so the screen's echo has
    // been handled by then.
    TBizStatusRestart restart(QStringLiteral("uTempStopReasonStart"));
    ASSERT_TRUE(restart.GetBizStatList());
    ASSERT_TRUE(restart.SetBizStatList());
    ASSERT_TRUE(fnWaitUntil([&] { return fnListMessages() == 1; }, 20s));
    EXPECT_EQ(fnShopStatus(FSimulator.fnBizStatusBook().fnShops(), QStringLiteral("P0002")), QStringLiteral("01"));
    EXPECT_EQ(fnShopStatus(FSimulator.fnBizStatusBook().fnShops(), QStringLiteral("P0004")), QStringLiteral("03"))
        << "the forced stop stays";
    // Two loads of the list by hand and one by the woken check.
    EXPECT_EQ(FSimulator.fnRequests(cListPath).size(), 3);
}

TEST_F(BizStatusRoad, AStopFromAnotherDeviceIsReportedAndTheRestartReopensIt)
{
    ASSERT_TRUE(FSimulator.fnBizStatusBook().fnSetStatus(QStringLiteral("P0001"), QStringLiteral("03"), QStringLiteral("01"),
                                                          QString()));
    QString error;
    ASSERT_TRUE(FSimulator.fnPublish(fnTopic(), TSimBizStatusBook::fnNotice(cBizRegNo + cDevice, QStringLiteral("other")),
                                     error))
        << error.toStdString();
    ASSERT_TRUE(fnWaitUntil([&] { return fnListMessages() == 1; }, 20s));

    TBizStatusRestart restart(QStringLiteral("uTempStopReasonStart"));
    ASSERT_TRUE(restart.GetBizStatList());
    ASSERT_TRUE(restart.SetBizStatList());
    EXPECT_EQ(fnShopStatus(FSimulator.fnBizStatusBook().fnShops(), QStringLiteral("P0001")), QStringLiteral("01"));
    ASSERT_TRUE(fnWaitUntil([&] { return fnListMessages() == 2; }, 20s));
}

// A pause set from an order's preparation-time dialog is sent for every
// device: its echo wakes this device's check too, which tells the window.
TEST_F(BizStatusRoad, AnOrdersPauseWakesThisDevicesCheck)
{
    QString reply;
    ASSERT_TRUE(fnSendJSonObject(gUrlRequestQryBizStatListPca.fnGet(), fnJsonToText(fnBizStatListRequest()), reply));
    std::optional<TShopSaleInfo> shop;
    ASSERT_TRUE(fnReadPrepareBizStatus(QStringLiteral("uCookAndDeliveryTime.SetBizStatList"), reply,
                                       QStringLiteral("P0001"), shop)
                    .FPausable);
    ASSERT_TRUE(fnApplyPauseChoice(*shop, 30).has_value());
    ASSERT_TRUE(fnChangeBizStat(*shop));
    EXPECT_EQ(fnShopStatus(FSimulator.fnBizStatusBook().fnShops(), QStringLiteral("P0001")), QStringLiteral("03"));
    ASSERT_TRUE(fnWaitUntil([&] { return fnListMessages() == 1; }, 20s));
}

} // namespace
