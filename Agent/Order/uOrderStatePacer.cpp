#include "uOrderStatePacer.h"

#include <algorithm>

TOrderStatePacer& TOrderStatePacer::fnShared()
{
    // Never freed: orders held by objects that outlive the statics at exit
    // still remove their checks from it. Each owner removes its check (and
    // waits for its pass) before it frees what the pass uses, so the idle
    // worker holds nothing at exit.
    static TOrderStatePacer* const cPacer = new TOrderStatePacer;
    return *cPacer;
}

TOrderStatePacer::~TOrderStatePacer()
{
    {
        std::lock_guard lock(FLock);
        FStop = true;
    }
    FChanged.notify_all();
    if (FThread.joinable())
        FThread.join();
}

void TOrderStatePacer::prAdd(const void* AKey, uint32_t APauseMs, TPass APass)
{
    {
        std::lock_guard lock(FLock);
        if (fnFind(AKey))
            return;
        TEntry entry;
        entry.Key = AKey;
        entry.Pause = std::chrono::milliseconds(std::max<uint32_t>(APauseMs, 1));
        entry.Due = TClock::now();
        entry.Pass = std::make_shared<TPass>(std::move(APass));
        FEntries.push_back(std::move(entry));
        if (!FThread.joinable())
            FThread = std::thread([this] { prExecute(); });
    }
    FChanged.notify_all();
}

void TOrderStatePacer::prRemove(const void* AKey)
{
    std::unique_lock lock(FLock);
    FPassDone.wait(lock, [this, AKey] { return FRunning != AKey; });
    FEntries.erase(std::remove_if(FEntries.begin(), FEntries.end(),
                                  [AKey](const TEntry& AEntry) { return AEntry.Key == AKey; }),
                   FEntries.end());
}

uint64_t TOrderStatePacer::fnBeatCount()
{
    std::lock_guard lock(FLock);
    return FBeats;
}

TOrderStatePacer::TEntry* TOrderStatePacer::fnFind(const void* AKey)
{
    const auto found = std::find_if(FEntries.begin(), FEntries.end(),
                                    [AKey](const TEntry& AEntry) { return AEntry.Key == AKey; });
    return found == FEntries.end() ? nullptr : &*found;
}

TOrderStatePacer::TEntry* TOrderStatePacer::fnDue(TClock::time_point ANow)
{
    const auto found = std::find_if(FEntries.begin(), FEntries.end(),
                                    [ANow](const TEntry& AEntry) { return AEntry.Due <= ANow; });
    return found == FEntries.end() ? nullptr : &*found;
}

void TOrderStatePacer::prExecute()
{
    std::unique_lock lock(FLock);
    while (!FStop) {
        const auto next = std::min_element(FEntries.begin(), FEntries.end(),
                                           [](const TEntry& ALeft, const TEntry& ARight) { return ALeft.Due < ARight.Due; });
        if (next == FEntries.end() || next->Due == TClock::time_point::max()) {
            FChanged.wait(lock);
            continue;
        }
        // A copy: the entries change while the worker waits.
        const TClock::time_point due = next->Due;
        const TClock::time_point now = TClock::now();
        if (now < due) {
            FChanged.wait_until(lock, due);
            continue;
        }
        ++FBeats;
        // Each pass runs outside the lock: the owners add and remove checks
        // meanwhile, and a removal waits only for the pass of its own key.
        while (TEntry* entry = fnDue(now)) {
            const void* key = entry->Key;
            const std::shared_ptr<TPass> pass = entry->Pass;
            FRunning = key;
            lock.unlock();
            const bool goOn = (*pass)();
            lock.lock();
            FRunning = nullptr;
            FPassDone.notify_all();
            if (TEntry* ran = fnFind(key)) {
                // The next beat at least half a pause away: a check that
                // joins just before a beat waits for the one after it.
                const auto beats = (now.time_since_epoch() + ran->Pause / 2) / ran->Pause + 1;
                ran->Due = goOn ? TClock::time_point(beats * ran->Pause) : TClock::time_point::max();
            }
        }
    }
}
