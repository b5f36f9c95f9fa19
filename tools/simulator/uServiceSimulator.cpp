#include "uServiceSimulator.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include <QDateTime>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QNetworkDatagram>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>
#include <QtEndian>

#include "Platform/StompFrame.h"
#include "Platform/ThreadCrypto.h"
#include "tools/simulator/uSimAccount.h"
#include "tools/simulator/uSimBizStatusBook.h"
#include "tools/simulator/uSimDeliAgencyBook.h"
#include "tools/simulator/uSimMealTicketBook.h"
#include "tools/simulator/uSimNoticeBook.h"
#include "tools/simulator/uSimOrderBook.h"
#include "tools/simulator/uSimShopSchedule.h"
#include "tools/simulator/uSimHolidayBook.h"
#include "tools/simulator/uSimDeliveryDistanceBook.h"
#include "tools/simulator/uSimUpdateSet.h"

// Replies ----------------------------------------------------------------------------

TSimReply TSimReply::fnSuccess()
{
    // Goes through fnResultCode, so the code "0000" produces result "SUCCESS" and an empty body
    // object.
    return fnResultCode(QStringLiteral("0000"), QStringLiteral("정상 처리되었습니다."));
}

TSimReply TSimReply::fnResultCode(const QString& resultCode, const QString& resultMsg)
{
    // Only the exact code "0000" counts as success; any other code, including an empty one, gives
    // "FAIL".
    QJsonObject head{{QStringLiteral("result"), resultCode == QLatin1String("0000") ? "SUCCESS" : "FAIL"},
                     {QStringLiteral("resultCode"), resultCode},
                     {QStringLiteral("resultMsg"), resultMsg}};
    QJsonObject reply{{QStringLiteral("head"), head}, {QStringLiteral("body"), QJsonObject()}};
    // Compact JSON with fnRaw's default status, so a result-code failure still travels as an HTTP
    // success that carries "FAIL" in its head.
    return fnRaw(QJsonDocument(reply).toJson(QJsonDocument::Compact));
}

TSimReply TSimReply::fnRaw(const QByteArray& body, int status)
{
    TSimReply reply;
    reply.FStatus = status;
    reply.FBody = body;
    return reply;
}

TSimReply TSimReply::fnBlank()
{
    // A body of only whitespace: not empty, yet not JSON, which lets a client's handling of blank
    // answers be tested.
    return fnRaw(QByteArrayLiteral("  \r\n "));
}

TSimReply TSimReply::fnTerror()
{
    return fnRaw(QByteArrayLiteral(R"({"head":{"result":"FAIL","resultCode":"TERROR","resultMsg":""},"body":{}})"));
}

TSimReply TSimReply::fnHttpError(int status)
{
    // A fixed JSON body with a chosen HTTP status, for testing how clients treat error statuses
    // apart from result codes.
    return fnRaw(QByteArrayLiteral(R"({"error":"internal"})"), status);
}

TSimReply TSimReply::fnRedirect(const QByteArray& location)
{
    TSimReply reply;
    reply.FKind = rkRedirect;
    // A redirect has no body; prWriteReply writes the location as a Location header.
    reply.FStatus = 302;
    reply.FLocation = location;
    return reply;
}

TSimReply TSimReply::fnReset()
{
    TSimReply reply;
    // No status or body: when the answer is written, the socket is aborted and nothing is sent.
    reply.FKind = rkReset;
    return reply;
}

TSimReply TSimReply::fnBrokenJson()
{
    // The JSON stops in the middle of the head object, so any parse of it fails.
    return fnRaw(QByteArrayLiteral(R"({"head":{"resultCode":"0000","resultMsg":)"));
}

TSimReply TSimReply::fnStall(const QByteArray& body)
{
    // Only half of this body is sent, under a head whose Content-Length promises all of it.
    TSimReply reply = fnRaw(body);
    reply.FKind = rkStall;
    return reply;
}

TSimReply TSimReply::fnDelayed(TSimReply reply, int delayMs)
{
    // The delay applies to any kind of reply; the answer is scheduled that many milliseconds after
    // it would otherwise go out.
    reply.FDelayMs = delayMs;
    return reply;
}

QByteArray TSimRequest::fnHeader(const QByteArray& name) const
{
    // A linear, case-insensitive search in which the first match wins. An absent header gives an
    // empty array, which never equals "close".
    for (const auto& header : FHeaders)
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    return QByteArray();
}

// Shared state ------------------------------------------------------------------------

class TServiceSimulator::TState
{
public:
    // The order book's times (the present time of lists and pushes among
    // them) follow the simulator's clock, as its logins and SNTP do.
    TState() { FOrderBook.prSetClock([this] { return fnNow(); }); }

    // The order of precedence is one-shot scripts first, oldest first, then the standing reply,
    // then success. With one-shots A and B and standing C queued, the path answers A, B, C, C and
    // so on.
    TSimReply fnNextReply(const QString& path)
    {
        std::lock_guard lock(FMutex);
        // operator[] creates an empty queue for a path not seen before; this is harmless, because
        // only emptiness is checked.
        auto& script = FScripts[path];
        if (!script.empty()) {
            TSimReply reply = script.front();
            script.pop_front();
            return reply;
        }
        const auto standing = FStanding.find(path);
        return standing != FStanding.end() ? standing->second : TSimReply::fnSuccess();
    }

    // Adds a one-shot reply that is used up by exactly one request of the path.
    void prScript(const QString& path, const TSimReply& reply)
    {
        std::lock_guard lock(FMutex);
        FScripts[path].push_back(reply);
    }

    // True when a test decided how the path answers.
    bool fnIsScripted(const QString& path) const
    {
        // True while a one-shot is pending or a standing reply is set. prAnswerService then skips
        // the books and the socket-test echo for the path.
        std::lock_guard lock(FMutex);
        const auto script = FScripts.find(path);
        return (script != FScripts.end() && !script->second.empty()) || FStanding.count(path) > 0;
    }

    // Replaces any earlier standing reply. It lasts until prClear, behind any one-shots that are
    // still queued.
    void prSetStanding(const QString& path, const TSimReply& reply)
    {
        std::lock_guard lock(FMutex);
        FStanding[path] = reply;
    }

    // A test holds a path until it has brought about what the answers must
    // meet (a broker that is down, say): every answer of the path waits.
    void prHold(const QString& path)
    {
        // A set, so holding a path twice has the same effect as holding it once.
        std::lock_guard lock(FMutex);
        FHeldPaths.insert(path);
    }

    // Keeps the answer for the release of its path; false when the path
    // answers at once.
    bool fnKeepIfHeld(const QString& path, const std::function<void()>& answer)
    {
        // When it returns false the caller delivers at once; when it returns true the callable now
        // sits in this path's queue.
        std::lock_guard lock(FMutex);
        if (FHeldPaths.count(path) == 0)
            return false;
        FHeldAnswers[path].push_back(answer);
        return true;
    }

    // The path answers at once from now on; its kept answers, oldest first.
    std::vector<std::function<void()>> fnRelease(const QString& path)
    {
        // The path is un-held and its answers are taken in one locked step, so a request arriving
        // during a release is either in the returned list or goes out directly. The caller runs
        // the answers after the lock is released.
        std::lock_guard lock(FMutex);
        FHeldPaths.erase(path);
        std::vector<std::function<void()>> answers = std::move(FHeldAnswers[path]);
        FHeldAnswers.erase(path);
        return answers;
    }

    // The device key stored is the login's biz_reg_no directly followed by its device_uuid, with
    // no separator; "123" and "abc" give "123abc". The body is parsed before the lock so the
    // critical section stays short.
    void prRecord(const TSimRequest& request)
    {
        const QJsonObject body = request.FJson.object().value(QStringLiteral("dataBody")).toObject();
        const QString device = body.value(QStringLiteral("device_uuid")).toString();
        std::lock_guard lock(FMutex);
        FRequests.append(request);
        // A login names the device whose topic hears the business's pushes.
        if (!device.isEmpty() && request.FPath.endsWith(QLatin1String("/requestCheckLogin")))
            FLastDevice = body.value(QStringLiteral("biz_reg_no")).toString() + device;
    }

    // The device named in the request, else the one that signed in last.
    QString fnDeviceOr(const QJsonObject& body) const
    {
        // A device named in the body wins even when a login has been seen. The result is empty
        // when there is neither.
        const QString device = body.value(QStringLiteral("device")).toString();
        std::lock_guard lock(FMutex);
        return device.isEmpty() ? FLastDevice : device;
    }

    QList<TSimRequest> fnRequests() const
    {
        std::lock_guard lock(FMutex);
        // Returns a copy taken under the lock, so callers iterate without holding the mutex.
        return FRequests;
    }

    // Leaves held paths, held answers, the books, the clock offset and the last signed-in device
    // untouched.
    void prClear()
    {
        std::lock_guard lock(FMutex);
        FScripts.clear();
        FStanding.clear();
        FRequests.clear();
    }

    // The simulator's clock: the system's, moved by the offset.
    QDateTime fnNow() const { return QDateTime::currentDateTime().addMSecs(FClockOffsetMs); }

    // The books are used by both ports' handlers on the simulator's thread and, through the
    // accessors of TServiceSimulator, by its caller. This class puts no lock around them.
    TSimOrderBook FOrderBook;
    TSimMealTicketBook FMealTicketBook;
    TSimShopSchedule FShopSchedule;
    TSimHolidayBook FHolidayBook;
    TSimDeliveryDistanceBook FDeliveryDistanceBook;
    TSimBizStatusBook FBizStatusBook;
    TSimDeliAgencyBook FDeliAgencyBook;
    TSimAccount FAccount;
    TSimUpdateSet FUpdateSet;
    TSimNoticeBook FNoticeBook;
    // Atomics, because these values are written by the control port or by the test's thread and
    // read on the simulator's thread.
    std::atomic<qint64> FClockOffsetMs = 0;
    std::atomic<quint16> FHttpsPort = 0;
    std::atomic<quint16> FControlPort = 0;
    std::atomic<quint16> FSntpPort = 0;
    // The total number of HTTPS connections accepted; unlike the open count, it is never
    // decreased.
    std::atomic<int> FHttpsConnections = 0;
    std::atomic<int> FOpenHttpsConnections = 0;
    // A negative value turns the idle limit off, because fnMeetsClose only applies a limit of 0 or
    // more.
    std::atomic<int> FKeepIdleLimitMs = -1;
    // Written in prServe before FReady is set, so code that runs after fnWaitReady returns sees
    // these values.
    QString FBrokerHost;
    quint16 FBrokerStompPort = 0;
    // Orders streamed so far, on the simulator's thread: the running part
    // of their numbers, so that streams started in the same second never
    // share a number.
    int FStreamedOrders = 0;
    // An object of the simulator's thread, for work handed to it.
    std::atomic<QObject*> FContext = nullptr;

private:
    // Mutable so that the const readers can lock it too.
    mutable std::mutex FMutex;
    std::map<QString, std::deque<TSimReply>> FScripts;
    std::map<QString, TSimReply> FStanding;
    std::set<QString> FHeldPaths;
    // The answers waiting on each held path, in arrival order.
    std::map<QString, std::vector<std::function<void()>>> FHeldAnswers;
    QList<TSimRequest> FRequests;
    QString FLastDevice;
};

namespace {

// 8 MiB: the cap both for a head that never ends and for a declared Content-Length.
constexpr qsizetype cMaxRequestSize = 8 * 1024 * 1024;

// Reads one HTTP/1.1 request from the front of the buffer; false while it
// is incomplete. A malformed head makes `broken` true.
bool fnTakeRequest(QByteArray& buffer, TSimRequest& request, bool& broken)
{
    // The search always starts at the front of the buffer, so an incomplete request is parsed
    // again from its start on each read.
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        // Until the blank line after the head arrives, only the size matters: more than 8 MiB
        // without one marks the connection as broken.
        broken = buffer.size() > cMaxRequestSize;
        return false;
    }
    // Splitting on '\n' leaves a '\r' at the end of each line; the trimmed() calls on the request
    // line, names and values remove it.
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    // The request line must have a method, a target and a version; fewer parts count as broken.
    if (requestLine.size() < 3) {
        broken = true;
        return false;
    }
    request.FMethod = QString::fromLatin1(requestLine[0]);
    const QByteArray target = requestLine[1];
    const qsizetype query = target.indexOf('?');
    // The query string is dropped, so "/a?x=1" is recorded and matched as "/a".
    request.FPath = QString::fromUtf8(query < 0 ? target : target.left(query));
    // The caller reuses one request object across pipelined requests, so the headers of the
    // previous request must not carry over.
    request.FHeaders.clear();
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const qsizetype colon = line.indexOf(':');
        // Lines without a colon, or that start with one, are skipped rather than rejected.
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.FHeaders.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            contentLength = value.toLongLong();
    }
    // toLongLong gives 0 for text that is not a number, so such a Content-Length reads as no body.
    // Negative values or values over the cap are broken.
    if (contentLength < 0 || contentLength > cMaxRequestSize) {
        broken = true;
        return false;
    }
    // The body is not complete yet. Nothing has been removed from the buffer, so the head is
    // parsed again on the next read.
    if (buffer.size() < headEnd + 4 + contentLength)
        return false;
    request.FBody = buffer.mid(headEnd + 4, contentLength);
    // Only the request just parsed is removed, so a pipelined request behind it stays at the front
    // for the next loop turn.
    buffer.remove(0, headEnd + 4 + contentLength);
    QJsonParseError parseError;
    // Parse errors are ignored. A body that is not JSON leaves FJson null, its object() is empty,
    // and handlers then see every key as missing.
    request.FJson = QJsonDocument::fromJson(request.FBody, &parseError);
    return true;
}

// Statuses not listed get the generic phrase; a 502 from a failed publish goes out as "502
// Status".
QByteArray fnReasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// When a connection last answered, on the steady clock: from then on it is
// idle, for the keep limit of the HTTPS port.
const char* const cAnsweredProperty = "qxAnsweredMs";

// Uses the steady clock, so neither changes of the system time nor the simulated clock's offset
// affect how long a connection counts as idle.
qint64 fnSteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Half the body after a head that promises all of it; the connection stays.
void prWriteStalled(QTcpSocket* socket, const QByteArray& body)
{
    // A stalled answer also counts as answered, so the idle limit runs from this moment.
    socket->setProperty(cAnsweredProperty, fnSteadyMs());
    // A 10-byte body is sent as Content-Length 10 followed by 5 bytes. There is no "Connection:
    // close" and no disconnect, so the client is left waiting for the rest.
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\n\r\n" + body.left(body.size() / 2));
}

// Set on a connection that stays open for the client's next request, as the
// service's HTTPS port keeps them; the control port closes after each answer.
const char* const cKeepAliveProperty = "qxKeepAlive";

void prWriteReply(QTcpSocket* socket, int status, const QByteArray& body,
                  const QByteArray& location = QByteArray())
{
    // The HTTPS port sets the property to true on each connection it accepts. Control connections
    // never set it, so toBool() gives false and they close after each answer.
    const bool keepAlive = socket->property(cKeepAliveProperty).toBool();
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + fnReasonPhrase(status) + "\r\n";
    head += "Content-Type: application/json; charset=utf-8\r\n";
    if (!location.isEmpty())
        head += "Location: " + location + "\r\n";
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    if (!keepAlive)
        head += "Connection: close\r\n";
    // The answer time is stamped before writing; fnMeetsClose measures idleness from it.
    socket->setProperty(cAnsweredProperty, fnSteadyMs());
    socket->write(head + "\r\n" + body);
    if (!keepAlive)
        socket->disconnectFromHost();
}

// Calls `handle` for each complete request arriving on the socket. A
// request that asks to close the connection ends its keeping.
template <class THandler>
void prServeRequests(QTcpSocket* socket, THandler handle)
{
    // The buffer is held by a shared pointer so that every call of the copied lambda appends to
    // the same bytes.
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, buffer, handle] {
        buffer->append(socket->readAll());
        TSimRequest request;
        bool broken = false;
        // A single read may hold several pipelined requests, and all complete ones are handled
        // before the next read.
        while (fnTakeRequest(*buffer, request, broken)) {
            request.FReceivedMs = QDateTime::currentMSecsSinceEpoch();
            // A request asking to close clears keep-alive before it is handled, so its own reply
            // carries "Connection: close" and the socket disconnects after it.
            if (request.fnHeader("Connection").compare("close", Qt::CaseInsensitive) == 0)
                socket->setProperty(cKeepAliveProperty, false);
            handle(socket, request);
        }
        // abort() also discards answers to earlier requests of this read that are still in the
        // write buffer.
        if (broken)
            socket->abort();
    });
    // Each served socket deletes itself once it disconnects. Code that answers later holds it
    // through QPointer so it can notice the deletion.
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

// Turns a recorded request into JSON for the control port. When a header name repeats, the later
// value replaces the earlier one. A body that is neither a JSON object nor an array is given as
// its raw UTF-8 text.
QJsonObject fnRequestToJson(const TSimRequest& request)
{
    QJsonObject headers;
    for (const auto& header : request.FHeaders)
        headers.insert(QString::fromLatin1(header.first), QString::fromUtf8(header.second));
    QJsonObject object{{QStringLiteral("method"), request.FMethod},
                       {QStringLiteral("path"), request.FPath},
                       {QStringLiteral("headers"), headers},
                       {QStringLiteral("received_ms"), request.FReceivedMs}};
    if (request.FJson.isObject())
        object.insert(QStringLiteral("body"), request.FJson.object());
    else if (request.FJson.isArray())
        object.insert(QStringLiteral("body"), request.FJson.array());
    else
        object.insert(QStringLiteral("body"), QString::fromUtf8(request.FBody));
    return object;
}

// A reply described on the control port: {"kind": ..., ...}.
bool fnReplyFromJson(const QJsonObject& object, TSimReply& reply)
{
    // A missing "kind" means success. An unknown kind returns false, and the callers answer that
    // with 400.
    const QString kind = object.value(QStringLiteral("kind")).toString(QStringLiteral("success"));
    if (kind == QLatin1String("success"))
        reply = TSimReply::fnSuccess();
    else if (kind == QLatin1String("resultCode"))
        reply = TSimReply::fnResultCode(object.value(QStringLiteral("resultCode")).toString(),
                                        object.value(QStringLiteral("resultMsg")).toString());
    else if (kind == QLatin1String("raw"))
        reply = TSimReply::fnRaw(object.value(QStringLiteral("body")).toString().toUtf8(),
                                 object.value(QStringLiteral("status")).toInt(200));
    else if (kind == QLatin1String("blank"))
        reply = TSimReply::fnBlank();
    else if (kind == QLatin1String("terror"))
        reply = TSimReply::fnTerror();
    else if (kind == QLatin1String("httpError"))
        reply = TSimReply::fnHttpError(object.value(QStringLiteral("status")).toInt(500));
    else if (kind == QLatin1String("redirect"))
        reply = TSimReply::fnRedirect(object.value(QStringLiteral("location")).toString().toUtf8());
    else if (kind == QLatin1String("reset"))
        reply = TSimReply::fnReset();
    else if (kind == QLatin1String("brokenJson"))
        reply = TSimReply::fnBrokenJson();
    else
        return false;
    // "delayMs" is read for every kind and defaults to 0, which means no delay.
    reply.FDelayMs = object.value(QStringLiteral("delayMs")).toInt(0);
    return true;
}


// The longest time a publish may take before it reports failure, counting from the start of the
// connection.
constexpr int cPublishTimeoutMs = 10000;
const QString cSocketTestCode = QStringLiteral("OTSIFFMT9099");

// If encoding fails nothing is written. For a CONNECT this leaves the publish to end with the
// time-out.
void prWriteFrame(QTcpSocket* socket, const TStompFrame& frame)
{
    QByteArray bytes;
    QString error;
    if (fnEncodeStompFrame(frame, bytes, error))
        socket->write(bytes);
}

// Publishes one message over a connection of its own to the broker's plain
// STOMP port and reports once: an empty text when the broker confirmed it.
void prPublish(const QString& host, quint16 port, const QString& destination, const QByteArray& body,
               std::function<void(const QString& error)> done)
{
    // With no broker port the outcome is reported synchronously, before prPublish returns.
    if (port == 0) {
        done(QStringLiteral("no broker configured"));
        return;
    }
    auto* socket = new QTcpSocket;
    auto decoder = std::make_shared<TStompDecoder>();
    // The flag is shared by every handler, so whichever of time-out, socket error, RECEIPT or
    // ERROR frame comes first reports, and any later one is ignored.
    auto finished = std::make_shared<bool>(false);
    const auto finish = [socket, finished, done](const QString& error) {
        if (*finished)
            return;
        *finished = true;
        // On success the broker gets a DISCONNECT and a graceful close; on failure the connection
        // is simply dropped.
        if (error.isEmpty()) {
            prWriteFrame(socket, {QStringLiteral("DISCONNECT"), {}, {}});
            socket->disconnectFromHost();
        } else {
            socket->abort();
        }
        // The timer is parented to the socket, so deleting the socket also cancels a time-out that
        // has not yet fired.
        socket->deleteLater();
        done(error);
    };
    // The time-out starts before the connection does, so it covers connecting, the STOMP handshake
    // and the receipt.
    QTimer::singleShot(cPublishTimeoutMs, socket, [finish] { finish(QStringLiteral("the broker did not answer")); });
    // Heart-beats are turned off, because the connection lives only for this one message.
    QObject::connect(socket, &QTcpSocket::connected, socket, [socket] {
        prWriteFrame(socket, {QStringLiteral("CONNECT"),
                              {{QStringLiteral("accept-version"), QStringLiteral("1.2")},
                               {QStringLiteral("host"), QStringLiteral("/")},
                               {QStringLiteral("heart-beat"), QStringLiteral("0,0")}},
                              {}});
    });
    QObject::connect(socket, &QTcpSocket::errorOccurred, socket,
                     [socket, finish](QAbstractSocket::SocketError) { finish(socket->errorString()); });
    // The exchange is CONNECT, then CONNECTED, then SEND with a receipt request, then RECEIPT,
    // which confirms the publish. Frames are decoded as bytes arrive, and an incomplete frame
    // waits for the next read.
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, decoder, finish, destination, body] {
        decoder->prFeed(socket->readAll());
        TStompFrame frame;
        QString error;
        for (;;) {
            const TStompDecoder::TResult result = decoder->fnNext(frame, error);
            if (result == TStompDecoder::drNeedMore)
                return;
            if (result == TStompDecoder::drError) {
                finish(error);
                return;
            }
            if (frame.FCommand == QLatin1String("CONNECTED")) {
                prWriteFrame(socket, {QStringLiteral("SEND"),
                                      {{QStringLiteral("destination"), destination},
                                       {QStringLiteral("content-type"), QStringLiteral("application/json")},
                                       {QStringLiteral("receipt"), QStringLiteral("published")}},
                                      body});
            } else if (frame.FCommand == QLatin1String("RECEIPT")) {
                finish(QString());
                return;
            } else if (frame.FCommand == QLatin1String("ERROR")) {
                finish(frame.fnHeader(QStringLiteral("message"), QStringLiteral("ERROR frame")));
                return;
            }
        }
    });
    // The connection starts only after every handler is in place, so no signal can be missed.
    socket->connectToHost(host, port);
}

// The echo the service pushes for a socket-test request: its code, the
// device it answers and the request's sequence number.
QByteArray fnSocketTestEcho(const QJsonObject& header, const QJsonObject& body)
{
    // Only the device field of the request's header and the "Seq" of its body are copied into the
    // echo.
    QJsonObject echoHeader{{QStringLiteral("serviceCode"), cSocketTestCode},
                           {QStringLiteral("bizid_MacAddress"), header.value(QStringLiteral("bizid_MacAddress"))}};
    QJsonObject echoBody{{QStringLiteral("Seq"), body.value(QStringLiteral("Seq"))}};
    return QJsonDocument(QJsonObject{{QStringLiteral("dataHeader"), echoHeader}, {QStringLiteral("dataBody"), echoBody}})
        .toJson(QJsonDocument::Compact);
}

// The order book's commands: POST /orders (one order, or {"orders":[…]}),
// POST /orders/result ({"ord_no","action":"accept|cancel|call|callCancel|notice"} and a reply as
// for /script, "standing" until cleared; {"clear":true} clears),
// POST /orders/set ({"set":"inProgress"}, an order in every state of the
// in-progress screens; {"set":"finished"}, today's finished and cancelled
// orders), GET /orders (the book: each order's state, device and acceptance
// requests), GET /orders/<ord_no>, GET /accepts (each acceptance request's "ord_no" and
// "delv_agnt_cd"), POST /shop (values merged; "shops" gives none, one or
// several shops; "mealTicketMenus" the meal-ticket menus of every shop,
// "mealTicketUseTimeResults" {menu_id: result code} of the usable-hours
// change, "mealTicketDevices" the topics that hear it), GET /shop ("printers": the last reported prt_list), POST
// /menus ({"menus":[…]}: "patsto_no", "menu_id" and, for the sold-out list,
// "menu_grp_id", "menu_grp_nm", "menu_nm", "meal_tckt_menu_yn", "sldot_yn",
// "menu_sell_stat_cd"; "options":[…] the options alike).
bool fnAnswerOrderBook(TSimOrderBook& book, QTcpSocket* socket, const TSimRequest& request)
{
    // The body is empty for requests that are not JSON, so every lookup below then gives its
    // default.
    const QJsonObject body = request.FJson.object();
    const bool post = request.FMethod == QLatin1String("POST");
    const QString ordersPrefix = QStringLiteral("/orders/");
    if (post && request.FPath == QLatin1String("/orders")) {
        // Without an "orders" key the whole body is taken as one order.
        const QJsonArray orders =
            body.contains(QStringLiteral("orders")) ? body.value(QStringLiteral("orders")).toArray() : QJsonArray{body};
        QString error;
        // Orders are added one at a time; the first failure answers 400, and the orders added
        // before it stay in the book.
        for (const QJsonValue& order : orders)
            if (!book.fnAddOrder(order.toObject(), error)) {
                prWriteReply(socket, 400, QJsonDocument(QJsonObject{{QStringLiteral("ok"), false},
                                                                    {QStringLiteral("error"), error}})
                                              .toJson(QJsonDocument::Compact));
                return true;
            }
        prWriteReply(socket, 200, R"({"ok":true})");
        return true;
    }
    if (post && request.FPath == QLatin1String("/orders/set")) {
        QString error;
        if (!book.fnAddOrderSet(body.value(QStringLiteral("set")).toString(), error)) {
            prWriteReply(socket, 400, QJsonDocument(QJsonObject{{QStringLiteral("ok"), false},
                                                                {QStringLiteral("error"), error}})
                                          .toJson(QJsonDocument::Compact));
            return true;
        }
        prWriteReply(socket, 200, R"({"ok":true})");
        return true;
    }
    if (post && request.FPath == QLatin1String("/orders/result")) {
        TSimReply reply;
        const QString ordNo = body.value(QStringLiteral("ord_no")).toString();
        const QString action = body.value(QStringLiteral("action")).toString();
        const bool clear = body.value(QStringLiteral("clear")).toBool(false);
        const QStringList actions{QStringLiteral("accept"), QStringLiteral("cancel"), QStringLiteral("call"),
                                  QStringLiteral("callCancel"), QStringLiteral("notice")};
        // Both ord_no and a known action are required. A reply is parsed only when not clearing,
        // so with "clear" the reply fields are ignored.
        if (ordNo.isEmpty() || !actions.contains(action)
            || (!clear && !fnReplyFromJson(body, reply))) {
            prWriteReply(socket, 400, R"({"ok":false})");
            return true;
        }
        if (clear)
            book.prClearResult(ordNo, action);
        else
            book.prScriptResult(ordNo, action, reply, body.value(QStringLiteral("standing")).toBool(false));
        prWriteReply(socket, 200, R"({"ok":true})");
        return true;
    }
    // Any method other than POST reads the list; the agency code is the one each acceptance
    // request carried.
    if (!post && request.FPath == QLatin1String("/accepts")) {
        QJsonArray accepts;
        for (const auto& [ordNo, agency] : book.fnAcceptAgencies())
            accepts.append(QJsonObject{{QStringLiteral("ord_no"), ordNo}, {QStringLiteral("delv_agnt_cd"), agency}});
        prWriteReply(socket, 200, QJsonDocument(accepts).toJson(QJsonDocument::Compact));
        return true;
    }
    if (!post && request.FPath == QLatin1String("/orders")) {
        prWriteReply(socket, 200, QJsonDocument(book.fnBook()).toJson(QJsonDocument::Compact));
        return true;
    }
    // The rest of the path is the order number, so "/orders/A1" looks up "A1". POST /orders/set
    // was handled above.
    if (!post && request.FPath.startsWith(ordersPrefix)) {
        const std::optional<QJsonObject> order = book.fnOrder(request.FPath.mid(ordersPrefix.size()));
        if (order)
            prWriteReply(socket, 200, QJsonDocument(*order).toJson(QJsonDocument::Compact));
        else
            prWriteReply(socket, 404, R"({"ok":false})");
        return true;
    }
    if (post && request.FPath == QLatin1String("/menus")) {
        book.prSetMenus(body.value(QStringLiteral("menus")).toArray());
        if (body.contains(QStringLiteral("options")))
            book.prSetOptions(body.value(QStringLiteral("options")).toArray());
        prWriteReply(socket, 200, R"({"ok":true})");
        return true;
    }
    // Any method answers with the whole shop; a POST first passes the body to prSetShop.
    if (request.FPath == QLatin1String("/shop")) {
        if (post)
            book.prSetShop(body);
        prWriteReply(socket, 200, QJsonDocument(book.fnShop()).toJson(QJsonDocument::Compact));
        return true;
    }
    // Returning false lets prAnswerControl try its remaining handlers, ending in a 404.
    return false;
}

// The meal-ticket book's commands: POST /mealtickets (tickets as
// TSimMealTicketBook::fnAddTickets takes them; answers {"ok":true,
// "tickets":[{"meal_tckt_no","qr","esg_qr"}]}), GET /mealtickets (each
// ticket's uses and counts).
bool fnAnswerMealTicketBook(TSimMealTicketBook& book, QTcpSocket* socket, const TSimRequest& request)
{
    if (request.FPath != QLatin1String("/mealtickets"))
        return false;
    // Any method other than POST lists the tickets.
    if (request.FMethod != QLatin1String("POST")) {
        prWriteReply(socket, 200, QJsonDocument(book.fnTickets()).toJson(QJsonDocument::Compact));
        return true;
    }
    QJsonArray codes;
    QString error;
    // On success the book fills in the codes of the new tickets, which are returned in the same
    // answer.
    const bool added = book.fnAddTickets(request.FJson.object(), codes, error);
    const QJsonObject answer = added ? QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("tickets"), codes}}
                                     : QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}};
    prWriteReply(socket, added ? 200 : 400, QJsonDocument(answer).toJson(QJsonDocument::Compact));
    return true;
}

// The seconds from the NTP epoch (1900) to the Unix epoch (1970).
constexpr qint64 cNtpToUnixSeconds = 2208988800LL;

void prPutNtpStamp(QByteArray& packet, int offset, qint64 unixMs)
{
    // The fraction is milliseconds scaled to 2^32 units, so 500 ms gives 2^31, half a second.
    const quint64 seconds = static_cast<quint64>(unixMs / 1000 + cNtpToUnixSeconds);
    const quint64 fraction = (static_cast<quint64>(unixMs % 1000) << 32) / 1000;
    // One 64-bit big-endian value: seconds in the high 32 bits and the fraction in the low 32.
    qToBigEndian((seconds << 32) | fraction, packet.data() + offset);
}

} // namespace

// The simulator's thread ------------------------------------------------------------

class TServiceSimulator::TLoop final : public QThread
{
public:
    // The state is shared with TServiceSimulator, so scripts and books outlive a restart of the
    // loop.
    TLoop(std::shared_ptr<TState> state, TSimOptions options)
        : FState(std::move(state))
        , FOptions(std::move(options))
    {
    }

    // Waits until the ports are bound or binding failed.
    QString fnWaitReady() { return FReady.get_future().get(); }

protected:
    void run() override
    {
        // Runs on the new thread. The servers are locals of prServe, so they belong to this thread
        // and are closed before it ends.
        prServe();
        // Its sockets spoke TLS.
        prReleaseThreadCryptoState();
    }

private:
    void prServe()
    {
        // These objects are created on the simulator's thread, so their signals are handled by
        // this thread's event loop.
        QSslServer https;
        QTcpServer control;
        QUdpSocket sntp;
        QObject context;
        const QString error = fnListen(https, control, sntp);
        // The context is published only after binding succeeds; fnPublish and the stream timers
        // send work to it. It is cleared again on each way out of this method.
        if (error.isEmpty())
            FState->FContext = &context;
        // The broker and push settings are set even after a failure to bind.
        FState->FBrokerHost = FOptions.FBrokerHost;
        FState->FBrokerStompPort = FOptions.FBrokerStompPort;
        FState->FAccount.prSetPushAddress(FOptions.FPushHost.isEmpty() ? FOptions.FBrokerHost : FOptions.FPushHost,
                                          FOptions.FPushPort);
        // Uses the port actually bound; after a failure to bind this is 0.
        const QString baseUrl = QStringLiteral("https://localhost:%1").arg(FState->FHttpsPort.load());
        FState->FNoticeBook.prSetPictureBase(baseUrl);
        FState->FAccount.prSetNoticePictureBase(baseUrl);
        TSimDeliAgencyBook* agencies = &FState->FDeliAgencyBook;
        // The lambda holds a plain pointer into the shared state, which stays valid as long as the
        // account inside the same state object.
        FState->FAccount.prSetList04Source([agencies] { return agencies->fnList04(); });
        QString fixtureError;
        // Fixtures are loaded only once the ports are bound. If loading fails, the thread reports
        // the error and returns without an event loop, which closes the servers.
        if (error.isEmpty() && !FOptions.FFixturesDir.isEmpty()
            && !FState->FOrderBook.fnLoadFixtures(FOptions.FFixturesDir, fixtureError)) {
            FState->FContext = nullptr;
            FReady.set_value(QStringLiteral("fixtures: ") + fixtureError);
            return;
        }
        // Each way out of prServe sets FReady exactly once, and that is what lets fnStart return.
        FReady.set_value(error);
        if (!error.isEmpty())
            return;
        // Serves until prStop calls quit().
        exec();
        // Cleared once the event loop has stopped and before the context object is destroyed, so
        // fnPublish refuses instead of posting to it.
        FState->FContext = nullptr;
    }

    QString fnListen(QSslServer& https, QTcpServer& control, QUdpSocket& sntp)
    {
        QFile certFile(FOptions.FCertDir + QStringLiteral("/server.crt"));
        QFile keyFile(FOptions.FCertDir + QStringLiteral("/server.key"));
        // Both files must exist in the folder; they are read as PEM.
        if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
            return QStringLiteral("server.crt or server.key missing in ") + FOptions.FCertDir;
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(QSslCertificate(certFile.readAll(), QSsl::Pem));
        // The key is read as RSA.
        configuration.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa, QSsl::Pem));
        // Client certificates are not asked for or checked.
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        https.setSslConfiguration(configuration);
        // A client on a loaded test machine may take longer than Qt's 5 s to
        // finish its handshake; the service would not cut it off.
        https.setHandshakeTimeout(60000);

        // All three ports listen only on the loopback address; port 0 lets the system choose one.
        if (!https.listen(QHostAddress::LocalHost, FOptions.FHttpsPort))
            return QStringLiteral("https port: ") + https.errorString();
        if (!control.listen(QHostAddress::LocalHost, FOptions.FControlPort))
            return QStringLiteral("control port: ") + control.errorString();
        if (!sntp.bind(QHostAddress::LocalHost, FOptions.FSntpPort))
            return QStringLiteral("sntp port: ") + sntp.errorString();
        // The ports actually bound are stored, so the accessors report the real numbers when 0 was
        // asked for.
        FState->FHttpsPort = https.serverPort();
        FState->FControlPort = control.serverPort();
        FState->FSntpPort = sntp.localPort();

        // The handlers copy the shared state. The servers are captured by reference because
        // prServe keeps them alive for as long as the event loop runs.
        const auto state = FState;
        QObject::connect(&https, &QTcpServer::pendingConnectionAvailable, &https, [&https, state] {
            // Each signal drains every connection waiting to be accepted.
            while (QTcpSocket* socket = https.nextPendingConnection()) {
                ++state->FHttpsConnections;
                ++state->FOpenHttpsConnections;
                // The open count drops only when the socket is destroyed, which happens through
                // deleteLater after it disconnects.
                QObject::connect(socket, &QObject::destroyed, [state] { --state->FOpenHttpsConnections; });
                socket->setProperty(cKeepAliveProperty, true);
                prServeRequests(socket, [state](QTcpSocket* client, const TSimRequest& request) {
                    // Once the idle limit is reached, the request is recorded as unanswered and
                    // the connection is aborted, as a server that had already given up the
                    // connection would do.
                    if (fnMeetsClose(*state, client)) {
                        TSimRequest unanswered = request;
                        unanswered.FUnanswered = true;
                        state->prRecord(unanswered);
                        client->abort();
                        return;
                    }
                    prAnswerService(*state, client, request);
                });
            }
        });
        // Control connections are not marked keep-alive, so each one closes after its answer.
        QObject::connect(&control, &QTcpServer::pendingConnectionAvailable, &control, [&control, state] {
            while (QTcpSocket* socket = control.nextPendingConnection())
                prServeRequests(socket, [state](QTcpSocket* client, const TSimRequest& request) {
                    prAnswerControl(*state, client, request);
                });
        });
        QObject::connect(&sntp, &QUdpSocket::readyRead, &sntp, [&sntp, state] { prAnswerSntp(*state, sntp); });
        return QString();
    }

    // Whether the request on the socket comes when the port has given up
    // keeping the connection: a connection that answered before and has been
    // idle since for the keep limit or longer.
    static bool fnMeetsClose(const TState& state, const QTcpSocket* socket)
    {
        // With a limit of 1000 ms, a connection last answered at steady time 5000 that gets a
        // request at 6200 is closed (1200 >= 1000). A connection that has never answered is never
        // closed this way.
        const int limitMs = state.FKeepIdleLimitMs;
        const QVariant answered = socket->property(cAnsweredProperty);
        return limitMs >= 0 && answered.isValid() && fnSteadyMs() - answered.toLongLong() >= limitMs;
    }

    static void prAnswerService(TState& state, QTcpSocket* socket, const TSimRequest& request)
    {
        // Every request is recorded first, including those whose answers are held or that go
        // through the socket-test echo.
        state.prRecord(request);
        const QJsonObject header = request.FJson.object().value(QStringLiteral("dataHeader")).toObject();
        // The echo path is taken only when a broker is configured and the test has not scripted
        // this path; otherwise the request falls through like any other.
        if (header.value(QStringLiteral("ServiceCode")).toString() == cSocketTestCode && state.FBrokerStompPort != 0
            && !state.fnIsScripted(request.FPath)) {
            prAnswerSocketTest(state, socket, header, request.FJson.object().value(QStringLiteral("dataBody")).toObject());
            return;
        }
        // A script for the path comes before the order book.
        std::optional<TSimReply> bookReply;
        // A scripted path skips every book, so the script's reply answers it.
        if (!state.fnIsScripted(request.FPath)) {
            // The books are asked in a fixed order, and the first that returns a reply wins. The
            // update set also gets the base URL and whether the request's bearer token is known to
            // the account.
            bookReply = state.FUpdateSet.fnAnswer(request, QStringLiteral("https://localhost:%1").arg(state.FHttpsPort.load()),
                                                  state.FAccount.fnBearerKnown(request.fnHeader("Authorization")));
            if (!bookReply)
                bookReply = state.FAccount.fnAnswer(request.FPath, request.FJson.object(), state.fnNow());
            if (!bookReply)
                bookReply = state.FBizStatusBook.fnAnswer(request);
            if (!bookReply)
                bookReply = state.FDeliAgencyBook.fnAnswer(request);
            if (!bookReply)
                bookReply = state.FOrderBook.fnAnswer(request);
            if (!bookReply)
                bookReply = state.FMealTicketBook.fnAnswer(request, state.fnNow());
            if (!bookReply)
                bookReply = state.FShopSchedule.fnAnswer(request);
            if (!bookReply)
                bookReply = state.FNoticeBook.fnAnswer(request);
            if (!bookReply)
                bookReply = state.FHolidayBook.fnAnswer(request);
            if (!bookReply)
                bookReply = state.FDeliveryDistanceBook.fnAnswer(request, state.fnNow());
        }
        // The service tells the device of what its request changed.
        for (const auto& [destination, notice] :
             state.FOrderBook.fnTakePushes() + state.FMealTicketBook.fnTakePushes() + state.FBizStatusBook.fnTakePushes())
            prPublish(state.FBrokerHost, state.FBrokerStompPort, destination, notice, [](const QString&) {});
        // Without a broker the agency notices stay owed, for a test to read.
        for (const QByteArray& notice : state.FBrokerStompPort != 0 ? state.FDeliAgencyBook.fnTakePushes() : QList<QByteArray>())
            prPublish(state.FBrokerHost, state.FBrokerStompPort, QStringLiteral("/topic/") + state.fnDeviceOr(QJsonObject()),
                      notice, [](const QString&) {});
        // When no book answered, the next one-shot script is used up here, or else the standing
        // reply, or else success.
        const TSimReply reply = bookReply ? *bookReply : state.fnNextReply(request.FPath);
        // Runs later, possibly after a delay or a release; it writes according to the kind of
        // reply.
        const auto answer = [socket, reply] {
            switch (reply.FKind) {
            case TSimReply::rkReset:
                socket->abort();
                break;
            case TSimReply::rkRedirect:
                prWriteReply(socket, reply.FStatus, QByteArray(), reply.FLocation);
                break;
            case TSimReply::rkBody:
                prWriteReply(socket, reply.FStatus, reply.FBody);
                break;
            case TSimReply::rkStall:
                prWriteStalled(socket, reply.FBody);
                break;
            }
        };
        // A held or delayed answer may outlive the socket; the QPointer turns it into nothing once
        // the socket is gone.
        QPointer<QTcpSocket> client(socket);
        const auto deliver = [client, reply, answer] {
            if (!client)
                return;
            // The delay timer's context is the socket, so it is dropped if the socket is deleted
            // first.
            if (reply.FDelayMs > 0)
                QTimer::singleShot(reply.FDelayMs, client, answer);
            else
                answer();
        };
        // On a held path the whole delivery waits, including any delay, which starts only when the
        // path is released.
        if (!state.fnKeepIfHeld(request.FPath, deliver))
            deliver();
    }

    // Pushes the echo first, so that it is on its way before the agent reads
    // the answer; a failed push answers an error instead of "0000".
    static void prAnswerSocketTest(TState& state, QTcpSocket* socket, const QJsonObject& header,
                                   const QJsonObject& body)
    {
        // The topic is named by the request's device field. The HTTP answer is written only once
        // the publish reports, up to the publish time-out later.
        const QString topic = QStringLiteral("/topic/") + header.value(QStringLiteral("bizid_MacAddress")).toString();
        QPointer<QTcpSocket> client(socket);
        prPublish(state.FBrokerHost, state.FBrokerStompPort, topic, fnSocketTestEcho(header, body),
                  [client](const QString& error) {
                      if (!client)
                          return;
                      if (error.isEmpty())
                          prWriteReply(client, 200, QByteArrayLiteral("0000"));
                      else
                          prWriteReply(client, 502, QJsonDocument(QJsonObject{{QStringLiteral("error"), error}}).toJson(QJsonDocument::Compact));
                  });
    }

    // Answers the control request with the outcome of the publish: {"ok":true} with 200, or 502
    // with the broker's error.
    static void prPublishTo(TState& state, QTcpSocket* socket, const QString& destination, const QByteArray& body)
    {
        QPointer<QTcpSocket> client(socket);
        prPublish(state.FBrokerHost, state.FBrokerStompPort, destination, body, [client](const QString& error) {
            if (!client)
                return;
            QJsonObject answer{{QStringLiteral("ok"), error.isEmpty()}};
            if (!error.isEmpty())
                answer.insert(QStringLiteral("error"), error);
            prWriteReply(client, error.isEmpty() ? 200 : 502, QJsonDocument(answer).toJson(QJsonDocument::Compact));
        });
    }

    // POST /order {"device","order":{…}} or {"device","kind","ord_no"}: adds
    // the order and pushes its "OTSIFFMT0003"; POST /notice {"device",
    // "code","ord_no","cncl_yn"}: pushes any intake notice of a book order.
    // Without "device" the pushes go to the device that signed in last. A
    // customer's cancellation ("cncl_yn" "1" on a 0003) cancels the book order.
    static bool prAnswerIntake(TState& state, QTcpSocket* socket, const TSimRequest& request)
    {
        const bool order = request.FPath == QLatin1String("/order");
        // Only POST to /order or to /notice is handled here; anything else returns false so the
        // next handler can try.
        if (request.FMethod != QLatin1String("POST") || (!order && request.FPath != QLatin1String("/notice")))
            return false;
        const QJsonObject body = request.FJson.object();
        const QString device = state.fnDeviceOr(body);
        // When an order object is given, this number is replaced below by the one in the order's
        // baseInfo.
        QString ordNo = body.value(QStringLiteral("ord_no")).toString();
        QString error;
        bool added = true;
        // A full order object is added as it is. Otherwise, for /order, an order of the given kind
        // is made with the body's ord_no.
        if (order && body.contains(QStringLiteral("order"))) {
            const QJsonObject fixture = body.value(QStringLiteral("order")).toObject();
            ordNo = fixture.value(QStringLiteral("baseInfo")).toObject().value(QStringLiteral("ord_no")).toString();
            added = state.FOrderBook.fnAddOrder(fixture, error);
        } else if (order) {
            added = state.FOrderBook.fnAddOrderOfKind(body.value(QStringLiteral("kind")).toString(), ordNo, error);
        }
        // /order always pushes the intake code; /notice pushes whatever code the body names.
        const QString code = order ? QStringLiteral("OTSIFFMT0003") : body.value(QStringLiteral("code")).toString();
        // Only the string "1" counts; a JSON number 1 reads as an empty string.
        const bool customerCancel = body.value(QStringLiteral("cncl_yn")).toString() == QLatin1String("1");
        // The service has cancelled the order before it tells the device.
        if (!order && !device.isEmpty() && customerCancel && code == QLatin1String("OTSIFFMT0003"))
            state.FOrderBook.fnCancelByCustomer(ordNo);
        // No notice is built when adding failed; fnNotice may also give none for an unknown code
        // or order.
        const std::optional<QByteArray> notice = added ? state.FOrderBook.fnNotice(code, ordNo, customerCancel) : std::nullopt;
        // The error from adding, when there is one, is reported in preference to the generic
        // message.
        if (device.isEmpty() || !notice) {
            prWriteReply(socket, 400, QJsonDocument(QJsonObject{{QStringLiteral("ok"), false},
                                                                {QStringLiteral("error"), error.isEmpty() ? QStringLiteral("no device, order or code") : error}})
                                          .toJson(QJsonDocument::Compact));
            return true;
        }
        // The order is tied to the device before the push, so the book lists it under that device.
        state.FOrderBook.prSetDevice(ordNo, device);
        prPublishTo(state, socket, QStringLiteral("/topic/") + device, *notice);
        return true;
    }

    // POST /hold {"path"}: the path's answers wait, its requests recorded as
    // they come; POST /release {"path"} answers them, oldest first, and the
    // path answers at once again ({"ok","released":n}).
    static bool prAnswerHold(TState& state, QTcpSocket* socket, const TSimRequest& request)
    {
        const bool hold = request.FPath == QLatin1String("/hold");
        if (request.FMethod != QLatin1String("POST") || (!hold && request.FPath != QLatin1String("/release")))
            return false;
        // The path is matched exactly as HTTPS requests record it, without a query string.
        const QString path = request.FJson.object().value(QStringLiteral("path")).toString();
        if (path.isEmpty()) {
            prWriteReply(socket, 400, R"({"ok":false,"error":"no path"})");
            return true;
        }
        if (hold) {
            state.prHold(path);
            prWriteReply(socket, 200, R"({"ok":true})");
            return true;
        }
        // The kept answers run in the order they arrived, before the control answer is written.
        // Those with a delay still wait for it.
        const std::vector<std::function<void()>> answers = state.fnRelease(path);
        for (const std::function<void()>& answer : answers)
            answer();
        // "released" counts the requests that had been kept; it is 0 for a path that was never
        // held.
        prWriteReply(socket, 200,
                     QJsonDocument(QJsonObject{{QStringLiteral("ok"), true},
                                               {QStringLiteral("released"), static_cast<int>(answers.size())}})
                         .toJson(QJsonDocument::Compact));
        return true;
    }

    // POST /bizstatus {"patsto_no","stat","reason","stopTime","device"}: sets a
    // shop's status as another device would and, with a device, pushes that
    // device the change notice.
    static bool prAnswerBizStatus(TState& state, QTcpSocket* socket, const TSimRequest& request)
    {
        if (request.FMethod != QLatin1String("POST") || request.FPath != QLatin1String("/bizstatus"))
            return false;
        const QJsonObject body = request.FJson.object();
        // A false return means the shop is unknown to the book, and nothing is changed.
        if (!state.FBizStatusBook.fnSetStatus(body.value(QStringLiteral("patsto_no")).toString(),
                                              body.value(QStringLiteral("stat")).toString(),
                                              body.value(QStringLiteral("reason")).toString(),
                                              body.value(QStringLiteral("stopTime")).toString())) {
            prWriteReply(socket, 400, R"({"ok":false,"error":"unknown shop"})");
            return true;
        }
        const QString device = body.value(QStringLiteral("device")).toString();
        // Without a device the change is made silently; with one, the answer waits for the push's
        // outcome.
        if (device.isEmpty())
            prWriteReply(socket, 200, R"({"ok":true})");
        else
            prPublishTo(state, socket, QStringLiteral("/topic/") + device,
                        TSimBizStatusBook::fnNotice(device, QStringLiteral("simulator-other-device")));
        return true;
    }

    // POST /prepare {"device","values":{…}}: another device saved the
    // preparation times: the values (any of the nine keys, a JSON null
    // kept, so the next load answers with it) replace the record's, and the
    // device ("device", else the one signed in last) hears "OTSIFFMT7001"
    // with the whole record.
    static bool prAnswerPrepareTime(TState& state, QTcpSocket* socket, const TSimRequest& request)
    {
        if (request.FMethod != QLatin1String("POST") || request.FPath != QLatin1String("/prepare"))
            return false;
        const QJsonObject body = request.FJson.object();
        // Merges the new values over the current record: with {"a":10} stored and values
        // {"a":null,"b":5}, the record becomes {"a":null,"b":5}.
        QJsonObject prepare = state.FOrderBook.fnShop().value(QStringLiteral("prepareTimeInfo")).toObject();
        const QJsonObject values = body.value(QStringLiteral("values")).toObject();
        for (auto it = values.begin(); it != values.end(); ++it)
            prepare.insert(it.key(), it.value());
        // Only prepareTimeInfo is passed to the shop.
        state.FOrderBook.prSetShop(QJsonObject{{QStringLiteral("prepareTimeInfo"), prepare}});
        const QString device = state.fnDeviceOr(body);
        if (device.isEmpty()) {
            prWriteReply(socket, 200, R"({"ok":true})");
            return true;
        }
        // The notice carries the whole merged record, not just the values that changed.
        const QJsonObject notice{
            {QStringLiteral("dataHeader"), QJsonObject{{QStringLiteral("serviceCode"), QStringLiteral("OTSIFFMT7001")}}},
            {QStringLiteral("dataBody"), prepare}};
        prPublishTo(state, socket, QStringLiteral("/topic/") + device, QJsonDocument(notice).toJson(QJsonDocument::Compact));
        return true;
    }

    // GET /agencies: the agency book; POST /agencies/complete {"code"}: the
    // service completes an application or an unlink by application, and the
    // signed-in device hears of the linked agencies.
    static bool prAnswerAgencies(TState& state, QTcpSocket* socket, const TSimRequest& request)
    {
        // Reading the agencies needs a GET; any other method falls through to the POST check
        // below.
        if (request.FMethod == QLatin1String("GET") && request.FPath == QLatin1String("/agencies")) {
            prWriteReply(socket, 200, QJsonDocument(state.FDeliAgencyBook.fnAgencies()).toJson(QJsonDocument::Compact));
            return true;
        }
        if (request.FMethod != QLatin1String("POST") || request.FPath != QLatin1String("/agencies/complete"))
            return false;
        // Returns false when the code has nothing pending to complete, and nothing is pushed then.
        if (!state.FDeliAgencyBook.fnComplete(request.FJson.object().value(QStringLiteral("code")).toString())) {
            prWriteReply(socket, 400, R"({"ok":false,"error":"nothing to complete"})");
            return true;
        }
        // All owed agency notices are taken, but only the last one is published; the others are
        // discarded.
        const QList<QByteArray> notices = state.FDeliAgencyBook.fnTakePushes();
        // Always goes to the device that signed in last; this command has no "device" key.
        prPublishTo(state, socket, QStringLiteral("/topic/") + state.fnDeviceOr(QJsonObject()), notices.last());
        return true;
    }

    // POST /orders/stream {"device","count","intervalMs","kinds":[…],"prefix"}
    // ("device" as for POST /order):
    // new orders one after another, each added to the book and its
    // "OTSIFFMT0003" pushed, the kinds taken in turn ("delivery" by default).
    // Each is numbered the prefix ("S" and the stream's start time by
    // default) and the simulator's running count of streamed orders.
    // Answers once the last one was published: {"ok","orders":[…],
    // "published"}; an order whose push failed (no broker) stays in the book.
    struct TStream
    {
        // The topic's device: the one from the request, or the one that signed in last.
        QString FDevice;
        // Kinds are used in turn by the order's index.
        QStringList FKinds;
        // Every order number starts with this prefix.
        QString FPrefix;
        // The number of orders to make, between 1 and 9999.
        int FCount = 0;
        // The wait between one push's outcome and the next order.
        int FIntervalMs = 0;
        // The numbers made so far; its size is also the index of the next order.
        QJsonArray FOrders;
        // How many pushes the broker confirmed.
        int FPublished = 0;
        // The control connection that gets the final answer, if it is still open.
        QPointer<QTcpSocket> FClient;
    };

    static bool prAnswerStream(TState& state, QTcpSocket* socket, const TSimRequest& request)
    {
        if (request.FMethod != QLatin1String("POST") || request.FPath != QLatin1String("/orders/stream"))
            return false;
        const QJsonObject body = request.FJson.object();
        // Held by a shared pointer because timers and publish callbacks carry the stream between
        // orders.
        auto stream = std::make_shared<TStream>();
        stream->FDevice = state.fnDeviceOr(body);
        for (const QJsonValue& kind : body.value(QStringLiteral("kinds")).toArray())
            stream->FKinds.append(kind.toString());
        if (stream->FKinds.isEmpty())
            stream->FKinds.append(QStringLiteral("delivery"));
        // The default prefix is "S" plus the local start time, so a stream started at 14:05:09
        // uses "S140509".
        stream->FPrefix = body.value(QStringLiteral("prefix"))
                              .toString(QStringLiteral("S") + QTime::currentTime().toString(QStringLiteral("HHmmss")));
        // "count" defaults to 1; "intervalMs" defaults to 0, and a negative interval is raised to
        // 0.
        stream->FCount = body.value(QStringLiteral("count")).toInt(1);
        stream->FIntervalMs = std::max(0, body.value(QStringLiteral("intervalMs")).toInt(0));
        stream->FClient = socket;
        // Checked only after the stream is built, so nothing has been added to the book when this
        // answers 400.
        if (stream->FDevice.isEmpty() || stream->FCount < 1 || stream->FCount > 9999) {
            prWriteReply(socket, 400, R"({"ok":false,"error":"no device, or a count outside 1 to 9999"})");
            return true;
        }
        // The first order is made during this call; each later one comes from a timer on the
        // simulator's thread.
        prStreamNext(state, stream);
        return true;
    }

    static void prStreamNext(TState& state, const std::shared_ptr<TStream>& stream)
    {
        // Each call adds one number, so the stream ends once the count is reached.
        const int index = static_cast<int>(stream->FOrders.size());
        // The final answer is written only if the control connection is still open; otherwise the
        // stream ends silently.
        if (index == stream->FCount) {
            if (stream->FClient)
                prWriteReply(stream->FClient, 200,
                             QJsonDocument(QJsonObject{{QStringLiteral("ok"), true},
                                                       {QStringLiteral("orders"), stream->FOrders},
                                                       {QStringLiteral("published"), stream->FPublished}})
                                 .toJson(QJsonDocument::Compact));
            return;
        }
        // The number is the prefix plus the simulator-wide counter padded to three digits: prefix
        // "S140509" and counter 7 give "S140509007", while 1234 is kept whole. prClear does not
        // reset the counter.
        const QString ordNo = stream->FPrefix + QString::number(++state.FStreamedOrders).rightJustified(3, u'0');
        QString error;
        // The number is recorded even if adding the order fails, so a failure still counts toward
        // the stream's count.
        stream->FOrders.append(ordNo);
        const std::optional<QByteArray> notice =
            state.FOrderBook.fnAddOrderOfKind(stream->FKinds.at(index % stream->FKinds.size()), ordNo, error)
                ? state.FOrderBook.fnNotice(QStringLiteral("OTSIFFMT0003"), ordNo)
                : std::nullopt;
        // Scheduled on the simulator's context object, so even a 0 ms interval passes through the
        // event loop instead of recursing.
        const auto next = [&state, stream] {
            QTimer::singleShot(stream->FIntervalMs, state.FContext.load(), [&state, stream] { prStreamNext(state, stream); });
        };
        // An order that could not be added or described is not pushed; the stream moves straight
        // on to the next one.
        if (!notice) {
            next();
            return;
        }
        state.FOrderBook.prSetDevice(ordNo, stream->FDevice);
        // The next order waits for this publish to report, so the interval runs from that outcome.
        // A failed push leaves the order in the book and uncounted in "published".
        prPublish(state.FBrokerHost, state.FBrokerStompPort, QStringLiteral("/topic/") + stream->FDevice, *notice,
                  [stream, next](const QString& publishError) {
                      stream->FPublished += publishError.isEmpty() ? 1 : 0;
                      next();
                  });
    }

    static void prAnswerControl(TState& state, QTcpSocket* socket, const TSimRequest& request)
    {
        const QJsonObject body = request.FJson.object();
        // Lists the recorded requests in arrival order, including those that were held or closed
        // unanswered; a request still being held is already listed.
        if (request.FMethod == QLatin1String("GET") && request.FPath == QLatin1String("/requests")) {
            QJsonArray requests;
            for (const TSimRequest& recorded : state.fnRequests())
                requests.append(fnRequestToJson(recorded));
            prWriteReply(socket, 200, QJsonDocument(requests).toJson(QJsonDocument::Compact));
            return;
        }
        // "path" is required; "standing" sets the reply that answers until cleared, and otherwise
        // one one-shot is queued.
        if (request.FMethod == QLatin1String("POST") && request.FPath == QLatin1String("/script")) {
            TSimReply reply;
            const QString path = body.value(QStringLiteral("path")).toString();
            if (path.isEmpty() || !fnReplyFromJson(body, reply)) {
                prWriteReply(socket, 400, R"({"ok":false})");
                return;
            }
            if (body.value(QStringLiteral("standing")).toBool())
                state.prSetStanding(path, reply);
            else
                state.prScript(path, reply);
            prWriteReply(socket, 200, R"({"ok":true})");
            return;
        }
        if (request.FMethod == QLatin1String("POST") && request.FPath == QLatin1String("/clear")) {
            state.prClear();
            prWriteReply(socket, 200, R"({"ok":true})");
            return;
        }
        // The order of choice is "device", then an explicit "destination", then the device that
        // signed in last.
        if (request.FMethod == QLatin1String("POST") && request.FPath == QLatin1String("/publish")) {
            const QString device = body.value(QStringLiteral("device")).toString();
            QString destination =
                device.isEmpty() ? body.value(QStringLiteral("destination")).toString() : QStringLiteral("/topic/") + device;
            // Naming neither, the message goes to the device that signed in last.
            if (destination.isEmpty() && !state.fnDeviceOr(body).isEmpty())
                destination = QStringLiteral("/topic/") + state.fnDeviceOr(body);
            if (destination.isEmpty()) {
                prWriteReply(socket, 400, R"({"ok":false,"error":"no destination"})");
                return;
            }
            QPointer<QTcpSocket> client(socket);
            // The "body" value is taken as text and sent as UTF-8; a body that is not a string is
            // sent empty.
            prPublish(state.FBrokerHost, state.FBrokerStompPort, destination,
                      body.value(QStringLiteral("body")).toString().toUtf8(), [client](const QString& error) {
                          if (!client)
                              return;
                          QJsonObject answer{{QStringLiteral("ok"), error.isEmpty()}};
                          if (!error.isEmpty())
                              answer.insert(QStringLiteral("error"), error);
                          prWriteReply(client, error.isEmpty() ? 200 : 502,
                                       QJsonDocument(answer).toJson(QJsonDocument::Compact));
                      });
            return;
        }
        // The answer carries "error" even on success, where it is empty.
        if (request.FMethod == QLatin1String("POST") && request.FPath == QLatin1String("/update")) {
            QString error;
            const bool set = state.FUpdateSet.fnSet(body, error);
            prWriteReply(socket, set ? 200 : 400,
                         QJsonDocument(QJsonObject{{QStringLiteral("ok"), set}, {QStringLiteral("error"), error}})
                             .toJson(QJsonDocument::Compact));
            return;
        }
        // Any method answers with the whole notice book; a POST sets it first.
        if (request.FPath == QLatin1String("/notices")) {
            if (request.FMethod == QLatin1String("POST"))
                state.FNoticeBook.prSet(body);
            prWriteReply(socket, 200, QJsonDocument(state.FNoticeBook.fnBook()).toJson(QJsonDocument::Compact));
            return;
        }
        // Any method answers with the account; a POST passes the body to the account first.
        if (request.FPath == QLatin1String("/account")) {
            if (request.FMethod == QLatin1String("POST"))
                state.FAccount.prSet(body);
            prWriteReply(socket, 200, QJsonDocument(state.FAccount.fnAccount()).toJson(QJsonDocument::Compact));
            return;
        }
        // The handlers are tried in a fixed order and the first to claim the request answers it;
        // /sntp comes last, then 404.
        if (prAnswerIntake(state, socket, request) || prAnswerStream(state, socket, request)
            || prAnswerHold(state, socket, request))
            return;
        if (prAnswerBizStatus(state, socket, request) || prAnswerPrepareTime(state, socket, request)
            || prAnswerAgencies(state, socket, request))
            return;
        if (fnAnswerMealTicketBook(state.FMealTicketBook, socket, request))
            return;
        if (fnAnswerOrderBook(state.FOrderBook, socket, request))
            return;
        if (request.FMethod == QLatin1String("POST") && request.FPath == QLatin1String("/sntp")) {
            // Read as a double so large offsets survive; a fraction of a millisecond is cut off.
            // The offset moves the time seen by logins, the books and SNTP.
            state.FClockOffsetMs = static_cast<qint64>(body.value(QStringLiteral("offsetMs")).toDouble());
            prWriteReply(socket, 200, R"({"ok":true})");
            return;
        }
        // Anything no handler claimed gets 404.
        prWriteReply(socket, 404, R"({"ok":false})");
    }

    static void prAnswerSntp(TState& state, QUdpSocket& socket)
    {
        // Answers every waiting datagram in a single pass.
        while (socket.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = socket.receiveDatagram();
            const QByteArray request = datagram.data();
            // Datagrams shorter than a full 48-byte NTP packet are ignored without an answer.
            if (request.size() < 48)
                continue;
            // One reading of the simulated clock fills the reference, receive and transmit stamps
            // alike.
            const qint64 now = state.fnNow().toMSecsSinceEpoch();
            QByteArray reply(48, '\0');
            reply[0] = 0x24;  // leap 0, version 4, mode 4 (server)
            reply[1] = 1;     // stratum 1: a primary reference
            reply.replace(12, 4, "LOCL");
            // With receive and transmit stamps equal, a client sees no processing time, and the
            // offset it computes is the simulator's clock offset.
            prPutNtpStamp(reply, 16, now);
            reply.replace(24, 8, request.mid(40, 8));  // originate = the client's transmit
            prPutNtpStamp(reply, 32, now);
            prPutNtpStamp(reply, 40, now);
            socket.writeDatagram(reply, datagram.senderAddress(), datagram.senderPort());
        }
    }

    // The same state object TServiceSimulator holds, so scripts and books outlive this thread.
    std::shared_ptr<TState> FState;
    TSimOptions FOptions;
    // Set exactly once by prServe: with an empty text on success, or with the reason it failed.
    std::promise<QString> FReady;
};

// The simulator ---------------------------------------------------------------------

TServiceSimulator::TServiceSimulator()
    : FState(std::make_shared<TState>())
{
}

// Stopping joins the thread, so no handler runs once the simulator is gone.
TServiceSimulator::~TServiceSimulator()
{
    prStop();
}

// Starting again first stops a running loop. The state object stays the same, so books, scripts,
// recorded requests and counters carry over to the new loop.
bool TServiceSimulator::fnStart(const TSimOptions& options, QString& error)
{
    prStop();
    FLoop = std::make_unique<TLoop>(FState, options);
    FLoop->start();
    // Blocks the caller until the thread has bound its ports or given up.
    error = FLoop->fnWaitReady();
    if (error.isEmpty())
        return true;
    // After a failure the thread has already returned; prStop only joins it and drops the object.
    prStop();
    return false;
}

void TServiceSimulator::prStop()
{
    if (!FLoop)
        return;
    // Asks exec() to return, then waits for run() to finish, so the servers are closed before the
    // loop object is destroyed.
    FLoop->quit();
    FLoop->wait();
    FLoop.reset();
}

quint16 TServiceSimulator::fnHttpsPort() const { return FState->FHttpsPort; }
quint16 TServiceSimulator::fnControlPort() const { return FState->FControlPort; }
quint16 TServiceSimulator::fnSntpPort() const { return FState->FSntpPort; }
// Counts every HTTPS connection since this simulator was made, across restarts.
int TServiceSimulator::fnHttpsConnections() const { return FState->FHttpsConnections; }
int TServiceSimulator::fnOpenHttpsConnections() const { return FState->FOpenHttpsConnections; }
// Takes effect for the next request on any connection; a negative value turns the limit off.
void TServiceSimulator::prSetKeepIdleLimit(int idleLimitMs) { FState->FKeepIdleLimitMs = idleLimitMs; }

QString TServiceSimulator::fnBaseUrl() const
{
    return QStringLiteral("https://localhost:%1").arg(fnHttpsPort());
}

void TServiceSimulator::prScript(const QString& path, const TSimReply& reply) { FState->prScript(path, reply); }
void TServiceSimulator::prSetStanding(const QString& path, const TSimReply& reply) { FState->prSetStanding(path, reply); }
QList<TSimRequest> TServiceSimulator::fnRequests() const { return FState->fnRequests(); }

// Paths are compared exactly, without the query string the parser dropped.
QList<TSimRequest> TServiceSimulator::fnRequests(const QString& path) const
{
    QList<TSimRequest> matching;
    for (const TSimRequest& request : FState->fnRequests())
        if (request.FPath == path)
            matching.append(request);
    return matching;
}

void TServiceSimulator::prClear() { FState->prClear(); }
void TServiceSimulator::prSetSntpOffset(qint64 offsetMs) { FState->FClockOffsetMs = offsetMs; }

void TServiceSimulator::prSetNow(const QDateTime& now)
{
    // The offset is the distance from the current system time to the wanted time: a time one hour
    // ahead gives 3600000. The clock then runs on from there.
    FState->FClockOffsetMs = QDateTime::currentDateTime().msecsTo(now);
}

// The accessors return references into the shared state; they stay valid for the simulator's life,
// across restarts.
TSimOrderBook& TServiceSimulator::fnOrderBook() { return FState->FOrderBook; }

TSimAccount& TServiceSimulator::fnAccount() { return FState->FAccount; }
TSimUpdateSet& TServiceSimulator::fnUpdateSet() { return FState->FUpdateSet; }
TSimMealTicketBook& TServiceSimulator::fnMealTicketBook() { return FState->FMealTicketBook; }
TSimShopSchedule& TServiceSimulator::fnShopSchedule() { return FState->FShopSchedule; }
TSimHolidayBook& TServiceSimulator::fnHolidayBook() { return FState->FHolidayBook; }
TSimDeliveryDistanceBook& TServiceSimulator::fnDeliveryDistanceBook() { return FState->FDeliveryDistanceBook; }
TSimNoticeBook& TServiceSimulator::fnNoticeBook() { return FState->FNoticeBook; }
TSimBizStatusBook& TServiceSimulator::fnBizStatusBook() { return FState->FBizStatusBook; }
TSimDeliAgencyBook& TServiceSimulator::fnDeliAgencyBook() { return FState->FDeliAgencyBook; }

// Publishes from any thread by queueing the work on the simulator's thread, then blocks until the
// broker confirms it or the publish fails.
bool TServiceSimulator::fnPublish(const QString& destination, const QByteArray& body, QString& error)
{
    // Read once; it is null before a successful start and after the event loop ends.
    QObject* context = FState->FContext;
    if (!context) {
        error = QStringLiteral("the simulator is not running");
        return false;
    }
    // The promise is shared so that the queued call and the publish callback keep it alive after
    // this method returns.
    auto outcome = std::make_shared<std::promise<QString>>();
    std::future<QString> result = outcome->get_future();
    const auto state = FState;
    // The context lives on the simulator's thread, so the functor runs there as a queued call.
    QMetaObject::invokeMethod(context, [state, destination, body, outcome] {
        prPublish(state->FBrokerHost, state->FBrokerStompPort, destination, body,
                  [outcome](const QString& text) { outcome->set_value(text); });
    });
    // The publisher always reports, at the latest at its own time-out; the
    // work is dropped only when the simulator stops meanwhile.
    try {
        error = result.get();
    } catch (const std::future_error&) {
        error = QStringLiteral("the simulator stopped");
    }
    return error.isEmpty();
}
