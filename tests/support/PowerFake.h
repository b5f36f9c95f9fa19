#pragma once

#include "Platform/Power.h"

// A power source the test drives by hand.
class TPowerFake final : public TPowerSource
{
    Q_OBJECT

public:
    using TPowerSource::TPowerSource;

    void prSuspend() { Q_EMIT prepareForSleep(true); }
    void prResume() { Q_EMIT prepareForSleep(false); }
};
