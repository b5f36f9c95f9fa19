/*
 * Starts the service simulator from the command line. The options are parsed into a TSimOptions,
 * and a TServiceSimulator is started, which binds its ports on its own thread. Once start returns,
 * the bound ports and the demo account's two numbers are printed as two lines on stdout, and the
 * Qt event loop runs until the process is ended. A missing --cert-dir exits with 2. A failed start
 * (ports, certificate files or fixtures) exits with 1 and prints its reason on stderr.
 */
#include <cstdio>

#include <QCommandLineParser>
#include <QCoreApplication>

#include <QJsonObject>

#include "tools/simulator/uServiceSimulator.h"
#include "tools/simulator/uSimAccount.h"
#include "tools/simulator/uSimOrderBook.h"

// qxsimulator --cert-dir <folder> [--https-port n] [--control-port n] [--sntp-port n]
//             [--broker-host h] [--broker-stomp-port n] [--push-host h] [--push-port n]
//             [--fixtures <folder>] [--demo-menus]
// Prints the bound ports on one line, the demo account on the next, and
// serves until it is ended.
int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    // This option has no default value, so isSet is the only test of whether it was given; the
    // check runs after process().
    const QCommandLineOption certDir(QStringLiteral("cert-dir"), QStringLiteral("folder made by scripts/testca.sh"),
                                     QStringLiteral("folder"));
    const QCommandLineOption httpsPort(QStringLiteral("https-port"), QStringLiteral("HTTPS port (0: any)"),
                                       QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption controlPort(QStringLiteral("control-port"), QStringLiteral("control port (0: any)"),
                                         QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption sntpPort(QStringLiteral("sntp-port"), QStringLiteral("SNTP port (0: any)"),
                                      QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption brokerHost(QStringLiteral("broker-host"), QStringLiteral("broker's loopback address"),
                                        QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption brokerStompPort(QStringLiteral("broker-stomp-port"),
                                             QStringLiteral("broker's plain STOMP port (0: no broker)"),
                                             QStringLiteral("port"), QStringLiteral("0"));
    // With no default, value() gives an empty text when the option is absent, and the simulator
    // then answers logins with the broker's host instead.
    const QCommandLineOption pushHost(QStringLiteral("push-host"),
                                      QStringLiteral("push address of the login answer (default: the broker's host)"),
                                      QStringLiteral("host"));
    const QCommandLineOption pushPort(QStringLiteral("push-port"),
                                      QStringLiteral("push port of the login answer: the broker's TLS Web-STOMP port"),
                                      QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption fixtures(QStringLiteral("fixtures"), QStringLiteral("folder of orders for the order book"),
                                      QStringLiteral("folder"));
    const QCommandLineOption demoMenus(QStringLiteral("demo-menus"), QStringLiteral("menus and options of the sold-out screen's demo"));
    parser.addOptions({certDir, httpsPort, controlPort, sntpPort, brokerHost, brokerStompPort, pushHost, pushPort, fixtures, demoMenus});
    // QCommandLineParser::process handles --help and unknown options itself and exits the program
    // in those cases.
    parser.process(application);
    if (!parser.isSet(certDir)) {
        std::fprintf(stderr, "qxsimulator: --cert-dir is required\n");
        return 2;
    }

    TSimOptions options;
    options.FCertDir = parser.value(certDir);
    // toUInt gives 0 for text that is not a number, so a mistyped port means "any port". The cast
    // keeps only the low 16 bits, so 70000 becomes 4464.
    options.FHttpsPort = static_cast<quint16>(parser.value(httpsPort).toUInt());
    options.FControlPort = static_cast<quint16>(parser.value(controlPort).toUInt());
    options.FSntpPort = static_cast<quint16>(parser.value(sntpPort).toUInt());
    options.FBrokerHost = parser.value(brokerHost);
    options.FBrokerStompPort = static_cast<quint16>(parser.value(brokerStompPort).toUInt());
    options.FPushHost = parser.value(pushHost);
    options.FPushPort = static_cast<quint16>(parser.value(pushPort).toUInt());
    options.FFixturesDir = parser.value(fixtures);
    TServiceSimulator simulator;
    QString error;
    if (!simulator.fnStart(options, error)) {
        std::fprintf(stderr, "qxsimulator: %s\n", qPrintable(error));
        return 1;
    }
    // The demo menus are loaded only after a successful start, so they come after any fixtures the
    // simulator's thread has already loaded.
    if (parser.isSet(demoMenus))
        simulator.fnOrderBook().prLoadDemoMenus();
    // fnStart waits until binding is done, so a port asked for as 0 prints here as the one
    // actually chosen.
    std::printf("https=%u control=%u sntp=%u\n", simulator.fnHttpsPort(), simulator.fnControlPort(),
                simulator.fnSntpPort());
    const QJsonObject account = simulator.fnAccount().fnAccount();
    std::printf("demo account: business number %s, access number %s\n",
                qPrintable(account.value(QStringLiteral("bizRegNo")).toString()),
                qPrintable(account.value(QStringLiteral("accessNo")).toString()));
    // Flushing is needed because stdout to a pipe is fully buffered and exec() does not return, so
    // a parent process reading these lines would otherwise wait.
    std::fflush(stdout);
    return application.exec();
}
