// A shim over the default VFS that lets the fault hook stop or fail SQLite's
// own file steps. It forwards everything else unchanged.
#include "Platform/Sqlite.h"

#include <cerrno>
#include <mutex>

#include <sqlite3.h>

#include "Platform/FaultPoint.h"

namespace {

// FBase must stay the first member, so the sqlite3_file pointer SQLite hands back can be cast to
// the whole shim. The real VFS's own file lives in the bytes right after the shim, which the
// enlarged szOsFile reserves.
struct TShimFile
{
    sqlite3_file FBase;
    sqlite3_file* FReal;
    const char* FName;  // SQLite keeps it valid until xClose; null for temporaries
};

// The default VFS found at install time. Every open goes to it, and every other VFS entry point is
// copied from it unchanged.
sqlite3_vfs* gRealVfs = nullptr;

sqlite3_file* fnReal(sqlite3_file* file)
{
    return reinterpret_cast<TShimFile*>(file)->FReal;
}

// 0 to go on, else the SQLite code the step fails with.
int fnAsk(sqlite3_file* file, TFaultStep step, int ioError)
{
    const char* name = reinterpret_cast<TShimFile*>(file)->FName;
    const int error = fnFaultPoint(step, name != nullptr ? QString::fromUtf8(name) : QString());
    if (error == 0)
        return 0;
    return error == ENOSPC ? SQLITE_FULL : ioError;
}

// The real methods are null when the real open never set them or the file is already closed.
// Clearing them afterwards makes a second close return SQLITE_OK without touching the real file.
int xClose(sqlite3_file* file)
{
    sqlite3_file* real = fnReal(file);
    const int code = real->pMethods != nullptr ? real->pMethods->xClose(real) : SQLITE_OK;
    real->pMethods = nullptr;
    return code;
}

int xRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    sqlite3_file* real = fnReal(file);
    return real->pMethods->xRead(real, buffer, amount, offset);
}

// The hook is asked before anything is forwarded. A refused write leaves the real file untouched,
// as a crash just before the write would.
int xWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset)
{
    if (const int failed = fnAsk(file, fsWrite, SQLITE_IOERR_WRITE))
        return failed;
    sqlite3_file* real = fnReal(file);
    return real->pMethods->xWrite(real, buffer, amount, offset);
}

int xTruncate(sqlite3_file* file, sqlite3_int64 size)
{
    if (const int failed = fnAsk(file, fsTruncate, SQLITE_IOERR_TRUNCATE))
        return failed;
    sqlite3_file* real = fnReal(file);
    return real->pMethods->xTruncate(real, size);
}

int xSync(sqlite3_file* file, int flags)
{
    if (const int failed = fnAsk(file, fsSync, SQLITE_IOERR_FSYNC))
        return failed;
    sqlite3_file* real = fnReal(file);
    return real->pMethods->xSync(real, flags);
}

int xFileSize(sqlite3_file* file, sqlite3_int64* size)
{
    sqlite3_file* real = fnReal(file);
    return real->pMethods->xFileSize(real, size);
}

int xLock(sqlite3_file* file, int lock)
{
    sqlite3_file* real = fnReal(file);
    return real->pMethods->xLock(real, lock);
}

int xUnlock(sqlite3_file* file, int lock)
{
    sqlite3_file* real = fnReal(file);
    return real->pMethods->xUnlock(real, lock);
}

int xCheckReservedLock(sqlite3_file* file, int* reserved)
{
    sqlite3_file* real = fnReal(file);
    return real->pMethods->xCheckReservedLock(real, reserved);
}

int xFileControl(sqlite3_file* file, int op, void* argument)
{
    sqlite3_file* real = fnReal(file);
    return real->pMethods->xFileControl(real, op, argument);
}

int xSectorSize(sqlite3_file* file)
{
    sqlite3_file* real = fnReal(file);
    return real->pMethods->xSectorSize(real);
}

int xDeviceCharacteristics(sqlite3_file* file)
{
    sqlite3_file* real = fnReal(file);
    return real->pMethods->xDeviceCharacteristics(real);
}

// The shared-memory calls are forwarded only when the real methods are version 2 or later.
// Otherwise the map fails with SQLITE_IOERR, while barrier and unmap do nothing.
int xShmMap(sqlite3_file* file, int page, int size, int extend, void volatile** map)
{
    sqlite3_file* real = fnReal(file);
    return real->pMethods->iVersion >= 2 ? real->pMethods->xShmMap(real, page, size, extend, map) : SQLITE_IOERR;
}

int xShmLock(sqlite3_file* file, int offset, int count, int flags)
{
    sqlite3_file* real = fnReal(file);
    return real->pMethods->iVersion >= 2 ? real->pMethods->xShmLock(real, offset, count, flags) : SQLITE_IOERR;
}

void xShmBarrier(sqlite3_file* file)
{
    sqlite3_file* real = fnReal(file);
    if (real->pMethods->iVersion >= 2)
        real->pMethods->xShmBarrier(real);
}

int xShmUnmap(sqlite3_file* file, int deleteFlag)
{
    sqlite3_file* real = fnReal(file);
    return real->pMethods->iVersion >= 2 ? real->pMethods->xShmUnmap(real, deleteFlag) : SQLITE_OK;
}

// A null pointer with SQLITE_OK tells SQLite the page is not memory-mapped, so it falls back to
// xRead for it.
int xFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** pointer)
{
    sqlite3_file* real = fnReal(file);
    if (real->pMethods->iVersion >= 3)
        return real->pMethods->xFetch(real, offset, amount, pointer);
    *pointer = nullptr;
    return SQLITE_OK;
}

int xUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* pointer)
{
    sqlite3_file* real = fnReal(file);
    return real->pMethods->iVersion >= 3 ? real->pMethods->xUnfetch(real, offset, pointer) : SQLITE_OK;
}

// The table is declared version 3 so SQLite uses the shared-memory and fetch entries. Each of
// those entries checks the real file's version itself before forwarding.
const sqlite3_io_methods cShimMethods = {3,           xClose,       xRead,       xWrite,        xTruncate,
                                         xSync,       xFileSize,    xLock,       xUnlock,       xCheckReservedLock,
                                         xFileControl, xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock,
                                         xShmBarrier, xShmUnmap,    xFetch,      xUnfetch};

// The VFS argument is ignored: gRealVfs always performs the real open, into the space behind the
// shim. Name and flags pass through unchanged.
int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* shim = reinterpret_cast<TShimFile*>(file);
    shim->FReal = reinterpret_cast<sqlite3_file*>(shim + 1);
    shim->FName = name;
    shim->FReal->pMethods = nullptr;
    const int code = gRealVfs->xOpen(gRealVfs, name, shim->FReal, flags, outFlags);
    // SQLite closes a file whose methods are set, even after a failed open.
    shim->FBase.pMethods = shim->FReal->pMethods != nullptr ? &cShimMethods : nullptr;
    return code;
}

sqlite3_vfs gShimVfs;

}  // namespace

void prInstallSqliteFaultVfs()
{
    static std::once_flag once;
    std::call_once(once, [] {
        gRealVfs = sqlite3_vfs_find(nullptr);
        gShimVfs = *gRealVfs;
        // The shim's bookkeeping comes first and the real file follows it, for example
        // sizeof(TShimFile) plus the real VFS's own szOsFile bytes.
        gShimVfs.szOsFile = static_cast<int>(sizeof(TShimFile)) + gRealVfs->szOsFile;
        gShimVfs.zName = "qx-fault";
        // sqlite3_vfs_register links the list itself, so the copied link from the real VFS is
        // dropped.
        gShimVfs.pNext = nullptr;
        gShimVfs.xOpen = xOpen;
        // The second argument makes the shim the default, so only connections opened after this
        // call without a VFS name go through it; connections already open keep their VFS.
        sqlite3_vfs_register(&gShimVfs, 1);
    });
}
