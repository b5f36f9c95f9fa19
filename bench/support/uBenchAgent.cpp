/*
 * Support for the benchmarks. fnRunInProgramFolder and prUsePrivateHome point the agent's program
 * folder, home and XDG folders into temporary ones. fnBenchOrders builds synthetic orders, and
 * fnWaitFor turns the Qt event loop until a condition holds. TBenchAgent combines these: its
 * constructor makes a private home holding a settings file and a connection file, builds the data
 * module over them, and only then sets the device's global identity and quiets its supervision.
 * fnConnect needs a ready agent and a broker address; prDisconnect and the destructor undo it.
 */
#include "uBenchAgent.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "Agent/Common/uCipher.h"
#include "Agent/Common/uConnectionFile.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessagePopUp.h"
#include "Agent/Server/uDMCommon.h"
#include "Platform/RuntimeFolder.h"
#include "Platform/Stomp.h"

namespace {

// Used both as the codec password and as the environment's codec key, and the constructor sets
// both before it writes the connection file.
const QString cKey = QStringLiteral("bench-agent-key");
const QString cBizRegNo = QStringLiteral("1234567890");
const QString cDevice = QStringLiteral("bench-device");

// The minimal settings are no auto-run, no task scheduler, and the time server at port 1 of the
// loopback address; false only when the file cannot be opened.
bool fnWriteSettings(const QString& programDir)
{
    QFile file(programDir + QStringLiteral("/settings.json"));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(R"({"pokaniPCA":{"Auto":{"Auto-Run":false,"IsUseTaskScheduler":false},)"
               R"("Network":{"SntpServer":"127.0.0.1","SntpPort":1}}})");
    return true;
}

} // namespace

int fnRunInProgramFolder(const std::function<int()>& run)
{
    // The temporary folder lives until this function returns, so run works inside it and the
    // folder is removed afterwards.
    QTemporaryDir programDir;
    if (!programDir.isValid())
        return 1;
    // gAppDir always ends with a slash.
    gAppDir.prSet(programDir.path() + QLatin1Char('/'));
    const int result = run();
    // The log goes into this folder, so it is closed before gAppDir is cleared and before the
    // folder is removed on return.
    prFreeLog();
    gAppDir.prSet(QString());
    return result;
}

void prUsePrivateHome(const QString& folder)
{
    const QString runtime = folder + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    // The runtime folder is made owner-only, as XDG_RUNTIME_DIR has to be.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", QFile::encodeName(folder));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder + QStringLiteral("/.config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder + QStringLiteral("/.local/share")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    // The benchmarks' build keeps the lock folder of this process and of the
    // agents it starts in this home, apart from the account's own agent.
    qputenv(cTestRuntimeHomeVariable, QFile::encodeName(folder));
}

TOrderDictionary fnBenchOrders(int count)
{
    // Orders take these codes in turn by i % 5: order 7 gets "22".
    static const char* const cCodes[] = {"10", "20", "22", "30", "40"};
    TOrderDictionary orders;
    for (int i = 0; i < count; ++i) {
        auto order = std::make_unique<TOrder>();
        order->FOrdNo = QStringLiteral("B-%1").arg(i);
        order->FOrdId = QStringLiteral("ID-B-%1").arg(i);
        order->FPatstoNo = QStringLiteral("P1");
        order->FOrdTpCd = QStringLiteral("01");
        order->SetSetlDt(QStringLiteral("20240105"));
        // One order a second from 10:00:00: every time a real clock could show.
        const int seconds = 10 * 3600 + i % 5000;
        // Worked: i = 3725 gives 36000 + 3725 = 39725 seconds, written 110205; from i = 5000 the
        // times repeat, the latest being 112319 at i % 5000 = 4999.
        order->SetSetlTm(QStringLiteral("%1%2%3")
                             .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                             .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                             .arg(seconds % 60, 2, 10, QLatin1Char('0')));
        order->SetOrdProgStatCd(QString::fromLatin1(cCodes[i % 5]));
        order->FAcptChanDivCd = QStringLiteral("03");
        // Keyed by order number, which differs for each i, so exactly count orders come back.
        orders[order->FOrdNo] = std::move(order);
    }
    return orders;
}

bool fnWaitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // done is checked before every wait, so a condition already true returns at once, even with
    // timeoutMs 0.
    while (!done()) {
        const qint64 left = timeoutMs - timer.elapsed();
        if (left <= 0)
            return false;
        // Each pass waits for events at most 50 ms, or less when less time is left, so done is
        // rechecked at least that often.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, static_cast<int>(std::min<qint64>(left, 50)));
    }
    return true;
}

TBrokerAddress TBrokerAddress::fnFromEnvironment()
{
    TBrokerAddress address;
    // An unset or non-numeric variable gives port 0, and a missing CA file gives an empty path;
    // fnIsSet rejects either.
    address.FWssPort = qEnvironmentVariableIntValue("QX_BROKER_WSS_PORT");
    address.FStompPort = qEnvironmentVariableIntValue("QX_BROKER_STOMP_PORT");
    address.FCaFile = qEnvironmentVariable("QX_TEST_CA_FILE");
    return address;
}

TBenchAgent::TBenchAgent()
{
    // Any failing step returns early and leaves FModule null or not ready, which fnReady reports;
    // the globals at the end are set only once the module stands.
    if (!FHome.isValid())
        return;
    prUsePrivateHome(FHome.path());
    const QString programDir = FHome.filePath(QStringLiteral("app"));
    QDir().mkpath(programDir);
    qputenv(cCodecKeyVariable, cKey.toUtf8());
    prSetCodecPassword(cKey);
    // Pop-up messages go to a handler that does nothing, so no dialog waits for a click.
    prSetMessagePopUpProc([](const QString&) {});
    QString error;
    if (!fnWriteSettings(programDir)
        || !fnWriteConnectionFile(programDir + QStringLiteral("/QXAgent.dat"),
                                  {{QStringLiteral("CHANNEL"), QStringLiteral("TST")},
                                   {QStringLiteral("DOMAIN_URL"), QStringLiteral("https://localhost")},
                                   {QStringLiteral("DOMAIN_PORT"), QStringLiteral("1")},
                                   {QStringLiteral("PATSTO_REPRN_URL"), QStringLiteral("https://localhost")}},
                                  error))
        return;
    TDataModuleContext context;
    context.FProgramPath = programDir + QStringLiteral("/QXAgent");
    context.FSettings.FArguments = {context.FProgramPath, QStringLiteral("RERUN")};
    context.FCreateOrderStore = [] { return std::make_shared<TOrderStore>(nullptr, nullptr); };
    context.FCloseProgram = [] {};
    FModule = std::make_unique<TdmCommon>(std::move(context));
    if (!FModule->fnReady())
        return;
    // The device identity is the business id joined with the device id, the same pair fnTopic
    // uses.
    gBizRegNo.prSet(cBizRegNo);
    gDeviceUUID.prSet(cDevice);
    gBizIdMac.prSet(cBizRegNo + cDevice);
    gCertNo.prSet(QStringLiteral("bench-cert"));
    FModule->prSetSupervisionIntervals(100, 3600000, 100);
    gSocketTestTimeout = 3600000;
    gTcpWatchDogEnable = false;
    gStompHeartBeatEnable = true;
    gStompHeartBeatIncoming = 0;
    gStompHeartBeatOutgoing = 0;
}

TBenchAgent::~TBenchAgent()
{
    // The module goes first, so anything it reports while shutting down still reaches the empty
    // pop-up handler.
    FModule.reset();
    prSetMessagePopUpProc(nullptr);
}

bool TBenchAgent::fnReady() const
{
    return FModule && FModule->fnReady();
}

QString TBenchAgent::fnTopic() const
{
    return QStringLiteral("/topic/") + cBizRegNo + cDevice;
}

bool TBenchAgent::fnConnect(const TBrokerAddress& broker, QString& error)
{
    gHttpsCaFile.prSet(broker.FCaFile);
    // The subscription wait below looks for a non-empty queue name, so it is cleared first and an
    // earlier name cannot satisfy it.
    gLastQueueName.prSet(QString());
    // FModule is used without a check: call this only on a ready agent.
    if (!FModule->ConnectWebSocket(QStringLiteral("localhost"), broker.FWssPort)) {
        error = QStringLiteral("the push channel did not start");
        return false;
    }
    if (!fnWaitFor([] { return !gLastQueueName.fnGet().isEmpty(); }, 20000)) {
        error = QStringLiteral("no subscription");
        return false;
    }
    // Frames on one connection are handled in order: the receipt of a later
    // frame means the broker took the subscription.
    bool ready = false;
    // A receipt with any other id leaves the flag as it was.
    const QMetaObject::Connection connection = QObject::connect(
        &FModule->fnStomp(), &TStompClient::sigReceipt, FModule.get(),
        [&ready](const QString& id) { ready = ready || id == QStringLiteral("bench-ready"); });
    const bool sent = FModule->fnStomp().fnSend(fnTopic() + QStringLiteral(".ready"), {},
                                                {{QStringLiteral("receipt"), QStringLiteral("bench-ready")}}, error);
    const bool confirmed = sent && fnWaitFor([&ready] { return ready; }, 20000);
    // The slot holds a reference to the local flag, so it is disconnected before returning.
    QObject::disconnect(connection);
    // When the send itself failed, error keeps what fnSend wrote.
    if (sent && !confirmed)
        error = QStringLiteral("the broker did not confirm");
    return confirmed;
}

void TBenchAgent::prDisconnect()
{
    FModule->DisconnectWebSocket(true);
    // The wait's result is not used; a channel still up after 20 s is left as it is.
    fnWaitFor([this] { return FModule->fnStomp().fnState() == TStompClient::ssDisconnected; }, 20000);
}
