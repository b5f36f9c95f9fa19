/*
 * Drives the end-to-end road from outside the agent's process. fnStartServices runs the broker
 * script, then starts the simulator and the capture printer, reading each one's ports from the
 * first ready line it prints. fnStartAgent then writes the agent's program folder (a link or copy
 * of the agent, its connection file and two settings files) and starts it in a private
 * environment, waiting for the echo line in its log. From then on the rig only looks: through the
 * simulator's control port, the agent's log folder and the capture printer's prints folder. The
 * services must start before the agent, because its settings carry their ports.
 */
#include "uRoadRig.h"

#include <map>

#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QThread>

#include "Agent/Common/uCipher.h"
#include "Agent/Common/uConnectionFile.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uRegistry.h"
#include "Agent/Server/uAccessNumber.h"
#include "Platform/RuntimeFolder.h"

namespace {

// The same key is set as the codec password while the program folder is written and handed to the
// agent through cCodecKeyVariable, so the rig and the agent encipher alike.
const QString cCodecKey = QStringLiteral("end-to-end-test-key");
// The login written into the settings; the access number goes in enciphered by fnEncryptAccessNo
// with this business number.
const QString cBizRegNo = QStringLiteral("1234567890");
const QString cAccessNo = QStringLiteral("123456");
// The business id of the automatic acceptance: business and sub-number.
const QString cBizId = QStringLiteral("12345678900000");
// The agent's socket test got its echo back through its subscription: the
// broker delivers to it (a subscription just sent may not be in place yet).
const QString cEchoLine = QStringLiteral("소켓 테스트 요청에 대한 응답을 수신했습니다.");

// A file that cannot be opened reads as empty, so a log or page not yet written looks like no text
// rather than an error.
QByteArray fnReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Finds "key=digits" anywhere in the ready line: for "https=4431 sntp=1230 control=5555" and key
// "sntp" it gives 1230; a missing key captures nothing and gives 0.
quint16 fnPortAfter(const QByteArray& line, const QString& key)
{
    const QRegularExpression pattern(QStringLiteral("\\b%1=(\\d+)").arg(key));
    return static_cast<quint16>(pattern.match(QString::fromUtf8(line)).captured(1).toUInt());
}

// The agent's push addressee: the business id and device id that its
// login check sent.
QString fnAddressee(const QJsonArray& loginChecks)
{
    // The first request whose body names a device wins: biz_reg_no "1234567890" with device_uuid
    // "d1" gives "1234567890d1"; requests without a device are skipped.
    for (const QJsonValue& request : loginChecks) {
        const QJsonObject body =
            request.toObject().value(QStringLiteral("body")).toObject().value(QStringLiteral("dataBody")).toObject();
        const QString device = body.value(QStringLiteral("device_uuid")).toString();
        if (!device.isEmpty())
            return body.value(QStringLiteral("biz_reg_no")).toString() + device;
    }
    return QString();
}

// A settings file of the agent: the values under its root node.
bool fnWriteJson(const QString& path, const QJsonObject& values, QString& error)
{
    // WriteOnly truncates any earlier file; on a failed open or write the error is the file's own
    // error string.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)
        && file.write(QJsonDocument(QJsonObject{{QStringLiteral("pokaniPCA"), values}}).toJson()) >= 0)
        return true;
    error = file.errorString();
    return false;
}

// How the slips name the order of the book entry: "주문번호 yyMMdd-NNNNN"
// from its id; empty for an unknown order.
QString fnShownId(const QJsonObject& bookEntry)
{
    // The id is split after its sixth character: "24010112345" shows as the prefix,
    // "240101-12345". An empty result matches no page in fnPagesOf and fnSight.
    const QString id = bookEntry.value(QStringLiteral("ord_id")).toString();
    return id.isEmpty() ? QString() : QStringLiteral("주문번호 ") + id.left(6) + QLatin1Char('-') + id.mid(6);
}

// The folder's files joined in name order.
QString fnFolderText(const QString& folder)
{
    // Raw bytes are joined before one UTF-8 decode, in file-name order; a missing folder yields an
    // empty string.
    QByteArray text;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files, QDir::Name))
        text += fnReadFile(info.filePath());
    return QString::fromUtf8(text);
}

} // namespace

// The condition is tried before the deadline, so a condition that already holds returns true at
// once, and one that holds on the last look still counts.
bool fnRoadWait(const std::function<bool()>& condition, std::chrono::milliseconds deadline)
{
    const QDeadlineTimer timer(deadline.count());
    while (!condition()) {
        if (timer.hasExpired())
            return false;
        // Events are served for up to 50 ms, then the thread sleeps 200 ms, which sets the pace
        // between looks.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(200);
    }
    return true;
}

// Child processes -------------------------------------------------------------------

TRoadProcess::~TRoadProcess()
{
    // Ends a child still running with the default grace; one never started or already gone is left
    // alone.
    prEnd();
}

bool TRoadProcess::fnStart(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                           const QByteArray& readyPrefix, QByteArray& readyLine, QString& error)
{
    // A new QProcess replaces any earlier one held by this object.
    FProcess = std::make_unique<QProcess>();
    FProcess->setProcessEnvironment(environment);
    // Standard error goes straight to the rig's own standard error; only standard output is read
    // for the ready line.
    FProcess->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FProcess->start(program, arguments);
    const QDeadlineTimer deadline(std::chrono::milliseconds(cRoadDeadline).count());
    while (!deadline.hasExpired()) {
        // Lines before the ready line are read and dropped; the ready line itself is trimmed
        // before the prefix test.
        while (FProcess->canReadLine()) {
            const QByteArray line = FProcess->readLine().trimmed();
            if (line.startsWith(readyPrefix)) {
                readyLine = line;
                return true;
            }
        }
        // A child that exits before printing the ready line ends the wait early instead of running
        // out the deadline.
        if (FProcess->state() == QProcess::NotRunning)
            break;
        // Waits at most a second per round so the deadline and the child's state are checked
        // again.
        FProcess->waitForReadyRead(static_cast<int>(std::min<qint64>(deadline.remainingTime(), 1000)));
    }
    error = QStringLiteral("%1 did not start: %2").arg(program, FProcess->errorString());
    return false;
}

bool TRoadProcess::fnStart(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                           QString& error)
{
    FProcess = std::make_unique<QProcess>();
    FProcess->setProcessEnvironment(environment);
    FProcess->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Output is discarded, so there is no ready line: success only means the process started
    // within 30 seconds.
    FProcess->setStandardOutputFile(QProcess::nullDevice());
    FProcess->start(program, arguments);
    if (FProcess->waitForStarted(30000))
        return true;
    error = QStringLiteral("%1 did not start: %2").arg(program, FProcess->errorString());
    return false;
}

void TRoadProcess::prEnd(std::chrono::milliseconds grace)
{
    // Nothing to end when no process was started or it has already finished.
    if (!fnRunning())
        return;
    // SIGTERM first, so the child can shut down; SIGKILL only if it outlives the grace, then at
    // most ten more seconds of waiting.
    FProcess->terminate();
    if (!FProcess->waitForFinished(static_cast<int>(grace.count()))) {
        FProcess->kill();
        FProcess->waitForFinished(10000);
    }
}

// The simulator's control port ------------------------------------------------------

std::optional<QJsonDocument> TSimulatorControl::fnCall(const QByteArray& method, const QString& path,
                                                       const QJsonObject& body, std::chrono::milliseconds deadline) const
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, FPort);
    // A failed connection within ten seconds is a transport fault and gives nullopt.
    if (!socket.waitForConnected(10000))
        return std::nullopt;
    // An empty body sends no content and "Content-Length: 0".
    const QByteArray content = body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
    socket.write(method + ' ' + path.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                 + "Content-Length: " + QByteArray::number(content.size()) + "\r\n\r\n" + content);
    // The simulator answers and closes.
    const QDeadlineTimer timer(deadline.count());
    QByteArray reply;
    // Reading goes on until the simulator closes the connection or the deadline passes, a second
    // at a time.
    while (socket.state() == QAbstractSocket::ConnectedState && !timer.hasExpired()) {
        socket.waitForReadyRead(static_cast<int>(std::min<qint64>(timer.remainingTime(), 1000)));
        reply += socket.readAll();
    }
    // Takes bytes that arrived together with the close.
    reply += socket.readAll();
    const qsizetype headEnd = reply.indexOf("\r\n\r\n");
    // Any status other than 200, or a reply without the end of its header, gives nullopt. A 200
    // whose body is not JSON still gives a document, a null one.
    if (headEnd < 0 || !reply.startsWith("HTTP/1.1 200"))
        return std::nullopt;
    return QJsonDocument::fromJson(reply.mid(headEnd + 4));
}

QJsonArray TSimulatorControl::fnBook() const
{
    // A failed call gives an empty array, as does a reply that is not a JSON array.
    const std::optional<QJsonDocument> book = fnCall("GET", QStringLiteral("/orders"));
    return book ? book->array() : QJsonArray();
}

QJsonObject TSimulatorControl::fnBookEntry(const QString& ordNo) const
{
    // Each call fetches the whole book and returns the first entry with a matching ord_no.
    for (const QJsonValue& entry : fnBook())
        if (entry.toObject().value(QStringLiteral("ord_no")).toString() == ordNo)
            return entry.toObject();
    return QJsonObject();
}

QJsonArray TSimulatorControl::fnRequests(const QString& path) const
{
    // The simulator returns every recorded request; the filter by path runs here, and an empty
    // path keeps them all.
    const std::optional<QJsonDocument> requests = fnCall("GET", QStringLiteral("/requests"));
    QJsonArray matching;
    for (const QJsonValue& request : requests ? requests->array() : QJsonArray())
        if (path.isEmpty() || request.toObject().value(QStringLiteral("path")).toString() == path)
            matching.append(request);
    return matching;
}

// The rig ---------------------------------------------------------------------------

TRoadRig::TRoadRig()
    : FProgramDir(QFileInfo(QStringLiteral(QX_AGENT_PROGRAM)).absolutePath() + QStringLiteral("/road-XXXXXX"))
{
}

TRoadRig::~TRoadRig()
{
    // The agent logs out at the simulator before the services go.
    FAgent.prEnd();
    // The capture printer and the simulator end only after the agent.
    FCapture.prEnd();
    FSimulator.prEnd();
    // Clears the codec password that fnWriteProgramFolder set.
    prSetCodecPassword(QString());
}

bool TRoadRig::fnStartServices(QString& error)
{
    // The program folder sits next to the agent's binary; its creation can fail, and nothing else
    // can run then.
    if (!FProgramDir.isValid()) {
        error = QStringLiteral("no program folder");
        return false;
    }
    // The broker comes first: the simulator is handed its STOMP and WSS ports.
    if (!FBroker.fnRun(QStringLiteral("start"), error))
        return false;
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QByteArray ports;
    if (!FSimulator.fnStart(QStringLiteral(QX_SIMULATOR_PROGRAM),
                            {QStringLiteral("--cert-dir"), FBroker.fnCaDir(), QStringLiteral("--fixtures"),
                             QStringLiteral(QX_SOURCE_DIR "/tools/simulator/fixtures"),
                             QStringLiteral("--broker-stomp-port"), QString::number(FBroker.fnStompPort()),
                             QStringLiteral("--push-port"), QString::number(FBroker.fnWssPort())},
                            environment, "https=", ports, error))
        return false;
    // All three ports are read from the single line that starts with "https="; one the line lacks
    // becomes 0.
    FHttpsPort = fnPortAfter(ports, QStringLiteral("https"));
    FSntpPort = fnPortAfter(ports, QStringLiteral("sntp"));
    FControl.prSetPort(fnPortAfter(ports, QStringLiteral("control")));
    QByteArray printer;
    // Port 0 lets the capture printer choose its own port and report it on its "port=" line; its
    // pages land in the prints folder that fnPages reads.
    if (!FCapture.fnStart(QStringLiteral(QX_PRINTCAPTURE_PROGRAM),
                          {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--out"),
                           FHome.filePath(QStringLiteral("prints"))},
                          environment, "port=", printer, error))
        return false;
    FPrinterPort = fnPortAfter(printer, QStringLiteral("port"));
    return true;
}

bool TRoadRig::fnWriteProgramFolder(const TAgentSetup& setup, QString& error) const
{
    const QString program = FProgramDir.filePath(QStringLiteral("QXAgent"));
    // A hard link is tried first; a copy is made only when linking fails.
    if (::link(QX_AGENT_PROGRAM, QFile::encodeName(program).constData()) != 0
        && !QFile::copy(QStringLiteral(QX_AGENT_PROGRAM), program)) {
        error = QStringLiteral("cannot place the agent");
        return false;
    }
    // Set before the connection file is written and kept until the destructor clears it.
    prSetCodecPassword(cCodecKey);
    const QString port = QString::number(FHttpsPort);
    // The primary and secondary domains both lead to the simulator's HTTPS port on localhost.
    if (!fnWriteConnectionFile(FProgramDir.filePath(QStringLiteral("QXAgent.dat")),
                               {{QStringLiteral("CHANNEL"), QStringLiteral("DEV")},
                                {QStringLiteral("DOMAIN_URL"), QStringLiteral("https://localhost")},
                                {QStringLiteral("DOMAIN_PORT"), port},
                                {QStringLiteral("SECONDARY_DOMAIN_URL"), QStringLiteral("https://localhost")},
                                {QStringLiteral("SECONDARY_DOMAIN_PORT"), port},
                                {QStringLiteral("PATSTO_REPRN_URL"), QStringLiteral("https://localhost:%1/boss").arg(port)}},
                               error))
        return false;
    // The saved access number is enciphered under this machine's MAC text,
    // which the agent reads the same way.
    gMacKey.prSet(fnGetMacAddress().remove(QLatin1Char(':')));
    // Every port here comes from fnStartServices, so it must have succeeded first; otherwise the
    // settings carry 0. The automatic acceptance is keyed by cBizId, HTTPS trusts the broker's CA,
    // SNTP asks the simulator, and the single printer is the capture printer.
    const QJsonObject root{
        {QStringLiteral("Auto"),
         QJsonObject{{QStringLiteral("Auto-Run"), false},
                     {QStringLiteral("IsUseTaskScheduler"), false},
                     {QStringLiteral("AutomaticOrderReception"),
                      QJsonObject{{cBizId, QJsonObject{{QStringLiteral("IsUse"), setup.FAutoAccept},
                                                       {QStringLiteral("DeliveryAgencyCode"), setup.FAgencyCode}}}}}}},
        {QStringLiteral("Network"),
         QJsonObject{{QStringLiteral("HttpsCaFile"), FBroker.fnCaDir() + QStringLiteral("/ca.crt")},
                     {QStringLiteral("SntpServer"), QStringLiteral("127.0.0.1")},
                     {QStringLiteral("SntpPort"), FSntpPort}}},
        {QStringLiteral("Login-Dev"),
         QJsonObject{{QStringLiteral("AutoLogin"), true},
                     {QStringLiteral("Type"), 0},
                     {QStringLiteral("BusinessRegNo"), cBizRegNo},
                     {QStringLiteral("AccessNo"), fnEncryptAccessNo(cAccessNo, cBizRegNo)}}},
        {QStringLiteral("Print"),
         QJsonObject{{QStringLiteral("Printers"),
                      QJsonObject{{QStringLiteral("Printer00"),
                                   QJsonObject{{QStringLiteral("UsePrinter"), true},
                                               {QStringLiteral("PrinterType"), QStringLiteral("NET")},
                                               {QStringLiteral("IPAddress"), QStringLiteral("127.0.0.1")},
                                               {QStringLiteral("Port"), FPrinterPort}}}}}}}};
    // The customer's delivery slip lays out its menu lines as the slips'
    // golden pages do: not bold (the form's other values are the defaults).
    const QJsonObject form{
        {QStringLiteral("OutputFormat"),
         QJsonObject{{QStringLiteral("DeliveryReceiptForm-Customer"),
                      QJsonObject{{QStringLiteral("MenuNm"), QJsonObject{{QStringLiteral("Bold"), false}}}}}}}};
    // The form file is written only when the settings file was, and error holds the first failure.
    return fnWriteJson(FProgramDir.filePath(QStringLiteral("settings.json")), root, error)
        && fnWriteJson(FProgramDir.filePath(QStringLiteral("settings_receipt_form.json")), form, error);
}

QProcessEnvironment TRoadRig::fnAgentEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString runtime = FHome.filePath(QStringLiteral("run"));
    // The runtime folder is created with owner-only access, as XDG_RUNTIME_DIR requires; home,
    // config and data are pointed into FHome but not created here.
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("HOME"), FHome.filePath(QStringLiteral("home")));
    // A build for the tests and benchmarks keeps the agent's lock and links
    // in this home: the account's own agent, or another rig's, is not met.
    const QString lockHome = FHome.filePath(QStringLiteral("lock-home"));
    QDir().mkpath(lockHome);
    environment.insert(QString::fromLatin1(cTestRuntimeHomeVariable), lockHome);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), FHome.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), FHome.filePath(QStringLiteral("data")));
    // Offscreen needs no display, so the agent runs on a headless machine.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QString::fromLatin1(cCodecKeyVariable), cCodecKey);
    return environment;
}

bool TRoadRig::fnStartAgent(const TAgentSetup& setup, QString& error)
{
    // The folder is written before the agent starts; the agent gets no arguments and its output is
    // discarded.
    if (!fnWriteProgramFolder(setup, error)
        || !FAgent.fnStart(FProgramDir.filePath(QStringLiteral("QXAgent")), {}, fnAgentEnvironment(), error))
        return false;
    // The wait ends on the echo line or on the agent's exit, and the second test tells the two
    // apart; the error then carries the whole log.
    if (!fnRoadWait([this] { return fnLogCount(cEchoLine) > 0 || !FAgent.fnRunning(); }, cRoadDeadline)
        || !FAgent.fnRunning()) {
        error = QStringLiteral("no push reached the agent:\n") + fnLog();
        return false;
    }
    // The device is taken from the login check the simulator recorded, so pushes can be addressed
    // to the agent.
    FDevice = fnAddressee(FControl.fnRequests(QStringLiteral("/o2o/shop/lo/requestCheckLogin")));
    if (FDevice.isEmpty()) {
        error = QStringLiteral("the agent named no device");
        return false;
    }
    return true;
}

bool TRoadRig::fnPushOrder(const QJsonObject& order, QString& error) const
{
    // Any 200 reply counts as pushed, whatever its body; the order is addressed to FDevice, so
    // fnStartAgent must have succeeded.
    if (FControl.fnCall("POST", QStringLiteral("/order"), {{QStringLiteral("device"), FDevice}, {QStringLiteral("order"), order}}))
        return true;
    error = QStringLiteral("the simulator did not push the order");
    return false;
}

QString TRoadRig::fnLog() const
{
    // Reads every file in the log folder again on each call.
    return fnFolderText(FProgramDir.filePath(QStringLiteral("logs")));
}

int TRoadRig::fnLogCount(const QString& text) const
{
    // Counts occurrences across the whole log text, so one line holding the text twice counts
    // twice.
    return static_cast<int>(fnLog().count(text));
}

QList<TCapturedPage> TRoadRig::fnPages() const
{
    const QDir folder(FHome.filePath(QStringLiteral("prints")));
    // "NNNN <first byte ms> <last byte ms>" a line, written as each page closed.
    std::map<QString, QPair<qint64, qint64>> times;
    // Only lines of exactly three space-separated fields count: "0003 1000 1250" gives page "0003"
    // the times 1000 and 1250; the empty line after the last newline is skipped.
    for (const QByteArray& line : fnReadFile(folder.filePath(QStringLiteral("pages.log"))).split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 3)
            times[QString::fromLatin1(fields[0])] = {fields[1].toLongLong(), fields[2].toLongLong()};
    }
    QList<TCapturedPage> pages;
    // Pages are listed by file name; a page with no line in pages.log gets times of 0.
    for (const QFileInfo& info : folder.entryInfoList({QStringLiteral("*.bin")}, QDir::Files, QDir::Name)) {
        const QString base = info.completeBaseName();
        const QPair<qint64, qint64> time = times[base];
        pages.append({base, fnReadFile(info.filePath()),
                      QString::fromUtf8(fnReadFile(folder.filePath(base + QStringLiteral(".txt")))), time.first,
                      time.second});
    }
    return pages;
}

QList<TCapturedPage> TRoadRig::fnPagesOf(const QString& ordNo) const
{
    // One book fetch; an unknown order gives an empty shown id and so no pages.
    const QString shown = fnShownId(FControl.fnBookEntry(ordNo));
    QList<TCapturedPage> pages;
    for (const TCapturedPage& page : fnPages())
        if (!shown.isEmpty() && page.FText.contains(shown))
            pages.append(page);
    return pages;
}

QMap<QString, TOrderSight> TRoadRig::fnSight(const QStringList& ordNos) const
{
    // The book is fetched once and the pages are read once for all the orders; when two entries
    // share an ord_no, the last one is kept.
    std::map<QString, QJsonObject> book;
    for (const QJsonValue& entry : FControl.fnBook())
        book[entry.toObject().value(QStringLiteral("ord_no")).toString()] = entry.toObject();
    const QList<TCapturedPage> pages = fnPages();
    QMap<QString, TOrderSight> sight;
    for (const QString& ordNo : ordNos) {
        // An order missing from the book gets an empty entry, so empty type and state, no accepts
        // and no slips.
        const QJsonObject entry = book[ordNo];
        TOrderSight& order = sight[ordNo];
        order.FType = entry.value(QStringLiteral("ord_tp_cd")).toString();
        order.FState = entry.value(QStringLiteral("ord_prog_stat_cd")).toString();
        order.FAccepts = entry.value(QStringLiteral("accepts")).toArray();
        const QString shown = fnShownId(entry);
        for (const TCapturedPage& page : pages)
            if (!shown.isEmpty() && page.FText.contains(shown))
                order.FSlips.append(page.FText.section(QLatin1Char('\n'), 0, 0));
    }
    return sight;
}

QString TRoadRig::fnPagesText() const
{
    QString text;
    // Each page follows a "---- <name>" line, in the order fnPages gives.
    for (const TCapturedPage& page : fnPages())
        text += QStringLiteral("---- %1\n%2\n").arg(page.FName, page.FText);
    return text;
}
