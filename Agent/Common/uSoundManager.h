#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <QString>

#include "Agent/Common/uSoundPlaybackThread.h"
#include "Agent/Common/uTypeDef.h"
#include "Platform/Sound.h"
#include "Platform/Sync.h"

class QIODevice;

// Queued sound jobs, head first; the list owns its jobs.
using TSoundJobList = std::deque<std::unique_ptr<TSoundPlaybackJob>>;
// Play length in milliseconds of a sound resource; negative when unreadable.
using TSoundLengthFunc = std::function<double(const QString& resourceName)>;

// Milliseconds of sound in a RIFF/WAVE stream (data size over the average
// bytes per second); -1 when the stream is no WAVE or its rate is 0.
double fnGetWaveDuration(QIODevice& stream);
// The same for a sound resource of the program.
double fnGetWaveDuration(const QString& resourceName);

// Whether the settings switch a sound type on; the scan sounds and the
// dispatch-delay alert have no switch and read as off.
bool fnSoundSwitchOn(const TSoundOption& option, TSoundType soundType);
// Types that repeat by the configured count; every other type plays once.
bool fnIsRepeatingSound(TSoundType soundType);
// Types that overtake the waiting jobs.
bool fnIsUrgentSound(TSoundType soundType);
// The job PlaySound queues, or nothing when the type is switched off. A test
// order's repeating sound plays at most three times.
std::unique_ptr<TSoundPlaybackJob> fnBuildSoundJob(const QString& ordNo, TSoundType soundType, bool testOrder,
                                                   const TSoundOption& option);
// An urgent job goes to the head unless the queue is empty or starts with the
// greeting; every other job goes to the tail.
void prAddSoundJob(TSoundJobList& list, std::unique_ptr<TSoundPlaybackJob> job);
// Removes the order's job nearest the tail; true when there was one.
bool fnRemoveOrderSoundJob(TSoundJobList& list, const QString& ordNo);
// Gives waiting repeating jobs the new cycle and drops the waiting jobs whose
// switch is now off.
void prApplySoundOption(TSoundJobList& list, const TSoundOption& option);

// The process-wide alert-sound queue and its playback worker. Order threads
// and windows queue and stop jobs; one-shot sounds and previews play at once
// on short threads while the worker is paused.
class TSoundManager
{
public:
    // The program's player and resource lengths, and the worker's one-second
    // pause between jobs.
    TSoundManager();
    TSoundManager(std::shared_ptr<TSoundPlayer> player, const TSoundLengthFunc& lengthFunc, uint32_t idleWaitMs);
    ~TSoundManager();
    TSoundManager(const TSoundManager&) = delete;
    TSoundManager& operator=(const TSoundManager&) = delete;

    void PlaySound(TSoundType soundType);
    void PlaySound(const QString& ordNo, TSoundType soundType, bool testOrder);
    void PlaySoundOnceJob(const QString& ordNo, TSoundType soundType);
    void PlaySoundOnce(TSoundType soundType);
    void PlaySoundOnce(TSoundType soundType, int32_t voice);
    void PlayTestSound(TSoundType soundType, int32_t volume);
    void PlayTestSound(TSoundType soundType, int32_t voice, int32_t volume);
    void StopSound(const QString& ordNo);
    void ChangeSoundOption();
    bool SuspendPlaySoundThread();
    void ResumePlaySoundThread();

    int32_t fnGetSoundJobCount();
    const TSoundPlaybackThread& fnSoundPlaybackThread() const { return *FSoundPlaybackThread; }

private:
    struct TOneShot
    {
        std::thread FThread;
        std::shared_ptr<std::atomic<bool>> FDone;
    };

    void AddSoundJob(std::unique_ptr<TSoundPlaybackJob> job);
    void prPopSoundJob(std::unique_ptr<TSoundPlaybackJob>& job);
    // Pauses the worker and plays on a short thread of its own, which lets
    // the worker go on when it ends.
    void prStartOneShot(const QString& resourceName, double volume, bool preview, const QString& logText);
    void prPlayOneShot(const QString& resourceName, double volume, bool preview, const QString& logText);

    const std::shared_ptr<TSoundPlayer> FPlayer;
    const TSoundLengthFunc FLengthFunc;
    std::mutex FSoundOutJobCS;
    TSoundJobList FSoundOutJobList;
    std::unique_ptr<TSoundPlaybackThread> FSoundPlaybackThread;

    TEvent FShutdownEvent{TEvent::rmManual};
    std::mutex FOneShotMutex;
    std::vector<TOneShot> FOneShots;
};

// The process-wide sound manager; null before start-up created it and after
// shut-down freed it, and callers then play nothing.
extern std::atomic<TSoundManager*> gSoundManager;
