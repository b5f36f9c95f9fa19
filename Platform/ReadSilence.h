#pragma once

#include <chrono>
#include <cstdint>

// The read time-out of an exchange: it runs out when, once the TLS
// connection stands, no byte has gone out or come in for longer than the
// time-out. The silence counts from the connection on, so a slow handshake
// (which has a time-out of its own) never uses it up. Times come from the
// caller, on the steady clock.
class TReadSilence
{
public:
    using TTime = std::chrono::steady_clock::time_point;

    explicit TReadSilence(int64_t timeoutMs);

    // One look at the exchange: whether it is connected and its byte counts
    // at `now`. True once the silence has outlasted the time-out.
    bool fnRanOut(bool connected, int64_t downBytes, int64_t upBytes, TTime now);

private:
    std::chrono::milliseconds FTimeout;
    bool FConnected = false;
    int64_t FDownBytes = -1;
    int64_t FUpBytes = -1;
    TTime FLastActivity;
};
