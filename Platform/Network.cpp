/*
 * TSystemNetworkProbe owns a TWatcher QObject that loads the QNetworkInformation backend after a
 * single-shot delay, then writes the reported reachability into the probe's atomic FInternet, once
 * at load and again on every change. fnIsOnline reads that flag from any thread and falls back to
 * scanning interfaces. TSystemHostResolver wraps QHostInfo::lookupHost and reports success only
 * when the answer holds an IPv4 address.
 */
#include "Network.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QObject>
#include <QTimer>

class TSystemNetworkProbe::TWatcher final : public QObject
{
public:
    TWatcher(std::atomic<bool>& internet, int backendDelayMs)
    {
        // The timer fires only inside a running event loop, and not at all once the watcher is
        // gone; until it fires, FInternet stays false and the interface scan answers alone.
        QTimer::singleShot(backendDelayMs, this, [this, &internet] { prLoadBackend(internet); });
    }

private:
    void prLoadBackend(std::atomic<bool>& internet)
    {
        // Without a backend that offers Reachability the flag is never set, so every answer comes
        // from fnHasLocalNetwork.
        if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
            return;
        QNetworkInformation* information = QNetworkInformation::instance();
        const auto store = [&internet](QNetworkInformation::Reachability reachability) {
            internet = reachability == QNetworkInformation::Reachability::Online;
        };
        // Stored once here so the answer does not wait for the first change signal.
        store(information->reachability());
        connect(information, &QNetworkInformation::reachabilityChanged, this, store);
    }
};

TSystemNetworkProbe::TSystemNetworkProbe(int backendDelayMs)
    : FWatcher(std::make_unique<TWatcher>(FInternet, backendDelayMs))
{
}

TSystemNetworkProbe::~TSystemNetworkProbe() = default;

bool TSystemNetworkProbe::fnIsOnline()
{
    // Only Online sets the flag; Local or Site reachability leaves it false and falls through to
    // the interface scan.
    return FInternet || fnHasLocalNetwork();
}

bool fnHasLocalNetwork()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& networkInterface : interfaces) {
        const auto flags = networkInterface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning)
            || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        if (!networkInterface.addressEntries().isEmpty())
            return true;
    }
    return false;
}

void TSystemHostResolver::prResolveIPv4(const QString& host, QObject* context, TDone done)
{
    QHostInfo::lookupHost(host, context, [done = std::move(done)](const QHostInfo& info) {
        if (info.error() != QHostInfo::NoError) {
            done(false, info.errorString());
            return;
        }
        const QList<QHostAddress> addresses = info.addresses();
        // A host that resolves only to IPv6 addresses ends in done(false, "no IPv4 address").
        for (const QHostAddress& address : addresses)
            if (address.protocol() == QAbstractSocket::IPv4Protocol) {
                done(true, QString());
                return;
            }
        done(false, QStringLiteral("no IPv4 address"));
    });
}
