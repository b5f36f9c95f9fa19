#pragma once

#include <atomic>

#include "Platform/Network.h"

// A probe whose answer the test sets.
class TNetworkFake final : public TNetworkProbe
{
public:
    bool fnIsOnline() override { return FOnline; }
    void prSetOnline(bool online) { FOnline = online; }

private:
    std::atomic<bool> FOnline = true;
};
