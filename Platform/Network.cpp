#include "Network.h"

#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QObject>

class TSystemNetworkProbe::TWatcher final : public QObject
{
public:
    explicit TWatcher(std::atomic<bool>& internet)
    {
        if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
            return;
        QNetworkInformation* information = QNetworkInformation::instance();
        const auto store = [&internet](QNetworkInformation::Reachability reachability) {
            internet = reachability == QNetworkInformation::Reachability::Online;
        };
        store(information->reachability());
        connect(information, &QNetworkInformation::reachabilityChanged, this, store);
    }
};

TSystemNetworkProbe::TSystemNetworkProbe()
    : FWatcher(std::make_unique<TWatcher>(FInternet))
{
}

TSystemNetworkProbe::~TSystemNetworkProbe() = default;

bool TSystemNetworkProbe::fnIsOnline()
{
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
