#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

// Runs the passes of every order's state check on one worker. A check's
// first pass runs at once; its later passes fall on the beats of its pause,
// counted from one origin for all (the first of them half a pause to one and
// a half pauses on), so that the checks of one pause run together: with
// hundreds of orders in progress the process wakes once per beat, not once
// per order.
class TOrderStatePacer
{
public:
    // One pass of a check; false ends its passes (it stays registered until
    // removed).
    using TPass = std::function<bool()>;

    // The program's pacer; its worker starts with the first check and
    // waits, asleep, while no check is due.
    static TOrderStatePacer& fnShared();

    TOrderStatePacer() = default;
    // Stops and joins the worker.
    ~TOrderStatePacer();
    TOrderStatePacer(const TOrderStatePacer&) = delete;
    TOrderStatePacer& operator=(const TOrderStatePacer&) = delete;

    // Registers the check under its key; a key registered already is left
    // as it is.
    void prAdd(const void* AKey, uint32_t APauseMs, TPass APass);
    // Waits for a pass of the key that is running; once this returns, the
    // key's pass neither runs nor will run again. The pass itself must not
    // wait for whatever the caller holds.
    void prRemove(const void* AKey);
    // How often the worker woke to run passes.
    uint64_t fnBeatCount();

private:
    using TClock = std::chrono::steady_clock;

    struct TEntry
    {
        const void* Key = nullptr;
        std::chrono::milliseconds Pause{1};
        TClock::time_point Due;
        std::shared_ptr<TPass> Pass;
    };

    void prExecute();
    // The index of the first entry from AFrom on due at the moment; the
    // number of entries when none is.
    size_t fnDue(TClock::time_point ANow, size_t AFrom) const;
    // The index of the key's entry; the number of entries without one.
    size_t fnIndexOf(const void* AKey) const;
    // Drops the entries of removed keys once they make up half of all.
    void prCompact();

    std::mutex FLock;
    std::condition_variable FChanged;
    std::condition_variable FPassDone;
    // A removed key leaves its entry behind, empty and never due, until the
    // next compaction: removing hundreds of orders at once then costs what
    // they are, not that many times every entry.
    std::vector<TEntry> FEntries;
    std::unordered_map<const void*, size_t> FIndex;
    size_t FRemoved = 0;
    const void* FRunning = nullptr;
    bool FStop = false;
    uint64_t FBeats = 0;
    std::thread FThread;
};
