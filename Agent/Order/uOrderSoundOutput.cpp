/*
 * Passes each of the order store's sound requests on to the process-wide sound manager. The
 * manager's pointer is read with an atomic load on every call, so a request made while no manager
 * exists is dropped and never queued.
 */
#include "uOrderSoundOutput.h"

#include "Agent/Common/uSoundManager.h"

void TGlobalSoundOutput::PlaySound(const QString& AOrdNo, TSoundType ASoundType, bool ATestOrder)
{
    if (TSoundManager* manager = gSoundManager.load())
        manager->PlaySound(AOrdNo, ASoundType, ATestOrder);
}

void TGlobalSoundOutput::StopSound(const QString& AOrdNo)
{
    if (TSoundManager* manager = gSoundManager.load())
        manager->StopSound(AOrdNo);
}

void TGlobalSoundOutput::PlaySoundOnceJob(const QString& AOrdNo, TSoundType ASoundType)
{
    if (TSoundManager* manager = gSoundManager.load())
        manager->PlaySoundOnceJob(AOrdNo, ASoundType);
}

void TGlobalSoundOutput::PlaySound(TSoundType ASoundType)
{
    if (TSoundManager* manager = gSoundManager.load())
        manager->PlaySound(ASoundType);
}
