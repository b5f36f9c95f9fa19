// The order road from push to printer across real processes: the service
// simulator publishes a new order on the broker, the agent (its own process,
// signed in, accepting automatically) fetches the detail, accepts, fetches
// the detail again to print and sends the slips to a capture printer that
// notes when its first and last byte came. A bare TStompClient subscribed
// to the same topic on the same broker is the reference: the least any
// receiver can take. One order is on the road at a time. The road's phases
// run between marks taken outside the agent, on one clock: the push, the
// simulator's arrival time of each request and the capture printer's bytes
// (the agent's log stamps are too coarse for them). Each phase stands beside
// the waits that the agent must keep there: none up to the slip's first
// byte, since the order queue and the print worker each sleep until work is
// queued and wake for it; pages of one network printer go out the print wait
// (1 s) apart.

#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "Platform/Stomp.h"
#include "bench/support/uBenchTable.h"
#include "tools/roadrig/uRoadRig.h"

namespace {

constexpr std::chrono::seconds cOrderDeadline{60};
// The one wait the agent keeps on the road: pages of one network printer go
// out the print wait apart (1 s by default).
constexpr double cPrintWaitMs = 1000;
// What the agent may add to the waits it must keep in each phase.
constexpr double cPhaseAllowanceMs = 100;

// A receiver that does nothing but note when each order's notice came.
class TBareReceiver
{
public:
    bool fnSubscribe(TRoadRig& rig, QString& error)
    {
        FClient.prSetUrl(QUrl(QStringLiteral("wss://localhost:%1/ws").arg(rig.fnBroker().fnWssPort())));
        if (!FClient.fnSetCaFile(rig.fnBroker().fnCaDir() + QStringLiteral("/ca.crt"), error)
            || !FClient.fnConnect(error) || !fnRoadWait([this] { return FClient.fnIsConnected(); }))
            return false;
        QObject::connect(&FClient, &TStompClient::sigMessage, &FClient, [this](const TStompFrame& frame) {
            const QString ordNo = QJsonDocument::fromJson(frame.FBody)
                                      .object()
                                      .value(QStringLiteral("dataBody"))
                                      .toObject()
                                      .value(QStringLiteral("ord_no"))
                                      .toString();
            if (!ordNo.isEmpty() && !FArrivals.count(ordNo))
                FArrivals[ordNo] = QDateTime::currentMSecsSinceEpoch();
        });
        bool subscribed = false;
        QObject::connect(&FClient, &TStompClient::sigReceipt, &FClient, [&subscribed] { subscribed = true; });
        const bool sent = FClient.fnSubscribe(QStringLiteral("bare"), QStringLiteral("/topic/") + rig.fnDevice(),
                                              {{QStringLiteral("receipt"), QStringLiteral("subscribed")}}, error);
        const bool done = sent && fnRoadWait([&subscribed] { return subscribed; });
        QObject::disconnect(&FClient, &TStompClient::sigReceipt, nullptr, nullptr);
        return done;
    }

    // Milliseconds since the epoch; 0 while the notice has not come.
    qint64 fnArrival(const QString& ordNo) const
    {
        const auto found = FArrivals.find(ordNo);
        return found == FArrivals.end() ? 0 : found->second;
    }

private:
    TStompClient FClient;
    std::map<QString, qint64> FArrivals;
};

// One order's road: the moments of its marks in milliseconds since the
// epoch (0: not seen), and how many pages it printed.
struct TRoadMarks
{
    qint64 FPushed = 0;
    qint64 FNotice = 0;        // the bare subscriber's
    qint64 FDetail = 0;        // the agent's first detail request
    qint64 FAccept = 0;        // its acceptance request
    qint64 FPrintDetail = 0;   // the first detail request after the acceptance
    qint64 FFirstByte = 0;
    qint64 FLastByte = 0;
    int FPages = 0;
};

// The phases in milliseconds.
struct TRoadTimes
{
    double FBare = 0;
    double FFirstByte = 0;
    double FLastByte = 0;
    double FIntake = 0;      // push to the detail request
    double FAccept = 0;      // detail request to acceptance request
    double FPrintPickUp = 0; // acceptance request to the print's detail request
    double FLayout = 0;      // that request to the slip's first byte
    double FPages = 0;       // first to last byte
    double FPageCount = 0;
};

const QStringList cDetailPaths{QStringLiteral("/o2o/shop/pu/requestOrderDetail"),
                               QStringLiteral("/o2o/shop/pu/requestOrderDetailForSpclSto")};
const QStringList cAcceptPaths{QStringLiteral("/o2o/shop/pu/requestOrderAccept"),
                               QStringLiteral("/o2o/shop/pu/requestPokaDelvOrderAccept")};

// The simulator's marks of the order's requests since the push.
void prReadRequestMarks(const QJsonArray& requests, const QString& ordNo, TRoadMarks& marks)
{
    std::vector<qint64> details;
    for (const QJsonValue& value : requests) {
        const QJsonObject request = value.toObject();
        const qint64 received = request.value(QStringLiteral("received_ms")).toInteger();
        const QString path = request.value(QStringLiteral("path")).toString();
        const QString requestOrdNo = request.value(QStringLiteral("body"))
                                         .toObject()
                                         .value(QStringLiteral("dataBody"))
                                         .toObject()
                                         .value(QStringLiteral("ord_no"))
                                         .toString();
        if (received < marks.FPushed || requestOrdNo != ordNo)
            continue;
        if (cDetailPaths.contains(path))
            details.push_back(received);
        else if (cAcceptPaths.contains(path) && !marks.FAccept)
            marks.FAccept = received;
    }
    std::sort(details.begin(), details.end());
    if (!details.empty())
        marks.FDetail = details.front();
    for (const qint64 detail : details)
        if (marks.FAccept && detail >= marks.FAccept) {
            marks.FPrintDetail = detail;
            break;
        }
}

TRoadTimes fnTimes(const TRoadMarks& marks)
{
    const auto span = [](qint64 from, qint64 to) { return from && to ? static_cast<double>(to - from) : 0.0; };
    TRoadTimes times;
    times.FBare = span(marks.FPushed, marks.FNotice);
    times.FFirstByte = span(marks.FPushed, marks.FFirstByte);
    times.FLastByte = span(marks.FPushed, marks.FLastByte);
    times.FIntake = span(marks.FPushed, marks.FDetail);
    times.FAccept = span(marks.FDetail, marks.FAccept);
    times.FPrintPickUp = span(marks.FAccept, marks.FPrintDetail);
    times.FLayout = span(marks.FPrintDetail, marks.FFirstByte);
    times.FPages = span(marks.FFirstByte, marks.FLastByte);
    times.FPageCount = marks.FPages;
    return times;
}

std::vector<double> fnColumn(const std::vector<TRoadTimes>& rows, double TRoadTimes::*field)
{
    std::vector<double> column;
    for (const TRoadTimes& row : rows)
        column.push_back(row.*field);
    return column;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const int count = fnIntArgument(application.arguments(), QStringLiteral("--orders"), 20);
    TRoadRig rig;
    QString error;
    TBareReceiver bare;
    if (!rig.fnStartServices(error) || !rig.fnStartAgent(TAgentSetup(), error) || !bare.fnSubscribe(rig, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::vector<TRoadTimes> rows;
    int lost = 0;
    for (int order = 0; order < count; ++order) {
        TRoadMarks marks;
        marks.FPushed = QDateTime::currentMSecsSinceEpoch();
        const std::optional<QJsonDocument> answer = rig.fnControl().fnCall(
            "POST", QStringLiteral("/orders/stream"),
            {{QStringLiteral("count"), 1},
             {QStringLiteral("kinds"), QJsonArray{QStringLiteral("delivery")}},
             {QStringLiteral("prefix"), QStringLiteral("Q%1").arg(order, 3, 10, QLatin1Char('0'))}});
        const QString ordNo = answer ? answer->object().value(QStringLiteral("orders")).toArray().first().toString() : QString();
        QList<TCapturedPage> pages;
        // Every page of the order is in once the printer has been quiet for
        // longer than the wait between two pages.
        const auto printed = [&] {
            pages = rig.fnPagesOf(ordNo);
            return bare.fnArrival(ordNo) > 0 && !pages.isEmpty()
                && QDateTime::currentMSecsSinceEpoch() - pages.last().FLastByteMs > 2 * cPrintWaitMs;
        };
        if (ordNo.isEmpty() || !fnRoadWait(printed, cOrderDeadline)) {
            ++lost;
            continue;
        }
        marks.FNotice = bare.fnArrival(ordNo);
        marks.FFirstByte = pages.first().FFirstByteMs;
        marks.FLastByte = pages.last().FLastByteMs;
        marks.FPages = static_cast<int>(pages.size());
        prReadRequestMarks(rig.fnControl().fnRequests(QString()), ordNo, marks);
        rows.push_back(fnTimes(marks));
    }
    std::printf("orders: %d, not printed within %lld s: %d\n", count, static_cast<long long>(cOrderDeadline.count()), lost);
    if (rows.empty())
        return 1;
    const auto median = [&rows](double TRoadTimes::*field) { return fnPercentile(fnColumn(rows, field), 0.5); };
    const auto milliseconds = [](double value) { return fnTimeText(value * 1e6); };
    const auto within = [&milliseconds](double ours, double limit) {
        return fnTargetText(QStringLiteral("≤ %1").arg(milliseconds(limit)), ours <= limit);
    };
    const double bareMedian = median(&TRoadTimes::FBare);
    const double pageWaits = (median(&TRoadTimes::FPageCount) - 1) * cPrintWaitMs;
    // To the first byte the agent keeps no wait; to the last it keeps the
    // waits between the pages.
    for (const auto& [figure, field, waits] :
         {std::tuple{QStringLiteral("push to the slip's first byte"), &TRoadTimes::FFirstByte, 0.0},
          std::tuple{QStringLiteral("push to the slip's last byte"), &TRoadTimes::FLastByte, pageWaits}}) {
        const double ours = median(field);
        const double limit = waits + 4 * cPhaseAllowanceMs;
        prPrintBenchRow(QStringLiteral("%1, median of %2 (vs a bare subscriber's notice)").arg(figure).arg(rows.size()),
                        milliseconds(ours), milliseconds(bareMedian), bareMedian > 0 ? ours / bareMedian : 0,
                        within(ours, limit));
    }
    // Each phase, named with what it holds, beside the waits the agent must
    // keep in it; the ratio is of the phase to those waits where there are
    // any.
    const QString pageWaitText = QStringLiteral("the print wait between pages");
    for (const auto& [phase, field, waits, waitName] :
         {std::tuple{QStringLiteral("push to the detail request (the push's delivery, the order queue woken by "
                                    "the message)"),
                     &TRoadTimes::FIntake, 0.0, QString()},
          std::tuple{QStringLiteral("detail request to the acceptance request (the detail's reply, the "
                                    "automatic acceptance)"),
                     &TRoadTimes::FAccept, 0.0, QString()},
          std::tuple{QStringLiteral("acceptance to the print's detail request (the acceptance's reply, the "
                                    "store's merge, the print worker woken by the job)"),
                     &TRoadTimes::FPrintPickUp, 0.0, QString()},
          std::tuple{QStringLiteral("print's detail request to the first byte (the detail's reply, the slips' "
                                    "layout, the printer's connection)"),
                     &TRoadTimes::FLayout, 0.0, QString()},
          std::tuple{QStringLiteral("first to last byte (the pages)"), &TRoadTimes::FPages, pageWaits, pageWaitText}}) {
        const double ours = median(field);
        const QString waitText = waits > 0 ? QStringLiteral("fixed wait %1 (%2)").arg(milliseconds(waits), waitName)
                                           : QStringLiteral("no fixed wait");
        prPrintBenchRow(QStringLiteral("road phase: %1, median of %2 (vs the fixed waits in it)").arg(phase).arg(rows.size()),
                        milliseconds(ours), waitText, waits > 0 ? ours / waits : 0,
                        within(ours, waits + cPhaseAllowanceMs));
    }
    std::printf("pages per order (median): %.0f\n", median(&TRoadTimes::FPageCount));
    return 0;
}
