/*
 * Measures an exchange's silence as the time since its connection state or byte counts last
 * changed.
 */
#include "Platform/ReadSilence.h"

TReadSilence::TReadSilence(int64_t timeoutMs)
    : FTimeout(timeoutMs)
{
}

bool TReadSilence::fnRanOut(bool connected, int64_t downBytes, int64_t upBytes, TTime now)
{
    // A disconnected look, the first connected one (FConnected still false), or any changed count
    // restarts the silence.
    if (!connected || !FConnected || downBytes != FDownBytes || upBytes != FUpBytes) {
        FConnected = connected;
        FDownBytes = downBytes;
        FUpBytes = upBytes;
        FLastActivity = now;
        return false;
    }
    return now - FLastActivity > FTimeout;
}
