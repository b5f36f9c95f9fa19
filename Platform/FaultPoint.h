#pragma once

#include <functional>

#include <QString>

// One process-wide hook that crash and failure tests install to stop a
// durable step part-way. The durable file layer calls it before every write,
// flush, truncation, rename and folder flush, and the recovery layer at each
// of its named phases. Without a hook the call costs one atomic load.

enum TFaultStep { fsWrite, fsSync, fsTruncate, fsRename, fsFolderSync, fsPhase };

enum TFaultAction {
    faRun,   // let the step run
    faFail,  // fail the step with the decision's errno
    faExit   // end the process at once, as a power cut would
};

struct TFaultDecision
{
    TFaultAction FAction = faRun;
    int FErrno = 0;
};

// The detail is the file or folder path of a file step, the phase name of fsPhase.
using TFaultHook = std::function<TFaultDecision(TFaultStep step, const QString& detail)>;

// Installs the hook (an empty one removes it); the hook runs on the caller's thread.
void prInstallFaultHook(TFaultHook hook);

// Asks the hook about a step: 0 to go on, else the errno the step fails with.
// faExit never returns.
int fnFaultPoint(TFaultStep step, const QString& detail);

// Removes the hook when it ends, so a test cannot leave one behind.
class TScopedFaultHook
{
public:
    explicit TScopedFaultHook(TFaultHook hook) { prInstallFaultHook(std::move(hook)); }
    ~TScopedFaultHook() { prInstallFaultHook({}); }
    TScopedFaultHook(const TScopedFaultHook&) = delete;
    TScopedFaultHook& operator=(const TScopedFaultHook&) = delete;
};
