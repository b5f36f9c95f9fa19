#pragma once

#include <cstdint>
#include <memory>

#include <QByteArray>
#include <QDateTime>
#include <QJsonDocument>
#include <QList>
#include <QPair>
#include <QString>

// A stand-in for the service, seen from the service's side: it serves the
// HTTPS JSON API on loopback with the test certificate authority's server
// certificate, answers each path as scripted, records every request, answers
// SNTP on a loopback UDP port and takes its script over a plain-HTTP control
// port. With a broker it pushes as the service does: a socket-test request
// is answered "0000" after its echo went to the device's topic, and the
// control port publishes any message. It runs on a thread of its own, so a
// test may block on a request while the simulator answers.

struct TSimReply
{
    enum TKind { rkBody, rkRedirect, rkReset, rkStall };

    TKind FKind = rkBody;
    int FStatus = 200;
    QByteArray FBody;
    QByteArray FLocation;  // for a redirect
    int FDelayMs = 0;      // wait before answering

    static TSimReply fnSuccess();
    static TSimReply fnResultCode(const QString& resultCode, const QString& resultMsg = QString());
    static TSimReply fnRaw(const QByteArray& body, int status = 200);
    static TSimReply fnBlank();
    static TSimReply fnTerror();
    static TSimReply fnHttpError(int status = 500);
    static TSimReply fnRedirect(const QByteArray& location);
    static TSimReply fnReset();
    static TSimReply fnBrokenJson();
    // The head and half the body of a reply of that body, then silence with
    // the connection open.
    static TSimReply fnStall(const QByteArray& body);
    // The reply, answered only after the delay.
    static TSimReply fnDelayed(TSimReply reply, int delayMs);
};

struct TSimRequest
{
    QString FMethod;
    QString FPath;  // without the query, starting with "/"
    QList<QPair<QByteArray, QByteArray>> FHeaders;
    QByteArray FBody;
    QJsonDocument FJson;  // null when the body is not JSON
    // When its last byte came, in milliseconds since the epoch: a mark of
    // the client's steps that the client's own clock does not blur.
    qint64 FReceivedMs = 0;
    // Met by the closing of its kept connection (prSetKeepIdleLimit): the
    // service never acted on it and nothing was answered.
    bool FUnanswered = false;

    // The first header of that name (case ignored), trimmed; empty when absent.
    QByteArray fnHeader(const QByteArray& name) const;
};

struct TSimOptions
{
    QString FCertDir;  // holds server.crt and server.key
    quint16 FHttpsPort = 0;    // 0: any free port
    quint16 FControlPort = 0;
    quint16 FSntpPort = 0;
    // The broker's plain STOMP port on loopback, where "publish" and the
    // socket-test echo go; 0: no broker.
    QString FBrokerHost = QStringLiteral("127.0.0.1");
    quint16 FBrokerStompPort = 0;
    // The push address that the login answer names: the broker's host unless
    // set, and its TLS Web-STOMP port (0 when no broker runs).
    QString FPushHost;
    quint16 FPushPort = 0;
    // Orders loaded into the order book at start (every "*.json"); empty: none.
    QString FFixturesDir;
};

class TSimAccount;
class TSimBizStatusBook;
class TSimDeliAgencyBook;
class TSimUpdateSet;
class TSimMealTicketBook;
class TSimNoticeBook;
class TSimOrderBook;
class TSimShopSchedule;
class TSimHolidayBook;
class TSimDeliveryDistanceBook;

class TServiceSimulator
{
public:
    TServiceSimulator();
    ~TServiceSimulator();
    TServiceSimulator(const TServiceSimulator&) = delete;
    TServiceSimulator& operator=(const TServiceSimulator&) = delete;

    // Binds the three ports on 127.0.0.1; false with the reason otherwise.
    bool fnStart(const TSimOptions& options, QString& error);
    void prStop();

    quint16 fnHttpsPort() const;
    quint16 fnControlPort() const;
    quint16 fnSntpPort() const;
    // Connections the HTTPS port has accepted since the start, each opened
    // with a TLS handshake; and those of them still open. The port keeps a
    // connection open for the client's next request, as the service does.
    int fnHttpsConnections() const;
    int fnOpenHttpsConnections() const;
    // How long the HTTPS port keeps an answered connection for a next request,
    // in ms; -1 (the default): as long as the client does. A server closes
    // an idle connection without telling, and its close may cross the next
    // request on the way: here every request that comes on a connection idle
    // for the limit or longer meets that close, the worst moment, so that
    // it happens on every run. 0 stands for a server that closes after each
    // reply: every request after a connection's first meets the close.
    void prSetKeepIdleLimit(int idleLimitMs);
    // "https://localhost:<port>", the address the agent is pointed at.
    QString fnBaseUrl() const;

    // One-shot replies for a path, used in order before its standing reply.
    void prScript(const QString& path, const TSimReply& reply);
    // The standing reply of a path (success when none is set).
    void prSetStanding(const QString& path, const TSimReply& reply);
    QList<TSimRequest> fnRequests() const;
    QList<TSimRequest> fnRequests(const QString& path) const;
    // Forgets scripts and recorded requests.
    void prClear();
    // The simulator's clock, which its SNTP answers, sign-in times and
    // meal-ticket days read, is the system's moved by the offset.
    void prSetSntpOffset(qint64 offsetMs);
    // Moves the simulator's clock to the moment; it runs on from there.
    void prSetNow(const QDateTime& now);
    // The service's orders and shop settings, which answer the order and shop
    // paths that no script answers.
    TSimOrderBook& fnOrderBook();
    // The business that signs in, with its login check and tokens.
    TSimAccount& fnAccount();
    // The update set that the version list and the downloads serve.
    TSimUpdateSet& fnUpdateSet();
    // The business's meal tickets, which answer the cafeteria ticket paths.
    TSimMealTicketBook& fnMealTicketBook();
    // Each shop's business hours and break times.
    TSimShopSchedule& fnShopSchedule();
    // Each shop's closing days and its nearby-delivery limit.
    TSimHolidayBook& fnHolidayBook();
    TSimDeliveryDistanceBook& fnDeliveryDistanceBook();
    // The service's notices, which answer the notice paths.
    TSimNoticeBook& fnNoticeBook();
    // The business status of the business's shops, which answers the status
    // list and change paths.
    TSimBizStatusBook& fnBizStatusBook();
    // The business's delivery agencies, which answer the agency paths and
    // the login's "list04".
    TSimDeliAgencyBook& fnDeliAgencyBook();
    // Publishes a push message through the broker, as the service does, and
    // waits until the broker has taken it; false with the reason otherwise.
    // Not to be called on the simulator's own thread.
    bool fnPublish(const QString& destination, const QByteArray& body, QString& error);

    class TState;

private:
    class TLoop;
    std::shared_ptr<TState> FState;
    std::unique_ptr<TLoop> FLoop;
};
