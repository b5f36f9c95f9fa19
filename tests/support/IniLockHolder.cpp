// Another process of the same user writing an INI file, caught holding the
// lock that the file's writers take in turn: takes that lock, says "ready"
// on its output, and lets it go when a line arrives on its input (or the
// input closes). Argument: the INI file. Exits 0 when it held the lock.

#include <cstdio>

#include <QCoreApplication>
#include <QStringList>

#include "Platform/DurableFile.h"
#include "Platform/IniFile.h"

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2)
        return 2;
    TFileLock lock;
    const TFileResult held = lock.fnAcquire(fnIniWriteLockPath(arguments[1]));
    if (!held) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(held.FMessage));
        return 1;
    }
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    char go[16];
    [[maybe_unused]] const char* line = std::fgets(go, sizeof go, stdin);
    return 0;
}
