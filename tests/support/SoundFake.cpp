#include "SoundFake.h"

TSoundPlayer::TPlayResult TFakeSoundPlayer::fnPlay(const QString& source, double volume, bool waitForEnd,
                                                   QString& errorText)
{
    std::lock_guard lock(FMutex);
    ++FAttempts;
    if (FResult == prFailed)
        errorText = QStringLiteral("no audio output");
    // A busy or failing output plays nothing, so only started plays count.
    if (FResult == prStarted)
        FPlays.append({source, volume, waitForEnd});
    return FResult;
}

QList<TFakeSoundPlayer::TPlay> TFakeSoundPlayer::fnPlays() const
{
    std::lock_guard lock(FMutex);
    return FPlays;
}

qsizetype TFakeSoundPlayer::fnPlayCount() const
{
    std::lock_guard lock(FMutex);
    return FPlays.size();
}

void TFakeSoundPlayer::prSetResult(TPlayResult result)
{
    std::lock_guard lock(FMutex);
    FResult = result;
}

qsizetype TFakeSoundPlayer::fnAttemptCount() const
{
    std::lock_guard lock(FMutex);
    return FAttempts;
}
