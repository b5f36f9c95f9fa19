#pragma once

#include <cstdint>
#include <functional>

#include <QObject>
#include <QString>
#include <QTimer>

class THostResolver;
class TLoginSequence;
class TLoginView;

// The automatic login of the login window from saved credentials: armed when
// the window shows, it waits for the network and the service's host name
// (5 s apart, 60 s at most), then signs in; a retryable failure is retried
// quietly 5 s later, so at most three quiet attempts and a last one that
// shows its errors. Lives on the main thread; its times come from the tick
// counter of the process's clock source.
class TAutoLogin final : public QObject
{
public:
    static constexpr int cFirstTickMs = 1000;
    static constexpr int cWaitMs = 5000;
    static constexpr uint32_t cGiveUpMs = 60000;
    static constexpr int32_t cQuietAttempts = 3;

    TAutoLogin(TLoginView& view, TLoginSequence& sequence, THostResolver& resolver, QObject* parent = nullptr);

    // Arms the automatic login when the window shows with saved credentials:
    // nothing after a restart for a new login, or while a field is empty.
    void prArm();
    // Disarms it and puts the error line back to its hidden default.
    void prStop();
    // The tmAutoLogin tick.
    void prTick();
    // Whether the service's host name resolves as an IPv4 name; `done` runs
    // on the main thread.
    void ResolveLoginHost(const std::function<void(bool resolved)>& done);

    bool fnWaiting() const { return FAutoLoginWaiting; }
    int32_t fnRetryCount() const { return FAutoLoginRetryCount; }
    const QTimer& fnTimer() const { return tmAutoLogin; }

private:
    bool fnMayContinue() const;
    void prAttempt();
    void prWaitForNetwork();
    void prRearm(int intervalMs);

    TLoginView& FView;
    TLoginSequence& FSequence;
    THostResolver& FResolver;
    bool FAutoLoginWaiting = false;
    uint32_t FAutoLoginStartedTick = 0;
    int32_t FAutoLoginRetryCount = 0;
    // A lookup answered after a stop or a new arming is dropped.
    uint64_t FLookupGeneration = 0;
    QTimer tmAutoLogin;
};

// The host name of a service address: after "://", up to the first "/" or ":".
QString fnLoginHostName(const QString& domainUrl);
