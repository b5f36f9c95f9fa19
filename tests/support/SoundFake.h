#pragma once

#include <mutex>

#include <QList>

#include "Platform/Sound.h"

// A player that records what it was asked to play; tests can make the output
// busy or failing.
class TFakeSoundPlayer final : public TSoundPlayer
{
public:
    struct TPlay
    {
        QString FSource;
        double FVolume = 0;
        bool FWaitForEnd = false;
    };

    TPlayResult fnPlay(const QString& source, double volume, bool waitForEnd, QString& errorText) override;

    QList<TPlay> fnPlays() const;
    qsizetype fnPlayCount() const;
    // Every call, also those that played nothing.
    qsizetype fnAttemptCount() const;
    void prSetResult(TPlayResult result);

private:
    mutable std::mutex FMutex;
    QList<TPlay> FPlays;
    qsizetype FAttempts = 0;
    TPlayResult FResult = prStarted;
};
