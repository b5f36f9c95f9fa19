#pragma once

#include <cstdint>

#include <QString>

#include "Agent/Common/uTypeDef.h"

// What the order store asks of the alert-sound manager. The process-wide
// sound manager is adapted to it at start-up; tests record the calls.
class TOrderSoundOutput
{
public:
    virtual ~TOrderSoundOutput() = default;
    // Queues the order's alert when its switch is on; a test order's
    // repeating alert is limited.
    virtual void PlaySound(const QString& AOrdNo, TSoundType ASoundType, bool ATestOrder) = 0;
    // Removes the order's queued alert nearest the tail and ends its playing one.
    virtual void StopSound(const QString& AOrdNo) = 0;
    // Queues one single play of the sound for the order, whatever its switch.
    virtual void PlaySoundOnceJob(const QString& AOrdNo, TSoundType ASoundType) = 0;
    // Queues an alert of no order when its switch is on.
    virtual void PlaySound(TSoundType ASoundType) = 0;
};

// What the order store asks of the print manager.
class TOrderReceiptOutput
{
public:
    virtual ~TOrderReceiptOutput() = default;
    // Queues the order's receipts of the kind (0 every slip) and its labels.
    // A job of every slip carries the state whose slips it was queued for,
    // so that a job that gives up hands back that state alone, and the
    // order's date, so that what it hands back or claims reaches that order.
    virtual void PrintOutReceipt(int32_t APrintAllCustShop, const QString& APatstoNo, const QString& AOrdNo,
                                 bool AReIssue, TReceiptState AState, const QString& AOrdDt) = 0;
};
