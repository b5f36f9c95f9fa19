#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QString>

// A copy-data sender in a process of its own, optionally dropped to the
// account "nobody" (which needs root): it connects to the link's socket,
// sends one frame and exits 0 only when an answer came back. Between fork
// and exit only system calls run.
class TForeignSender
{
public:
    TForeignSender(const QString& socketPath, quint32 code, bool asNobody, const QByteArray& data = {});
    // The sender's exit code, or -1 when it did not end in time. Runs the
    // event loop meanwhile, so a receiver on this thread can answer.
    int fnExitCode();

private:
    [[noreturn]] void prRun(bool asNobody);

    QByteArray FPath;
    QByteArray FFrame;
    pid_t FPid = -1;
};
