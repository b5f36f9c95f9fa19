#pragma once

#include <cstdint>
#include <mutex>

#include <QString>

#include "Agent/Common/uTypeDef.h"
#include "Platform/PeriodicThread.h"

// What the socket test needs of the push channel's owner: its list of
// received test echoes and the switch between push intake and HTTP polling.
struct TSocketTestLink
{
    TOnPopResponseQueProc FOnPopResponseQueProc;   // oldest echo, empty when none
    TNoParameterProc FClearResponseQueProc;        // empties the echo list
    TStartOrderListThreadProc FStartOrderListThreadProc;
    TNoParameterProc FStopOrderListThreadProc;
};

// Proves that the push channel delivers: sends a test request over HTTP at
// once and then every 180 s, and looks for its echo on the push channel once
// the socket-test time-out has passed. A missing echo starts HTTP polling
// (reason 1, "L02"), an echo stops it.
class TSocketTestThread
{
public:
    static constexpr uint32_t cStepIntervalMs = 2000;
    static constexpr uint32_t cTestIntervalMs = 180000;
    static constexpr int32_t cPollingReasonNoEcho = 1;

    explicit TSocketTestThread(TSocketTestLink link, uint32_t stepIntervalMs = cStepIntervalMs,
                               uint32_t testIntervalMs = cTestIntervalMs);
    ~TSocketTestThread();
    TSocketTestThread(const TSocketTestThread&) = delete;
    TSocketTestThread& operator=(const TSocketTestThread&) = delete;

    void prStart();
    void prStop();

    QString fnSocketTestUrl() const;
    void prSetSocketTestUrl(const QString& url);

    // One pass of the worker: a test when due, then the echo check when due.
    void prStep();
    // Sends one test request; true when the service answered exactly "0000".
    bool fnRequestSocketTest();

private:
    void prCheckEcho();

    const uint32_t FTestIntervalMs;
    TSocketTestLink FLink;
    uint32_t FReqTick = 0;
    int32_t FSeq = 1;
    bool FFirst = true;
    bool FAwaitingEcho = false;
    bool FLastRequestSent = false;
    mutable std::mutex FSection;
    QString FSocketTestUrl;
    TPeriodicThread FThread;
};
