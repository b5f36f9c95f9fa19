// qxprintcapture --port <n> --out <folder>: a network receipt printer on
// loopback that writes each connection's bytes to <folder>/NNNN.bin and their
// tagged rendering (code page 949 text, ESC/POS commands as tags) beside it
// as NNNN.txt. Prints "port=<n>" once it listens (port 0: any free port).

#include <cstdio>

#include <QCommandLineParser>
#include <QCoreApplication>

#include "tools/printcapture/uPrintCapture.h"

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("loopback port (0: any)"), QStringLiteral("n"),
                                  QStringLiteral("0"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("folder of the captured pages"),
                                 QStringLiteral("folder"));
    parser.addOptions({port, out});
    parser.addHelpOption();
    parser.process(application);
    bool portValid = false;
    const uint portNumber = parser.value(port).toUInt(&portValid);
    if (!parser.isSet(out) || !portValid || portNumber > 65535) {
        std::fprintf(stderr, "usage: qxprintcapture --port <n> --out <folder>\n");
        return 2;
    }
    TPrintCapture capture(parser.value(out));
    QString error;
    if (!capture.fnListen(static_cast<quint16>(portNumber), error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("port=%u\n", static_cast<unsigned>(capture.fnPort()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
