/*
 * Runs the raw page writers for parallel, serial, network and print-queue outputs against a
 * pseudo-terminal linked into the test's device folder, a local TCP capture and a CUPS queue. A
 * page is a list of byte blocks that join concatenates, and every success case checks that the
 * receiving end got exactly those bytes. The failure suite aims each writer at a bad target and
 * checks the start of the user's error text, the one log line tagged with the writer's routine,
 * and that no file appeared where the writer was pointed. The queue tests run only when
 * CUPS_SERVER names a print server.
 */
#include <functional>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include "Agent/Common/uGlobal.h"
#include "Agent/Print/uPrint.h"
#include "PrintTestSupport.h"
#include "tests/support/PtyPair.h"
#include "tests/support/TcpCapture.h"
#include "tests/support/TestSupport.h"

namespace {

// Three blocks: a leading control sequence, a text line with non-ASCII bytes, and a trailing
// control sequence; every writer must pass all of them through unchanged.
const TPortPage cPage = {QByteArray("\x1b@", 2), QByteArray("\xb0\xa1\x8c\x63 A\n"), QByteArray("\x1bi", 2)};

QByteArray fnJoined(const TPortPage& page)
{
    return page.join();
}

// The device folder holds "lp0" and "ttyS0", both leading to one pty, and a
// plain file "ttyS1".
class PrintWritersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FPty.fnIsOpen());
        // LPT1 writes to lp0 and COM1 to ttyS0 in the device folder, one below the port number, as
        // the rows naming lp2 for LPT3 and ttyS8 for COM9 also show.
        ASSERT_TRUE(QFile::link(FPty.fnSlavePath(), FEnv.fnDevices() + QStringLiteral("/lp0")));
        ASSERT_TRUE(QFile::link(FPty.fnSlavePath(), FEnv.fnDevices() + QStringLiteral("/ttyS0")));
        // ttyS1 is an ordinary empty file, so COM2 opens something that is no terminal and
        // ComPlainFile expects the serial writer to fail on it.
        QFile plain(FEnv.fnDevices() + QStringLiteral("/ttyS1"));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    }

    TPrintEnvironment FEnv;
    TPtyPair FPty;
};

TEST_F(PrintWritersTest, ParallelPortGetsThePageAsItIs)
{
    QString error;
    ASSERT_TRUE(LPT_Print(cPage, QStringLiteral("LPT1"), false, error)) << error.toStdString();
    EXPECT_EQ(FPty.fnRead(static_cast<int>(fnJoined(cPage).size())), fnJoined(cPage));
    // With the flag set, CR LF follows each block: two one-byte blocks become six bytes.
    ASSERT_TRUE(LPT_Print({QByteArray("a"), QByteArray("b")}, QStringLiteral("LPT1"), true, error));
    EXPECT_EQ(FPty.fnRead(6), QByteArray("a\r\nb\r\n"));
}

TEST_F(PrintWritersTest, SerialPortGetsThePageAsItIs)
{
    QString error;
    // 4800 has no baud index (BaudTest expects -1), yet the write to the pty still succeeds.
    ASSERT_TRUE(COM_Print(cPage, QStringLiteral("COM1"), fnBaudIndex(QStringLiteral("4800")), error))
        << error.toStdString();
    EXPECT_EQ(FPty.fnRead(static_cast<int>(fnJoined(cPage).size())), fnJoined(cPage));
}

TEST_F(PrintWritersTest, PortDevicesOfTheSettingsAreFollowed)
{
    // gPortDevices maps a port name to a device path, so COM7, whose own name would lead to a
    // missing ttyS6, writes to ttyS0.
    gPortDevices.prSet({{QStringLiteral("COM7"), FEnv.fnDevices() + QStringLiteral("/ttyS0")}});
    QString error;
    EXPECT_TRUE(COM_Print(cPage, QStringLiteral("COM7"), 0, error)) << error.toStdString();
    EXPECT_EQ(FPty.fnRead(static_cast<int>(fnJoined(cPage).size())), fnJoined(cPage));
}

TEST_F(PrintWritersTest, NetworkPrinterGetsThePageAsItIs)
{
    TTcpCapture capture;
    QString error;
    ASSERT_TRUE(NET_Print(cPage, QStringLiteral("127.0.0.1"), capture.fnPort(), error)) << error.toStdString();
    // Waits until the capture has recorded one connection before its bytes are compared.
    ASSERT_TRUE(capture.fnWaitForConnections(1));
    EXPECT_EQ(capture.fnConnections().at(0), fnJoined(cPage));
}

struct TWriterFailure
{
    const char* FName;
    // Gets the device folder and the port of a refusing listener, so each row can aim its writer
    // at its own bad target.
    std::function<bool(const QString& devices, uint16_t refusingPort, QString& error)> FWrite;
    const char* FText;  // the user's text begins so
    const char* FLogged;  // "tag | text" as logged
    const char* FNotCreated;  // a file below the device folder that must not appear, or null
};

void PrintTo(const TWriterFailure& row, std::ostream* os)
{
    *os << row.FName;
}

class WriterFailureCases : public PrintWritersTest, public ::testing::WithParamInterface<TWriterFailure>
{
};

TEST_P(WriterFailureCases, FailWithTheirTextAndAnErrorLine)
{
    const TWriterFailure& row = GetParam();
    // A listener that refuses connections; only the NetRefused row uses its port.
    TTcpCapture refusing(TTcpCapture::tmRefuse);
    QString error;
    EXPECT_FALSE(row.FWrite(FEnv.fnDevices(), refusing.fnPort(), error));
    // The user text may carry a detail after its first line, so only its start is fixed.
    EXPECT_TRUE(error.startsWith(QString::fromUtf8(row.FText))) << error.toStdString();
    const QString log = FEnv.fnLog();
    EXPECT_TRUE(log.contains(QString::fromUtf8(row.FLogged))) << log.toStdString();
    // The logged text is one line.
    EXPECT_FALSE(log.contains(QStringLiteral("다.\r\n") + error.section(QStringLiteral("\r\n"), 1)));
    if (row.FNotCreated) {
        // A writer that failed must not have created the file it was aimed at.
        EXPECT_FALSE(QFile::exists(FEnv.fnDevices() + u'/' + QString::fromLatin1(row.FNotCreated)));
    }
}

// LPT3 leads to lp2 and COM9 to ttyS8, neither present; a path given as port name and an override
// leading out of the device folder both fail; the LptUnmappedPort log text ends in two blanks
// where the user text has CR LF, which keeps the logged error on one line.
INSTANTIATE_TEST_SUITE_P(
    Print, WriterFailureCases,
    ::testing::Values(
        TWriterFailure{"NetBlankHost",
                       [](const QString&, uint16_t, QString& e) { return NET_Print(cPage, QStringLiteral("  "), 9100, e); },
                       "프린터의 IP 주소가 확인되지 않습니다.",
                       "uPrint.NET_Print | 프린터의 IP 주소가 확인되지 않습니다.", nullptr},
        TWriterFailure{"NetPortZero",
                       [](const QString&, uint16_t, QString& e) { return NET_Print(cPage, QStringLiteral("127.0.0.1"), 0, e); },
                       "프린터의 연결포트가 확인되지 않습니다.",
                       "uPrint.NET_Print | 프린터의 연결포트가 확인되지 않습니다.", nullptr},
        TWriterFailure{"NetRefused",
                       [](const QString&, uint16_t port, QString& e) {
                           return NET_Print(cPage, QStringLiteral("127.0.0.1"), port, e);
                       },
                       "네트워크 프린터에 연결할 수 없습니다.",
                       "uPrint.NET_Print | 네트워크 프린터에 연결할 수 없습니다.", nullptr},
        TWriterFailure{"LptUnmappedPort",
                       [](const QString&, uint16_t, QString& e) { return LPT_Print(cPage, QStringLiteral("LPT3"), false, e); },
                       "패러럴 프린터 인쇄시 오류가 발생했습니다.\r\n",
                       "uPrint.LPT_Print | 패러럴 프린터 인쇄시 오류가 발생했습니다.  ", "lp2"},
        TWriterFailure{"LptPathAsPortName",
                       [](const QString& devices, uint16_t, QString& e) {
                           return LPT_Print(cPage, devices + QStringLiteral("/../LPT1"), false, e);
                       },
                       "패러럴 프린터 인쇄시 오류가 발생했습니다.\r\n",
                       "uPrint.LPT_Print | 패러럴 프린터 인쇄시 오류가 발생했습니다.", "../LPT1"},
        TWriterFailure{"LptOverrideOutsideFolder",
                       [](const QString& devices, uint16_t, QString& e) {
                           gPortDevices.prSet({{QStringLiteral("LPT1"), devices + QStringLiteral("/../escaped")}});
                           return LPT_Print(cPage, QStringLiteral("LPT1"), false, e);
                       },
                       "패러럴 프린터 인쇄시 오류가 발생했습니다.\r\n",
                       "uPrint.LPT_Print | 패러럴 프린터 인쇄시 오류가 발생했습니다.", nullptr},
        TWriterFailure{"ComPlainFile",
                       [](const QString&, uint16_t, QString& e) { return COM_Print(cPage, QStringLiteral("COM2"), 0, e); },
                       "시리얼 프린터 인쇄시 오류가 발생했습니다.\r\n",
                       "uPrint.COM_Print | 시리얼 프린터 인쇄시 오류가 발생했습니다.", nullptr},
        TWriterFailure{"ComMissingDevice",
                       [](const QString&, uint16_t, QString& e) { return COM_Print(cPage, QStringLiteral("COM9"), 0, e); },
                       "시리얼 프린터 인쇄시 오류가 발생했습니다.\r\n",
                       "uPrint.COM_Print | 시리얼 프린터 인쇄시 오류가 발생했습니다.", "ttyS8"}),
    [](const auto& info) { return std::string(info.param.FName); });

TEST(BaudTest, IndexAndValue)
{
    // 9600 is index 0 and 256000 index 8 of the supported rates, and 4800 is not among them.
    EXPECT_EQ(fnBaudIndex(QStringLiteral("9600")), 0);
    EXPECT_EQ(fnBaudIndex(QStringLiteral("256000")), 8);
    EXPECT_EQ(fnBaudIndex(QStringLiteral("4800")), -1);
    EXPECT_EQ(fnBaudValue(QStringLiteral("19200")), 19200);
    // fnBaudValue falls back to 9600 for zero, negative and non-numeric text.
    EXPECT_EQ(fnBaudValue(QStringLiteral("0")), 9600);
    EXPECT_EQ(fnBaudValue(QStringLiteral("-300")), 9600);
    EXPECT_EQ(fnBaudValue(QStringLiteral("fast")), 9600);
}

// Print queues of the private print server ----------------------------------

class QueueWriterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipped rather than failed when no print server is configured.
        if (qEnvironmentVariableIsEmpty("CUPS_SERVER"))
            GTEST_SKIP() << "CUPS_SERVER is not set: start scripts/cups.sh";
        // The queue name carries the process id, so test processes running side by side use
        // different queues.
        FQueue = QStringLiteral("QXPRINT%1").arg(QCoreApplication::applicationPid());
        FCapture = FEnv.FDir.fnFile(QStringLiteral("capture.bin"));
        // The capture file exists and is empty before any job, which the empty check of the
        // rejecting test relies on.
        QFile(FCapture).open(QIODevice::WriteOnly);
        // Adds an enabled queue whose device URI uses the qxcapture scheme with the capture file;
        // lpadmin must exit with 0.
        ASSERT_EQ(QProcess::execute(QStringLiteral("lpadmin"), {QStringLiteral("-p"), FQueue, QStringLiteral("-E"),
                                                               QStringLiteral("-v"), QStringLiteral("qxcapture:") + FCapture}),
                  0);
    }
    void TearDown() override
    {
        // Deletes the queue only once SetUp has named it; a skipped test leaves FQueue empty.
        if (!FQueue.isEmpty())
            QProcess::execute(QStringLiteral("lpadmin"), {QStringLiteral("-x"), FQueue});
    }

    TPrintEnvironment FEnv;
    QString FQueue;
    QString FCapture;
};

TEST_F(QueueWriterTest, RawJobArrives)
{
    QString error;
    ASSERT_TRUE(USB_Print(cPage, FQueue, error)) << error.toStdString();
    // The server delivers the job on its own time, so the file is polled until it holds the joined
    // page.
    EXPECT_TRUE(fnWaitUntil([&] { return fnReadFile(FCapture) == fnJoined(cPage); }));
}

TEST_F(QueueWriterTest, UnknownQueueIsNotFound)
{
    QString error;
    EXPECT_FALSE(USB_Print(cPage, QStringLiteral("QXNOSUCH"), error));
    EXPECT_EQ(error, QStringLiteral("QXNOSUCH 프린터를 찾을 수 없습니다."));
    // The error is logged exactly once.
    EXPECT_EQ(FEnv.fnLogCount(QStringLiteral("uPrint.USB_Print | QXNOSUCH 프린터를 찾을 수 없습니다.")), 1);
}

TEST_F(QueueWriterTest, RejectingQueueReportsThePrintError)
{
    // cupsreject makes the queue refuse new jobs.
    ASSERT_EQ(QProcess::execute(QStringLiteral("cupsreject"), {FQueue}), 0);
    QString error;
    EXPECT_FALSE(USB_Print(cPage, FQueue, error));
    EXPECT_TRUE(error.startsWith(FQueue + QStringLiteral(" 프린터 인쇄시 오류가 발생했습니다.\r\n"))) << error.toStdString();
    // The error carries more than its fixed first line: the server's reason follows the CR LF.
    EXPECT_GT(error.size(), (FQueue + QStringLiteral(" 프린터 인쇄시 오류가 발생했습니다.\r\n")).size());
    // Nothing reached the capture file.
    EXPECT_TRUE(fnReadFile(FCapture).isEmpty());
}

}  // namespace
