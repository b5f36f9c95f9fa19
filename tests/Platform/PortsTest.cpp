/*
 * Tests the port layer that sends a page, a list of byte lines, to a printer. A port map turns a
 * COM or LPT name into a device inside one device folder, honouring name overrides, and the
 * device, serial, TCP and CUPS writers send the joined lines and return a result whose fault code
 * and detail say why a send failed. The fixtures give each writer something to read its bytes back
 * from: a device folder of links to a pseudo-terminal, a local TCP capture server with chosen
 * behaviours, and temporary CUPS queues that capture to files.
 */
#include <chrono>
#include <ostream>
#include <thread>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include "Platform/Ports.h"
#include "tests/support/PtyPair.h"
#include "tests/support/TcpCapture.h"
#include "tests/support/TestSupport.h"

namespace {

// A three-line page shared by the tests; the first and last lines are built with explicit sizes so
// the constructor takes exactly those two bytes each.
const TPortPage cPage = {QByteArray("\x1b@", 2), QByteArray("\xb0\xa1 AB\n"), QByteArray("\x1bi", 2)};

// Concatenates the lines with nothing between them: the exact stream a writer must deliver when it
// adds no line ends.
QByteArray fnJoined(const TPortPage& page)
{
    QByteArray bytes;
    for (const QByteArray& line : page)
        bytes += line;
    return bytes;
}

bool fnWriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // True only when the file opened and every byte was written, so a short write counts as
    // failure; WriteOnly truncates an existing file, which lets callers start a file empty.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A device folder of the test's own: "ttyS0" and "lp1" lead to the pty's
// slave, "lp0" is a plain file, "ttyS4" leads to nothing.
class PortMapTest : public ::testing::Test
{
protected:
    // A fatal ASSERT here ends SetUp and gtest then skips the test body; the pty must be open
    // first because two links point at its slave path.
    void SetUp() override
    {
        ASSERT_TRUE(FPty.fnIsOpen());
        FDevices = FDir.fnPath() + QStringLiteral("dev");
        ASSERT_TRUE(QDir().mkpath(FDevices));
        ASSERT_TRUE(QFile::link(FPty.fnSlavePath(), FDevices + QStringLiteral("/ttyS0")));
        ASSERT_TRUE(QFile::link(FPty.fnSlavePath(), FDevices + QStringLiteral("/lp1")));
        // The target is never created, so ttyS4 is a dangling link, the device COM5 maps to.
        ASSERT_TRUE(QFile::link(FDevices + QStringLiteral("/gone"), FDevices + QStringLiteral("/ttyS4")));
        // lp0 is a regular file, so LPT1 maps to a path that exists but is no device.
        ASSERT_TRUE(fnWriteFile(FDevices + QStringLiteral("/lp0"), "plain"));
        // A plain file beside the device folder, the target that traversal and override rows try
        // to reach and must be refused.
        ASSERT_TRUE(fnWriteFile(FDir.fnFile(QStringLiteral("outside")), "plain"));
    }

    TTestDir FDir;
    TPtyPair FPty;
    // The folder handed to TPortMap; port names resolve to entries directly inside it.
    QString FDevices;
};

// One resolve row: a port name, an optional override and the expected device; FName only labels
// the row in gtest's output.
struct TMapCase
{
    const char* FName;
    const char* FPort;
    const char* FOverride;  // "name=path relative to the test folder", or null
    const char* FDevice;    // expected device below the device folder; null: refused
};

// gtest calls this to print a parameter in messages; printing the name alone keeps raw pointers
// out of the output.
void PrintTo(const TMapCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class PortMapCases : public PortMapTest, public ::testing::WithParamInterface<TMapCase>
{
};

TEST_P(PortMapCases, ResolvesOnlyCharacterDevicesInTheFolder)
{
    const TMapCase& row = GetParam();
    QMap<QString, QString> overrides;
    if (row.FOverride) {
        // Split at '=': the left part is the overridden name, the right a path joined to the test
        // folder, so "COM9=dev/ttyS0" maps COM9 to the ttyS0 link.
        const QStringList parts = QString::fromLatin1(row.FOverride).split(u'=');
        overrides.insert(parts.at(0), FDir.fnPath() + parts.at(1));
    }
    // A map per row, so an override never reaches another row.
    const TPortMap map(FDevices, overrides);
    QString device;
    const TPortResult result = map.fnResolve(QString::fromLatin1(row.FPort), device);
    // A null expected device means refusal: the fault must be pfNoDevice with a reason, and the
    // out parameter must stay empty.
    if (row.FDevice) {
        ASSERT_TRUE(result.fnOk()) << result.FDetail.toStdString();
        EXPECT_EQ(device, FDevices + u'/' + QString::fromLatin1(row.FDevice));
    } else {
        EXPECT_EQ(result.FFault, pfNoDevice);
        EXPECT_FALSE(result.FDetail.isEmpty());
        EXPECT_TRUE(device.isEmpty());
    }
    // Resolving never creates anything.
    EXPECT_FALSE(QFile::exists(FDevices + QStringLiteral("/ttyS2")));
}

// Port numbers count from one: COM1 is ttyS0 and LPT2 is lp1, so COM3 looks for the missing ttyS2,
// COM5 for the dangling ttyS4, and COM0 has no device at all. "com1" resolving shows names match
// without regard to case, and the override rows show an override path is refused unless it lies in
// the device folder, also when reached through "..". The last lambda names each instance after
// FName.
INSTANTIATE_TEST_SUITE_P(
    Ports, PortMapCases,
    ::testing::Values(TMapCase{"ComOneIsTtyS0", "COM1", nullptr, "ttyS0"},
                      TMapCase{"LowerCaseName", "com1", nullptr, "ttyS0"},
                      TMapCase{"LptTwoIsLp1", "LPT2", nullptr, "lp1"},
                      TMapCase{"PlainFileIsNoDevice", "LPT1", nullptr, nullptr},
                      TMapCase{"MissingDevice", "COM3", nullptr, nullptr},
                      TMapCase{"DanglingLink", "COM5", nullptr, nullptr},
                      TMapCase{"NumberZero", "COM0", nullptr, nullptr},
                      TMapCase{"NotAPortName", "USB001", nullptr, nullptr},
                      TMapCase{"PathAsName", "/etc/passwd", nullptr, nullptr},
                      TMapCase{"TraversalInName", "LPT1/../../outside", nullptr, nullptr},
                      TMapCase{"OverrideInFolder", "COM9", "COM9=dev/ttyS0", "ttyS0"},
                      TMapCase{"OverrideLeavingFolder", "COM9", "com9=dev/../outside", nullptr},
                      TMapCase{"OverrideOutsideFolder", "LPT1", "LPT1=outside", nullptr}),
    [](const auto& info) { return std::string(info.param.FName); });

// A regular file stands in for a device: with the last argument false the bytes arrive as joined,
// with it true each line gets CR LF appended, so lines "a" and "b" become "a\r\nb\r\n".
TEST_F(PortMapTest, DeviceWriteSendsBytesUnchanged)
{
    const QString file = FDir.fnFile(QStringLiteral("capture"));
    ASSERT_TRUE(fnWriteFile(file, QByteArray()));
    EXPECT_TRUE(fnWriteDevice(file, cPage, false).fnOk());
    EXPECT_EQ(fnReadFile(file), fnJoined(cPage));
    const QString withLineEnds = FDir.fnFile(QStringLiteral("lines"));
    ASSERT_TRUE(fnWriteFile(withLineEnds, QByteArray()));
    EXPECT_TRUE(fnWriteDevice(withLineEnds, {QByteArray("a"), QByteArray("b")}, true).fnOk());
    EXPECT_EQ(fnReadFile(withLineEnds), QByteArray("a\r\nb\r\n"));
}

// The target does not exist: the writer must fail with pfFailed rather than make a file named like
// a port.
TEST_F(PortMapTest, DeviceWriteCreatesNoFile)
{
    const QString file = FDir.fnFile(QStringLiteral("LPT1"));
    const TPortResult result = fnWriteDevice(file, cPage, false);
    EXPECT_EQ(result.FFault, pfFailed);
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(PortMapTest, DeviceWriteReachesThePty)
{
    QString device;
    // LPT2 resolves through the lp1 link to the pty's slave, and the joined page must come back
    // unchanged from the pty.
    ASSERT_TRUE(TPortMap(FDevices).fnResolve(QStringLiteral("LPT2"), device).fnOk());
    ASSERT_TRUE(fnWriteDevice(device, cPage, false).fnOk());
    EXPECT_EQ(FPty.fnRead(static_cast<int>(fnJoined(cPage).size())), fnJoined(cPage));
}

TEST_F(PortMapTest, SerialWriteReachesThePty)
{
    QString device;
    ASSERT_TRUE(TPortMap(FDevices).fnResolve(QStringLiteral("COM1"), device).fnOk());
    // At 9600 baud the serial writer must deliver the same bytes through the ttyS0 link.
    const TPortResult result = fnWriteSerial(device, 9600, cPage);
    ASSERT_TRUE(result.fnOk()) << result.FDetail.toStdString();
    EXPECT_EQ(FPty.fnRead(static_cast<int>(fnJoined(cPage).size())), fnJoined(cPage));
}

TEST_F(PortMapTest, SerialWriteOfAMissingPortFails)
{
    // ttyS7 was never made in the device folder, so opening it fails and the detail must carry the
    // reason.
    const TPortResult result = fnWriteSerial(FDevices + QStringLiteral("/ttyS7"), 9600, cPage);
    EXPECT_EQ(result.FFault, pfFailed);
    EXPECT_FALSE(result.FDetail.isEmpty());
}

// TCP -----------------------------------------------------------------------

TEST(TcpPortTest, SendsEveryLineAndClosesGracefully)
{
    TTcpCapture capture;
    const TPortResult result = fnWriteTcp(QStringLiteral("127.0.0.1"), capture.fnPort(), cPage);
    ASSERT_TRUE(result.fnOk()) << result.FDetail.toStdString();
    // Waits until the capture server has recorded one connection, whose bytes must equal the
    // joined page.
    ASSERT_TRUE(capture.fnWaitForConnections(1));
    EXPECT_EQ(capture.fnConnections().at(0), fnJoined(cPage));
}

TEST(TcpPortTest, APeerThatDoesNotReadStillTakesAPage)
{
    // A printer that accepts and drops the data is not detected.
    TTcpCapture capture(TTcpCapture::tmStall);
    // A peer that accepts but never reads still lets the page through within the time-out given as
    // the last argument.
    EXPECT_TRUE(fnWriteTcp(QStringLiteral("127.0.0.1"), capture.fnPort(), cPage, 2000).fnOk());
}

TEST(TcpPortTest, APeerClosingEarlyEndsWithinTheTimeOut)
{
    TTcpCapture capture(TTcpCapture::tmCloseEarly);
    QElapsedTimer timer;
    timer.start();
    // Fifty lines of 65,536 bytes, 3,276,800 bytes in all, so the writer is likely still sending
    // when the peer closes.
    const TPortPage large(50, QByteArray(64 * 1024, 'x'));
    const TPortResult result = fnWriteTcp(QStringLiteral("127.0.0.1"), capture.fnPort(), large, 2000);
    EXPECT_LT(timer.elapsed(), 30000);
    // Either outcome passes, since the peer may close after taking the data; only a failure must
    // be reported as pfFailed.
    if (!result.fnOk()) {
        EXPECT_EQ(result.FFault, pfFailed);
    }
}

// A marker value, not a port: rows carrying it are given the port of the refusing capture server
// started in the test.
constexpr int cRefusingPort = -1000;

struct TTcpFailure
{
    const char* FName;
    const char* FHost;
    int FPort;  // cRefusingPort: a loopback port that refuses
    TPortFault FFault;
};

void PrintTo(const TTcpFailure& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class TcpFailureCases : public ::testing::TestWithParam<TTcpFailure>
{
};

TEST_P(TcpFailureCases, FailsWithItsFault)
{
    const TTcpFailure& row = GetParam();
    // Started for every row, used only by rows that carry cRefusingPort.
    TTcpCapture refusing(TTcpCapture::tmRefuse);
    const int port = row.FPort == cRefusingPort ? refusing.fnPort() : row.FPort;
    QElapsedTimer timer;
    timer.start();
    const TPortResult result = fnWriteTcp(QString::fromLatin1(row.FHost), port, cPage);
    EXPECT_EQ(result.FFault, row.FFault) << result.FDetail.toStdString();
    // The connect time-out bounds every failure.
    EXPECT_LT(timer.elapsed(), 7000);
}

INSTANTIATE_TEST_SUITE_P(
    Ports, TcpFailureCases,
    ::testing::Values(TTcpFailure{"BlankHost", "   ", 9100, pfNoHost}, TTcpFailure{"EmptyHost", "", 9100, pfNoHost},
                      TTcpFailure{"PortZero", "127.0.0.1", 0, pfNoPort},
                      TTcpFailure{"NegativePort", "127.0.0.1", -5, pfNoPort},
                      TTcpFailure{"Refused", "127.0.0.1", cRefusingPort, pfNotConnected},
                      TTcpFailure{"HostPaddedWithBlanks", " 127.0.0.1 ", cRefusingPort, pfNotConnected},
                      TTcpFailure{"Unreachable", "192.0.2.1", 9100, pfNotConnected}),
    [](const auto& info) { return std::string(info.param.FName); });

// CUPS ----------------------------------------------------------------------

// Queues on the private print server of scripts/cups.sh, each capturing to a
// file of the test's own.
class CupsPortTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The queues live on that server, so without it every test of the fixture is skipped
        // before its body runs.
        if (qEnvironmentVariableIsEmpty("CUPS_SERVER"))
            GTEST_SKIP() << "CUPS_SERVER is not set: start scripts/cups.sh";
    }

    // Makes an empty capture file, then an enabled queue (-E) with device URI "qxcapture:" plus
    // that file, records the queue for TearDown and returns the file's path.
    QString fnAddQueue(const QString& name)
    {
        const QString capture = FDir.fnFile(name + QStringLiteral(".bin"));
        fnWriteFile(capture, QByteArray());
        const int code = QProcess::execute(QStringLiteral("lpadmin"),
            {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
             QStringLiteral("qxcapture:") + capture});
        // EXPECT rather than ASSERT: a failed lpadmin is reported while the queue is still
        // recorded, so TearDown tries to delete it.
        EXPECT_EQ(code, 0);
        FQueues.append(name);
        return capture;
    }

    // Deletes every queue this test added so none outlives it; lpadmin's exit code is not checked
    // here.
    void TearDown() override
    {
        for (const QString& queue : FQueues)
            QProcess::execute(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue});
    }

    // The process id keeps names apart when test processes share one server: QXRAW with pid 4321
    // becomes QXRAW4321.
    static QString fnQueueName(const char* base)
    {
        return QString::fromLatin1(base) + QString::number(QCoreApplication::applicationPid());
    }

    TTestDir FDir;
    QStringList FQueues;
};

TEST_F(CupsPortTest, RawJobArrivesByteForByte)
{
    const QString queue = fnQueueName("QXRAW");
    const QString capture = fnAddQueue(queue);
    const TPortResult result = fnWriteCupsRaw(queue, queue + QStringLiteral("-RECEIPT"), cPage);
    ASSERT_TRUE(result.fnOk()) << result.FDetail.toStdString();
    // Polled, because the capture file fills after the call has returned.
    EXPECT_TRUE(fnWaitUntil([&] { return fnReadFile(capture) == fnJoined(cPage); }));
}

TEST_F(CupsPortTest, UnknownQueueIsNoDevice)
{
    const TPortResult result = fnWriteCupsRaw(QStringLiteral("QXNOSUCHQUEUE"), QStringLiteral("t"), cPage);
    // The server knows no such queue, and the writer must report pfNoDevice rather than a general
    // failure.
    EXPECT_EQ(result.FFault, pfNoDevice);
}

TEST_F(CupsPortTest, RejectingQueueFailsAndSendsNothing)
{
    const QString queue = fnQueueName("QXREJECT");
    const QString capture = fnAddQueue(queue);
    // cupsreject makes the queue refuse new jobs, so the send must fail with a reason and the
    // capture stay empty.
    ASSERT_EQ(QProcess::execute(QStringLiteral("cupsreject"), {queue}), 0);
    const TPortResult result = fnWriteCupsRaw(queue, QStringLiteral("t"), cPage);
    EXPECT_EQ(result.FFault, pfFailed);
    EXPECT_FALSE(result.FDetail.isEmpty());
    EXPECT_TRUE(fnReadFile(capture).isEmpty());
}

TEST_F(CupsPortTest, ServerThatIsGoneFails)
{
    // The library reads the server's address once per thread: a fresh thread
    // sees a port nobody listens on.
    TTcpCapture refusing(TTcpCapture::tmRefuse);
    // TScopedEnv sets CUPS_SERVER for this scope only, pointing it at a port that refuses
    // connections.
    const TScopedEnv server("CUPS_SERVER", "127.0.0.1:" + QByteArray::number(refusing.fnPort()));
    // Assigned inside the thread; join() orders that write before the checks below.
    TPortResult result;
    std::thread([&] { result = fnWriteCupsRaw(QStringLiteral("QXANY"), QStringLiteral("t"), cPage); }).join();
    EXPECT_EQ(result.FFault, pfFailed) << result.FDetail.toStdString();
    EXPECT_FALSE(result.FDetail.isEmpty());
}

}  // namespace
