/*
 * Runs the agent's order path end to end: a data module (TdmCommon) with order threads talks over
 * HTTPS to a service simulator held by the fixture, and in the broker fixtures also over a
 * WebSocket STOMP channel to a message broker. SetUp points the data folder and codec key at the
 * test's own folder. Each test then makes a certificate authority with a script, calls
 * prStartSimulator and only then prCreate, because the connection file needs the simulator's HTTPS
 * port. Tests push notices into the module's order queue or publish them on the broker. They judge
 * the result by the simulator's recorded requests, the order store, and the recorded sounds,
 * receipts and window messages. OrderRoadBroker adds a broker named by environment variables, and
 * OrderRoadPrivateBroker adds one it starts and stops itself.
 */
#include <chrono>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTcpSocket>

#include "Agent/Common/uCipher.h"
#include "Agent/Common/uConnectionFile.h"
#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uMessagePopUp.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Order/uDeliveryAgentSource.h"
#include "Agent/Order/uOrderStore.h"
#include "Agent/Order/uOrderThreads.h"
#include "Agent/Server/uDMCommon.h"
#include "Agent/Server/uEnvironment.h"
#include "Agent/Server/uSendJSon.h"
#include "Agent/Settings/uSystemSettingsRules.h"
#include "OrderTestSupport.h"
#include "Platform/Clock.h"
#include "tests/Common/SettingsTestEnv.h"
#include "tests/support/NetworkFake.h"
#include "tools/roadrig/uRoadBroker.h"
#include "tools/simulator/uServiceSimulator.h"
#include "tools/simulator/uSimOrderBook.h"

namespace {

using namespace std::chrono_literals;

// Set both as the codec environment variable in SetUp and as the codec password in prCreate,
// before the connection file is written for the module to read.
const QString cKey = QStringLiteral("order-road-test-key");
// Set as the global business number and sent in list requests; joined with cDevice it also names
// the device's broker topic and the control port's device.
const QString cBizRegNo = QStringLiteral("1234567890");
// The broker is shared by the test programs that run side by side: a device
// of this process's own hears no other program's pushes on its topic.
const QString cDevice = QStringLiteral("device-self-%1").arg(QCoreApplication::applicationPid());
// Request paths the simulator records requests under; the tests count them and read their bodies.
const QString cListPath = QStringLiteral("/o2o/shop/pu/requestOrderList");
const QString cDetailPath = QStringLiteral("/o2o/shop/pu/requestOrderDetail");

// Builds a compact OTSIFFMT0003 notice for one order with cncl_yn "0", dated now, in the envelope
// PushOrderQue and the broker topic take.
QString fnNewOrderNotice(const QString& ordNo)
{
    // Real clock rather than the agent's: ord_dt then matches the day prBook gives its orders by
    // default.
    const QJsonObject body{{QStringLiteral("present_time"), QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"))},
                           {QStringLiteral("patsto_no"), QStringLiteral("P0001")},
                           {QStringLiteral("ord_dt"), QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))},
                           {QStringLiteral("ord_tp_cd"), QStringLiteral("01")},
                           {QStringLiteral("ord_no"), ordNo},
                           {QStringLiteral("cncl_yn"), QStringLiteral("0")},
                           {QStringLiteral("cncl_dttm"), QString()},
                           {QStringLiteral("regl_cust_yn"), QStringLiteral("N")}};
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("dataHeader"),
                                                        QJsonObject{{QStringLiteral("serviceCode"), QStringLiteral("OTSIFFMT0003")}}},
                                                       {QStringLiteral("dataBody"), body}})
                                 .toJson(QJsonDocument::Compact));
}

// The data module with the order threads, pointed at a simulator whose
// certificate authority is the broker's when one runs.
class OrderRoadTest : public ::testing::Test
{
protected:
    // Everything set here is put back in TearDown, so tests in one program do not see each other's
    // data folder, key or hooks.
    void SetUp() override
    {
        // Saved before being replaced, so TearDown can restore the caller's value.
        FOldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", FEnv.fnDocuments().toUtf8() + "/data");
        qputenv(cCodecKeyVariable, cKey.toUtf8());
        // Pop-ups are swallowed and the network probe is faked, so no test blocks on a dialog or
        // depends on the host's network.
        prSetMessagePopUpProc([](const QString&) {});
        prSetNetworkProbeFactory([] { return std::make_unique<TNetworkFake>(); });
    }

    // The module is destroyed first, while the simulator still runs and before the hooks it was
    // built with are cleared.
    void TearDown() override
    {
        FModule.reset();
        FSimulator.prStop();
        gMainWindowHandle = cNoHandle;
        prSetMessagePopUpProc(nullptr);
        prSetNetworkProbeFactory(nullptr);
        qunsetenv(cCodecKeyVariable);
        qputenv("XDG_DATA_HOME", FOldData);
    }

    // Starts the simulator with the fixtures, every order moved to today.
    void prStartSimulator(const QString& certDir, quint16 brokerStompPort = 0)
    {
        // A STOMP port of 0 is what the tests without a broker pass.
        TSimOptions options;
        options.FCertDir = certDir;
        options.FBrokerStompPort = brokerStompPort;
        options.FFixturesDir = QStringLiteral(QX_SOURCE_DIR "/tools/simulator/fixtures");
        QString error;
        ASSERT_TRUE(FSimulator.fnStart(options, error)) << error.toStdString();
        // Each fixture order is booked again under its own number with today's date, so a list
        // asked for today finds both.
        for (const QString& ordNo : {QStringLiteral("O240105001"), QStringLiteral("O240105002")})
            prBook(ordNo, ordNo);
    }

    // Copies the booked order fromOrdNo under a new number and order date and books it; fromOrdNo
    // must already be in the book, since its lookup is dereferenced unchecked.
    void prBook(const QString& fromOrdNo, const QString& ordNo, const QDate& ordDt = QDate::currentDate())
    {
        QJsonObject order = *FSimulator.fnOrderBook().fnOrder(fromOrdNo);
        QJsonObject baseInfo = order.value(QStringLiteral("baseInfo")).toObject();
        baseInfo.insert(QStringLiteral("ord_no"), ordNo);
        baseInfo.insert(QStringLiteral("ord_dt"), ordDt.toString(QStringLiteral("yyyyMMdd")));
        order.insert(QStringLiteral("baseInfo"), baseInfo);
        QString error;
        ASSERT_TRUE(FSimulator.fnOrderBook().fnAddOrder(order, error)) << error.toStdString();
    }

    // Requires prStartSimulator first: the connection file carries the simulator's HTTPS port. The
    // order store is built over the recording sounds and receipts, so tests can count
    // announcements and prints per order. Short intervals (300 ms list recovery, 50 ms list retry,
    // 300 ms polling in 20 ms steps) keep every wait within seconds.
    void prCreate(const QString& caFile)
    {
        prSetCodecPassword(cKey);
        QString error;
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
        context.FCreateOrderStore = [this] { return std::make_shared<TOrderStore>(&FSounds, &FReceipts); };
        context.FListRecoveryIntervalMs = 300;
        TOrderThreadIntervals intervals;
        intervals.FOrderQue = {10, 1, 10};
        intervals.FListRetryMs = 50;
        intervals.FPollingIntervalMs = 300;
        intervals.FPollingStepMs = 20;
        prInstallOrderThreads(context, &FSounds, intervals);
        FModule = std::make_unique<TdmCommon>(std::move(context));
        ASSERT_TRUE(FModule->fnReady());
        // The globals are set after the module is ready and are read by its requests: business
        // number, device, certificate, CA file and the window that receives its messages.
        gBizRegNo.prSet(cBizRegNo);
        gDeviceUUID.prSet(cDevice);
        gCertNo.prSet(QStringLiteral("cert"));
        gHttpsCaFile.prSet(caFile);
        gMainWindowHandle = FWindow.fnHandle();
    }

    // Valid only after prCreate has made the module.
    TOrderStore& fnStore() { return *FModule->fnOrderStore(); }
    // Counts the delivery sound played for the order: 1 means announced exactly once.
    int fnAnnounced(const QString& ordNo) { return FSounds.fnPlayCount(ordNo, stDelivery); }
    // The hc_tp_cd of every recorded list request, oldest first; in these tests "L04" marks a list
    // asked for and "L03" one asked by polling.
    QStringList fnReasons()
    {
        QStringList reasons;
        for (const TSimRequest& request : FSimulator.fnRequests(cListPath))
            reasons << request.FJson.object().value(QStringLiteral("dataBody")).toObject().value(QStringLiteral("hc_tp_cd")).toString();
        return reasons;
    }

    // Supplies the app and documents folders that all files of a test go under.
    TSettingsTestEnv FEnv;
    QByteArray FOldData;
    // Records the messages posted to its handle; tests count them with fnCount.
    TRecordingWindow FWindow;
    TRecordingSounds FSounds;
    TRecordingReceipts FReceipts;
    TServiceSimulator FSimulator;
    // Held by pointer so TearDown can destroy it before the simulator stops.
    std::unique_ptr<TdmCommon> FModule;
};

// The detail always answers HTTP 500 and the list always answers result code 9999, so neither path
// can deliver the order until prClear.
TEST_F(OrderRoadTest, AnOrderWhoseDetailFailedElevenTimesComesWithTheNextFullList)
{
    const QString caDir = FEnv.fnDocuments() + QStringLiteral("/ca");
    ASSERT_EQ(QProcess::execute(QStringLiteral("bash"), {QStringLiteral(QX_SOURCE_DIR "/scripts/testca.sh"), caDir}), 0);
    ASSERT_NO_FATAL_FAILURE(prStartSimulator(caDir));
    ASSERT_NO_FATAL_FAILURE(prCreate(caDir + QStringLiteral("/ca.crt")));
    FSimulator.prSetStanding(cDetailPath, TSimReply::fnHttpError(500));
    // The first lists fail too, so the request is asked for again.
    FSimulator.prSetStanding(cListPath, TSimReply::fnResultCode(QStringLiteral("9999")));

    FModule->PushOrderQue(fnNewOrderNotice(QStringLiteral("O240105001")));
    // Waits for 23 list requests (2 × 11 + 1); by then the detail must have been asked exactly 11
    // times and the order must not be stored.
    ASSERT_TRUE(fnWaitUntil([&] { return fnReasons().size() >= 2 * 11 + 1; }, 120s)) << fnReasons().size();
    EXPECT_EQ(FSimulator.fnRequests(cDetailPath).size(), 11);
    EXPECT_FALSE(fnStore().GetOrder(QStringLiteral("O240105001")));
    // Every list asked for so far carries the reason L04.
    EXPECT_EQ(fnReasons().count(QStringLiteral("L04")), fnReasons().size());

    // With the standing replies gone, the next list brings the order, announced once.
    FSimulator.prClear();
    ASSERT_TRUE(fnWaitUntil([&] { return fnStore().GetOrder(QStringLiteral("O240105001")) != nullptr; }, 60s));
    EXPECT_EQ(fnAnnounced(QStringLiteral("O240105001")), 1);
    // Once a list has reached the store no further one is asked for.
    const qsizetype lists = FSimulator.fnRequests(cListPath).size();
    // The 1 s wait must expire: a further list request would make it return true.
    EXPECT_FALSE(fnWaitUntil([&] { return FSimulator.fnRequests(cListPath).size() > lists; }, 1s));
    EXPECT_EQ(fnAnnounced(QStringLiteral("O240105001")), 1);
}

// The two fixture orders reach the store as waiting through a list asked for today.
TEST_F(OrderRoadTest, SwitchedOnAutomaticAcceptanceTakesTheListsWaitingOrdersOldestFirst)
{
    const QString caDir = FEnv.fnDocuments() + QStringLiteral("/ca");
    ASSERT_EQ(QProcess::execute(QStringLiteral("bash"), {QStringLiteral(QX_SOURCE_DIR "/scripts/testca.sh"), caDir}), 0);
    ASSERT_NO_FATAL_FAILURE(prStartSimulator(caDir));
    ASSERT_NO_FATAL_FAILURE(prCreate(caDir + QStringLiteral("/ca.crt")));
    FModule->RequestOrderList(FWindow.fnHandle(),
                              TRequestOrder{QStringLiteral("PU01"), QDate::currentDate().toString(QStringLiteral("yyyyMMdd")),
                                            QStringLiteral("00"), cBizRegNo, gUrlRequestOrderList.fnGet(), QStringLiteral("L04")});
    // Two orders of the delivery and packaging kinds wait for acceptance before automatic
    // acceptance is switched on.
    ASSERT_TRUE(fnWaitUntil([&] { return fnStore().GetReceptWaitOrderCount({otDelv, otPack}) == 2; }, 20s));

    // The globals are set before the thread starts, and reset after it stops, so later tests start
    // with acceptance off.
    gAutoOrderAccept = true;
    gAutoOrderDelvAgentCd.prSet(QStringLiteral("AG9"));
    FModule->StartAutoOrderAcceptThread(true);
    ASSERT_TRUE(fnWaitUntil([&] { return fnStore().GetReceptWaitOrderCount({otDelv, otPack}) == 0; }, 20s));
    // The book lists each acceptance in the order it came, with the agency code it carried: the
    // oldest order first with AG9, the second with no agency.
    EXPECT_EQ(FSimulator.fnOrderBook().fnAcceptAgencies(),
              (QList<QPair<QString, QString>>{{QStringLiteral("O240105001"), QStringLiteral("AG9")},
                                              {QStringLiteral("O240105002"), QString()}}));
    FModule->StartAutoOrderAcceptThread(false);
    gAutoOrderAccept = false;
    gAutoOrderDelvAgentCd.prSet(QString());
}

// The service's notice of an acceptance made here may never come (no broker
// runs here: the simulator publishes none). The slips are printed when the
// acceptance is filed, and neither a full list nor a late notice, nor one
// whose detail keeps failing, prints them again.
TEST_F(OrderRoadTest, AnOrderAcceptedOnArrivalPrintsOnceWhateverNewsFollows)
{
    const QString caDir = FEnv.fnDocuments() + QStringLiteral("/ca");
    ASSERT_EQ(QProcess::execute(QStringLiteral("bash"), {QStringLiteral(QX_SOURCE_DIR "/scripts/testca.sh"), caDir}), 0);
    ASSERT_NO_FATAL_FAILURE(prStartSimulator(caDir));
    ASSERT_NO_FATAL_FAILURE(prCreate(caDir + QStringLiteral("/ca.crt")));
    const QString ordNo = QStringLiteral("O240105009");
    prBook(QStringLiteral("O240105001"), ordNo);
    gAutoOrderAccept = true;
    FModule->StartAutoOrderAcceptThread(true);
    // Stops the thread and switches acceptance off on every exit, including a failed ASSERT.
    const auto restore = qScopeGuard([&] {
        FModule->StartAutoOrderAcceptThread(false);
        gAutoOrderAccept = false;
    });

    FModule->PushOrderQue(fnNewOrderNotice(ordNo));
    // The first print is the one made when the acceptance is filed.
    ASSERT_TRUE(fnWaitUntil([&] { return FReceipts.fnCount(ordNo) > 0; }, 20s));
    ASSERT_EQ(FSimulator.fnOrderBook().fnAcceptAgencies().size(), 1);

    // Counted before the request, so the wait below sees this list and not an earlier one.
    const qsizetype listsBefore = FSimulator.fnRequests(cListPath).size();
    FModule->RequestOrderList(FWindow.fnHandle(),
                              TRequestOrder{QStringLiteral("PU01"), QDate::currentDate().toString(QStringLiteral("yyyyMMdd")),
                                            QStringLiteral("00"), cBizRegNo, gUrlRequestOrderList.fnGet(), QStringLiteral("L04")});
    ASSERT_TRUE(fnWaitUntil([&] { return FSimulator.fnRequests(cListPath).size() > listsBefore; }, 20s));

    // An OTSIFFMT0005 notice for the order already accepted here, with minutes and no agency, as
    // the service might send it late.
    QJsonObject notice{{QStringLiteral("patsto_no"), QStringLiteral("P0001")},
                       {QStringLiteral("ord_dt"), QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))},
                       {QStringLiteral("ord_tp_cd"), QStringLiteral("01")},
                       {QStringLiteral("ord_no"), ordNo},
                       {QStringLiteral("cncl_yn"), QStringLiteral("0")},
                       {QStringLiteral("cook_cmpt_expt_tm"), QStringLiteral("20")},
                       {QStringLiteral("delv_cmpt_expt_tm"), QStringLiteral("40")},
                       {QStringLiteral("delv_agnt_cd"), QString()},
                       {QStringLiteral("acpt_chan_div_cd"), QStringLiteral("03")}};
    const QString lateNotice = QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("dataHeader"), QJsonObject{{QStringLiteral("serviceCode"), QStringLiteral("OTSIFFMT0005")}}},
                                  {QStringLiteral("dataBody"), notice}})
            .toJson(QJsonDocument::Compact));
    // The detail the late notice leads to is awaited before anything more is scripted.
    const qsizetype detailsBefore = FSimulator.fnRequests(cDetailPath).size();
    FModule->PushOrderQue(lateNotice);
    ASSERT_TRUE(fnWaitUntil([&] { return FSimulator.fnRequests(cDetailPath).size() > detailsBefore; }, 20s));
    // Eleven failures, then the book answers again: counted, not cleared, so
    // that a list asked before the test looks is not forgotten.
    for (int failure = 0; failure < 11; ++failure)
        FSimulator.prScript(cDetailPath, TSimReply::fnHttpError(500));
    // Counted before the notice whose details fail, so a list asked for by the give-up is counted.
    const qsizetype listsBeforeGiveUp = FSimulator.fnRequests(cListPath).size();
    FModule->PushOrderQue(lateNotice);
    // detailsBefore + 1 + 11: the detail asked for the first late notice plus the eleven scripted
    // failures.
    ASSERT_TRUE(fnWaitUntil([&] { return FSimulator.fnRequests(cDetailPath).size() >= detailsBefore + 1 + 11; }, 60s));
    // The give-up asks for another list; once it has come nothing more prints.
    ASSERT_TRUE(fnWaitUntil([&] { return FSimulator.fnRequests(cListPath).size() > listsBeforeGiveUp; }, 20s));
    // The 2 s wait must expire without a second print.
    EXPECT_FALSE(fnWaitUntil([&] { return FReceipts.fnCount(ordNo) > 1; }, 2s));
    EXPECT_EQ(FReceipts.fnCount(ordNo), 1);
}

// The agent's clock runs ahead of the service's across midnight: the list
// asked for the agent's new day finds none of the service's day and drops
// the day's orders, and its reply sets the clock back to the service's day.
// The customer's cancel notice repeated after the service's midnight brings
// the cancelled order back without printing its cancel slips again.
TEST_F(OrderRoadTest, AnOrderDroppedByTheListOfTheAgentsNewDayPrintsOnceAfterTheServicesMidnight)
{
    const QString caDir = FEnv.fnDocuments() + QStringLiteral("/ca");
    ASSERT_EQ(QProcess::execute(QStringLiteral("bash"), {QStringLiteral(QX_SOURCE_DIR "/scripts/testca.sh"), caDir}), 0);
    ASSERT_NO_FATAL_FAILURE(prStartSimulator(caDir));
    ASSERT_NO_FATAL_FAILURE(prCreate(caDir + QStringLiteral("/ca.crt")));
    const QDate serviceDay(2024, 1, 5);
    const QString ordNo = QStringLiteral("O240105019");
    FSimulator.prSetNow(QDateTime(serviceDay, QTime(23, 59, 0)));
    prBook(QStringLiteral("O240105001"), ordNo, serviceDay);
    // The order is cancelled by the customer in the book before any notice is pushed.
    ASSERT_TRUE(FSimulator.fnOrderBook().fnCancelByCustomer(ordNo));
    // Pushes the book's cancel notice and waits until its detail has been asked and the order is
    // in the store. Its ASSERTs return only from the lambda, so each call is wrapped in
    // ASSERT_NO_FATAL_FAILURE.
    const auto pushCancel = [&] {
        const std::optional<QByteArray> notice =
            FSimulator.fnOrderBook().fnNotice(QStringLiteral("OTSIFFMT0003"), ordNo, true);
        ASSERT_TRUE(notice);
        const qsizetype details = FSimulator.fnRequests(cDetailPath).size();
        FModule->PushOrderQue(QString::fromUtf8(*notice));
        ASSERT_TRUE(fnWaitUntil([&] { return FSimulator.fnRequests(cDetailPath).size() > details; }, 20s));
        ASSERT_TRUE(fnWaitUntil([&] { return fnStore().GetOrder(ordNo) != nullptr; }, 20s));
    };
    ASSERT_NO_FATAL_FAILURE(pushCancel());
    // The first cancel notice prints once.
    ASSERT_EQ(FReceipts.fnCount(ordNo), 1);

    // The list is dated by the agent's clock, i.e. the agent's new day, which the service has not
    // reached.
    prSetCurrentDateTime(QDateTime(serviceDay.addDays(1), QTime(0, 0, 10)));
    FModule->RequestOrderList(FWindow.fnHandle(),
                              TRequestOrder{QStringLiteral("PU01"), fnGetCurrentDateTime().toString(QStringLiteral("yyyyMMdd")),
                                            QStringLiteral("00"), cBizRegNo, gUrlRequestOrderList.fnGet(), QStringLiteral("L04")});
    // The list for the agent's day drops the order, and its reply moves the agent's clock back to
    // the service's day.
    ASSERT_TRUE(fnWaitUntil([&] { return fnStore().GetOrder(ordNo) == nullptr; }, 20s));
    EXPECT_EQ(fnGetCurrentDateTime().date(), serviceDay);

    // The service passes midnight, and the repeated notice brings the order back with the agent on
    // the new day, still with a single print.
    FSimulator.prSetNow(QDateTime(serviceDay.addDays(1), QTime(0, 0, 20)));
    ASSERT_NO_FATAL_FAILURE(pushCancel());
    EXPECT_EQ(fnGetCurrentDateTime().date(), serviceDay.addDays(1));
    EXPECT_EQ(FReceipts.fnCount(ordNo), 1);
}

// What staff save in the system settings reaches the order road: acceptance
// switched on with an agency takes the next pushed delivery order with it.
TEST_F(OrderRoadTest, AcceptanceSavedWithAnAgencyAcceptsAPushedDeliveryOrderNamingIt)
{
    const QString caDir = FEnv.fnDocuments() + QStringLiteral("/ca");
    ASSERT_EQ(QProcess::execute(QStringLiteral("bash"), {QStringLiteral(QX_SOURCE_DIR "/scripts/testca.sh"), caDir}), 0);
    ASSERT_NO_FATAL_FAILURE(prStartSimulator(caDir));
    ASSERT_NO_FATAL_FAILURE(prCreate(caDir + QStringLiteral("/ca.crt")));
    // The order pushed later is a copy of the first fixture order.
    prBook(QStringLiteral("O240105001"), QStringLiteral("O240105009"));
    // A fresh global list holds the one agency the settings can choose; the old list is kept and
    // put back by the guard below.
    std::unique_ptr<TGlobalList> savedList = std::exchange(gGlobalList, std::make_unique<TGlobalList>());
    gGlobalList->SetDeliveryAgentList({{QStringLiteral("10002"), QStringLiteral("바로고"), QStringLiteral("01"), QStringLiteral("01")}});
    // The delivery-agent source reads the replaced list, so the settings see only agency 10002.
    prSetDeliveryAgentSource([] { return gGlobalList->DeliveryAgentList(); });
    // Undoes everything on every exit: thread, acceptance flag, agency, source and the saved
    // global list.
    const auto restore = qScopeGuard([&] {
        FModule->StartAutoOrderAcceptThread(false);
        gAutoOrderAccept = false;
        gAutoOrderDelvAgentCd.prSet(QString());
        prSetDeliveryAgentSource(nullptr);
        gGlobalList = std::move(savedList);
    });

    // The callbacks that would touch the screen are replaced by ones that do nothing.
    TSystemSettingsRules rules;
    rules.FShowAcceptingOrder = [](bool) {};
    rules.FSetAutoRun = [](bool, bool) {};
    rules.LoadSystemSettings();
    ASSERT_TRUE(rules.fnAutoOrderOn([] { return std::optional<int32_t>(1); }));
    // Saving is what sets gAutoOrderAccept; the test starts no acceptance thread itself.
    rules.SaveChangedSystemSettings(stGeneral);
    ASSERT_TRUE(gAutoOrderAccept);

    FModule->PushOrderQue(fnNewOrderNotice(QStringLiteral("O240105009")));
    // Waits for any acceptance; it must be the pushed order carrying the saved agency.
    ASSERT_TRUE(fnWaitUntil([&] { return !FSimulator.fnOrderBook().fnAcceptAgencies().isEmpty(); }, 20s));
    EXPECT_EQ(FSimulator.fnOrderBook().fnAcceptAgencies(),
              (QList<QPair<QString, QString>>{{QStringLiteral("O240105009"), QStringLiteral("10002")}}));
}

// Against the real broker ---------------------------------------------------------

class OrderRoadBroker : public OrderRoadTest
{
protected:
    // Skips the test unless the broker's ports and CA file are given in the environment.
    void SetUp() override
    {
        const QString wssPort = qEnvironmentVariable("QX_BROKER_WSS_PORT");
        const QString stompPort = qEnvironmentVariable("QX_BROKER_STOMP_PORT");
        const QString ca = qEnvironmentVariable("QX_TEST_CA_FILE");
        if (wssPort.isEmpty() || stompPort.isEmpty() || ca.isEmpty())
            GTEST_SKIP() << "QX_BROKER_WSS_PORT, QX_BROKER_STOMP_PORT and QX_TEST_CA_FILE are not set: run "
                            "scripts/test.sh, which starts the broker";
        prSetUpWith(wssPort, stompPort, ca);
    }

    // The data module and the simulator, both on the given broker.
    void prSetUpWith(const QString& wssPort, const QString& stompPort, const QString& ca)
    {
        OrderRoadTest::SetUp();
        // Polling measures its interval on the real tick counter.
        prSetClockSource(nullptr);
        // Kept for prConnect, which connects to localhost on this port.
        FWssPort = wssPort.toInt();
        ASSERT_NO_FATAL_FAILURE(prStartSimulator(QFileInfo(ca).absolutePath(), static_cast<quint16>(stompPort.toUInt())));
        ASSERT_NO_FATAL_FAILURE(prCreate(ca));
        // Watchdog and STOMP heartbeats are off, so only the channel's own events end a connection
        // during a test.
        gTcpWatchDogEnable = false;
        gStompHeartBeatEnable = false;
        // No socket test during the test: the channel's own events decide.
        FModule->prSetSupervisionIntervals(100, 3600000, 100);
        // Large enough that no socket test falls within a test's waits.
        gSocketTestTimeout = 3600000;
    }

    // Connects the module and returns only once the broker has taken its subscription.
    void prConnect()
    {
        // Cleared so the wait below sees the queue name of this connection, not a previous one.
        gLastQueueName.prSet(QString());
        QStringList receipts;
        QObject::connect(&FModule->fnStomp(), &TStompClient::sigReceipt, FModule.get(),
                         [&receipts](const QString& id) { receipts << id; });
        ASSERT_TRUE(FModule->ConnectWebSocket(QStringLiteral("localhost"), FWssPort));
        ASSERT_TRUE(fnWaitUntil([&] { return !gLastQueueName.fnGet().isEmpty(); }, 20s));
        // Frames on one connection are handled in order: once this receipt
        // is back, the broker has taken the subscription.
        QString error;
        // A frame with a receipt on the device's own topic; its receipt can come back only after
        // the subscription frame sent earlier.
        ASSERT_TRUE(FModule->fnStomp().fnSend(QStringLiteral("/topic/") + cBizRegNo + cDevice, {},
                                              {{QStringLiteral("receipt"), QStringLiteral("ready")}}, error));
        ASSERT_TRUE(fnWaitUntil([&] { return receipts.contains(QStringLiteral("ready")); }, 20s));
        QObject::disconnect(&FModule->fnStomp(), &TStompClient::sigReceipt, FModule.get(), nullptr);
    }

    int FWssPort = 0;
};

// The push, the polling during an outage and the list after reconnecting each bring an order once.
TEST_F(OrderRoadBroker, PushedOrderIsStoredAndPollingCoversAnOutage)
{
    ASSERT_NO_FATAL_FAILURE(prConnect());
    // While the channel is up the polling thread does not run.
    EXPECT_FALSE(FModule->CheckAllOrderThread());

    // Pushed: fetched, stored, announced once.
    prBook(QStringLiteral("O240105001"), QStringLiteral("P-1"));
    QString error;
    const QString topic = QStringLiteral("/topic/") + cBizRegNo + cDevice;
    // Published by the simulator on the device's topic, as the service's push would be.
    ASSERT_TRUE(FSimulator.fnPublish(topic, fnNewOrderNotice(QStringLiteral("P-1")).toUtf8(), error)) << error.toStdString();
    ASSERT_TRUE(fnWaitUntil([&] { return fnStore().GetOrder(QStringLiteral("P-1")) != nullptr; }, 20s));
    EXPECT_EQ(fnAnnounced(QStringLiteral("P-1")), 1);

    // The channel is lost: polling ("L03") brings an order made meanwhile.
    FModule->DisconnectWebSocket(false);
    ASSERT_TRUE(fnWaitUntil([&] { return FModule->CheckAllOrderThread(); }, 20s));
    // Booked after the channel is gone, so only polling can bring it.
    prBook(QStringLiteral("O240105001"), QStringLiteral("P-2"));
    ASSERT_TRUE(fnWaitUntil([&] { return fnStore().GetOrder(QStringLiteral("P-2")) != nullptr; }, 20s));;
    EXPECT_TRUE(fnReasons().contains(QStringLiteral("L03")));
    EXPECT_EQ(fnAnnounced(QStringLiteral("P-2")), 1);

    // Back on the channel: polling ends, and the list the connection leads
    // to (the main window's part, played here) brings what came in between.
    prBook(QStringLiteral("O240105001"), QStringLiteral("P-3"));
    // Counted before reconnecting, so only a new connected message ends the wait.
    const int connectedBefore = FWindow.fnCount(WM_WEBSOCKETCONNECTED);
    ASSERT_NO_FATAL_FAILURE(prConnect());
    ASSERT_TRUE(fnWaitUntil([&] { return FWindow.fnCount(WM_WEBSOCKETCONNECTED) > connectedBefore; }, 20s));
    EXPECT_FALSE(FModule->CheckAllOrderThread());
    // Played here in the main window's place: the list asked for on connection brings P-3, which
    // arrived while nothing watched.
    FModule->RequestOrderList(FWindow.fnHandle(),
                              TRequestOrder{QStringLiteral("PU01"), QDate::currentDate().toString(QStringLiteral("yyyyMMdd")),
                                            QStringLiteral("00"), cBizRegNo, gUrlRequestOrderList.fnGet(), QStringLiteral("L04")});
    ASSERT_TRUE(fnWaitUntil([&] { return fnStore().GetOrder(QStringLiteral("P-3")) != nullptr; }, 20s));
    EXPECT_EQ(fnAnnounced(QStringLiteral("P-3")), 1);
    // The order pushed before the outage is still in the store.
    EXPECT_TRUE(fnStore().GetOrder(QStringLiteral("P-1")));
    FModule->DisconnectWebSocket(true);
}

// A broker of the test's own, which it may stop and start again on the
// same ports: the suite's broker serves other tests meanwhile.
class OrderRoadPrivateBroker : public OrderRoadBroker
{
protected:
    // Unlike OrderRoadBroker::SetUp, needs no environment: the test starts its own broker and
    // takes its ports and CA folder from it.
    void SetUp() override
    {
        if (!fnBrokerAvailable())
            GTEST_SKIP() << "the rabbitmq-server package is not installed";
        ASSERT_TRUE(fnBroker(QStringLiteral("start")));
        prSetUpWith(QString::number(FBroker.fnWssPort()), QString::number(FBroker.fnStompPort()),
                    FBroker.fnCaDir() + QStringLiteral("/ca.crt"));
    }

    // Runs the broker script on the test's folder; false, with what the
    // script said and what became of the broker's ports, when it failed.
    bool fnBroker(const QString& action)
    {
        QString error;
        const bool done = FBroker.fnRun(action, error);
        EXPECT_TRUE(done) << error.toStdString() << FBroker.fnDiagnosis().toStdString();
        return done;
    }

    // Each test of this fixture has a broker of its own, which it may stop and start.
    TRoadBroker FBroker;
};

// The broker is stopped while the module is connected; polling must take over within 30 s.
TEST_F(OrderRoadPrivateBroker, NothingIsLostAcrossABrokerRestart)
{
    ASSERT_NO_FATAL_FAILURE(prConnect());

    // The broker goes while the module is connected: polling takes over and
    // brings what is made meanwhile.
    ASSERT_TRUE(fnBroker(QStringLiteral("stop")));
    ASSERT_TRUE(fnWaitUntil([&] { return FModule->CheckAllOrderThread(); }, 30s));
    // Booked during the outage, so polling must bring it.
    prBook(QStringLiteral("O240105001"), QStringLiteral("R-1"));
    ASSERT_TRUE(fnWaitUntil([&] { return fnStore().GetOrder(QStringLiteral("R-1")) != nullptr; }, 30s));
    EXPECT_TRUE(fnReasons().contains(QStringLiteral("L03")));

    // Back on the same address: the connection ends the polling and is told
    // to the main window.
    ASSERT_TRUE(fnBroker(QStringLiteral("start")));
    const int connectedBefore = FWindow.fnCount(WM_WEBSOCKETCONNECTED);
    ASSERT_NO_FATAL_FAILURE(prConnect());
    ASSERT_TRUE(fnWaitUntil([&] { return FWindow.fnCount(WM_WEBSOCKETCONNECTED) > connectedBefore; }, 20s));
    EXPECT_FALSE(FModule->CheckAllOrderThread());

    // Made after the last poll, its notice never came: the list the main
    // window asks for on the connection brings it.
    prBook(QStringLiteral("O240105001"), QStringLiteral("R-2"));
    // Nothing has been pushed for R-2, so only the list asked for below can bring it.
    EXPECT_FALSE(fnStore().GetOrder(QStringLiteral("R-2")));
    FModule->RequestOrderList(FWindow.fnHandle(),
                              TRequestOrder{QStringLiteral("PU01"), QDate::currentDate().toString(QStringLiteral("yyyyMMdd")),
                                            QStringLiteral("00"), cBizRegNo, gUrlRequestOrderList.fnGet(), QStringLiteral("L04")});
    ASSERT_TRUE(fnWaitUntil([&] { return fnStore().GetOrder(QStringLiteral("R-2")) != nullptr; }, 20s));
    EXPECT_TRUE(fnReasons().contains(QStringLiteral("L04")));
    // Each order is announced exactly once, however it came.
    EXPECT_EQ(fnAnnounced(QStringLiteral("R-1")), 1);
    EXPECT_EQ(fnAnnounced(QStringLiteral("R-2")), 1);
    FModule->DisconnectWebSocket(true);
}

// A raw HTTP request to the simulator's control port, with the device named as business number
// plus device, makes a new own-fleet order and pushes it to the device.
TEST_F(OrderRoadBroker, TheSimulatorsControlPortPushesANewOrderOfAKind)
{
    ASSERT_NO_FATAL_FAILURE(prConnect());
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), FSimulator.fnControlPort());
    ASSERT_TRUE(socket.waitForConnected(5000));
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("device"), cBizRegNo + cDevice},
                                                      {QStringLiteral("kind"), QStringLiteral("ownFleet")},
                                                      {QStringLiteral("ord_no"), QStringLiteral("K-1")}})
                                .toJson(QJsonDocument::Compact);
    // The Content-Length is taken from the body's size; the reply is never read, and only the
    // order's arrival is checked.
    socket.write("POST /order HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    ASSERT_TRUE(fnWaitUntil([&] { return fnStore().GetOrder(QStringLiteral("K-1")) != nullptr; }, 20s));
    // The own-fleet kind marks the stored order as the shop's own delivery and plays the
    // owner-delivery sound, once.
    EXPECT_TRUE(fnStore().GetOrder(QStringLiteral("K-1"))->OwnerDelvYN());
    EXPECT_EQ(FSounds.fnPlayCount(QStringLiteral("K-1"), stOwnerDelivery), 1);
    FModule->DisconnectWebSocket(true);
}

// A direct agency link made on the linking screen: the service links at
// once and pushes the linked agencies, which reach the main window.
TEST_F(OrderRoadBroker, ADirectAgencyLinkComesBackAsTheLinkedAgencies)
{
    // Both calls go to the simulator's HTTPS paths; the linked agencies come back through the
    // broker.
    ASSERT_NO_FATAL_FAILURE(prConnect());
    QString reply;
    // The simulator pushes to the device that signed in last.
    const auto envelope = [](const QJsonObject& body) {
        return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("dataHeader"),
                                                            QJsonObject{{QStringLiteral("QXVType"), QStringLiteral("1")},
                                                                        {QStringLiteral("serviceCode"), QString()}}},
                                                           {QStringLiteral("dataBody"), body}})
                                     .toJson(QJsonDocument::Compact));
    };
    // Its result is ignored: the sign-in only makes this device the one the simulator pushes to.
    fnSendJSonObject(gUrlRequestCheckLogin.fnGet(),
                     envelope({{QStringLiteral("biz_reg_no"), cBizRegNo}, {QStringLiteral("device_uuid"), cDevice}}), reply);
    ASSERT_TRUE(fnSendJSonObject(gUrlRequestDeliveryCompanySetting.fnGet(),
                                 envelope({{QStringLiteral("biz_reg_no"), cBizRegNo},
                                           {QStringLiteral("work_type"), QStringLiteral("add")},
                                           {QStringLiteral("delivery_code"), QStringLiteral("10004")},
                                           {QStringLiteral("delivery_name"), QStringLiteral("번개배달")},
                                           {QStringLiteral("brand_name"), QStringLiteral("번개배달")},
                                           {QStringLiteral("auth_code"), QString()}}),
                                 reply));
    // The link request itself is answered with result code 0000.
    EXPECT_TRUE(reply.contains(QLatin1String("0000"))) << reply.toStdString();
    // The pushed agencies reach the main window as exactly one WM_REGDELIVERYAGENT message.
    ASSERT_TRUE(fnWaitUntil([&] { return FWindow.fnCount(WM_REGDELIVERYAGENT) == 1; }, 20s));
    FModule->DisconnectWebSocket(true);
}

} // namespace
