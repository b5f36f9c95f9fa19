#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include <QString>

#include "Agent/Common/uTypeDef.h"
#include "Platform/Sound.h"
#include "Platform/Sync.h"

// Play length in milliseconds per sound type (0 where a type has no queued
// sound of its own).
using TSoundPlayLengths = std::array<uint32_t, cSoundTypeCount>;

// Resource names of the queued sound types; empty for the scan sounds, whose
// resource depends on the voice.
QString fnSoundResourceName(TSoundType soundType);
// ":/sounds/<name>", the path of a sound resource.
QString fnSoundResourcePath(const QString& resourceName);
// The member name of a sound type ("stDelivery"), for log lines.
QString fnSoundTypeName(TSoundType soundType);
// Wave-out volume of one channel for a volume setting 0 to 10.
uint16_t fnWaveOutVolume(int32_t volume);
// The player's volume (0.0 to 1.0) for a volume setting 0 to 10.
double fnPlayerVolume(int32_t volume);
// True for the first failed play after a started one (or the first of all),
// so that a missing audio device is logged once, not on every play.
bool fnReportPlayResult(TSoundPlayer::TPlayResult result);

// The single worker of the sound manager: takes queued jobs one after
// another and plays each as often as it asks, with its pause in between.
// A newly queued job, a stop of the current order or the end of the thread
// end a job after its current play.
class TSoundPlaybackThread
{
public:
    TSoundPlaybackThread(std::shared_ptr<TSoundPlayer> player, TOnPopSoundPlaybackJobProc onPopSoundPlaybackJob,
                         TNoParamterIntFunc getSoundPlaybackJobCount, const TSoundPlayLengths& playLengths,
                         uint32_t idleWaitMs);
    ~TSoundPlaybackThread();
    TSoundPlaybackThread(const TSoundPlaybackThread&) = delete;
    TSoundPlaybackThread& operator=(const TSoundPlaybackThread&) = delete;

    void prStart();
    // Ends a running play wait, ends the loop and joins the thread.
    void prTerminate();

    // Keeps the worker from taking a job or starting a play; true when it
    // was running before.
    bool fnSuspend();
    void prResume();

    QString fnOrdNo() const;
    bool fnStopCycle() const;
    void prSetStopCycle(bool stopCycle);
    TSoundType fnSoundType() const;

private:
    void prExecute();
    void prPlayJob(const TSoundPlaybackJob& job);
    // Waits while paused; false when the thread is told to end.
    bool fnWaitWhileSuspended();
    void prSetCurrentJob(const QString& ordNo, TSoundType soundType);

    const std::shared_ptr<TSoundPlayer> FPlayer;
    const TOnPopSoundPlaybackJobProc FOnPopSoundPlaybackJobProc;
    const TNoParamterIntFunc FGetSoundPlaybackJobCountFunc;
    const TSoundPlayLengths FPlayLengths;
    const uint32_t FIdleWaitMs;

    TEvent FWaitForTerminateEvent{TEvent::rmAuto};
    TEvent FPlaybackLatencyEvent{TEvent::rmAuto};
    std::atomic<bool> FTerminated{false};
    uint32_t FPlaybackLatency = 0;

    mutable std::mutex FSection;
    QString FOrdNo;
    bool FStopCycle = false;
    TSoundType FSoundType = stGreeting;

    std::mutex FSuspendMutex;
    std::condition_variable FSuspendCondition;
    bool FSuspended = false;

    std::thread FThread;
};
