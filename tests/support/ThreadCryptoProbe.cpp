// Counts the blocks the TLS library holds before a message thread uses it
// and again once the thread has been joined, while the thread's own exit is
// held back: whatever the thread leaves for its exit hooks shows as more.
// Prints both counts; exits 0 when they are equal, 1 when not, 2 when it
// cannot count.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <semaphore>

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <QCoreApplication>

#include "Platform/MessageThread.h"

namespace {

std::atomic<long> gHeldBlocks = 0;

void* fnCountedMalloc(size_t size, const char*, int)
{
    void* block = std::malloc(size);
    if (block)
        ++gHeldBlocks;
    return block;
}

void prCountedFree(void* block, const char*, int)
{
    if (block)
        --gHeldBlocks;
    std::free(block);
}

void* fnCountedRealloc(void* block, size_t size, const char* file, int line)
{
    if (!block)
        return fnCountedMalloc(size, file, line);
    if (size == 0) {
        prCountedFree(block, file, line);
        return nullptr;
    }
    return std::realloc(block, size);
}

std::binary_semaphore gExitAllowed{0};

// Made on the thread, it is destroyed as the thread exits, before the exit
// hooks of the TLS library run, and holds them back until main has counted.
struct THeldExit
{
    ~THeldExit() { (void)gExitAllowed.try_acquire_for(std::chrono::seconds(10)); }
};

bool fnUseRandom()
{
    unsigned char bytes[16];
    return RAND_bytes(bytes, sizeof bytes) == 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (CRYPTO_set_mem_functions(fnCountedMalloc, fnCountedRealloc, prCountedFree) != 1) {
        std::fputs("the TLS library allocated before main\n", stderr);
        return 2;
    }
    QCoreApplication application(argc, argv);
    // The library's shared state comes with its first use; only the
    // thread's own share is to be counted.
    if (!fnUseRandom())
        return 2;
    const long before = gHeldBlocks;
    TMessageThread thread(QStringLiteral("crypto"), [](TMessageEvent&) {
        thread_local THeldExit held;
        (void)&held;
        fnUseRandom();
    });
    thread.prStart();
    thread.fnPostRequest();
    thread.prQuit();
    thread.fnWait();
    const long after = gHeldBlocks;
    gExitAllowed.release();
    std::printf("blocks held before the thread %ld, once it was joined %ld\n", before, after);
    return after == before ? 0 : 1;
}
