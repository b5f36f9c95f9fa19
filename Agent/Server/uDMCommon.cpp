/*
 * Central data module of the agent. It owns the STOMP push client and handles its events, the
 * order worker threads built by context factories, the order and socket-test queues, the polling
 * fallback, the outgoing heartbeat and the menu-link check. A connect subscribes a per-device
 * queue, and the subscription's receipt starts the socket test. Pushed messages are classified and
 * routed to queues, timers or the main window. An unplanned loss or a failed connect switches to
 * order-list polling while the main window exists. The destructor stops workers in dependency
 * order before freeing what they call into.
 */
#include "uDMCommon.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QUrl>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uJSONSetting.h"
#include "Agent/Common/uMealTicketServices.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMainWindowLink.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uSecretMask.h"
#include "Agent/Common/uSettingKeys.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Common/uSystem.h"
#include "Agent/Server/uCheckKitchenPrinterMenuLinkThread.h"
#include "Agent/Server/uEnvironment.h"
#include "Agent/Server/uHeartBeatOutgoingThread.h"
#include "Agent/Server/uPushMessage.h"
#include "Agent/Server/uSocketTestThread.h"

// Set by the constructor, and cleared by the destructor only while it still points at that module.
TdmCommon* dmCommon = nullptr;

namespace {

// The longest wait for a connection, from the first byte to CONNECTED; the
// connect time-out setting limits only its TCP part.
constexpr int cConnectWaitMs = 10000;
constexpr int cDisconnectWaitMs = 10000;
// Turned on after repeated socket-test misses when none was configured.
constexpr int32_t cRescueHeartBeatOutgoingMs = 350000;
// Reason 0 selects type code "L03" and the disconnection log line in StartOrderListThread. Any
// other reason selects "L02" and the socket-test delay line.
constexpr int32_t cPushPollingReason = 0;
const QString cWebSocketPath = QStringLiteral("/ws");
const QString cTokenHeader = QStringLiteral("TokenCode");

// For example, "ConnectWebSocket" becomes "uDMCommon.ConnectWebSocket", the tag every module log
// line carries.
QString fnTag(const char* routine)
{
    return QStringLiteral("uDMCommon.") + QLatin1String(routine);
}

void prLog(uint8_t level, const char* routine, const QString& text)
{
    prWriteLog(level, fnLogText(fnTag(routine), text));
}

bool fnMainWindowExists()
{
    return gMainWindowHandle.load() != cNoHandle;
}

// The flags of this device's queue: it lives as long as its subscription.
const TStompHeaders& fnQueueFlags()
{
    // Built once on first use. The same headers go with the subscription and with each heartbeat
    // send.
    static const TStompHeaders flags{{QStringLiteral("durable"), QStringLiteral("false")},
                                     {QStringLiteral("auto-delete"), QStringLiteral("true")},
                                     {QStringLiteral("exclusive"), QStringLiteral("false")}};
    return flags;
}

// Both helpers accept null because the destructor takes the mutex and list away. After that, a
// push is dropped and a pop yields an empty text.
void prPushLocked(std::mutex* lock, QStringList* list, const QString& text)
{
    if (!lock || !list)
        return;
    std::lock_guard guard(*lock);
    list->append(text);
}

void prPopLocked(std::mutex* lock, QStringList* list, QString& vText)
{
    // Cleared first, so the caller reads an empty text both for an empty queue and for a queue
    // that is gone.
    vText.clear();
    if (!lock || !list)
        return;
    std::lock_guard guard(*lock);
    if (!list->isEmpty())
        vText = list->takeFirst();
}

} // namespace

TdmCommon::TdmCommon(TDataModuleContext context, QObject* parent)
    : QObject(parent)
    , FContext(std::move(context))
    , FSocketTestStepMs(TSocketTestThread::cStepIntervalMs)
    , FSocketTestIntervalMs(TSocketTestThread::cTestIntervalMs)
    , FHeartBeatStepMs(THeartBeatOutgoingThread::cStepIntervalMs)
{
    dmCommon = this;
    // A single-shot timer of 1 ms defers the force-update callback out of the message handler and
    // onto the event loop.
    tmForceUpdate.setInterval(1);
    tmForceUpdate.setSingleShot(true);
    connect(&tmForceUpdate, &QTimer::timeout, this, [this] {
        if (FForceUpdateProc)
            FForceUpdateProc();
    });
    // Repeats at the context's interval until prRequestRecoveryList finds nothing pending and
    // stops it.
    tmListRecovery.setInterval(FContext.FListRecoveryIntervalMs);
    connect(&tmListRecovery, &QTimer::timeout, this, &TdmCommon::prRequestRecoveryList);
    // The log and traffic callbacks go to the module's own log files. The signals wire each client
    // event to its handler below before prCreate runs.
    FStomp.prSetLogProc([](const QString& text) { prWriteLog(llNone, fnLogText(fnTag("WSClient"), text)); });
    FStomp.prSetTrafficProc([this](bool outgoing, const TStompFrame& frame) { prWriteTraffic(outgoing, frame); });
    connect(&FStomp, &TStompClient::sigSocketConnected, this, &TdmCommon::WSClientConnect);
    connect(&FStomp, &TStompClient::sigSocketDisconnected, this, &TdmCommon::WSClientDisconnect);
    connect(&FStomp, &TStompClient::sigSocketError, this, &TdmCommon::WSClientError);
    connect(&FStomp, &TStompClient::sigBeforeReconnect, this, &TdmCommon::WSClientBeforeWatchDog);
    connect(&FStomp, &TStompClient::sigConnectFailed, this, &TdmCommon::WSClientConnectFailed);
    connect(&FStomp, &TStompClient::sigConnected, this, &TdmCommon::STOMPRabbitMQConnected);
    connect(&FStomp, &TStompClient::sigDisconnected, this, &TdmCommon::STOMPRabbitMQDisconnected);
    connect(&FStomp, &TStompClient::sigError, this, &TdmCommon::STOMPRabbitMQError);
    connect(&FStomp, &TStompClient::sigReceipt, this, &TdmCommon::STOMPRabbitMQReceipt);
    connect(&FStomp, &TStompClient::sigMessage, this, &TdmCommon::STOMPRabbitMQMessage);
    connect(&FStomp, &TStompClient::sigSendFailed, this, &TdmCommon::WSClientException);
    connect(&FStomp, &TStompClient::sigDisconnectFailed, this, &TdmCommon::WSClientDisconnectFailed);
    prCreate();
}

void TdmCommon::prCreate()
{
    // On failure the event loop is asked to exit with code 1, and the method returns before
    // FGlobalObjectsCreated and FReady are set here.
    if (!fnInitEnvironment(FContext.FProgramPath)) {
        QCoreApplication::exit(1);
        return;
    }
    prLoadSettings(FContext.FSettings);
    prCreateGlobalObjects();
    FGlobalObjectsCreated = true;
    FNormalDisconnect = false;
    FQueueSeq = 0;

    // Ends a downloader process still running, before any worker starts.
    if (fnKillProcess(gDownloaderExeName.fnGet()))
        prWriteLog(llNone, QStringLiteral("The downloader process was killed."));

    // Each factory is optional. The raw pointer kept beside the owning slot serves typed calls,
    // and prStopWorker clears both together.
    const TOrderThreadFactories& factories = FContext.FOrderThreads;
    if (factories.FRequestAllOrderOnceTimeThread) {
        auto thread = factories.FRequestAllOrderOnceTimeThread(*this);
        FRequestAllOrderOnceTimeThread = thread.get();
        FWorkers[wsRequestAllOrderOnceTimeThread] = std::move(thread);
    }
    if (factories.FRequestOrderDetailThread) {
        auto thread = factories.FRequestOrderDetailThread(*this);
        FRequestOrderDetailThread = thread.get();
        FWorkers[wsRequestOrderDetailThread] = std::move(thread);
    }
    if (FContext.FCreateOrderStore)
        FOrderStore = FContext.FCreateOrderStore();
    // The queue's mutex and list exist before the order queue thread is made, so its first pop
    // finds them.
    FOrderQueCS = std::make_unique<std::mutex>();
    FOrderQueList = std::make_unique<QStringList>();
    if (factories.FOrderQueThread) {
        auto thread = factories.FOrderQueThread(*this);
        FOrderQueThread = thread.get();
        FWorkers[wsOrderQueThread] = std::move(thread);
    }
    FSocketTestCS = std::make_unique<std::mutex>();
    FSocketTestResponseList = std::make_unique<QStringList>();
    // Created here but idle until StartCheckKitchenPrinterMenuLinkThread starts a check.
    FCheckKitchenPrinterMenuLinkThread = std::make_unique<TCheckKitchenPrinterMenuLinkThread>();
    FReady = true;
}

TdmCommon::~TdmCommon()
{
    // A worker's stop may run queued calls: a give-up waiting among them
    // must not ask for a list any more.
    FEnding = true;
    // Stopped first, so no recovery request is issued while the workers go.
    tmListRecovery.stop();
    // Every worker is joined before what it calls back into goes away: the
    // order queue before its list, the socket test before the echo list and
    // every order thread, the polling among them, before the store. The
    // socket test starts and stops the polling, so the polling follows it.
    // The menu-link check uses the settings store, freed with the
    // process-wide objects.
    FCheckKitchenPrinterMenuLinkThread.reset();
    prStopWorker(wsOrderQueThread);
    {
        // Moving both into locals frees them at the end of the block, after their thread has been
        // joined. A later push or pop then finds null and does nothing.
        std::unique_ptr<std::mutex> lock = std::move(FOrderQueCS);
        std::unique_ptr<QStringList> list = std::move(FOrderQueList);
    }
    prStopSocketTestThread();
    {
        std::unique_ptr<std::mutex> lock = std::move(FSocketTestCS);
        std::unique_ptr<QStringList> list = std::move(FSocketTestResponseList);
    }
    prStopWorker(wsRequestAllOrderOnceTimeThread);
    prStopWorker(wsCheckAllOrderThread);
    prStopOrderPolling();
    prStopWorker(wsRequestAllOrderThread);
    prStopWorker(wsRequestOrderDetailThread);
    prStopWorker(wsAutoOrderAcceptThread);
    FOrderStore.reset();
    prStopWorker(wsSendNotProcMealTicketThread);
    // The heartbeat is stopped before the process-wide objects it reads are freed.
    StopHeartBeat();
    if (FGlobalObjectsCreated)
        prFreeGlobalObjects();
    // The socket goes without a word: no event may reach a half-freed module.
    FStomp.disconnect(this);
    FWsLog.reset();
    prFreeLog();
    // Only clears the global while it still names this module.
    if (dmCommon == this)
        dmCommon = nullptr;
}

void TdmCommon::StartCheckKitchenPrinterMenuLinkThread(THandle ATarget)
{
    // Does nothing when prCreate returned before the check was created.
    if (FCheckKitchenPrinterMenuLinkThread)
        FCheckKitchenPrinterMenuLinkThread->prStart(ATarget);
}

void TdmCommon::prStopWorker(TWorkerSlot slot)
{
    // The typed pointer is cleared before the owner is moved out, so no caller reaches a worker
    // that is stopping. An empty slot does nothing.
    if (slot == wsRequestAllOrderOnceTimeThread)
        FRequestAllOrderOnceTimeThread = nullptr;
    else if (slot == wsRequestOrderDetailThread)
        FRequestOrderDetailThread = nullptr;
    else if (slot == wsRequestAllOrderThread)
        FRequestAllOrderThread = nullptr;
    else if (slot == wsOrderQueThread)
        FOrderQueThread = nullptr;
    else if (slot == wsAutoOrderAcceptThread)
        FAutoOrderAcceptThread = nullptr;
    if (std::unique_ptr<TOwnedWorker> worker = std::move(FWorkers[slot]))
        worker->prStop();
}

void TdmCommon::prSetWorker(TWorkerSlot slot, std::unique_ptr<TOwnedWorker> worker)
{
    // A replacement always stops and drops the worker it displaces first.
    prStopWorker(slot);
    FWorkers[slot] = std::move(worker);
}

void TdmCommon::prSetOrderPolling(std::shared_ptr<TOrderPolling> polling)
{
    // Held under FPollingCS because fnOrderPolling and prStopOrderPolling read and take it under
    // the same lock.
    std::lock_guard guard(FPollingCS);
    FOrderPolling = std::move(polling);
}

void TdmCommon::prSetBizStatusWaker(std::shared_ptr<TBizStatusWaker> waker)
{
    FBizStatusWaker = std::move(waker);
}

void TdmCommon::prSetMealTicketServices(std::shared_ptr<TMealTicketServices> services)
{
    FMealTicketServices.prSet(std::move(services));
}

std::shared_ptr<TMealTicketServices> TdmCommon::fnMealTicketServices() const
{
    return FMealTicketServices.fnGet();
}

void TdmCommon::prSetSupervisionIntervals(uint32_t socketTestStepMs, uint32_t socketTestIntervalMs,
                                          uint32_t heartBeatStepMs)
{
    // These only shape threads created afterwards. The socket test and the heartbeat read them
    // when they are built.
    FSocketTestStepMs = socketTestStepMs;
    FSocketTestIntervalMs = socketTestIntervalMs;
    FHeartBeatStepMs = heartBeatStepMs;
}

QString TdmCommon::fnDeviceIdentity() const
{
    // The business registration number joined to the device UUID. It serves as the subscription
    // id, the queue name's base and the identity a push message is read against.
    return gBizRegNo.fnGet() + gDeviceUUID.fnGet();
}

// Queues ----------------------------------------------------------------------------

void TdmCommon::PushOrderQue(const QString& text)
{
    // An empty text has nothing to handle, and the order queue thread would
    // take it for an empty queue and sleep before the messages behind it.
    if (text.isEmpty())
        return;
    prPushLocked(FOrderQueCS.get(), FOrderQueList.get(), text);
    // Wakes the queue thread after the text is queued, so it finds the message when it looks.
    if (FOrderQueThread)
        FOrderQueThread->prMessageQueued();
}

void TdmCommon::PopOrderQue(QString& vText)
{
    prPopLocked(FOrderQueCS.get(), FOrderQueList.get(), vText);
}

void TdmCommon::PushSocketTestResponse(const QString& text)
{
    prPushLocked(FSocketTestCS.get(), FSocketTestResponseList.get(), text);
}

void TdmCommon::PopSocketTestResponse(QString& vText)
{
    prPopLocked(FSocketTestCS.get(), FSocketTestResponseList.get(), vText);
}

void TdmCommon::ClearSocketTestResponse()
{
    if (!FSocketTestCS || !FSocketTestResponseList)
        return;
    std::lock_guard guard(*FSocketTestCS);
    FSocketTestResponseList->clear();
}

// Polling ---------------------------------------------------------------------------

std::shared_ptr<TOrderPolling> TdmCommon::fnOrderPolling() const
{
    std::lock_guard guard(FPollingCS);
    return FOrderPolling;
}

void TdmCommon::prStopOrderPolling()
{
    std::shared_ptr<TOrderPolling> polling;
    {
        std::lock_guard guard(FPollingCS);
        // Taken out under the lock and stopped outside it. The stop runs without FPollingCS held,
        // and later fnOrderPolling calls get null.
        polling = std::move(FOrderPolling);
    }
    if (polling)
        polling->prStopOrderListThread();
}

void TdmCommon::StartOrderListThread(THandle target, int32_t reason)
{
    // A polling object, when set, handles the request entirely, and the built-in threads are not
    // used.
    if (const std::shared_ptr<TOrderPolling> polling = fnOrderPolling()) {
        polling->prStartOrderListThread(target, reason);
        return;
    }
    // For example, reason 0 from a push disconnection gives "L03", while a socket-test reason
    // gives "L02".
    const QString hcTpCd = reason != cPushPollingReason ? QStringLiteral("L02") : QStringLiteral("L03");
    std::lock_guard guard(FPollingThreadCS);
    // Already polling: only the type code is updated, and the check thread is made if it is
    // missing.
    if (FRequestAllOrderThread) {
        FRequestAllOrderThread->prSetHcTpCd(hcTpCd);
        prCreateCheckAllOrderThread();
        return;
    }
    if (!FContext.FOrderThreads.FRequestAllOrderThread)
        return;
    prLog(llNotice, "StartOrderListThread",
          reason != cPushPollingReason ? QStringLiteral("소켓테스트 응답지연으로 OTS 폴링 모드로 전환합니다.")
                                       : QStringLiteral("NWS 연결해제로 인해 OTS 폴링 모드로 전환합니다."));
    // Marked unloaded while polling. STOMPRabbitMQConnected sets it back to true.
    gNetworkSettingsLoaded = false;
    const TRequestOrder settings{QStringLiteral("PU01"), QString(), QStringLiteral("00"), gBizRegNo.fnGet(),
                                 gUrlRequestOrderList.fnGet(), hcTpCd};
    auto thread = FContext.FOrderThreads.FRequestAllOrderThread(*this, target, settings);
    FRequestAllOrderThread = thread.get();
    FWorkers[wsRequestAllOrderThread] = std::move(thread);
    prCreateCheckAllOrderThread();
}

void TdmCommon::prCreateCheckAllOrderThread()
{
    const auto& factory = FContext.FOrderThreads.FCheckAllOrderThread;
    // Made at most once. While its slot holds a worker, later calls leave it alone, and only the
    // destructor stops it.
    if (!FWorkers[wsCheckAllOrderThread] && factory)
        FWorkers[wsCheckAllOrderThread] = factory(*this, gBizStatusTime.load());
}

void TdmCommon::StopOrderListThread()
{
    if (const std::shared_ptr<TOrderPolling> polling = fnOrderPolling()) {
        polling->prStopOrderListThread();
        return;
    }
    std::lock_guard guard(FPollingThreadCS);
    // Stops only the request thread. The check-all thread keeps running.
    if (!FRequestAllOrderThread)
        return;
    prLog(llNotice, "StopOrderListThread", QStringLiteral("OTS 폴링 모드를 종료합니다."));
    prStopWorker(wsRequestAllOrderThread);
}

bool TdmCommon::CheckAllOrderThread() const
{
    std::lock_guard guard(FPollingThreadCS);
    // Reports only the built-in request thread, and ignores a polling object.
    return FRequestAllOrderThread != nullptr;
}

void TdmCommon::RequestOrderList(THandle target, const TRequestOrder& item)
{
    if (FRequestAllOrderOnceTimeThread)
        FRequestAllOrderOnceTimeThread->fnRequestOrderList(target, item);
}

void TdmCommon::RequestOrderDetail(THandle target, const QString& patStoNo, const QString& ordNo)
{
    if (FRequestOrderDetailThread)
        FRequestOrderDetailThread->prRequestOrderDetail(
            target, TRequestOrderDetail{QStringLiteral("PU02"), patStoNo, ordNo, gUrlRequestOrderDetail.fnGet()});
}

void TdmCommon::StartAutoOrderAcceptThread(bool AStart)
{
    // False stops the accept thread. True makes it once, passes it the current agent code and
    // resumes it. In both cases the queue thread gets the current auto-accept settings.
    if (!AStart) {
        prStopWorker(wsAutoOrderAcceptThread);
    } else {
        if (!FAutoOrderAcceptThread && FContext.FOrderThreads.FAutoOrderAcceptThread) {
            auto thread = FContext.FOrderThreads.FAutoOrderAcceptThread(*this);
            FAutoOrderAcceptThread = thread.get();
            FWorkers[wsAutoOrderAcceptThread] = std::move(thread);
        }
        if (FAutoOrderAcceptThread) {
            FAutoOrderAcceptThread->SetAutoOrderDelvAgentCd(gAutoOrderDelvAgentCd.fnGet());
            FAutoOrderAcceptThread->prResume();
        }
    }
    if (FOrderQueThread) {
        FOrderQueThread->SetAutoOrder(gAutoOrderAccept.load());
        FOrderQueThread->SetAutoOrderDelvAgentCd(gAutoOrderDelvAgentCd.fnGet());
    }
}

void TdmCommon::prOrderDetailGivenUp(const QString& ordNo, uint64_t listGeneration)
{
    // From the queue thread: the timer and the one-off thread are the main
    // thread's; a module already gone drops the call.
    QMetaObject::invokeMethod(
        this,
        [this, ordNo, listGeneration] {
            if (FEnding)
                return;
            prLog(llNotice, "RequestOrderList",
                  QStringLiteral("%1 (주문번호 : %2)").arg(QStringLiteral("전체 주문 목록으로 주문을 다시 조회합니다."), ordNo));
            {
                std::lock_guard guard(FListRecoveryCS);
                FListRecoveryPending = true;
                // The highest generation given up so far is kept, so the pending flag clears only
                // on a list sent at or after it.
                FListRecoveryGeneration = std::max(FListRecoveryGeneration, listGeneration);
            }
            prRequestRecoveryList();
            tmListRecovery.start();
        },
        Qt::QueuedConnection);
}

void TdmCommon::prOrderListStored(uint64_t sentGeneration)
{
    // A list that left before the give-up may not hold the order.
    std::lock_guard guard(FListRecoveryCS);
    // For example, with a give-up at generation 5, a stored list sent at generation 4 leaves
    // recovery pending, while one sent at generation 5 or later clears it.
    if (sentGeneration >= FListRecoveryGeneration)
        FListRecoveryPending = false;
}

bool TdmCommon::fnListRecoveryPending()
{
    std::lock_guard guard(FListRecoveryCS);
    return FListRecoveryPending;
}

void TdmCommon::prRequestRecoveryList()
{
    // Each timer tick stops the timer once the module is ending or nothing is pending. Otherwise
    // it asks the one-off thread for today's full list with type code "L04". That request does
    // nothing if the thread is absent.
    if (FEnding || !fnListRecoveryPending()) {
        tmListRecovery.stop();
        return;
    }
    RequestOrderList(gMainWindowHandle.load(),
                     TRequestOrder{QStringLiteral("PU01"), fnGetCurrentDateTime().toString(QStringLiteral("yyyyMMdd")),
                                   QStringLiteral("00"), gBizRegNo.fnGet(), gUrlRequestOrderList.fnGet(),
                                   QStringLiteral("L04")});
}

void TdmCommon::prStartPollingOnFailure()
{
    // Polling starts only while the main window exists, always with the disconnection reason.
    if (fnMainWindowExists())
        StartOrderListThread(gMainWindowHandle.load(), cPushPollingReason);
}

// Connection ------------------------------------------------------------------------

void TdmCommon::prRollWsLogFileName(bool always)
{
    const QString folder = gAppDir.fnGet() + QStringLiteral("logs/");
    QDir().mkpath(folder);
    const QString day = fnGetCurrentDateTime().toString(QStringLiteral("yyyyMMdd"));
    // With always set, as on every connect, a new file name is picked. Otherwise the name changes
    // only when the day in the current name differs from today.
    if (always || fnWsLogFileDay(gWsLogFileName.fnGet()) != day)
        gWsLogFileName.prSet(fnPickWsLogFileName(folder, day));
    const QString path = folder + gWsLogFileName.fnGet();
    // The log file is reopened only when the resulting path differs from the open one.
    if (path != FWsLogPath) {
        FWsLog.reset();
        FWsLogPath = path;
        FWsLog = std::make_unique<TLog>(folder, gWsLogFileName.fnGet(), 0);
    }
}

void TdmCommon::prWriteTraffic(bool outgoing, const TStompFrame& frame)
{
    // A pushed message is written by its handler, with the text it masked.
    if (!outgoing && frame.FCommand == QLatin1String("MESSAGE"))
        return;
    if (FWsLog)
        prWriteTrafficText(outgoing, fnMaskSecrets(fnStompFrameText(frame, {cTokenHeader})));
}

void TdmCommon::prWriteTrafficText(bool outgoing, const QString& text)
{
    if (!FWsLog)
        return;
    // Each line holds the current clock time to milliseconds, ">>" for outgoing or "<<" for
    // incoming, then the frame text.
    FWsLog->Log(QStringLiteral("%1 %2 %3")
                    .arg(fnGetCurrentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")),
                         outgoing ? QStringLiteral(">>") : QStringLiteral("<<"), text));
}

void TdmCommon::prConfigureClient(const QString& host, int32_t port)
{
    // The commands on this channel restart, end and update the program: the
    // broker must prove who it is, as the service's HTTPS peer does.
    QUrl url;
    url.setScheme(QStringLiteral("wss"));
    url.setHost(host);
    url.setPort(port);
    url.setPath(cWebSocketPath);
    FStomp.prSetUrl(url);
    const QString caFile = gHttpsCaFile.fnGet();
    QString error;
    // A CA file that fails to load is logged, and the configuration goes on.
    if (!caFile.isEmpty() && !FStomp.fnSetCaFile(caFile, error))
        prLog(llError, "ConnectWebSocket", error);

    FStomp.prSetConnectTimeout(cConnectWaitMs);
    // A negative setting is clamped to 0 before it is passed on.
    FStomp.prSetTcpConnectTimeout(std::max<int32_t>(gTcpConnectTimeout, 0));
    FStomp.prSetDisconnectTimeout(cDisconnectWaitMs);
    FStomp.prSetKeepAlive(gTcpKeepAliveEnable);
    // The watchdog interval setting is in seconds, so it is multiplied by 1000 before it is passed
    // on.
    FStomp.prSetWatchDog(gTcpWatchDogEnable, gTcpWatchDogInterval * 1000, gTcpWatchDogAttempts);
    // With heartbeats disabled, 0 and 0 are passed for both directions.
    if (gStompHeartBeatEnable)
        FStomp.prSetHeartBeat(gStompHeartBeatOutgoing, gStompHeartBeatIncoming);
    else
        FStomp.prSetHeartBeat(0, 0);
    FStomp.prSetVirtualHost(QStringLiteral("/"));
    FStomp.prSetConnectHeaders({{QStringLiteral("bizid"), gBizRegNo.fnGet()},
                                {QStringLiteral("MacAddress"), gDeviceUUID.fnGet()},
                                {cTokenHeader, gCertNo.fnGet()}});
}

bool TdmCommon::ConnectWebSocket(const QString& host, int32_t port)
{
    prRollWsLogFileName(true);
    // An existing connection is closed as a normal disconnect, so its loss does not start polling.
    if (FStomp.fnState() != TStompClient::ssDisconnected)
        DisconnectWebSocket(true);

    prConfigureClient(host, port);

    // Records which kind of attempt is running, so an asynchronous failure is logged and handled
    // to match.
    FConnectKind = ckConnect;
    QString error;
    // True only means the attempt started. Success arrives later through STOMPRabbitMQConnected,
    // and failure arrives through WSClientConnectFailed.
    if (!FStomp.fnConnect(error)) {
        prLog(llError, "ConnectWebSocket",
              QStringLiteral("%1, %2").arg(QStringLiteral("WebSocket 클라이언트가 연결에 실패했습니다."), error));
        prStartPollingOnFailure();
        return false;
    }
    return true;
}

bool TdmCommon::ForeceReconnectWebSocket()
{
    prWriteLog(llNotice, QStringLiteral("웹소켓 강제 재접속을 시도합니다."));
    prRollWsLogFileName(false);
    // Passing false marks the disconnect as unplanned, so the resulting loss event may start
    // polling.
    DisconnectWebSocket(false);

    // For example, a fail count of 5 with no outgoing heartbeat configured turns on a 350000 ms
    // heartbeat. It also stores that heartbeat in the settings while a settings store exists.
    if (gSocketTestFailCount > 4 && gStompHeartBeatOutgoing == 0) {
        gStompHeartBeatEnable = true;
        gStompHeartBeatOutgoing = cRescueHeartBeatOutgoingMs;
        if (gSettings) {
            prSaveSettingBool(cStompHeartBeatEnable, true);
            prSaveSettingInt(cStompHeartBeatOutgoing,
                             fnSettingToStore(cStompHeartBeatOutgoing, cRescueHeartBeatOutgoingMs));
        }
    }
    // Host and port come from the settings. A port that is not a number converts to 0.
    prConfigureClient(gWebSocketUrl.fnGet(), gWebSocketPort.fnGet().toInt());

    FConnectKind = ckReconnect;
    QString error;
    if (!FStomp.fnConnect(error)) {
        prLog(llError, "ForeceReconnectWebSocket",
              QStringLiteral("%1, %2").arg(QStringLiteral("WebSocket 클라이언트가 재연결에 실패했습니다."), error));
        prStartPollingOnFailure();
        return false;
    }
    return true;
}

void TdmCommon::DisconnectWebSocket(bool normal)
{
    // Set before anything else, so the loss event this disconnect causes can read whether it was
    // planned.
    FNormalDisconnect = normal;
    // Only a connected client unsubscribes, and a successful unsubscribe also stops the heartbeat.
    if (FStomp.fnIsConnected())
        prUnsubscribe("DisconnectWebSocket", QStringLiteral("STOMPRabbitMQ가 성공적으로 구독 취소되었습니다."), llSuccess);
    FStomp.prDisconnect();
}

void TdmCommon::WSClientDisconnectFailed(const QString& reason)
{
    prLog(llError, "DisconnectWebSocket",
          QStringLiteral("%1, %2").arg(QStringLiteral("WebSocket 클라이언트 연결 해제 실패했습니다."), reason));
}

void TdmCommon::prUnsubscribe(const char* routine, const QString& successText, uint8_t successLevel)
{
    QString error;
    // A missing subscription id counts as a failure and is logged as "not subscribed". The id,
    // last queue name and heartbeat stay as they are.
    if (FSubscriptionId.isEmpty() || !FStomp.fnUnsubscribe(FSubscriptionId, error)) {
        prLog(llError, routine,
              QStringLiteral("%1, %2").arg(QStringLiteral("STOMPRabbitMQ의 구독 취소 요청이 실패했습니다."),
                                           FSubscriptionId.isEmpty() ? QStringLiteral("not subscribed") : error));
        return;
    }
    FSubscriptionId.clear();
    prLog(successLevel, routine, successText);
    gLastQueueName.prSet(QString());
    StopHeartBeat();
}

// Client events ---------------------------------------------------------------------

void TdmCommon::WSClientConnect()
{
    prLog(llSuccess, "WSClientConnect", QStringLiteral("WebSocket 클라이언트가 성공적으로 연결되었습니다."));
}

void TdmCommon::WSClientDisconnect(int closeCode)
{
    prLog(llWarning, "WSClientDisconnect",
          QStringLiteral("WebSocket 클라이언트가 연결 해제되었습니다. %1").arg(closeCode));
}

void TdmCommon::WSClientError(const QString& text)
{
    prLog(llError, "WSClientError", QStringLiteral("WebSocket 클라이언트에서 오류가 발생했습니다. %1").arg(text));
}

void TdmCommon::WSClientException(const QString& message)
{
    prLog(llError, "WSClientException", QStringLiteral("WebSocket 클라이언트에서 예외가 발생했습니다. %1").arg(message));
}

void TdmCommon::WSClientBeforeWatchDog()
{
    prLog(llSuccess, "WSClientBeforeWatchDog", QStringLiteral("WebSocket 클라이언트가 재연결 시도를 합니다."));
    // The client's own retry is marked, so its failure is only logged and does not start polling
    // again.
    FConnectKind = ckWatchDog;
    prRollWsLogFileName(false);
}

void TdmCommon::WSClientConnectFailed(const QString& reason)
{
    // The client's own retry: the loss that led to it already started polling.
    if (FConnectKind == ckWatchDog) {
        WSClientException(reason);
        return;
    }
    const bool reconnect = FConnectKind == ckReconnect;
    prLog(llError, reconnect ? "ForeceReconnectWebSocket" : "ConnectWebSocket",
          QStringLiteral("%1, %2").arg(reconnect ? QStringLiteral("WebSocket 클라이언트가 재연결에 실패했습니다.")
                                                 : QStringLiteral("WebSocket 클라이언트가 연결에 실패했습니다."),
                                       reason));
    prStartPollingOnFailure();
}

void TdmCommon::STOMPRabbitMQConnected()
{
    prLog(llSuccess, "STOMPRabbitMQConnected", QStringLiteral("STOMPRabbitMQ가 성공적으로 연결되었습니다."));
    if (FConnectKind == ckReconnect)
        prLog(llSuccess, "ForeceReconnectWebSocket", QStringLiteral("WebSocket 클라이언트가 재연결에 성공했습니다."));
    // Every successful connect resets the kind and the normal-disconnect flag, and ends any
    // polling.
    FConnectKind = ckConnect;
    FNormalDisconnect = false;
    gNetworkSettingsLoaded = true;
    StopOrderListThread();
    fnPostToMainWindow(WM_WEBSOCKETCONNECTED);

    // Each connect uses a fresh sequence number. For example, the first connect yields queue
    // sequence 1 and receipt "subscribe-1".
    ++FQueueSeq;
    const QString identity = fnDeviceIdentity();
    const QString queueName = fnPushQueueName(identity, FQueueSeq);
    // The broker binds the queue only when it has handled the SUBSCRIBE; a
    // socket-test echo published before that is dropped and would read as a
    // dead channel, so the test starts on the subscription's receipt.
    const QString receipt = QStringLiteral("subscribe-%1").arg(FQueueSeq);
    TStompHeaders headers{{QStringLiteral("x-queue-name"), queueName}};
    headers += fnQueueFlags();
    headers.append({QStringLiteral("receipt"), receipt});
    QString error;
    if (FStomp.fnSubscribe(identity, fnPushTopicDestination(identity), headers, error)) {
        // The subscription id is the device identity, the same id prUnsubscribe later sends.
        FSubscriptionId = identity;
        FSubscribeReceipt = receipt;
        prLog(llComplete, "STOMPRabbitMQConnected", QStringLiteral("STOMPRabbitMQ가 성공적으로 구독되었습니다."));
        gLastQueueName.prSet(queueName);
        prSaveSettingStr(cLastQueueName, queueName);
        // The heartbeat runs only when the negotiated outgoing interval is above zero.
        if (FStomp.fnOutgoingHeartBeat() > 0)
            StartHeartBeat();
    } else {
        prLog(llError, "STOMPRabbitMQConnected",
              QStringLiteral("%1, %2").arg(QStringLiteral("STOMPRabbitMQ의 구독 요청에 실패했습니다."), error));
        // No receipt will come: the test finds the channel silent and polls.
        prStartSocketTestThread();
    }
}

void TdmCommon::STOMPRabbitMQReceipt(const QString& receiptId)
{
    // Only the receipt of the pending subscription starts the test. Clearing it means a repeated
    // receipt does nothing.
    if (FSubscribeReceipt.isEmpty() || receiptId != FSubscribeReceipt)
        return;
    FSubscribeReceipt.clear();
    prStartSocketTestThread();
}

void TdmCommon::prStartSocketTestThread()
{
    // At most one test runs. Its callbacks reach this module's queue and polling methods.
    if (FSocketTestThread)
        return;
    TSocketTestLink link;
    link.FOnPopResponseQueProc = [this](QString& vText) { PopSocketTestResponse(vText); };
    link.FClearResponseQueProc = [this] { ClearSocketTestResponse(); };
    link.FStartOrderListThreadProc = [this](THandle target, int32_t reason) { StartOrderListThread(target, reason); };
    link.FStopOrderListThreadProc = [this] { StopOrderListThread(); };
    FSocketTestThread = std::make_unique<TSocketTestThread>(std::move(link), FSocketTestStepMs, FSocketTestIntervalMs);
    FSocketTestThread->prSetSocketTestUrl(gUrlRequestSocketTest.fnGet());
    FSocketTestThread->prStart();
}

void TdmCommon::STOMPRabbitMQDisconnected(int closeCode)
{
    prLog(llWarning, "STOMPRabbitMQDisconnected",
          QStringLiteral("STOMPRabbitMQ가 연결 해제되었습니다. (%1)").arg(closeCode));
    // The subscription ids are cleared on every loss. Polling and the disconnect notice follow
    // only an unplanned loss while the main window exists.
    FSubscriptionId.clear();
    FSubscribeReceipt.clear();
    if (!FNormalDisconnect && fnMainWindowExists()) {
        StartOrderListThread(gMainWindowHandle.load(), cPushPollingReason);
        fnPostToMainWindow(WM_WEBSOCKETDISCONNECTED);
    }
    // The socket test and heartbeat stop whatever the cause of the loss.
    prStopSocketTestThread();
    StopHeartBeat();
}

void TdmCommon::STOMPRabbitMQError(const TStompFrame& frame)
{
    // Logs the error frame's message header and body, then drops the subscription.
    prLog(llError, "STOMPRabbitMQError",
          QStringLiteral("STOMPRabbitMQ에서 오류가 발생했습니다. %1 %2")
              .arg(frame.fnHeader(QStringLiteral("message")), QString::fromUtf8(frame.FBody)));
    prUnsubscribe("STOMPRabbitMQError", QStringLiteral("STOMPRabbitMQ 가 성공적으로 구독 취소되었습니다."), llComplete);
}

void TdmCommon::prStopSocketTestThread()
{
    // Moved out before stopping, so a second call finds nothing to stop.
    if (std::unique_ptr<TSocketTestThread> thread = std::move(FSocketTestThread))
        thread->prStop();
}

// Heartbeat -------------------------------------------------------------------------

void TdmCommon::StartHeartBeat()
{
    // One heartbeat thread at a time, paced by the negotiated outgoing interval.
    if (FHeartBeatOutgoingThread)
        return;
    FHeartBeatOutgoingThread = std::make_unique<THeartBeatOutgoingThread>(FHeartBeatStepMs);
    FHeartBeatOutgoingThread->prStartHeartBeat(FStomp.fnOutgoingHeartBeat(), [this] { SendHeartBeat(); });
}

void TdmCommon::StopHeartBeat()
{
    std::unique_ptr<THeartBeatOutgoingThread> thread = std::move(FHeartBeatOutgoingThread);
    // Logs the stop only when a heartbeat thread was running.
    if (!thread)
        return;
    thread->prStopHeartBeat();
    thread.reset();
    prWriteLog(llNone, fnLogText(QStringLiteral("uDMCommon.StopHeartBeat"), QStringLiteral("Stop sending RabbitMQ HeartBeat.")));
}

void TdmCommon::SendHeartBeat()
{
    prWriteLog(llNone, fnLogText(QStringLiteral("uDMCommon.SendHeartBeat"), QStringLiteral("Send HeartBeat to RabbitMQ.")));
    TStompSendRequest request;
    // The heartbeat is a SEND to the last subscribed queue with the queue flags. It is posted
    // through the client's handle, and fails only when the client is gone.
    request.FDestination = QStringLiteral("/queue/") + gLastQueueName.fnGet();
    request.FHeaders = fnQueueFlags();
    if (!TStompClient::fnPostSend(FStomp.fnHandle(), request))
        prLog(llError, "SendHeartBeat", QStringLiteral("the push channel client is gone"));
}

// Messages --------------------------------------------------------------------------

void TdmCommon::STOMPRabbitMQMessage(const TStompFrame& frame)
{
    const char* routine = "STOMPRabbitMQMessage";
    // Checked before anything reads the text: a deep nesting costs the
    // parser and any re-formatting time and stack out of all proportion.
    const QString refusal = fnPushMessageRefusal(frame.FBody);
    // A refused body is logged and dropped before it is decoded or written to the traffic log.
    if (!refusal.isEmpty()) {
        prLog(llError, routine, refusal);
        return;
    }
    const QString text = QString::fromUtf8(frame.FBody);
    // Masked once; the traffic log and the agent's log show the same text.
    const QString logText = fnPushLogText(fnMaskSecrets(text));
    // The frame is written without its body and followed by the masked text, so no unmasked body
    // reaches the traffic log.
    prWriteTrafficText(false, fnStompFrameText({frame.FCommand, frame.FHeaders, {}}, {cTokenHeader}) + logText);
    prLog(llNotice, routine, QStringLiteral("STOMPRabbitMQ가 메시지 알림을 받았습니다."));
    // A body that is blank after trimming ends here, after the arrival is logged.
    if (text.trimmed().isEmpty())
        return;
    prLog(llNotice, routine, QStringLiteral("\r\n%1\r\n").arg(logText));

    const TPushMessage message = fnReadPushMessage(text, fnDeviceIdentity());
    switch (message.FAction) {
    case paNotJson:
        prLog(llError, routine, QStringLiteral("응답 전문을 파싱하는 동안 오류가 발생했습니다."));
        break;
    case paNoHeader:
        prLog(llError, routine, QStringLiteral("응답 헤더 정보를 구문 분석하는 동안 오류가 발생했습니다."));
        break;
    case paIgnore:
        break;
    case paForceUpdate:
        // Starts the 1 ms single-shot timer, which runs the force-update callback from the event
        // loop.
        tmForceUpdate.start();
        break;
    case paRestart:
        prLog(llNone, routine,
              QStringLiteral("프로그램 재실행 알림이 수신되어 주문접수 POS 프로그램을 종료 후 재실행합니다."));
        fnPostToMainWindow(WM_AUTOLOGOUTRELOGIN);
        break;
    case paKill:
        prLog(llNone, routine, QStringLiteral("프로그램 종료 알림이 수신되어 주문접수 POS 프로그램을 종료합니다!"));
        // The relogin run mode is set before the program is closed.
        gRunModeRelogin = true;
        if (FContext.FCloseProgram)
            FContext.FCloseProgram();
        else
            QCoreApplication::quit();
        break;
    case paSocketTestEcho:
        // The whole text goes to the socket-test queue for the test thread to pop.
        PushSocketTestResponse(text);
        break;
    case paBizStatus:
        // Does nothing while no waker is set.
        if (FBizStatusWaker)
            FBizStatusWaker->fnWakeWhenIdle();
        break;
    case paRiderCallAlert:
        prLog(llNone, routine, QStringLiteral("배달 대행사 미호출 알림음 재생 여부 메시지 수신!"));
        // A message without the flag leaves the sound setting unchanged. A message with it stores
        // the new value in the settings.
        if (message.FRiderCallNoti) {
            TSoundOption option = gSoundOption.fnGet();
            option.RiderNotCallYN = *message.FRiderCallNoti;
            gSoundOption.prSet(option);
            prSaveSettingBool(cSoundRiderNotCall, option.RiderNotCallYN);
        }
        break;
    case paOrder:
        // The raw text is queued for the order queue thread.
        PushOrderQue(text);
        break;
    }
}
