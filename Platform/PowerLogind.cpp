/*
 * Supplies the system power source: a TPowerSource that subscribes, in its constructor, to
 * logind's PrepareForSleep signal on the system D-Bus. It re-emits each notice as prepareForSleep.
 * Without a connected system bus, no subscription is made and the source never emits.
 */
#include "Power.h"

#include <QDBusConnection>

namespace {

// Listens to logind's PrepareForSleep signal of the system bus.
class TLogindPowerSource final : public TPowerSource
{
    Q_OBJECT

public:
    explicit TLogindPowerSource(QObject* parent)
        : TPowerSource(parent)
    {
        QDBusConnection bus = QDBusConnection::systemBus();
        if (bus.isConnected())
            bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                        SLOT(prSleepNotice(bool)));
    }

private Q_SLOTS:
    void prSleepNotice(bool starting) { Q_EMIT prepareForSleep(starting); }
};

} // namespace

std::unique_ptr<TPowerSource> fnCreateSystemPowerSource(QObject* parent)
{
    return std::make_unique<TLogindPowerSource>(parent);
}

#include "PowerLogind.moc"
