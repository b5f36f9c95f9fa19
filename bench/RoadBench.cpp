// The order road from push to printer across real processes: the service
// simulator publishes a new order on the broker, the agent (its own process,
// signed in, accepting automatically) fetches the detail, accepts, fetches
// the detail again to print and sends the slip to a capture printer that
// notes when its first and last byte came. A bare TStompClient subscribed
// to the same topic on the same broker is the reference: the least any
// receiver can take. One order is on the road at a time. The shares of the
// road's steps come from the times of the agent's log lines.

#include <algorithm>
#include <cstdio>
#include <map>

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QRegularExpression>

#include "Platform/Stomp.h"
#include "bench/support/uBenchTable.h"
#include "tools/roadrig/uRoadRig.h"

namespace {

constexpr std::chrono::seconds cOrderDeadline{60};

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

// When the agent logged the first line holding the text, at or after `from`
// (milliseconds since the epoch); 0 when it did not.
qint64 fnLogTime(const QString& log, const QString& text, qint64 from)
{
    static const QRegularExpression stamp(QStringLiteral(R"(^\[(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3})\])"));
    for (const QString& line : log.split(u'\n')) {
        if (!line.contains(text))
            continue;
        const QRegularExpressionMatch match = stamp.match(line);
        if (!match.hasMatch())
            continue;
        const qint64 time =
            QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toMSecsSinceEpoch();
        if (time >= from)
            return time;
    }
    return 0;
}

// One order's road, in milliseconds from the push.
struct TRoadTimes
{
    double FBare = 0;
    double FFirstByte = 0;
    double FLastByte = 0;
    double FDetail = 0;      // notice taken to detail in hand
    double FAccept = 0;      // detail to acceptance answered
    double FPrintFetch = 0;  // queued for printing to the print's detail in hand
    double FPacing = 0;      // that detail to the slip's first byte
};

// The steps' times from the log; a step it cannot place stays 0. Some log
// lines carry whole seconds only, so every step is clamped at 0.
void prReadSteps(const QString& log, const QString& ordNo, qint64 pushed, qint64 firstByte, TRoadTimes& times)
{
    const QString detailDone = QStringLiteral("주문상세정보 요청에 성공했습니다.");
    const qint64 noticed = fnLogTime(log, QStringLiteral("(주문번호 : %1)").arg(ordNo), pushed - 1000);
    const qint64 detail = fnLogTime(log, detailDone, noticed);
    const qint64 accepted = fnLogTime(log, QStringLiteral("자동주문접수 처리를 성공했습니다. (%1").arg(ordNo), noticed);
    const qint64 queued = fnLogTime(log, QStringLiteral("프린터 출력 처리 대기열에 삽입합니다. (%1)").arg(ordNo), noticed);
    const qint64 printDetail = fnLogTime(log, detailDone, queued);
    const auto span = [](qint64 from, qint64 to) { return from && to ? static_cast<double>(std::max<qint64>(0, to - from)) : 0.0; };
    times.FDetail = span(noticed, detail);
    times.FAccept = span(detail, accepted);
    times.FPrintFetch = span(queued, printDetail);
    times.FPacing = span(std::max(queued, printDetail), firstByte);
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
        const qint64 pushed = QDateTime::currentMSecsSinceEpoch();
        const std::optional<QJsonDocument> answer = rig.fnControl().fnCall(
            "POST", QStringLiteral("/orders/stream"),
            {{QStringLiteral("count"), 1},
             {QStringLiteral("kinds"), QJsonArray{QStringLiteral("delivery")}},
             {QStringLiteral("prefix"), QStringLiteral("Q%1").arg(order, 3, 10, QLatin1Char('0'))}});
        const QString ordNo = answer ? answer->object().value(QStringLiteral("orders")).toArray().first().toString() : QString();
        QList<TCapturedPage> pages;
        if (ordNo.isEmpty()
            || !fnRoadWait([&] { return bare.fnArrival(ordNo) > 0 && !(pages = rig.fnPagesOf(ordNo)).isEmpty(); },
                           cOrderDeadline)) {
            ++lost;
            continue;
        }
        TRoadTimes times;
        times.FBare = static_cast<double>(bare.fnArrival(ordNo) - pushed);
        times.FFirstByte = static_cast<double>(pages.first().FFirstByteMs - pushed);
        times.FLastByte = static_cast<double>(pages.last().FLastByteMs - pushed);
        prReadSteps(rig.fnLog(), ordNo, pushed, pages.first().FFirstByteMs, times);
        rows.push_back(times);
    }
    std::printf("orders: %d, not printed within %lld s: %d\n", count, static_cast<long long>(cOrderDeadline.count()), lost);
    if (rows.empty())
        return 1;
    const double bareMedian = fnPercentile(fnColumn(rows, &TRoadTimes::FBare), 0.5);
    const double lastMedian = fnPercentile(fnColumn(rows, &TRoadTimes::FLastByte), 0.5);
    const auto milliseconds = [](double value) { return fnTimeText(value * 1e6); };
    for (const auto& [figure, field] : {std::pair{QStringLiteral("push to the slip's first byte"), &TRoadTimes::FFirstByte},
                                        std::pair{QStringLiteral("push to the slip's last byte"), &TRoadTimes::FLastByte}}) {
        const double ours = fnPercentile(fnColumn(rows, field), 0.5);
        prPrintBenchRow(QStringLiteral("%1, median of %2 (vs a bare subscriber's notice)").arg(figure).arg(rows.size()),
                        milliseconds(ours), milliseconds(bareMedian), bareMedian > 0 ? ours / bareMedian : 0);
    }
    // Each step's median against the whole road: the ratio is its share.
    for (const auto& [step, field] : {std::pair{QStringLiteral("detail fetch"), &TRoadTimes::FDetail},
                                      std::pair{QStringLiteral("acceptance"), &TRoadTimes::FAccept},
                                      std::pair{QStringLiteral("print's detail fetch"), &TRoadTimes::FPrintFetch},
                                      std::pair{QStringLiteral("print wait and layout"), &TRoadTimes::FPacing}}) {
        const double median = fnPercentile(fnColumn(rows, field), 0.5);
        prPrintBenchRow(QStringLiteral("share of the road: %1 (vs push to last byte)").arg(step), milliseconds(median),
                        milliseconds(lastMedian), lastMedian > 0 ? median / lastMedian : 0);
    }
    return 0;
}
