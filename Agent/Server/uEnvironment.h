#pragma once

#include <functional>
#include <memory>

#include <QString>

class TCalCurrentDateTimeThread;
class TCheckNetworkStateThread;
class TNetworkProbe;
class TOwnedWorker;
class TRequestHttpThread;

// The process's working state: names, folders, device identity, the
// connection file and the service addresses (fnInitEnvironment), the
// process-wide objects and threads (prCreateGlobalObjects) and their
// release at program end (prFreeGlobalObjects). All run on the main thread.

// False when the program cannot run; the user has been told why.
bool fnInitEnvironment(const QString& programPath);
// The program's names and folder (and so where its log lies), the first step
// of fnInitEnvironment; alone, for a start that ends before it.
void prSetProgramNames(const QString& programPath);
void prCreateGlobalObjects();
void prFreeGlobalObjects();

// Objects of the layers above this one that live among the process-wide
// objects (the print manager): created at their place in
// prCreateGlobalObjects and freed at theirs in prFreeGlobalObjects.
struct TGlobalObjectHooks
{
    std::function<void()> FCreate;
    std::function<void()> FFree;
};
void prSetPrintManagerHooks(TGlobalObjectHooks hooks);

// How the network watch looks at the network; the system's by default.
void prSetNetworkProbeFactory(std::function<std::unique_ptr<TNetworkProbe>()> factory);

extern std::unique_ptr<TCalCurrentDateTimeThread> gCalCurrentDateTimeThread;
extern std::unique_ptr<TRequestHttpThread> gRequestHttpThread;
extern std::unique_ptr<TCheckNetworkStateThread> gCheckNetworkStateThread;
// The two business-status threads, started by the main window's creation
// and stopped (woken, quit, joined) among the process-wide objects. Shared:
// the data module's push handler also holds the second, to wake it.
extern std::shared_ptr<TOwnedWorker> gCheckBizStatusThread;
extern std::shared_ptr<TOwnedWorker> gCheckBizStatusByRequestThread;
