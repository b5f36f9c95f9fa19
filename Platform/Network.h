#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include <QString>

class QObject;

// Whether the computer is online. The watch that asks once a second takes a
// probe, so tests hand it a scripted one.
class TNetworkProbe
{
public:
    virtual ~TNetworkProbe() = default;
    // Any thread may ask; never blocks for long and never throws.
    virtual bool fnIsOnline() = 0;
};

// The system's answer: the reachability that QNetworkInformation reports
// where a backend exists; when that is not "online", any running
// non-loopback interface with an address counts (local network access).
// Create it on the main thread: the backend reports there. Loading the
// backend opens plugins and the system bus, work that would hold up the
// program's start: it waits for the event loop and backendDelayMs more, and
// until then the interfaces alone answer.
class TSystemNetworkProbe final : public TNetworkProbe
{
public:
    static constexpr int cBackendDelayMs = 1000;

    explicit TSystemNetworkProbe(int backendDelayMs = cBackendDelayMs);
    ~TSystemNetworkProbe() override;
    bool fnIsOnline() override;

private:
    class TWatcher;
    std::unique_ptr<TWatcher> FWatcher;
    std::atomic<bool> FInternet = false;
};

// True when some running interface other than loopback has an address.
bool fnHasLocalNetwork();

// Looks a host name up as an IPv4 name without blocking the caller.
class THostResolver
{
public:
    virtual ~THostResolver() = default;
    // `done` runs later on the context's thread, never inside this call, and
    // not at all once the context is gone: whether an IPv4 address was
    // found and, when not, why.
    using TDone = std::function<void(bool resolved, const QString& error)>;
    virtual void prResolveIPv4(const QString& host, QObject* context, TDone done) = 0;
};

// The system's resolver.
class TSystemHostResolver final : public THostResolver
{
public:
    void prResolveIPv4(const QString& host, QObject* context, TDone done) override;
};
