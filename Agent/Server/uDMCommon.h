#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "Agent/Common/uLoadSettings.h"
#include "Agent/Common/uTypeDef.h"
#include "Platform/Guarded.h"
#include "Platform/Messages.h"
#include "Platform/Stomp.h"

class TCheckKitchenPrinterMenuLinkThread;
class TLog;
class TMealTicketServices;
class TOrderStore;
class TSocketTestThread;
class THeartBeatOutgoingThread;

// A worker of the order, meal-ticket or status parts that the data module
// owns: it is stopped (woken, ended and joined) when the module goes.
class TOwnedWorker
{
public:
    virtual ~TOwnedWorker() = default;
    virtual void prStop() = 0;
};

// The one-off full order-list thread of the order layer.
class TOrderListRequester : public TOwnedWorker
{
public:
    // Posts the request unless one is being handled; false when dropped.
    virtual bool fnRequestOrderList(THandle target, const TRequestOrder& item) = 0;
};

// The order-detail thread of the order layer; requests queue up.
class TOrderDetailRequester : public TOwnedWorker
{
public:
    virtual void prRequestOrderDetail(THandle target, const TRequestOrderDetail& item) = 0;
};

// The running polling thread of the order layer.
class TOrderListPoller : public TOwnedWorker
{
public:
    virtual void prSetHcTpCd(const QString& hcTpCd) = 0;
};

// The push intake of the order layer, which may accept new orders on arrival.
class TOrderIntake : public TOwnedWorker
{
public:
    // A message was just queued: an idle intake wakes for it.
    virtual void prMessageQueued() = 0;
    virtual void SetAutoOrder(bool value) = 0;
    virtual void SetAutoOrderDelvAgentCd(const QString& value) = 0;
};

// The order layer's automatic acceptance of waiting orders, created
// suspended.
class TAutoOrderAccepter : public TOwnedWorker
{
public:
    virtual void SetAutoOrderDelvAgentCd(const QString& value) = 0;
    // Starts it when it has not run yet.
    virtual void prResume() = 0;
};

class TdmCommon;

// How the data module creates the order layer's threads; each is returned
// started and wired to the module. Unset factories leave the thread out.
struct TOrderThreadFactories
{
    std::function<std::unique_ptr<TOrderListRequester>(TdmCommon& module)> FRequestAllOrderOnceTimeThread;
    std::function<std::unique_ptr<TOrderDetailRequester>(TdmCommon& module)> FRequestOrderDetailThread;
    std::function<std::unique_ptr<TOrderIntake>(TdmCommon& module)> FOrderQueThread;
    // Returned suspended.
    std::function<std::unique_ptr<TAutoOrderAccepter>(TdmCommon& module)> FAutoOrderAcceptThread;
    // The all-order check with the shop's check minute; it asks the module
    // whether the polling runs.
    std::function<std::unique_ptr<TOwnedWorker>(TdmCommon& module, int32_t bizStatusTime)> FCheckAllOrderThread;
    // Polls with the settings of every request, posting its refresh to the target.
    std::function<std::unique_ptr<TOrderListPoller>(TdmCommon& module, THandle target, const TRequestOrder& settings)>
        FRequestAllOrderThread;
};

// HTTP polling of the full order list, the order intake while the push
// channel does not serve. Called from the main thread and from the socket
// test's worker.
class TOrderPolling
{
public:
    virtual ~TOrderPolling() = default;
    virtual void prStartOrderListThread(THandle target, int32_t reason) = 0;
    virtual void prStopOrderListThread() = 0;
};

// The business-status thread that a notice from another device wakes.
class TBizStatusWaker
{
public:
    virtual ~TBizStatusWaker() = default;
    // Wakes the thread when it is idle; false when it was busy.
    virtual bool fnWakeWhenIdle() = 0;
};

// What the data module takes from its creator.
struct TDataModuleContext
{
    QString FProgramPath;
    TLoadSettingsContext FSettings;
    // The order store of the order layer above this one.
    std::function<std::shared_ptr<TOrderStore>()> FCreateOrderStore;
    // Closes the main window, or ends the program when there is none;
    // quitting the application when unset.
    std::function<void()> FCloseProgram;
    TOrderThreadFactories FOrderThreads;
    // How often a full list is asked for after an order's detail was given
    // up, until a list reaches the store.
    int FListRecoveryIntervalMs = 60000;
};

// The agent's one data module: it starts the process's working state, owns
// the push channel, the order store, the order message queue, the list of
// socket-test echoes and the workers that call back into them, and on its
// destruction stops those in a fixed order before freeing the process-wide
// objects. Lives on the main thread; the push channel's events arrive there.
class TdmCommon : public QObject
{
    Q_OBJECT

public:
    // Workers of other parts, in the order the module stops them.
    enum TWorkerSlot {
        wsOrderQueThread,
        wsRequestAllOrderOnceTimeThread,
        wsCheckAllOrderThread,
        wsRequestAllOrderThread,
        wsRequestOrderDetailThread,
        wsAutoOrderAcceptThread,
        wsSendNotProcMealTicketThread,
        wsCount
    };

    explicit TdmCommon(TDataModuleContext context, QObject* parent = nullptr);
    ~TdmCommon() override;

    // False when the environment could not start: the program must end.
    bool fnReady() const { return FReady; }
    TOrderStore* fnOrderStore() const { return FOrderStore.get(); }
    void prSetWorker(TWorkerSlot slot, std::unique_ptr<TOwnedWorker> worker);
    void prSetOrderPolling(std::shared_ptr<TOrderPolling> polling);
    void prSetBizStatusWaker(std::shared_ptr<TBizStatusWaker> waker);
    void prSetMealTicketServices(std::shared_ptr<TMealTicketServices> services);
    std::shared_ptr<TMealTicketServices> fnMealTicketServices() const;
    // The server-forced update started by the update command.
    void prSetForceUpdateProc(std::function<void()> proc) { FForceUpdateProc = std::move(proc); }
    // Step intervals of the socket test and the heartbeat sender (ms).
    void prSetSupervisionIntervals(uint32_t socketTestStepMs, uint32_t socketTestIntervalMs,
                                   uint32_t heartBeatStepMs);

    // Push channel
    bool ConnectWebSocket(const QString& host, int32_t port);
    bool ForeceReconnectWebSocket();
    void DisconnectWebSocket(bool normal);
    // A MESSAGE frame of the channel: its body is one pushed text.
    void STOMPRabbitMQMessage(const TStompFrame& frame);

    // Queues a pushed text and wakes the order queue thread for it; an empty
    // text is not queued. On the main thread, like the thread's creation and
    // stop.
    void PushOrderQue(const QString& text);
    void PopOrderQue(QString& vText);
    void PushSocketTestResponse(const QString& text);
    void PopSocketTestResponse(QString& vText);
    void ClearSocketTestResponse();

    void StartHeartBeat();
    void StopHeartBeat();
    // From the heartbeat worker: hands an empty SEND to the socket's thread.
    void SendHeartBeat();

    // Starts the polling, or only changes its reason when it runs; the first
    // start also creates the all-order check, which stays until the module
    // goes.
    void StartOrderListThread(THandle target, int32_t reason);
    // A menu-link check whose messages go to the target; a start during a
    // running check runs it once more.
    void StartCheckKitchenPrinterMenuLinkThread(THandle ATarget);
    void StopOrderListThread();
    // True while the polling thread runs.
    bool CheckAllOrderThread() const;
    // The day's full list through the one-off thread; dropped while it is busy.
    void RequestOrderList(THandle target, const TRequestOrder& item);
    void RequestOrderDetail(THandle target, const QString& patStoNo, const QString& ordNo);
    // Starts (with the configured agency) or stops the automatic acceptance
    // of waiting orders and passes the switch to the push intake. A stop
    // waits for the acceptance request in flight, if any.
    void StartAutoOrderAcceptThread(bool AStart);

    // From the order queue thread: an order's detail was given up. Asks for
    // the full list now and again until a list whose request noted at least
    // the given generation of the store reaches it.
    void prOrderDetailGivenUp(const QString& ordNo, uint64_t listGeneration);
    // From either list thread: a full list, asked for at the given
    // generation of the store, reached it.
    void prOrderListStored(uint64_t sentGeneration);

    TStompClient& fnStomp() { return FStomp; }
    bool fnHasSocketTestThread() const { return FSocketTestThread != nullptr; }
    bool fnHasHeartBeatThread() const { return FHeartBeatOutgoingThread != nullptr; }
    bool fnForceUpdatePending() const { return tmForceUpdate.isActive(); }
    int32_t fnQueueSeq() const { return FQueueSeq; }
    // The traffic log's full path of the current connection.
    QString fnWsLogPath() const { return FWsLogPath; }

private:
    // What the current connection attempt was started by.
    enum TConnectKind { ckConnect, ckReconnect, ckWatchDog };

    void prCreate();
    void prStopWorker(TWorkerSlot slot);
    // Caller holds FPollingThreadCS.
    void prCreateCheckAllOrderThread();
    QString fnDeviceIdentity() const;
    // Picks a new traffic log name, or only when the day changed.
    void prRollWsLogFileName(bool always);
    // Address, trust, time-outs, watchdog, heart-beat and CONNECT headers.
    void prConfigureClient(const QString& host, int32_t port);
    std::shared_ptr<TOrderPolling> fnOrderPolling() const;
    // Ends the polling for good: later starts find none to start.
    void prStopOrderPolling();
    void prStartPollingOnFailure();
    void prRequestRecoveryList();
    bool fnListRecoveryPending();

    void WSClientConnect();
    void WSClientDisconnect(int closeCode);
    void WSClientError(const QString& text);
    void WSClientException(const QString& message);
    void WSClientBeforeWatchDog();
    void WSClientConnectFailed(const QString& reason);
    void WSClientDisconnectFailed(const QString& reason);
    void STOMPRabbitMQConnected();
    void STOMPRabbitMQDisconnected(int closeCode);
    void STOMPRabbitMQError(const TStompFrame& frame);
    void STOMPRabbitMQReceipt(const QString& receiptId);
    // Logs under the routine's tag.
    void prUnsubscribe(const char* routine, const QString& successText, uint8_t successLevel);
    void prStartSocketTestThread();
    void prStopSocketTestThread();
    void prWriteTraffic(bool outgoing, const TStompFrame& frame);
    void prWriteTrafficText(bool outgoing, const QString& text);

    TDataModuleContext FContext;
    bool FReady = false;
    bool FGlobalObjectsCreated = false;

    TStompClient FStomp;
    QTimer tmForceUpdate;
    std::function<void()> FForceUpdateProc;
    std::unique_ptr<TLog> FWsLog;
    QString FWsLogPath;

    std::unique_ptr<TOwnedWorker> FWorkers[wsCount];
    // Typed views of the slots they name; cleared when the slot is stopped.
    TOrderListRequester* FRequestAllOrderOnceTimeThread = nullptr;
    TOrderDetailRequester* FRequestOrderDetailThread = nullptr;
    TOrderListPoller* FRequestAllOrderThread = nullptr;
    TOrderIntake* FOrderQueThread = nullptr;
    TAutoOrderAccepter* FAutoOrderAcceptThread = nullptr;
    // Serialises starting and stopping the polling thread.
    mutable std::mutex FPollingThreadCS;
    TGuarded<std::shared_ptr<TMealTicketServices>> FMealTicketServices;
    QTimer tmListRecovery;
    // Guards the two below: the list threads end what the main thread starts.
    std::mutex FListRecoveryCS;
    bool FListRecoveryPending = false;
    uint64_t FListRecoveryGeneration = 0;
    // Set first thing on destruction: nothing new is asked for then.
    bool FEnding = false;
    mutable std::mutex FPollingCS;
    std::shared_ptr<TOrderPolling> FOrderPolling;
    std::shared_ptr<TBizStatusWaker> FBizStatusWaker;
    std::shared_ptr<TOrderStore> FOrderStore;

    std::unique_ptr<std::mutex> FOrderQueCS;
    std::unique_ptr<QStringList> FOrderQueList;
    std::unique_ptr<std::mutex> FSocketTestCS;
    std::unique_ptr<QStringList> FSocketTestResponseList;
    std::unique_ptr<TSocketTestThread> FSocketTestThread;
    std::unique_ptr<THeartBeatOutgoingThread> FHeartBeatOutgoingThread;
    std::unique_ptr<TCheckKitchenPrinterMenuLinkThread> FCheckKitchenPrinterMenuLinkThread;

    bool FNormalDisconnect = false;
    int32_t FQueueSeq = 0;
    TConnectKind FConnectKind = ckConnect;
    QString FSubscriptionId;
    // The receipt the current SUBSCRIBE asked for; empty once it came back.
    QString FSubscribeReceipt;
    uint32_t FSocketTestStepMs;
    uint32_t FSocketTestIntervalMs;
    uint32_t FHeartBeatStepMs;
};

// The one instance while it exists; null otherwise.
extern TdmCommon* dmCommon;
