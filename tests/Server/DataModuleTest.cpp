/*
 * Tests the data module TdmCommon: its start and end, and the order threads it makes through
 * factories and stops in a fixed order. It also covers how pushed STOMP messages are dispatched by
 * service code and addressee, the size and depth limits on pushed text, and the list requests that
 * follow a given-up order detail. The push channel is tested against an in-process broker and,
 * when its ports are given, a real broker. The fixture writes the connection file into a per-test
 * program folder and builds a test certificate authority with a script. Tests swap in recording
 * fakes whose stops and calls are compared as lists of names.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <optional>

#include <QCoreApplication>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QWebSocket>
#include <QWebSocketServer>

#include <QJsonArray>

#include "Agent/Common/uCipher.h"
#include "Agent/Common/uConnectionFile.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uMessagePopUp.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Server/uDMCommon.h"
#include "Agent/Server/uEnvironment.h"
#include "Agent/Server/uPushMessage.h"
#include "Platform/Clock.h"
#include "tests/support/NetworkFake.h"
#include "ServerTestSupport.h"
#include "tests/support/FakeStompBroker.h"
#include "tests/Common/SettingsTestEnv.h"
#include "tools/simulator/uServiceSimulator.h"
#include "tools/simulator/uSimOrderBook.h"

namespace {

using namespace std::chrono_literals;

// The same key goes into the environment at SetUp and becomes the codec password before the
// connection file is written.
const QString cKey = QStringLiteral("data-module-test-key");
const QString cBizRegNo = QStringLiteral("1234567890");
// The broker is shared by the test programs that run side by side: a device
// of this process's own hears no other program's pushes on its topic.
const QString cDevice = QStringLiteral("device-self-%1").arg(QCoreApplication::applicationPid());
// cSelf is this device's addressee, the business number followed by the device. Push headers, the
// topic, the subscription id and the queue names are built from it. cOther differs only in the
// device part.
const QString cSelf = cBizRegNo + cDevice;
const QString cOther = cBizRegNo + QStringLiteral("device-other");
// The masking tests look for this value and expect it to appear in neither log.
const QString cCertNo = QStringLiteral("cert-secret-4711");
// Joined to an unreachable base URL in the in-process channel tests and to the simulator's base
// URL against the real broker.
const QString cSocketTestPath = QStringLiteral("/o2o/shop/lo/requestSocketTest");

// Records what the data module asks of HTTP polling; the socket test's
// worker calls it too.
class TPollingRecorder final : public TOrderPolling
{
public:
    void prStartOrderListThread(THandle, int32_t reason) override
    {
        // The lock lets the worker append while the test thread reads, without either seeing a
        // half-changed list.
        std::lock_guard lock(FLock);
        FCalls << QStringLiteral("start %1").arg(reason);
    }
    void prStopOrderListThread() override
    {
        std::lock_guard lock(FLock);
        FCalls << QStringLiteral("stop");
    }
    // Returns a copy taken under the lock, so the caller can inspect it while the worker keeps
    // appending.
    QStringList fnCalls() const
    {
        std::lock_guard lock(FLock);
        return FCalls;
    }
    // Counts exact entries, such as "start 0" for a polling start with reason 0.
    int fnCount(const QString& call) const { return fnCalls().count(call); }

private:
    mutable std::mutex FLock;
    QStringList FCalls;
};

// Notes its stop in a list shared with the workers, to show the order.
class TPollingStopRecorder final : public TOrderPolling
{
public:
    // Keeps a reference, so the list must outlive the recorder. The tests pass a list that the
    // module's end fills before the list goes out of scope.
    explicit TPollingStopRecorder(QStringList& stops)
        : FStops(stops)
    {
    }
    void prStartOrderListThread(THandle, int32_t) override {}
    void prStopOrderListThread() override { FStops << QStringLiteral("order list polling"); }

private:
    QStringList& FStops;
};

class TWakeRecorder final : public TBizStatusWaker
{
public:
    // Counts each wake and always reports success. The dispatcher test compares the count with
    // each row's expected wakes.
    bool fnWakeWhenIdle() override
    {
        ++FWakes;
        return true;
    }
    int FWakes = 0;
};

// A worker of any kind that notes its stop under its name.
template <class TBase>
class TStopRecorded : public TBase
{
public:
    // The lists are taken by reference and live in the fixture or the test, so they must outlive
    // the module that owns the workers.
    TStopRecorded(QStringList& stops, QString name)
        : FStops(stops)
        , FName(std::move(name))
    {
    }
    // Stopping only records the name, so the order in which the module stops its workers shows up
    // in the list.
    void prStop() override { FStops << FName; }

private:
    QStringList& FStops;
    QString FName;
};

using TRecordingWorker = TStopRecorded<TOwnedWorker>;

// The push intake: keeps the automatic-acceptance values it is given.
class TIntakeFake final : public TStopRecorded<TOrderIntake>
{
public:
    TIntakeFake(QStringList& stops, QStringList& calls)
        : TStopRecorded(stops, QStringLiteral("orderque"))
        , FCalls(calls)
    {
    }
    // Values are recorded as text, so a single list shows the intake's and the accepter's calls in
    // the order they came.
    void SetAutoOrder(bool value) override { FCalls << QStringLiteral("intake %1").arg(value ? "on" : "off"); }
    void SetAutoOrderDelvAgentCd(const QString& value) override { FCalls << QStringLiteral("intake agency ") + value; }
    void prMessageQueued() override { FCalls << QStringLiteral("intake woken"); }

private:
    QStringList& FCalls;
};

// The automatic acceptance: notes its agency and its resumes.
class TAccepterFake final : public TStopRecorded<TAutoOrderAccepter>
{
public:
    TAccepterFake(QStringList& stops, QStringList& calls)
        : TStopRecorded(stops, QStringLiteral("autoaccept"))
        , FCalls(calls)
    {
    }
    void SetAutoOrderDelvAgentCd(const QString& value) override { FCalls << QStringLiteral("accept agency ") + value; }
    void prResume() override { FCalls << QStringLiteral("accept resume"); }

private:
    QStringList& FCalls;
};

// The one-off list thread: notes each request's reason.
class TListRequesterFake final : public TStopRecorded<TOrderListRequester>
{
public:
    TListRequesterFake(QStringList& stops, QStringList& reasons)
        : TStopRecorded(stops, QStringLiteral("oncetime"))
        , FReasons(reasons)
    {
    }
    // Keeps the item's HcTpCd and reports the request taken. The recovery tests count these
    // entries to see how often a full list was asked for.
    bool fnRequestOrderList(THandle, const TRequestOrder& item) override
    {
        FReasons << item.HcTpCd;
        return true;
    }

private:
    QStringList& FReasons;
};

class TDetailRequesterFake final : public TStopRecorded<TOrderDetailRequester>
{
public:
    using TStopRecorded::TStopRecorded;
    void prRequestOrderDetail(THandle, const TRequestOrderDetail&) override {}
};

class TPollerFake final : public TStopRecorded<TOrderListPoller>
{
public:
    using TStopRecorded::TStopRecorded;
    void prSetHcTpCd(const QString&) override {}
};

// A worker whose stop lets the main thread's queued calls run, as a stop
// that waits on a busy thread may.
class TEventsRunningWorker final : public TOwnedWorker
{
public:
    void prStop() override { QCoreApplication::processEvents(); }
};

bool fnMakeTestCa(const QString& folder)
{
    // Runs the repository's script with bash to create the authority in the given folder. Only a
    // zero exit status counts, and SetUp stops the test otherwise.
    return QProcess::execute(QStringLiteral("bash"), {QStringLiteral(QX_SOURCE_DIR "/scripts/testca.sh"), folder}) == 0;
}

// A program folder with its connection file, the settings of a test's own
// and no time server asked (a restart start).
class DataModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The old value is kept so TearDown can put it back. Meanwhile the data location points
        // into this test's documents folder.
        FOldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", FEnv.fnDocuments().toUtf8() + "/data");
        qputenv(cCodecKeyVariable, cKey.toUtf8());
        // Each test starts without a global list. The module creates one, and the lifecycle test
        // expects it gone once the module ends.
        gGlobalList.reset();
        // Popups are swallowed and network probes come from a fake, so no window opens and no real
        // network state is read.
        prSetMessagePopUpProc([](const QString&) {});
        prSetNetworkProbeFactory([] { return std::make_unique<TNetworkFake>(); });
        FCaDir = FEnv.fnDocuments() + QStringLiteral("/ca");
        ASSERT_TRUE(fnMakeTestCa(FCaDir));
    }

    void TearDown() override
    {
        // The module is ended first, before the hooks and the environment it was made with are
        // removed.
        FModule.reset();
        gMainWindowHandle = cNoHandle;
        gRunModeRelogin = false;
        prSetMessagePopUpProc(nullptr);
        prSetNetworkProbeFactory(nullptr);
        qunsetenv(cCodecKeyVariable);
        qputenv("XDG_DATA_HOME", FOldData);
    }

    void prWriteConnectionFile()
    {
        // Sets the same key the environment holds before the file is written with it.
        prSetCodecPassword(cKey);
        QString error;
        // DOMAIN_PORT 1 points at a port nothing listens on. Tests that need the service set
        // gDomainPort themselves after creation.
        ASSERT_TRUE(fnWriteConnectionFile(FEnv.fnApp() + QStringLiteral("/QXAgent.dat"),
                                          {{QStringLiteral("CHANNEL"), QStringLiteral("TST")},
                                           {QStringLiteral("DOMAIN_URL"), QStringLiteral("https://localhost")},
                                           {QStringLiteral("DOMAIN_PORT"), QStringLiteral("1")},
                                           {QStringLiteral("PATSTO_REPRN_URL"), QStringLiteral("https://localhost")}},
                                          error))
            << error.toStdString();
    }

    TDataModuleContext fnContext()
    {
        TDataModuleContext context;
        context.FProgramPath = FEnv.fnApp() + QStringLiteral("/QXAgent");
        context.FSettings.FArguments = {context.FProgramPath, QStringLiteral("0"), QStringLiteral("RERUN")};
        // Counts each call and returns a null pointer with a deleter. A shared_ptr built from a
        // pointer and a deleter runs the deleter even when the pointer is null, which lets the
        // store's release take its place in the stop order.
        context.FCreateOrderStore = [this] {
            ++FStoresMade;
            // No store, but its release is noted where a test asks for it.
            return std::shared_ptr<TOrderStore>(static_cast<TOrderStore*>(nullptr), [this](TOrderStore*) {
                if (FStoreReleases)
                    *FStoreReleases << QStringLiteral("store");
            });
        };
        // Counts requests to close the program; a kill push for this device must cause exactly
        // one.
        context.FCloseProgram = [this] { ++FCloseCalls; };
        return context;
    }

    // The order threads as fakes that note when they are made and stopped,
    // and the reasons of the full lists asked for.
    void prInstallOrderThreadFakes(TDataModuleContext& context)
    {
        TOrderThreadFactories& factories = context.FOrderThreads;
        factories.FRequestAllOrderOnceTimeThread = [this](TdmCommon&) {
            FCreated << QStringLiteral("oncetime");
            return std::make_unique<TListRequesterFake>(FStops, FListReasons);
        };
        factories.FRequestOrderDetailThread = [this](TdmCommon&) {
            FCreated << QStringLiteral("detail");
            return std::make_unique<TDetailRequesterFake>(FStops, QStringLiteral("detail"));
        };
        factories.FOrderQueThread = [this](TdmCommon&) {
            FCreated << QStringLiteral("orderque");
            return std::make_unique<TIntakeFake>(FStops, FCalls);
        };
        factories.FAutoOrderAcceptThread = [this](TdmCommon&) {
            FCreated << QStringLiteral("autoaccept");
            return std::make_unique<TAccepterFake>(FStops, FCalls);
        };
        factories.FCheckAllOrderThread = [this](TdmCommon&, int32_t bizStatusTime) {
            FCreated << QStringLiteral("checkall %1").arg(bizStatusTime);
            return std::make_unique<TRecordingWorker>(FStops, QStringLiteral("checkall"));
        };
        factories.FRequestAllOrderThread = [this](TdmCommon&, THandle, const TRequestOrder&) {
            FCreated << QStringLiteral("polling");
            return std::make_unique<TPollerFake>(FStops, QStringLiteral("polling"));
        };
        // The plain store factory is wrapped so the store's creation lands in FCreated, between
        // the threads made before it and after it.
        const auto createStore = context.FCreateOrderStore;
        context.FCreateOrderStore = [this, createStore] {
            FCreated << QStringLiteral("store");
            return createStore();
        };
    }

    // A started data module, signed in as this device, with a main window.
    void prCreate() { prCreate(fnContext()); }

    void prCreate(TDataModuleContext context)
    {
        // The connection file must exist before the module is built; without it the module never
        // becomes ready, as the first lifecycle test shows.
        prWriteConnectionFile();
        FModule = std::make_unique<TdmCommon>(std::move(context));
        ASSERT_TRUE(FModule->fnReady());
        // The identities are set after construction but before any push, so addressee checks and
        // header values compare against cSelf and cCertNo.
        gBizRegNo.prSet(cBizRegNo);
        gDeviceUUID.prSet(cDevice);
        gBizIdMac.prSet(cSelf);
        gCertNo.prSet(cCertNo);
        gHttpsCaFile.prSet(FCaDir + QStringLiteral("/ca.crt"));
        // With this handle, messages the module posts to the main window collect in FMainWindow
        // for the tests to take.
        gMainWindowHandle = FMainWindow.fnHandle();
        // Real polling, business-status waking and forced updates are replaced by recorders, so
        // tests see the calls rather than their effects.
        FModule->prSetOrderPolling(FPolling);
        FModule->prSetBizStatusWaker(FWaker);
        FModule->prSetForceUpdateProc([this] { ++FForceUpdates; });
    }

    QStringList fnTakeOrders()
    {
        QStringList texts;
        // Reading stops at the first empty text, the same sign of an empty queue that the intake
        // relies on.
        for (QString text;;) {
            FModule->PopOrderQue(text);
            if (text.isEmpty())
                return texts;
            texts << text;
        }
    }

    // The agent's log of this run.
    QString fnLog() const
    {
        // The file name comes from the global holding this run's log name; a missing file reads as
        // empty.
        QFile file(FEnv.fnApp() + QStringLiteral("/logs/") + gLogFileName.fnGet());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QStringList fnTakeEchoes()
    {
        QStringList texts;
        for (QString text;;) {
            // Reading stops at the first empty text, as for the order queue.
            FModule->PopSocketTestResponse(text);
            if (text.isEmpty())
                return texts;
            texts << text;
        }
    }

    // FEnv is declared first and so is destroyed last, after every member that uses its folders.
    TSettingsTestEnv FEnv;
    QByteArray FOldData;
    QString FCaDir;
    TMessageSink FMainWindow;
    std::shared_ptr<TPollingRecorder> FPolling = std::make_shared<TPollingRecorder>();
    std::shared_ptr<TWakeRecorder> FWaker = std::make_shared<TWakeRecorder>();
    // The lists the workers write into are declared after this member and so are destroyed before
    // it. The module must therefore end in TearDown, or in the test, before the fixture's members
    // are destroyed.
    std::unique_ptr<TdmCommon> FModule;
    int FStoresMade = 0;
    // Null except while a test wants the store's release recorded; it is cleared right after the
    // module ends.
    QStringList* FStoreReleases = nullptr;
    int FCloseCalls = 0;
    int FForceUpdates = 0;
    QStringList FCreated;
    QStringList FStops;
    QStringList FCalls;
    QStringList FListReasons;
};

// Fills a JSON template. Code, addressee and requester become strings, but the body is inserted
// raw, so it must itself be JSON text. The defaults give an empty addressee, an empty requester
// and an empty object as the body.
QString fnPush(const QString& code, const QString& addressee = QString(), const QString& requester = QString(),
               const QString& body = QStringLiteral("{}"))
{
    return QStringLiteral(R"({"dataHeader":{"serviceCode":"%1","bizid_MacAddress":"%2","req_bizid":"%3"},"dataBody":%4})")
        .arg(code, addressee, requester, body);
}

// The MESSAGE frame the channel delivers for a pushed text.
TStompFrame fnMessageFrame(const QString& text)
{
    // The subscription header is cSelf, the id the module subscribes under.
    return {QStringLiteral("MESSAGE"), {{QStringLiteral("subscription"), cSelf}}, text.toUtf8()};
}

} // namespace

// Lifecycle -------------------------------------------------------------------------

TEST_F(DataModuleTest, WithoutAConnectionFileNothingIsCreatedAndTheEndTouchesNothingAbsent)
{
    // Built without prCreate, so no connection file exists. The module is not ready and makes no
    // store and no HTTP thread, and the queue calls below must still complete.
    TdmCommon module(fnContext());
    EXPECT_FALSE(module.fnReady());
    EXPECT_EQ(FStoresMade, 0);
    EXPECT_EQ(gRequestHttpThread, nullptr);
    EXPECT_EQ(module.fnOrderStore(), nullptr);
    QString text;
    module.PopOrderQue(text);
    // An echo pushed to a module that is not ready is not kept: the pop afterwards gives nothing.
    module.PushSocketTestResponse(QStringLiteral("x"));
    module.PopSocketTestResponse(text);
    EXPECT_TRUE(text.isEmpty());
}

TEST_F(DataModuleTest, CreationStartsTheProcessAndTheEndStopsWorkersInOrderThenFreesIt)
{
    prCreate();
    // dmCommon, gRequestHttpThread and gGlobalList are globals that the module sets at creation
    // and clears at its end.
    EXPECT_EQ(dmCommon, FModule.get());
    EXPECT_EQ(FStoresMade, 1);
    EXPECT_NE(gRequestHttpThread, nullptr);
    EXPECT_NE(gGlobalList, nullptr);
    // The recorders and the store's deleter write to this local list during FModule.reset(), which
    // happens before it goes out of scope.
    QStringList stops;
    FStoreReleases = &stops;
    // Set out of order: the module keeps its own order.
    for (const auto& [slot, name] : {std::pair{TdmCommon::wsSendNotProcMealTicketThread, "mealticket"},
                                     std::pair{TdmCommon::wsRequestAllOrderThread, "polling"},
                                     std::pair{TdmCommon::wsOrderQueThread, "orderque"},
                                     std::pair{TdmCommon::wsCheckAllOrderThread, "checkall"},
                                     std::pair{TdmCommon::wsAutoOrderAcceptThread, "autoaccept"}})
        FModule->prSetWorker(slot, std::make_unique<TRecordingWorker>(stops, QString::fromLatin1(name)));
    FModule->prSetOrderPolling(std::make_shared<TPollingStopRecorder>(stops));
    FModule.reset();
    FStoreReleases = nullptr;
    // The polling is stopped where the polling thread is, before the store.
    EXPECT_EQ(stops, (QStringList{"orderque", "checkall", "order list polling", "polling", "autoaccept", "store",
                                  "mealticket"}));
    // After the end the module's globals are null again, so a later module starts from nothing.
    EXPECT_EQ(dmCommon, nullptr);
    EXPECT_EQ(gRequestHttpThread, nullptr);
    EXPECT_EQ(gGlobalList, nullptr);
}

// The menu-link check as the settings screens start it ------------------------

class DataModuleMenuLinkTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        TSimOptions options;
        options.FCertDir = FCaDir;
        QString error;
        // The simulator serves HTTPS with the test authority's certificates.
        ASSERT_TRUE(FSimulator.fnStart(options, error)) << error.toStdString();
        ASSERT_NO_FATAL_FAILURE(prCreate());
        gDomainUrl.prSet(QStringLiteral("https://localhost"));
        gDomainPort.prSet(QString::number(FSimulator.fnHttpsPort()));
        // The service paths are rebuilt after the address changes, so the module's requests go to
        // the simulator's port.
        prBuildServicePaths();
        // A kitchen slot linked to a menu the shop has and to one it deleted.
        TPrinterSetting slot;
        slot.UsePrinter = true;
        slot.DeliCheck_Kitchen = true;
        slot.MenuLinkYN = true;
        slot.MenuLinkList = {{QStringLiteral("P1"), QStringLiteral("M1")}, {QStringLiteral("P1"), QStringLiteral("M9")}};
        gGlobalList->SetPrinterList({slot});
        // The shop offers only M1, so of the slot's two links M9 is the deleted one.
        FSimulator.fnOrderBook().prSetMenus({QJsonObject{{QStringLiteral("patsto_no"), QStringLiteral("P1")},
                                                         {QStringLiteral("menu_id"), QStringLiteral("M1")},
                                                         {QStringLiteral("meal_tckt_menu_yn"), QStringLiteral("0")}}});
    }

    qsizetype fnRequestCount() const { return FSimulator.fnRequests(cMenuIdListPath).size(); }

    const QString cMenuIdListPath = QStringLiteral("/o2o/shop/me/requestMenuIdList");
    TServiceSimulator FSimulator;
    TMessageSink FSettingsScreen;
};

TEST_F(DataModuleMenuLinkTest, AStartedCheckPrunesTheStoreAndPostsToTheScreenThatAsked)
{
    // The settings screen's handle is passed, so the check posts its results to that screen and
    // not to the main window.
    FModule->StartCheckKitchenPrinterMenuLinkThread(FSettingsScreen.fnHandle());
    QList<int> messages;
    // Messages are gathered until the banner is hidden, then compared in order: refresh first,
    // hide last.
    ASSERT_TRUE(fnWaitUntil([&] {
        messages += FSettingsScreen.fnTakeMessages();
        return messages.contains(WM_HIDEMENULINKBANNER);
    }));
    EXPECT_EQ(messages, (QList<int>{WM_REFRESHMENULINK, WM_HIDEMENULINKBANNER}));
    EXPECT_TRUE(FMainWindow.fnTakeMessages().isEmpty());
    const QList<TPrinterSetting> slots = gGlobalList->PrinterList();
    ASSERT_EQ(slots.size(), 1);
    ASSERT_EQ(slots.at(0).MenuLinkList.size(), 1);
    EXPECT_EQ(slots.at(0).MenuLinkList.at(0).MenuID, QStringLiteral("M1"));
    // The notice about deleted menus is matched in the log's own line format, including its CRLF
    // ending.
    EXPECT_TRUE(fnLog().contains(QStringLiteral("] - [NOTICE]     - \"주방 프린터에 연결된 메뉴 중 삭제된 메뉴가 있습니다.\"\r\n")));
}

TEST_F(DataModuleMenuLinkTest, TheModuleEndsDuringACheckWithoutWaitingForTheReply)
{
    const int delayMs = 60000;
    // The reply is held for a full minute. Ending the module must not wait for it, and the dropped
    // reply must post nothing.
    FSimulator.prScript(cMenuIdListPath, TSimReply::fnDelayed(TSimReply::fnRaw("{}"), delayMs));
    FModule->StartCheckKitchenPrinterMenuLinkThread(FSettingsScreen.fnHandle());
    // The module is ended only once the request has reached the simulator, so the check is really
    // in flight.
    ASSERT_TRUE(fnWaitUntil([&] { return fnRequestCount() == 1; }));
    QElapsedTimer timer;
    timer.start();
    FModule.reset();
    EXPECT_LT(timer.elapsed(), delayMs) << "the end waited for the reply";
    const QList<int> messages = FSettingsScreen.fnTakeMessages();
    EXPECT_FALSE(messages.contains(WM_REFRESHMENULINK));
    EXPECT_FALSE(messages.contains(WM_SHOWMENULINKBANNER));
}

TEST_F(DataModuleTest, TheOrderThreadsAreMadeAroundTheStoreAndStoppedInTheirOrder)
{
    TDataModuleContext context = fnContext();
    prInstallOrderThreadFakes(context);
    ASSERT_NO_FATAL_FAILURE(prCreate(std::move(context)));
    // At creation the one-off list thread and the detail thread come before the store, and the
    // order queue thread comes after it.
    EXPECT_EQ(FCreated, (QStringList{"oncetime", "detail", "store", "orderque"}));

    // The polling thread comes from its factory when no polling is set.
    FModule->prSetOrderPolling(nullptr);
    FModule->StartOrderListThread(FMainWindow.fnHandle(), 0);
    // The check exists because of the polling start just above.
    EXPECT_TRUE(FModule->CheckAllOrderThread());
    // The polling's start made the all-order check.
    for (const auto& [slot, name] : {std::pair{TdmCommon::wsSendNotProcMealTicketThread, "mealticket"},
                                     std::pair{TdmCommon::wsAutoOrderAcceptThread, "autoaccept"}})
        FModule->prSetWorker(slot, std::make_unique<TRecordingWorker>(FStops, QString::fromLatin1(name)));
    FStoreReleases = &FStops;
    FModule.reset();
    FStoreReleases = nullptr;
    // The stop order differs from the creation order: the intake goes first, the store near the
    // end and the meal-ticket sender last.
    EXPECT_EQ(FStops, (QStringList{"orderque", "oncetime", "checkall", "polling", "detail", "autoaccept", "store",
                                   "mealticket"}));
}

TEST_F(DataModuleTest, AutomaticAcceptanceStartsOneThreadStopsItAndTellsTheIntake)
{
    TDataModuleContext context = fnContext();
    prInstallOrderThreadFakes(context);
    ASSERT_NO_FATAL_FAILURE(prCreate(std::move(context)));
    gAutoOrderAccept = true;
    gAutoOrderDelvAgentCd.prSet(QStringLiteral("AG1"));

    // Two starts while switched on make the thread only once. Each start still sets the accepter's
    // agency and resumes it, then turns the intake on and gives it the agency.
    FModule->StartAutoOrderAcceptThread(true);
    FModule->StartAutoOrderAcceptThread(true);
    EXPECT_EQ(FCreated.count(QStringLiteral("autoaccept")), 1) << "a running thread is kept";
    EXPECT_EQ(FCalls, (QStringList{"accept agency AG1", "accept resume", "intake on", "intake agency AG1",
                                   "accept agency AG1", "accept resume", "intake on", "intake agency AG1"}));

    FCalls.clear();
    gAutoOrderAccept = false;
    // Switching off stops the one thread and turns the intake off, still passing the agency. A
    // second switch-off finds nothing to stop.
    FModule->StartAutoOrderAcceptThread(false);
    EXPECT_EQ(FStops, (QStringList{"autoaccept"}));
    EXPECT_EQ(FCalls, (QStringList{"intake off", "intake agency AG1"}));
    FModule->StartAutoOrderAcceptThread(false);
    EXPECT_EQ(FStops.size(), 1) << "nothing left to stop";

    // Switched on again: a new thread, whose first pass runs at once.
    gAutoOrderAccept = true;
    FModule->StartAutoOrderAcceptThread(true);
    EXPECT_EQ(FCreated.count(QStringLiteral("autoaccept")), 2);
    // These globals outlive the test, so they are put back.
    gAutoOrderAccept = false;
    gAutoOrderDelvAgentCd.prSet(QString());
}

// The intake sleeps while the queue is empty: each order message queued
// wakes it once, and a message the module acts on itself does not.
TEST_F(DataModuleTest, EachQueuedOrderMessageWakesTheIntake)
{
    TDataModuleContext context = fnContext();
    prInstallOrderThreadFakes(context);
    ASSERT_NO_FATAL_FAILURE(prCreate(std::move(context)));
    const QString first = fnPush("OTSIFFMT0003", {}, {}, R"({"ord_no":"A1"})");
    const QString second = fnPush("OTSIFFMT0005", {}, {}, R"({"ord_no":"A1"})");
    FModule->STOMPRabbitMQMessage(fnMessageFrame(first));
    // The 9099 echo addressed to this device is handled by the module itself. It is neither queued
    // nor does it wake the intake.
    FModule->STOMPRabbitMQMessage(fnMessageFrame(fnPush("OTSIFFMT9099", cSelf, {}, R"({"Seq":"3"})")));
    FModule->STOMPRabbitMQMessage(fnMessageFrame(second));
    // Runs the calls queued to the main thread before the wakes are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(FCalls, (QStringList{"intake woken", "intake woken"}));
    EXPECT_EQ(fnTakeOrders(), (QStringList{first, second}));
}

// The intake cannot tell an empty text from an empty queue: one queued would
// put it to sleep before the message behind it.
TEST_F(DataModuleTest, AnEmptyTextIsNotQueuedAndWakesNothing)
{
    TDataModuleContext context = fnContext();
    prInstallOrderThreadFakes(context);
    ASSERT_NO_FATAL_FAILURE(prCreate(std::move(context)));
    const QString order = fnPush("OTSIFFMT0003", {}, {}, R"({"ord_no":"A1"})");
    FModule->PushOrderQue(QString());
    FModule->PushOrderQue(order);
    EXPECT_EQ(FCalls, QStringList{"intake woken"});
    EXPECT_EQ(fnTakeOrders(), QStringList{order});
}

TEST_F(DataModuleTest, TheFirstPollingStartCreatesTheAllOrderCheckWhichOutlivesThePolling)
{
    TDataModuleContext context = fnContext();
    prInstallOrderThreadFakes(context);
    ASSERT_NO_FATAL_FAILURE(prCreate(std::move(context)));
    FModule->prSetOrderPolling(nullptr);
    // gBizStatusTime is what the all-order check's factory is given. It is global, so the old
    // value is saved and put back.
    const int32_t oldMinute = gBizStatusTime;
    gBizStatusTime = 30;

    // Start, start again with another reason, stop, and start once more. Only the first start
    // makes the check, with 30, and the stop ends the polling alone.
    FModule->StartOrderListThread(FMainWindow.fnHandle(), 0);
    FModule->StartOrderListThread(FMainWindow.fnHandle(), 1);
    FModule->StopOrderListThread();
    FModule->StartOrderListThread(FMainWindow.fnHandle(), 0);
    EXPECT_EQ(FCreated.filter(QStringLiteral("checkall")), (QStringList{"checkall 30"}));
    EXPECT_EQ(FStops, (QStringList{"polling"})) << "the check is not stopped with the polling";
    gBizStatusTime = oldMinute;
}

// The full list after a given-up detail -------------------------------------------

class ListRecoveryTest : public DataModuleTest
{
protected:
    // A short recovery interval, so a test sees several requests well within a second.
    static constexpr int cIntervalMs = 20;

    void SetUp() override
    {
        DataModuleTest::SetUp();
        TDataModuleContext context = fnContext();
        prInstallOrderThreadFakes(context);
        context.FListRecoveryIntervalMs = cIntervalMs;
        ASSERT_NO_FATAL_FAILURE(prCreate(std::move(context)));
    }

    // Runs the main thread for a few intervals: what the timer would ask
    // for by then has been asked for.
    void prRunIntervals(int count)
    {
        QElapsedTimer timer;
        timer.start();
        // Each processEvents call waits at most one interval, so the loop keeps the main thread
        // running for about count intervals.
        while (timer.elapsed() < count * cIntervalMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, cIntervalMs);
    }
};

TEST_F(ListRecoveryTest, OnlyAListAskedForAfterTheGiveUpEndsTheRequests)
{
    // A stored list ends the requests only if it was asked for under the give-up's own generation.
    // A list stored under 6 keeps them going, while one stored under 7 stops them.
    constexpr uint64_t cGiveUpGeneration = 7;
    FModule->prOrderDetailGivenUp(QStringLiteral("O-1"), cGiveUpGeneration);
    // The first request goes out at once and the next after an interval, every one with reason
    // L04.
    ASSERT_TRUE(fnWaitUntil([&] { return FListReasons.size() >= 2; }, 5s)) << "at once and after an interval";
    EXPECT_EQ(FListReasons.count(QStringLiteral("L04")), FListReasons.size());

    // Asked for before the give-up, it may not hold the order.
    FModule->prOrderListStored(cGiveUpGeneration - 1);
    const qsizetype beforeFresh = FListReasons.size();
    ASSERT_TRUE(fnWaitUntil([&] { return FListReasons.size() > beforeFresh; }, 5s));

    FModule->prOrderListStored(cGiveUpGeneration);
    const qsizetype afterFresh = FListReasons.size();
    prRunIntervals(5);
    EXPECT_EQ(FListReasons.size(), afterFresh);
}

TEST_F(ListRecoveryTest, NothingIsAskedForOrPostedWhileTheProgramEnds)
{
    // Generation 0: this test only needs the requests running, not their end.
    FModule->prOrderDetailGivenUp(QStringLiteral("O-2"), 0);
    ASSERT_TRUE(fnWaitUntil([&] { return !FListReasons.isEmpty(); }, 5s));
    const qsizetype asked = FListReasons.size();
    FMainWindow.fnTakeMessages();
    // A stop that runs queued calls meets the timer's ticks and a give-up
    // still waiting.
    FModule->prSetWorker(TdmCommon::wsOrderQueThread, std::make_unique<TEventsRunningWorker>());
    // A second give-up is left waiting as the module ends. The worker's stop runs queued calls,
    // but neither those calls nor the timer may ask for a list or post to the main window.
    FModule->prOrderDetailGivenUp(QStringLiteral("O-3"), 0);
    FModule.reset();
    EXPECT_EQ(FListReasons.size(), asked);
    EXPECT_TRUE(FMainWindow.fnTakeMessages().isEmpty());
}

// Dispatcher ------------------------------------------------------------------------

namespace {

// One row per push, naming what it should produce; every default means nothing happens.
// FRiderBefore is set as the rider-call option before the push, and FRiderAfter is the expected
// value afterwards.
struct TDispatchCase
{
    const char* FName;
    QString FText;
    bool FQueued = false;        // verbatim in the order message queue
    bool FEcho = false;          // verbatim in the echo list
    int FPosted = 0;             // message posted to the main window
    bool FKill = false;
    bool FForceUpdate = false;
    int FWakes = 0;
    bool FRiderBefore = true;
    bool FRiderAfter = true;
};

// A failing row names itself instead of dumping its bytes.
void PrintTo(const TDispatchCase& row, std::ostream* out)
{
    *out << row.FName;
}

std::vector<TDispatchCase> fnDispatchCases()
{
    // Rows fill fields in member order only up to the last one that differs from the default. An
    // update or restart for another device does nothing, and a status from another device wakes
    // the business-status waker once. The alert switch sets the option from its body, and without
    // a body it leaves the option as it was. The queued order keeps its leading space and trailing
    // newline.
    return {
        {"UpdateForThisDevice", fnPush("!PCAUPDATE", cSelf), false, false, 0, false, true},
        {"UpdateForAnother", fnPush("!PCAUPDATE", cOther)},
        {"RestartForThisDevice", fnPush("!PCAREDO", cSelf), false, false, WM_AUTOLOGOUTRELOGIN},
        {"RestartForAnother", fnPush("!PCAREDO", cOther)},
        {"KillForThisDevice", fnPush("!PCAKILL", cSelf), false, false, 0, true},
        {"KillForAnother", fnPush("!PCAKILL", cOther)},
        {"SocketTestEcho", fnPush("OTSIFFMT9099", cSelf, {}, R"({"Seq":"3"})"), false, true},
        {"StatusFromAnotherDevice", fnPush("OTSIFFMT1001", {}, cOther), false, false, 0, false, false, 1},
        {"StatusFromThisDevice", fnPush("OTSIFFMT1001", {}, cSelf)},
        {"AlertSwitchOn", fnPush("OTSIFFMT7002", {}, {}, R"({"pca_rider_call_noti_yn":"1"})"), false, false, 0,
         false, false, 0, false, true},
        {"AlertSwitchOff", fnPush("OTSIFFMT7002", {}, {}, R"({"pca_rider_call_noti_yn":"0"})"), false, false, 0,
         false, false, 0, true, false},
        {"AlertSwitchWithoutBody", QStringLiteral(R"({"dataHeader":{"serviceCode":"OTSIFFMT7002"}})"), false, false,
         0, false, false, 0, false, false},
        {"IgnoredNotice", fnPush("OTSIFFMT8001", cSelf)},
        {"MissingServiceCode", QStringLiteral(R"({"dataHeader":{"bizid_MacAddress":"x"},"dataBody":{}})")},
        {"NotJson", QStringLiteral("<html>not json</html>")},
        {"NoHeader", QStringLiteral(R"({"dataBody":{}})")},
        {"OrderQueuedVerbatim", QStringLiteral(" {\"dataHeader\":{\"serviceCode\":\"OTSIFFMT2001\"},\"dataBody\":{\"ord_no\":\"A1\"}}\n"),
         true},
    };
}

class Dispatcher : public DataModuleTest, public ::testing::WithParamInterface<TDispatchCase>
{
};

} // namespace

TEST_P(Dispatcher, ActsOnlyAsTheMessageAsks)
{
    const TDispatchCase& row = GetParam();
    prCreate();
    // The rider option is set from the row before the push, so a switch can be seen changing it.
    TSoundOption option = gSoundOption.fnGet();
    option.RiderNotCallYN = row.FRiderBefore;
    gSoundOption.prSet(option);

    FModule->STOMPRabbitMQMessage(fnMessageFrame(row.FText));
    // Runs the calls that the dispatch queued to the main thread.
    QCoreApplication::processEvents();
    // A forced update is waited for up to two seconds instead of being checked at once.
    if (row.FForceUpdate) {
        EXPECT_TRUE(fnWaitUntil([&] { return FForceUpdates == 1; }, 2s));
    }

    EXPECT_EQ(fnTakeOrders(), row.FQueued ? QStringList{row.FText} : QStringList{});
    EXPECT_EQ(fnTakeEchoes(), row.FEcho ? QStringList{row.FText} : QStringList{});
    EXPECT_EQ(FMainWindow.fnTakeMessages(), row.FPosted ? QList<int>{row.FPosted} : QList<int>{});
    EXPECT_EQ(FCloseCalls, row.FKill ? 1 : 0);
    // The relogin run mode is expected to be set exactly when a kill for this device was handled.
    EXPECT_EQ(gRunModeRelogin.load(), row.FKill);
    EXPECT_EQ(FForceUpdates, row.FForceUpdate ? 1 : 0);
    EXPECT_EQ(FWaker->FWakes, row.FWakes);
    EXPECT_EQ(gSoundOption.fnGet().RiderNotCallYN, row.FRiderAfter);
    // No row may start or stop HTTP polling.
    EXPECT_EQ(FPolling->fnCalls(), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Push, Dispatcher, ::testing::ValuesIn(fnDispatchCases()),
                         [](const auto& info) { return std::string(info.param.FName); });

namespace {

// An order notice whose body nests objects down to the given total depth
// (the notice's own object is the first level).
QString fnNestedOrder(int depth)
{
    // For depth 3 the body becomes {"a":{"a":1}}, which sits inside the message's own object:
    // three levels in all.
    QString body = QStringLiteral("1");
    for (int level = 1; level < depth; ++level)
        body = QStringLiteral(R"({"a":%1})").arg(body);
    return fnPush(QStringLiteral("OTSIFFMT2001"), {}, {}, body);
}

// Brackets opened and closed: the shape of the fuzzed inputs.
QString fnBrackets(int bytes)
{
    // Half the characters open arrays and half close them, so 20 KB gives 10240 levels of nesting.
    return QString(bytes / 2, u'[') + QString(bytes / 2, u']');
}

struct TLimitCase
{
    const char* FName;
    QString FText;
    bool FRefused;
};

void PrintTo(const TLimitCase& row, std::ostream* out)
{
    *out << row.FName;
}

std::vector<TLimitCase> fnLimitCases()
{
    // A value as long as the size limit, plus the rest of the message, puts the text past the
    // limit by the length of its envelope.
    const QString padding(cMaxPushMessageBytes, u'x');
    return {
        {"Brackets20KB", fnBrackets(20 * 1024), true},
        {"Brackets100KB", fnBrackets(100 * 1024), true},
        {"Brackets400KB", fnBrackets(400 * 1024), true},
        {"OrderAtTheDepthLimit", fnNestedOrder(cMaxJsonDepth), false},
        {"OrderPastTheDepthLimit", fnNestedOrder(cMaxJsonDepth + 1), true},
        {"OrderPastTheSizeLimit", fnPush(QStringLiteral("OTSIFFMT2001"), {}, {}, QStringLiteral(R"({"p":"%1"})").arg(padding)), true},
    };
}

class PushLimits : public DataModuleTest, public ::testing::WithParamInterface<TLimitCase>
{
};

} // namespace

TEST_P(PushLimits, AMessagePastASizeOrDepthLimitIsRefusedUnreadWithOneLine)
{
    const TLimitCase& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(prCreate());
    const qsizetype logBefore = fnLog().size();
    const TStompFrame frame = fnMessageFrame(row.FText);
    // First checks that each row lies on its intended side of the limits, measured on the frame's
    // bytes, so a changed limit shows up as a broken row rather than a wrong result.
    ASSERT_EQ(fnJsonNestingDepth(frame.FBody) > cMaxJsonDepth || frame.FBody.size() > cMaxPushMessageBytes,
              row.FRefused);

    FModule->STOMPRabbitMQMessage(frame);

    // Only the log lines written for this push are looked at, split on CRLF.
    const QStringList lines = fnLog().mid(logBefore).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (!row.FRefused) {
        EXPECT_EQ(fnTakeOrders(), QStringList{row.FText});
        return;
    }
    EXPECT_EQ(fnTakeOrders(), QStringList{});
    // A refusal writes exactly one error line, naming the method and giving the byte size and
    // nesting depth. On failure, at most 2000 characters of the lines are printed.
    ASSERT_EQ(lines.size(), 1) << lines.join(QStringLiteral("\n")).left(2000).toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("ERROR"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("uDMCommon.STOMPRabbitMQMessage | ")));
    EXPECT_TRUE(lines[0].contains(QStringLiteral(" %1 bytes, nesting depth %2 ").arg(frame.FBody.size()).arg(
        fnJsonNestingDepth(frame.FBody))))
        << lines[0].toStdString();
    EXPECT_EQ(FMainWindow.fnTakeMessages(), QList<int>{});
}

INSTANTIATE_TEST_SUITE_P(Push, PushLimits, ::testing::ValuesIn(fnLimitCases()),
                         [](const auto& info) { return std::string(info.param.FName); });

TEST_F(DataModuleTest, APushedTextIsLoggedAsReceivedCutAndMasked)
{
    ASSERT_NO_FATAL_FAILURE(prCreate());
    // A memo of 10000 characters ending in END. The log keeps the start of the message and a note
    // of its length, but not its end, and the cert_no value is masked.
    const QString order = fnPush(QStringLiteral("OTSIFFMT2001"), {}, {},
                                 QStringLiteral(R"({"cert_no":"cert-777","memo":"%1END"})").arg(QString(10000, u'm')));
    FModule->STOMPRabbitMQMessage(fnMessageFrame(order));

    EXPECT_EQ(fnTakeOrders(), QStringList{order});
    const QString log = fnLog();
    EXPECT_TRUE(log.contains(QStringLiteral(R"({"dataHeader":{"serviceCode":"OTSIFFMT2001","bizid_MacAddress")")));
    EXPECT_TRUE(log.contains(QStringLiteral("characters in all")));
    EXPECT_FALSE(log.contains(QStringLiteral("cert-777")));
    EXPECT_FALSE(log.contains(QStringLiteral("mEND")));
}

// Against an in-process broker ------------------------------------------------------

namespace {

class PushChannelFake : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(prCreate());
        // The broker serves the test authority's certificates.
        FBroker = std::make_unique<TFakeStompBroker>(FCaDir);
        ASSERT_TRUE(FBroker->fnListen());
        // A long socket-test interval and no HTTP service: the test counts
        // only what the channel itself does.
        FModule->prSetSupervisionIntervals(100, 3600000, 100);
        gSocketTestTimeout = 3600000;
        gUrlRequestSocketTest.prSet(QStringLiteral("https://localhost:1") + cSocketTestPath);
        gTcpWatchDogEnable = true;
        gTcpWatchDogInterval = 1;
        gTcpWatchDogAttempts = 0;
        gStompHeartBeatEnable = true;
        gStompHeartBeatIncoming = 0;
        gStompHeartBeatOutgoing = 0;
    }

    void TearDown() override
    {
        // The module goes first, then the broker, then the base TearDown.
        FModule.reset();
        FBroker.reset();
        DataModuleTest::TearDown();
    }

    // The main window's messages about the push channel, taken.
    QList<int> fnChannelMessages()
    {
        QList<int> messages = FMainWindow.fnTakeMessages();
        // Other posted messages are dropped; connected and disconnected keep their order.
        messages.removeIf([](int msg) { return msg != WM_WEBSOCKETDISCONNECTED && msg != WM_WEBSOCKETCONNECTED; });
        return messages;
    }

    bool fnSubscribedAs(int seq)
    {
        // Waits until the n-th subscription is both recorded by the module as its last queue name,
        // pca-<addressee>_n, and seen by the broker. n counts this module's connections.
        return fnWaitUntil([&] {
            return gLastQueueName.fnGet() == QStringLiteral("pca-%1_%2").arg(cSelf).arg(seq)
                   && FBroker->fnFrames("SUBSCRIBE").size() >= seq;
        }, 10s);
    }

    std::unique_ptr<TFakeStompBroker> FBroker;
};

} // namespace

TEST_F(PushChannelFake, TheSocketTestStartsOnlyOnceTheBrokerHasTakenTheSubscription)
{
    // An echo published before the broker binds the queue is lost, and the
    // first test would then switch a working channel to polling.
    FBroker->FHoldReceipts = true;
    ASSERT_TRUE(FModule->ConnectWebSocket(QStringLiteral("localhost"), FBroker->fnPort()));
    ASSERT_TRUE(fnSubscribedAs(1));
    // The receipt id the module asked for with its subscription.
    const QString receipt = FBroker->fnFrames("SUBSCRIBE").value(0).fnHeader("receipt");
    EXPECT_FALSE(receipt.isEmpty());
    EXPECT_FALSE(FModule->fnHasSocketTestThread());

    // A receipt for something else does not count.
    FBroker->prSend({"RECEIPT", {{"receipt-id", "ready"}}, {}});
    EXPECT_FALSE(fnWaitUntil([&] { return FModule->fnHasSocketTestThread(); }, 300ms));

    FBroker->prSendHeldReceipts();
    EXPECT_TRUE(fnWaitUntil([&] { return FModule->fnHasSocketTestThread(); }, 10s));

    // The next connection asks for its own receipt.
    FBroker->FHoldReceipts = false;
    gWebSocketUrl.prSet(QStringLiteral("localhost"));
    gWebSocketPort.prSet(QString::number(FBroker->fnPort()));
    ASSERT_TRUE(FModule->ForeceReconnectWebSocket());
    ASSERT_TRUE(fnSubscribedAs(2));
    EXPECT_NE(FBroker->fnFrames("SUBSCRIBE").value(1).fnHeader("receipt"), receipt);
    EXPECT_TRUE(fnWaitUntil([&] { return FModule->fnHasSocketTestThread(); }, 10s));
}

TEST_F(PushChannelFake, EachConnectionSubscribesUnderAFreshQueueNameWithTheDevicesHeaders)
{
    ASSERT_TRUE(FModule->ConnectWebSocket(QStringLiteral("localhost"), FBroker->fnPort()));
    ASSERT_TRUE(fnSubscribedAs(1));
    EXPECT_TRUE(fnWaitUntil([&] { return FModule->fnHasSocketTestThread(); }, 10s));
    // The CONNECT frame carries the business number, the device and the certificate number as
    // headers.
    const TStompFrame connect = FBroker->fnFrames("CONNECT").value(0);
    EXPECT_EQ(connect.fnHeader("bizid"), cBizRegNo);
    EXPECT_EQ(connect.fnHeader("MacAddress"), cDevice);
    EXPECT_EQ(connect.fnHeader("TokenCode"), cCertNo);
    const TStompFrame subscribe = FBroker->fnFrames("SUBSCRIBE").value(0);
    EXPECT_EQ(subscribe.fnHeader("destination"), QStringLiteral("/topic/") + cSelf);
    EXPECT_EQ(subscribe.fnHeader("id"), cSelf);
    EXPECT_EQ(subscribe.fnHeader("x-queue-name"), QStringLiteral("pca-%1_1").arg(cSelf));
    // The queue is non-durable, deleted automatically and not exclusive, with automatic
    // acknowledgement.
    EXPECT_EQ(subscribe.fnHeader("durable"), "false");
    EXPECT_EQ(subscribe.fnHeader("auto-delete"), "true");
    EXPECT_EQ(subscribe.fnHeader("exclusive"), "false");
    EXPECT_EQ(subscribe.fnHeader("ack"), "auto");
    // Connecting stopped HTTP polling once.
    EXPECT_EQ(FPolling->fnCalls(), QStringList{"stop"});
    // The socket test's request to its unreachable address may post its own
    // failure too: only the channel's messages count here.
    EXPECT_EQ(fnChannelMessages(), QList<int>{WM_WEBSOCKETCONNECTED});

    // A forced reconnection is not a normal end: polling covers the gap.
    gWebSocketUrl.prSet(QStringLiteral("localhost"));
    gWebSocketPort.prSet(QString::number(FBroker->fnPort()));
    ASSERT_TRUE(FModule->ForeceReconnectWebSocket());
    ASSERT_TRUE(fnSubscribedAs(2));
    // The old subscription is released. Polling starts for the gap with reason 0 and stops again
    // at the new subscription.
    EXPECT_EQ(FBroker->fnFrames("UNSUBSCRIBE").size(), 1);
    EXPECT_EQ(FPolling->fnCalls(), (QStringList{"stop", "start 0", "stop"}));
    EXPECT_EQ(fnChannelMessages(), (QList<int>{WM_WEBSOCKETDISCONNECTED, WM_WEBSOCKETCONNECTED}));

    // A normal end starts no polling and leaves no supervision running.
    FModule->DisconnectWebSocket(true);
    ASSERT_TRUE(fnWaitUntil([&] { return FModule->fnStomp().fnState() == TStompClient::ssDisconnected; }, 10s));
    EXPECT_FALSE(FModule->fnHasSocketTestThread());
    EXPECT_TRUE(gLastQueueName.fnGet().isEmpty());
    // Polling was started only once, by the forced reconnection.
    EXPECT_EQ(FPolling->fnCount("start 0"), 1);

    // Every frame is in the day's traffic log, the token masked.
    QFile log(FModule->fnWsLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString traffic = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(traffic.contains(QStringLiteral("SUBSCRIBE")));
    EXPECT_TRUE(traffic.contains(QStringLiteral("TokenCode")));
    EXPECT_FALSE(traffic.contains(cCertNo));
}

TEST_F(PushChannelFake, ALaterConnectionOfTheDayLogsToTheNextFileName)
{
    ASSERT_TRUE(FModule->ConnectWebSocket(QStringLiteral("localhost"), FBroker->fnPort()));
    ASSERT_TRUE(fnSubscribedAs(1));
    const QString first = FModule->fnWsLogPath();
    ASSERT_TRUE(FModule->ConnectWebSocket(QStringLiteral("localhost"), FBroker->fnPort()));
    ASSERT_TRUE(fnSubscribedAs(2));
    // The first file's name carries the eight characters of gWsLogFileName from position 3; the
    // second connection's file adds _1.
    EXPECT_TRUE(first.endsWith(QStringLiteral("WS_%1.log").arg(gWsLogFileName.fnGet().mid(3, 8))));
    EXPECT_TRUE(FModule->fnWsLogPath().endsWith(QStringLiteral("_1.log")));
}

TEST_F(PushChannelFake, ARefusedLoginOrARefusedConnectionStartsPolling)
{
    // With the watchdog off, a refused login leads straight to polling, with no socket test.
    FBroker->FRefuseLogin = true;
    gTcpWatchDogEnable = false;
    ASSERT_TRUE(FModule->ConnectWebSocket(QStringLiteral("localhost"), FBroker->fnPort()));
    ASSERT_TRUE(fnWaitUntil([&] { return FPolling->fnCount("start 0") == 1; }, 10s));
    EXPECT_FALSE(FModule->fnHasSocketTestThread());

    // The port is kept so that, once the broker is gone, the second attempt goes to a closed port.
    const quint16 port = FBroker->fnPort();
    FBroker.reset();
    ASSERT_TRUE(FModule->ConnectWebSocket(QStringLiteral("localhost"), port));
    ASSERT_TRUE(fnWaitUntil([&] { return FPolling->fnCount("start 0") == 2; }, 10s));
}

TEST_F(PushChannelFake, AnAddressThatCannotBeUsedStartsPollingAtOnce)
{
    // An empty host and port 0 fail at once and start polling without waiting.
    EXPECT_FALSE(FModule->ConnectWebSocket(QString(), 0));
    EXPECT_EQ(FPolling->fnCalls(), QStringList{"start 0"});
}

TEST_F(PushChannelFake, AStalledHeartBeatSwitchesToPollingAndTheWatchDogComesBackWithNothingQueuedLost)
{
    // Incoming heart-beats every 300 ms are asked for and promised in CONNECTED but never sent, so
    // the module sees the channel as stalled.
    gStompHeartBeatIncoming = 300;
    FBroker->FConnectedHeartBeat = QStringLiteral("300,0");  // promised, never sent
    ASSERT_TRUE(FModule->ConnectWebSocket(QStringLiteral("localhost"), FBroker->fnPort()));
    ASSERT_TRUE(fnSubscribedAs(1));
    // An order pushed before the stall stays in the queue through the switch to polling and back.
    const QString order = fnPush(QStringLiteral("OTSIFFMT2001"));
    FBroker->prSend({"MESSAGE", {{"subscription", cSelf}}, order.toUtf8()});
    ASSERT_TRUE(fnWaitUntil([&] { return FPolling->fnCount("start 0") == 1; }, 10s));
    EXPECT_FALSE(FModule->fnHasSocketTestThread());

    // Back by itself: a fresh queue, polling ended, the queued order kept.
    FBroker->FConnectedHeartBeat = QStringLiteral("0,0");
    ASSERT_TRUE(fnSubscribedAs(2));
    EXPECT_EQ(FPolling->fnCalls().last(), "stop");
    EXPECT_EQ(fnTakeOrders(), QStringList{order});
}

TEST_F(PushChannelFake, TheBrokerGoingAwayAndComingBackSwitchesToPollingAndBack)
{
    ASSERT_TRUE(FModule->ConnectWebSocket(QStringLiteral("localhost"), FBroker->fnPort()));
    ASSERT_TRUE(fnSubscribedAs(1));
    const QString before = fnPush(QStringLiteral("OTSIFFMT2001"), {}, {}, R"({"ord_no":"1"})");
    int received = 0;
    // Counts messages at the client, to wait for delivery without emptying the queue.
    QObject::connect(&FModule->fnStomp(), &TStompClient::sigMessage, FModule.get(), [&received] { ++received; });
    FBroker->prSend({"MESSAGE", {{"subscription", cSelf}}, before.toUtf8()});
    ASSERT_TRUE(fnWaitUntil([&] { return received == 1; }));

    const quint16 port = FBroker->fnPort();
    FBroker->prGoAway();
    ASSERT_TRUE(fnWaitUntil([&] { return FPolling->fnCount("start 0") >= 1; }, 10s));
    EXPECT_TRUE(fnChannelMessages().contains(WM_WEBSOCKETDISCONNECTED));

    // The broker listens again on the same port, and the module reconnects there by itself.
    ASSERT_TRUE(FBroker->fnListen(port));
    ASSERT_TRUE(fnSubscribedAs(2));
    EXPECT_EQ(FPolling->fnCalls().last(), "stop");
    const QString after = fnPush(QStringLiteral("OTSIFFMT2001"), {}, {}, R"({"ord_no":"2"})");
    FBroker->prSend({"MESSAGE", {{"subscription", cSelf}}, after.toUtf8()});
    ASSERT_TRUE(fnWaitUntil([&] { return received == 2; }));
    // The orders from both connections are in the queue, in the order they were sent.
    EXPECT_EQ(fnTakeOrders(), (QStringList{before, after}));
}

TEST_F(PushChannelFake, TheHeartbeatSenderSendsToTheQueueFromItsWorker)
{
    // An outgoing interval of 60 s is agreed. The test waits only for the first SEND, whose empty
    // body goes to this connection's queue.
    gStompHeartBeatOutgoing = 60000;
    FBroker->FConnectedHeartBeat = QStringLiteral("0,60000");
    ASSERT_TRUE(FModule->ConnectWebSocket(QStringLiteral("localhost"), FBroker->fnPort()));
    ASSERT_TRUE(fnSubscribedAs(1));
    EXPECT_TRUE(FModule->fnHasHeartBeatThread());
    ASSERT_TRUE(fnWaitUntil([&] { return !FBroker->fnFrames("SEND").isEmpty(); }, 10s));
    const TStompFrame send = FBroker->fnFrames("SEND").value(0);
    EXPECT_EQ(send.fnHeader("destination"), QStringLiteral("/queue/pca-%1_1").arg(cSelf));
    EXPECT_EQ(send.fnHeader("durable"), "false");
    EXPECT_EQ(send.fnHeader("auto-delete"), "true");
    EXPECT_TRUE(send.FBody.isEmpty());
    FModule->DisconnectWebSocket(true);
    // A normal end removes the heartbeat worker.
    EXPECT_FALSE(FModule->fnHasHeartBeatThread());
}

TEST_F(PushChannelFake, RepeatedSocketTestMissesTurnTheHeartbeatOnAtTheForcedReconnection)
{
    // Five missed socket tests before a forced reconnection. The heartbeat is switched on with
    // 350000 ms outgoing, stored in the settings as 350 seconds, and the next CONNECT asks for it.
    gSocketTestFailCount = 5;
    gWebSocketUrl.prSet(QStringLiteral("localhost"));
    gWebSocketPort.prSet(QString::number(FBroker->fnPort()));
    ASSERT_TRUE(FModule->ForeceReconnectWebSocket());
    EXPECT_TRUE(gStompHeartBeatEnable.load());
    EXPECT_EQ(gStompHeartBeatOutgoing.load(), 350000);
    EXPECT_EQ(fnReadSettingInt(QStringLiteral("Network"), {}, {}, QStringLiteral("STOMPHeartBeatOutgoing"), 0), 350);
    ASSERT_TRUE(fnSubscribedAs(1));
    EXPECT_EQ(FBroker->fnFrames("CONNECT").value(0).fnHeader("heart-beat"), QStringLiteral("350000,0"));
}

TEST_F(PushChannelFake, ASmallConnectTimeOutSettingLimitsOnlyTheTcpConnection)
{
    // A one-second TCP connect timeout, with a broker that does not answer CONNECT. The test waits
    // past 2.5 s and expects no polling yet, then sends CONNECTED by hand.
    gTcpConnectTimeout = 1000;
    FBroker->FConnectedHeartBeat.clear();
    QElapsedTimer since;
    since.start();
    ASSERT_TRUE(FModule->ConnectWebSocket(QStringLiteral("localhost"), FBroker->fnPort()));
    // CONNECTED comes well past the setting, within the handshake's own wait.
    ASSERT_TRUE(fnWaitUntil([&] {
        return FPolling->fnCount("start 0") > 0 || (FBroker->fnFrames("CONNECT").size() == 1 && since.elapsed() > 2500);
    }));
    ASSERT_EQ(FPolling->fnCalls(), QStringList{}) << fnLog().toStdString();
    FBroker->prSend({"CONNECTED", {{"version", "1.2"}}, {}});
    ASSERT_TRUE(fnSubscribedAs(1));
}

TEST_F(PushChannelFake, AnErrorFrameUnsubscribesUnderItsOwnTag)
{
    ASSERT_TRUE(FModule->ConnectWebSocket(QStringLiteral("localhost"), FBroker->fnPort()));
    ASSERT_TRUE(fnSubscribedAs(1));
    // An ERROR frame makes the module unsubscribe and log the release.
    FBroker->prSend({"ERROR", {{"message", "queue gone"}}, {}});
    ASSERT_TRUE(fnWaitUntil([&] { return FBroker->fnFrames("UNSUBSCRIBE").size() == 1; }));
    EXPECT_TRUE(fnLog().contains(
        QStringLiteral("uDMCommon.STOMPRabbitMQError | STOMPRabbitMQ 가 성공적으로 구독 취소되었습니다.")));

    // Refused at login there is nothing to unsubscribe: the attempt fails.
    FBroker->FRefuseLogin = true;
    gTcpWatchDogEnable = false;
    ASSERT_TRUE(FModule->ConnectWebSocket(QStringLiteral("localhost"), FBroker->fnPort()));
    ASSERT_TRUE(fnWaitUntil([&] {
        return fnLog().contains(QStringLiteral("uDMCommon.STOMPRabbitMQError | STOMPRabbitMQ의 구독 취소 요청이 실패했습니다."));
    }));
}

TEST_F(PushChannelFake, FailedWatchDogAttemptsAreExceptionsThatStartNoFurtherPolling)
{
    ASSERT_TRUE(FModule->ConnectWebSocket(QStringLiteral("localhost"), FBroker->fnPort()));
    ASSERT_TRUE(fnSubscribedAs(1));
    // After the broker goes, each failed watchdog attempt is logged as a client exception. Polling
    // is started only once, and the connect-failure line is never written.
    FBroker->prGoAway();
    const QString exception = QStringLiteral("uDMCommon.WSClientException | WebSocket 클라이언트에서 예외가 발생했습니다.");
    ASSERT_TRUE(fnWaitUntil([&] { return fnLog().count(exception) >= 2; }, 20s));
    EXPECT_EQ(FPolling->fnCount("start 0"), 1);
    EXPECT_FALSE(fnLog().contains(QStringLiteral("uDMCommon.ConnectWebSocket | WebSocket 클라이언트가 연결에 실패했습니다.")));
}

TEST_F(PushChannelFake, AHeartbeatThatCannotGoOutIsLoggedAsAnException)
{
    // A queue name with no connection behind it: the heartbeat's SEND fails, and the failure is
    // logged with its destination.
    gLastQueueName.prSet(QStringLiteral("pca-gone_1"));
    FModule->SendHeartBeat();
    ASSERT_TRUE(fnWaitUntil([&] {
        return fnLog().contains(QStringLiteral("uDMCommon.WSClientException | WebSocket 클라이언트에서 예외가 발생했습니다. "
                                               "SEND to /queue/pca-gone_1 failed"));
    }));
}

TEST_F(PushChannelFake, ADisconnectTheBrokerNeverConfirmsIsLoggedAsAFailedRelease)
{
    // The broker ignores DISCONNECT. The module logs the failed release and starts no polling.
    FBroker->FAnswerDisconnect = false;
    ASSERT_TRUE(FModule->ConnectWebSocket(QStringLiteral("localhost"), FBroker->fnPort()));
    ASSERT_TRUE(fnSubscribedAs(1));
    FModule->DisconnectWebSocket(true);
    // The release waits its ten seconds for the receipt, then ends anyway.
    ASSERT_TRUE(fnWaitUntil([&] { return FModule->fnStomp().fnState() == TStompClient::ssDisconnected; }, 30s));
    EXPECT_TRUE(fnLog().contains(QStringLiteral(
        "uDMCommon.DisconnectWebSocket | WebSocket 클라이언트 연결 해제 실패했습니다., no receipt for DISCONNECT")));
    EXPECT_EQ(FPolling->fnCount("start 0"), 0);
}

TEST_F(PushChannelFake, APushedMessageIsInTheTrafficLogAsMaskedAsInTheAgentsLog)
{
    ASSERT_TRUE(FModule->ConnectWebSocket(QStringLiteral("localhost"), FBroker->fnPort()));
    ASSERT_TRUE(fnSubscribedAs(1));
    const QString order = fnPush(QStringLiteral("OTSIFFMT2001"), {}, {}, QStringLiteral(R"({"cert_no":"cert-778"})"));
    // The MESSAGE frame is logged once, with its destination header and the start of its JSON, and
    // the cert_no value is masked here as in the agent's log.
    FBroker->prSend({"MESSAGE", {{"subscription", cSelf}, {"destination", QStringLiteral("/topic/") + cSelf}}, order.toUtf8()});
    ASSERT_TRUE(fnWaitUntil([&] { return !fnTakeOrders().isEmpty(); }));
    QFile traffic(FModule->fnWsLogPath());
    ASSERT_TRUE(traffic.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(traffic.readAll());
    EXPECT_EQ(text.count(QStringLiteral("<< MESSAGE\n")), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("destination:/topic/") + cSelf));
    EXPECT_TRUE(text.contains(QStringLiteral(R"({"dataHeader":{"serviceCode":"OTSIFFMT2001")")));
    EXPECT_FALSE(text.contains(QStringLiteral("cert-778")));
    EXPECT_FALSE(fnLog().contains(QStringLiteral("cert-778")));
}

// Against the real broker -----------------------------------------------------------

namespace {

class PushChannelBroker : public DataModuleTest
{
protected:
    void SetUp() override
    {
        const QString wssPort = qEnvironmentVariable("QX_BROKER_WSS_PORT");
        const QString stompPort = qEnvironmentVariable("QX_BROKER_STOMP_PORT");
        FBrokerCa = qEnvironmentVariable("QX_TEST_CA_FILE");
        // Without all three values the test is skipped before the base SetUp runs.
        if (wssPort.isEmpty() || stompPort.isEmpty() || FBrokerCa.isEmpty())
            GTEST_SKIP() << "QX_BROKER_WSS_PORT, QX_BROKER_STOMP_PORT and QX_TEST_CA_FILE are not set: run "
                            "scripts/test.sh, which starts the broker";
        FWssPort = wssPort.toInt();
        DataModuleTest::SetUp();
        // The socket test measures its intervals on the real tick counter.
        prSetClockSource(nullptr);
        ASSERT_NO_FATAL_FAILURE(prCreate());
        // The device identity is set again, and FSelf is the addressee whose topic the simulator
        // publishes to.
        FDeviceUUID = cDevice;
        FSelf = cBizRegNo + FDeviceUUID;
        gDeviceUUID.prSet(FDeviceUUID);
        gBizIdMac.prSet(FSelf);
        gHttpsCaFile.prSet(FBrokerCa);
        gTcpWatchDogEnable = false;
        gStompHeartBeatEnable = true;
        gStompHeartBeatIncoming = 0;
        gStompHeartBeatOutgoing = 0;

        // The service and the broker carry certificates of one authority.
        TSimOptions options;
        // The simulator takes its certificates from the CA file's folder and publishes through the
        // broker's STOMP port.
        options.FCertDir = QFileInfo(FBrokerCa).absolutePath();
        options.FBrokerStompPort = static_cast<quint16>(stompPort.toUInt());
        QString error;
        ASSERT_TRUE(FSimulator.fnStart(options, error)) << error.toStdString();
    }

    void TearDown() override
    {
        FModule.reset();
        FSimulator.prStop();
        DataModuleTest::TearDown();
    }

    // Connected and subscribed, the broker having taken the subscription:
    // frames on one connection are handled in order.
    void prConnect()
    {
        QStringList receipts;
        // The temporary connection writes into a local list, so it is removed before the function
        // returns.
        QObject::connect(&FModule->fnStomp(), &TStompClient::sigReceipt, FModule.get(),
                         [&receipts](const QString& id) { receipts << id; });
        ASSERT_TRUE(FModule->ConnectWebSocket(QStringLiteral("localhost"), FWssPort));
        ASSERT_TRUE(fnWaitUntil([&] { return !gLastQueueName.fnGet().isEmpty(); }, 20s));
        QString error;
        // A SEND to the device's own topic, asking for receipt "ready". Its receipt can only come
        // after the subscription frame sent before it.
        ASSERT_TRUE(FModule->fnStomp().fnSend(QStringLiteral("/topic/") + FSelf, {}, {{"receipt", "ready"}}, error));
        ASSERT_TRUE(fnWaitUntil([&] { return receipts.contains("ready"); }, 20s));
        QObject::disconnect(&FModule->fnStomp(), &TStompClient::sigReceipt, FModule.get(), nullptr);
    }

    TServiceSimulator FSimulator;
    QString FDeviceUUID;
    QString FSelf;
    QString FBrokerCa;
    int FWssPort = 0;
};

} // namespace

TEST_F(PushChannelBroker, AMessagePublishedByTheServiceReachesTheOrderQueueVerbatim)
{
    // A long socket-test interval and timeout, so only the published message is measured.
    FModule->prSetSupervisionIntervals(100, 3600000, 100);
    gSocketTestTimeout = 3600000;
    gUrlRequestSocketTest.prSet(FSimulator.fnBaseUrl() + cSocketTestPath);
    ASSERT_NO_FATAL_FAILURE(prConnect());
    EXPECT_EQ(gLastQueueName.fnGet(), QStringLiteral("pca-%1_1").arg(FSelf));

    const QString order = fnPush(QStringLiteral("OTSIFFMT2001"), {}, {}, R"({"ord_no":"B-17","text":"주문"})");
    QString error;
    // The simulator publishes to this device's topic through the real broker. The text must reach
    // the order queue unchanged.
    ASSERT_TRUE(FSimulator.fnPublish(QStringLiteral("/topic/") + FSelf, order.toUtf8(), error)) << error.toStdString();
    QStringList orders;
    ASSERT_TRUE(fnWaitUntil([&] {
        orders += fnTakeOrders();
        return !orders.isEmpty();
    }, 20s));
    EXPECT_EQ(orders, QStringList{order});
    FModule->DisconnectWebSocket(true);
    ASSERT_TRUE(fnWaitUntil([&] { return FModule->fnStomp().fnState() == TStompClient::ssDisconnected; }, 20s));
    // A normal end starts no polling.
    EXPECT_EQ(FPolling->fnCount("start 0"), 0);
}

TEST_F(PushChannelBroker, TheSocketTestEchoComesBackThroughTheBrokerAndKeepsThePushIntake)
{
    // The first test goes out at connection; later ones every 2 s, each
    // echo looked for 1 s after its request.
    FModule->prSetSupervisionIntervals(100, 2000, 100);
    gSocketTestTimeout = 1000;
    gUrlRequestSocketTest.prSet(FSimulator.fnBaseUrl() + cSocketTestPath);
    ASSERT_NO_FATAL_FAILURE(prConnect());
    // A stop beyond the one of the connection is an echo the check found.
    ASSERT_TRUE(fnWaitUntil([&] { return FPolling->fnCount("stop") >= 2; }, 20s)) << FPolling->fnCalls().join(",").toStdString() << " requests "
        << FSimulator.fnRequests().size() << " misses " << gSocketTestFailCount.load();
    // No socket test was counted as missed.
    EXPECT_EQ(gSocketTestFailCount.load(), 0);
    const QList<TSimRequest> requests = FSimulator.fnRequests(cSocketTestPath);
    ASSERT_FALSE(requests.isEmpty());
    // The request's header names the echo service code and this device's addressee.
    const QJsonObject header = requests[0].FJson.object().value("dataHeader").toObject();
    EXPECT_EQ(header.value("ServiceCode").toString(), "OTSIFFMT9099");
    EXPECT_EQ(header.value("bizid_MacAddress").toString(), FSelf);
}
