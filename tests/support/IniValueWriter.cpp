// Another process writing one key of an INI file over and over, as the
// patcher writes version.ini while an agent may still write it: says "ready"
// on its output, waits for a line on its input, then writes the value
// "round <n>" to its key for n = 0 .. rounds - 1. After each round it reads
// the file back: the value just written must be there, since a later writer
// of another key keeps it. Arguments: file, section, key, rounds. Prints the
// number of rounds whose value was lost; exits 0 when none was and every
// write held.

#include <cstdio>

#include <QCoreApplication>
#include <QStringList>

#include "Platform/IniFile.h"

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    bool ok = false;
    const int rounds = arguments.value(4).toInt(&ok);
    if (arguments.size() != 5 || !ok || rounds < 0)
        return 2;
    const QString& fileName = arguments[1];
    const QString& section = arguments[2];
    const QString& key = arguments[3];

    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    char go[16];
    if (!std::fgets(go, sizeof go, stdin))
        return 2;
    int lost = 0;
    bool allWritten = true;
    for (int round = 0; round < rounds; ++round) {
        const QString value = QStringLiteral("round %1").arg(round);
        QString error;
        if (!fnWriteIniValue(fileName, section, key, value, error)) {
            std::fprintf(stderr, "round %d: %s\n", round, qUtf8Printable(error));
            allWritten = false;
        }
        const std::optional<TIniFile> ini = TIniFile::fnLoad(fileName);
        if (!ini || ini->fnReadString(section, key, QString()) != value)
            ++lost;
    }
    std::printf("lost %d\n", lost);
    return allWritten && lost == 0 ? 0 : 1;
}
