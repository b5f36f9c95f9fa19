// A program of the user started with the runtime folder as it is now, doing
// one of the things the agent or its patcher does with the lock folder:
//   hold-mutex NAME  takes the name as the agent's start does, says "ready"
//                    and keeps it until a line arrives on its input (or the
//                    input closes); anything else said: it was not taken;
//   serve-link NAME  serves the link as the agent's window does, likewise;
//   take-mutex NAME  tries the name as a second start does and says
//                    "created", "exists" or "failed";
//   link-owner NAME  says the process id that serves the link, as the
//                    patcher's wait finds it (0: nobody);
//   write-ini FILE   writes a key as the agent and the patcher do, without
//                    waiting for another writer, and says "written" or
//                    "refused".
// Each then says the lock folder it used, on a line of its own.

#include <cstdio>

#include <QCoreApplication>
#include <QStringList>

#include "Platform/CopyData.h"
#include "Platform/IniFile.h"
#include "Platform/NamedMutex.h"
#include "Platform/RuntimeFolder.h"

namespace {

void prSay(const QString& text)
{
    std::fprintf(stdout, "%s\n", qUtf8Printable(text));
    std::fflush(stdout);
}

void prWaitForWord()
{
    char line[16];
    [[maybe_unused]] const char* read = std::fgets(line, sizeof line, stdin);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3)
        return 2;
    const QString& mode = arguments[1];
    const QString& name = arguments[2];
    if (mode == QLatin1String("hold-mutex")) {
        TNamedMutex mutex(name);
        prSay(mutex.fnCreate() == TNamedMutex::nmCreated ? QStringLiteral("ready") : QStringLiteral("not taken"));
        prWaitForWord();
    } else if (mode == QLatin1String("serve-link")) {
        TCopyDataServer server([](quint32, const QByteArray&) { return 0; });
        // The kernel takes a connection in before the server accepts it: the
        // link is found without an event loop.
        prSay(server.fnListen(name) ? QStringLiteral("ready") : QStringLiteral("not served"));
        prWaitForWord();
    } else if (mode == QLatin1String("take-mutex")) {
        TNamedMutex mutex(name);
        const TNamedMutex::TCreateResult result = mutex.fnCreate();
        prSay(result == TNamedMutex::nmCreated         ? QStringLiteral("created")
              : result == TNamedMutex::nmAlreadyExists ? QStringLiteral("exists")
                                                       : QStringLiteral("failed"));
    } else if (mode == QLatin1String("link-owner")) {
        prSay(QString::number(fnCopyDataLinkOwner(name)));
    } else if (mode == QLatin1String("write-ini")) {
        prSetIniWriteLockWait(0);
        QString error;
        prSay(fnWriteIniValue(name, QStringLiteral("UPDATE"), QStringLiteral("id"), QStringLiteral("probe"), error)
                  ? QStringLiteral("written")
                  : QStringLiteral("refused"));
    } else {
        return 2;
    }
    prSay(fnRuntimeFolder());
    return 0;
}
