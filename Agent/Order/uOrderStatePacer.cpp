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
        if (FIndex.count(AKey) != 0)
            return;
        TEntry entry;
        entry.Key = AKey;
        entry.Pause = std::chrono::milliseconds(std::max<uint32_t>(APauseMs, 1));
        entry.Due = TClock::now();
        entry.Pass = std::make_shared<TPass>(std::move(APass));
        FIndex.emplace(AKey, FEntries.size());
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
    const auto found = FIndex.find(AKey);
    if (found == FIndex.end())
        return;
    TEntry& entry = FEntries[found->second];
    entry.Key = nullptr;
    entry.Due = TClock::time_point::max();
    entry.Pass.reset();
    FIndex.erase(found);
    ++FRemoved;
    prCompact();
}

void TOrderStatePacer::prCompact()
{
    if (FRemoved * 2 < FEntries.size())
        return;
    // Keeps the order of the entries that stay: the worker's walk relies on it.
    FEntries.erase(std::remove_if(FEntries.begin(), FEntries.end(),
                                  [](const TEntry& AEntry) { return AEntry.Key == nullptr; }),
                   FEntries.end());
    FRemoved = 0;
    for (size_t index = 0; index < FEntries.size(); ++index)
        FIndex[FEntries[index].Key] = index;
}

uint64_t TOrderStatePacer::fnBeatCount()
{
    std::lock_guard lock(FLock);
    return FBeats;
}

size_t TOrderStatePacer::fnDue(TClock::time_point ANow, size_t AFrom) const
{
    for (size_t index = AFrom; index < FEntries.size(); ++index) {
        if (FEntries[index].Due <= ANow)
            return index;
    }
    return FEntries.size();
}

size_t TOrderStatePacer::fnIndexOf(const void* AKey) const
{
    const auto found = FIndex.find(AKey);
    return found == FIndex.end() ? FEntries.size() : found->second;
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
        // One walk through the entries per beat: the entries before the one
        // that ran are no longer due (an addition goes to the end, a
        // removal only moves later entries forward), so the search goes on
        // from there instead of from the start, which would cost the square
        // of the number of orders.
        size_t index = 0;
        while ((index = fnDue(now, index)) < FEntries.size()) {
            const void* key = FEntries[index].Key;
            const std::shared_ptr<TPass> pass = FEntries[index].Pass;
            FRunning = key;
            lock.unlock();
            const bool goOn = (*pass)();
            lock.lock();
            FRunning = nullptr;
            FPassDone.notify_all();
            const size_t ran = fnIndexOf(key);
            if (ran < FEntries.size()) {
                TEntry& entry = FEntries[ran];
                // The next beat at least half a pause away: a check that
                // joins just before a beat waits for the one after it.
                const auto beats = (now.time_since_epoch() + entry.Pause / 2) / entry.Pause + 1;
                entry.Due = goOn ? TClock::time_point(beats * entry.Pause) : TClock::time_point::max();
                index = ran;
            } else {
                // Removed during its pass: whatever it shifted is searched again.
                index = 0;
            }
        }
    }
}
