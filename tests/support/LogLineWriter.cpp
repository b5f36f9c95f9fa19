// A second process writing to a day's log, as the patcher's worker does
// beside the patcher: opens the file through its own TLog, says "ready" on
// its output, waits for a line on its input and then writes the lines
// "<tag> <number> <padding>" numbered from 0. Arguments: folder, file name,
// tag, number of lines. Exits 0 when every line was written.

#include <cstdio>

#include <QCoreApplication>
#include <QStringList>

#include "Agent/Common/uLog.h"
#include "tests/support/LogLineWriter.h"

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    bool ok = false;
    const int count = arguments.value(4).toInt(&ok);
    if (arguments.size() != 5 || !ok || count < 0)
        return 2;
    const QString& folder = arguments[1];
    const QString& fileName = arguments[2];
    const QString& tag = arguments[3];

    TLog log(folder, fileName, 0);
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    char go[16];
    if (!std::fgets(go, sizeof go, stdin))
        return 2;
    bool allWritten = true;
    for (int number = 0; number < count; ++number)
        allWritten = log.Log(folder, fileName, fnLogLineWriterText(tag, number)) && allWritten;
    return allWritten ? 0 : 1;
}
