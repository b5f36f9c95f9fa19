#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>

// A value that several threads read and write: getters hand out copies,
// setters copy in, each under the value's own lock. Every change moves a
// version on, so that a reader on a hot path may keep a copy and take the
// lock again only when the version moved.
template <class T>
class TGuarded
{
public:
    TGuarded() = default;
    explicit TGuarded(T value)
        : FValue(std::move(value))
    {
    }
    TGuarded(const TGuarded&) = delete;
    TGuarded& operator=(const TGuarded&) = delete;

    T fnGet() const
    {
        std::lock_guard lock(FMutex);
        return FValue;
    }

    void prSet(T value)
    {
        std::lock_guard lock(FMutex);
        FValue = std::move(value);
        FVersion.fetch_add(1, std::memory_order_release);
    }

    // Changes the value in place under the lock and hands back what the
    // change returns.
    template <class F>
    decltype(auto) prUpdate(F&& change)
    {
        std::lock_guard lock(FMutex);
        // Moved on inside the lock: a reader that sees the new version and
        // then calls fnGet waits for the change to end.
        FVersion.fetch_add(1, std::memory_order_release);
        return change(FValue);
    }

    // Read before fnGet: a copy read after the version it came with is at
    // least as new as that version.
    uint64_t fnVersion() const { return FVersion.load(std::memory_order_acquire); }

private:
    mutable std::mutex FMutex;
    T FValue{};
    std::atomic<uint64_t> FVersion{0};
};
