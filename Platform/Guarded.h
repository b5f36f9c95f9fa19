#pragma once

#include <mutex>
#include <utility>

// A value that several threads read and write: getters hand out copies,
// setters copy in, each under the value's own lock.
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
    }

    // Changes the value in place under the lock and hands back what the
    // change returns.
    template <class F>
    decltype(auto) prUpdate(F&& change)
    {
        std::lock_guard lock(FMutex);
        return change(FValue);
    }

private:
    mutable std::mutex FMutex;
    T FValue{};
};
