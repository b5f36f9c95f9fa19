#pragma once

#include "Agent/Order/uOrderOutputs.h"

// The order store's alerts go to the process-wide sound manager; while it
// does not exist (start-up, shut-down) they are dropped.
class TGlobalSoundOutput final : public TOrderSoundOutput
{
public:
    void PlaySound(const QString& AOrdNo, TSoundType ASoundType, bool ATestOrder) override;
    void StopSound(const QString& AOrdNo) override;
    void PlaySoundOnceJob(const QString& AOrdNo, TSoundType ASoundType) override;
    void PlaySound(TSoundType ASoundType) override;
};
