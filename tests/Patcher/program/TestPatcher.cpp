// The patcher as the tests run it: the shipped program's main block, with
// what the tests steer from their environment and the shipped program never
// reads. QX_PATCHER_CALLER_WAIT_MS shortens the waits for the caller;
// QX_PATCHER_FAULT_STEP ends the worker, as a power cut would, before the
// step of that number or at the phase of that name.

#include <atomic>
#include <memory>

#include <QCoreApplication>

#include "Patcher/uPatcher.h"
#include "Platform/FaultPoint.h"

namespace {

void prInstallFaultStep()
{
    bool ok = false;
    const int stopAt = qEnvironmentVariableIntValue("QX_PATCHER_FAULT_STEP", &ok);
    const QString phase = qEnvironmentVariable("QX_PATCHER_FAULT_STEP");
    if (!ok && !phase.isEmpty()) {
        prInstallFaultHook([phase](TFaultStep step, const QString& detail) {
            return TFaultDecision{step == fsPhase && detail == phase ? faExit : faRun, 0};
        });
        return;
    }
    if (!ok || stopAt <= 0)
        return;
    auto count = std::make_shared<std::atomic<int>>(0);
    prInstallFaultHook([count, stopAt](TFaultStep, const QString&) {
        return TFaultDecision{++*count >= stopAt ? faExit : faRun, 0};
    });
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("QXPatcher"));
    const QStringList arguments = QCoreApplication::arguments();
    bool ok = false;
    const int waitMs = qEnvironmentVariableIntValue("QX_PATCHER_CALLER_WAIT_MS", &ok);
    if (ok)
        prSetCallerWaitLimit(waitMs);
    // Only the worker stops: the patcher around it recovers what it left.
    if (arguments.value(1) == cPatcherWorkerWord)
        prInstallFaultStep();
    return fnRunPatcher(arguments, QCoreApplication::applicationFilePath());
}
