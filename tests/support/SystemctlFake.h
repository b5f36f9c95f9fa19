#pragma once

#include <memory>

#include <QString>
#include <QStringList>

#include "tests/support/TestSupport.h"

// A `systemctl` first on PATH while it lives. It records each call's
// arguments and answers as a running user service manager does, or, without
// one, fails as systemctl does when it finds no manager.
class TSystemctlFake
{
public:
    explicit TSystemctlFake(bool managerRunning);
    void prSetManagerRunning(bool running);
    // One entry per call: its arguments joined by spaces.
    QStringList fnCalls() const;

private:
    TTestDir FDir;
    std::unique_ptr<TScopedEnv> FPath;
};

// Runs the command of the autostart entry `name` as a desktop does when a
// session begins; its exit code, -1 when there is no entry or it hangs.
int fnRunAutostartEntry(const QString& name);
