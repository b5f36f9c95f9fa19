#include <chrono>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "Platform/Codepage949.h"
#include "Platform/LabelPrinter.h"
#include "tests/support/LabelPrinterStub.h"
#include "tests/support/PtyPair.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace std::chrono_literals;

bool fnWriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

TLabelPrinterEnvironment fnEnvironment(QStringList* notes = nullptr)
{
    TLabelPrinterEnvironment environment;
    environment.FStatusTimeoutMs = 300;
    if (notes)
        environment.FNote = [notes](const QString& text) { notes->append(text); };
    return environment;
}

}  // namespace

TEST(LabelPrinterCommands, OneLabelIsOneCommandALine)
{
    TLabelPrinterStub printer;
    QStringList notes;
    auto library = fnCreateLabelPrinterLibrary(fnEnvironment(&notes));
    ASSERT_EQ(library->ConnectNet(QStringLiteral("127.0.0.1"), printer.fnPort()), 1);
    EXPECT_EQ(library->GetPrinterDPI(), 203);
    EXPECT_EQ(library->SetConfigOfPrinter(13, 20, 1, true, 40, true), 1);
    EXPECT_EQ(library->SetConfigOfPrinter(12, 3, 0, true, 40, false), 1);
    EXPECT_EQ(library->SetPaper(39, 23, 560, 326, 0, 11, 0), 1);
    EXPECT_EQ(library->SetPaper(0, 0, 560, 326, 2, 0, 24), 1);
    EXPECT_EQ(library->ClearBuffer(), 1);
    EXPECT_EQ(library->PrintVectorFont(0, 0, QStringLiteral("K"), 16, 24, QStringLiteral("0"), true, false, false, 0,
                                       QStringLiteral("L"), 0, QStringLiteral("12:34")),
              1);
    EXPECT_EQ(library->PrintVectorFont(239, 0, QStringLiteral("K"), 45, 70, QStringLiteral("0"), true, true, true, 1,
                                       QStringLiteral("C"), 1, QStringLiteral("김치찌개")),
              1);
    // A quote, CR or LF in a name would end the quoted text and start a command.
    EXPECT_EQ(library->PrintVectorFont(0, 81, QStringLiteral("K"), 39, 44, QStringLiteral("0"), true, false, false, 0,
                                       QStringLiteral("R"), 0, QStringLiteral("Kim's\r\nP1,99")),
              1);
    EXPECT_EQ(library->Prints(1, 1), 1);
    EXPECT_EQ(library->DisconnectPrinter(), 1);
    ASSERT_TRUE(printer.fnWaitClosed());

    const QByteArray expected = QByteArray("SS13\r\nSD20\r\nSOB\r\n"
                                           "SS12\r\nSD3\r\nSOT\r\n"
                                           "SW560\r\nSL326,0,G\r\nSM39,23\r\n"
                                           "SW560\r\nSL326,24,B\r\nSM0,0\r\n"
                                           "CB\r\n"
                                           "V0,0,K,16,24,0,B,N,N,0,L,0,'12:34'\r\n"
                                           "V239,0,K,45,70,0,B,R,I,1,C,1,'")
        + fnToCp949(QStringLiteral("김치찌개")) + QByteArray("'\r\nV0,81,K,39,44,0,B,N,N,0,R,0,'Kim")
        + fnToCp949(QStringLiteral("\u2019")) + QByteArray("s  P1,99'\r\nP1,1\r\n");
    EXPECT_EQ(printer.fnReceived(), expected);
    // What the printer is not sent is told once each.
    EXPECT_EQ(notes, (QStringList{QStringLiteral("auto cut every 40 dots not sent"),
                                  QStringLiteral("back feeding not sent"),
                                  QStringLiteral("label offset 11 dots not sent")}));
}

struct TStatusCase
{
    const char* FName;
    QList<TLabelPrinterStub::TAnswer> FAnswers;
    QList<int32_t> FStatuses;  // of consecutive queries
};

void PrintTo(const TStatusCase& row, std::ostream* os)
{
    *os << row.FName;
}

class LabelStatusCases : public ::testing::TestWithParam<TStatusCase>
{
};

TEST_P(LabelStatusCases, TheStatusQueryReadsTwoBytes)
{
    const TStatusCase& row = GetParam();
    TLabelPrinterStub printer(row.FAnswers);
    auto library = fnCreateLabelPrinterLibrary(fnEnvironment());
    ASSERT_EQ(library->ConnectNet(QStringLiteral("127.0.0.1"), printer.fnPort()), 1);
    for (qsizetype index = 0; index < row.FStatuses.size(); ++index) {
        EXPECT_EQ(library->CheckStatusCP(), row.FStatuses.at(index)) << "query " << index;
        // A late answer has arrived before the next query is asked.
        ASSERT_TRUE(fnWaitUntil([&] { return printer.fnAnswersSent() > index || index >= row.FAnswers.size(); }));
    }
    EXPECT_EQ(printer.fnReceived(), QByteArray("^cp\r\n").repeated(row.FStatuses.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Label, LabelStatusCases,
    ::testing::Values(
        TStatusCase{"Ready", {{QByteArray(2, '\0')}}, {0}},
        TStatusCase{"CoverOpen", {{QByteArray("\x02\x00", 2)}}, {2}},
        TStatusCase{"PaperOutBeforeCoverOpen", {{QByteArray("\x03\x00", 2)}}, {1}},
        TStatusCase{"Printing", {{QByteArray("\x00\x01", 2)}}, {9}},
        TStatusCase{"NoAnswer", {{QByteArray()}, {QByteArray(2, '\0')}}, {73, 0}},
        TStatusCase{"OneByteOnly", {{QByteArray(1, '\0')}}, {73}},
        TStatusCase{"LateAnswerIsNotTakenForTheNext", {{QByteArray("\x01\x00", 2), 600ms}, {QByteArray(2, '\0')}},
                    {73, 0}},
        TStatusCase{"ConnectionClosed", {{QByteArray(), 0ms, true}}, {75}}),
    [](const ::testing::TestParamInfo<TStatusCase>& info) { return std::string(info.param.FName); });

TEST(LabelPrinterCommands, WithoutAConnectionNothingIsSent)
{
    auto library = fnCreateLabelPrinterLibrary(fnEnvironment());
    EXPECT_EQ(library->CheckStatusCP(), 71);
    EXPECT_EQ(library->Prints(1, 1), 0);
    EXPECT_EQ(library->DisconnectPrinter(), 0);
    TLabelPrinterStub listening;
    EXPECT_EQ(library->ConnectNet(QString(), listening.fnPort()), 0);
    EXPECT_EQ(library->ConnectNet(QStringLiteral("127.0.0.1"), 0), 0);
    EXPECT_EQ(library->ConnectSerial(QStringLiteral("NOPORT"), 9600, 8, 0, 0), 0);
}

TEST(LabelPrinterCommands, ParallelAndSerialPortsGoThroughThePortMap)
{
    TTestDir dir;
    TPtyPair pty;
    ASSERT_TRUE(pty.fnIsOpen());
    const QString devices = dir.fnPath() + QStringLiteral("dev");
    ASSERT_TRUE(QDir().mkpath(devices));
    ASSERT_TRUE(QFile::link(pty.fnSlavePath(), devices + QStringLiteral("/lp0")));
    ASSERT_TRUE(QFile::link(pty.fnSlavePath(), devices + QStringLiteral("/ttyUSB0")));
    TLabelPrinterEnvironment environment = fnEnvironment();
    environment.FPortMap = [devices] {
        return TPortMap(devices, {{QStringLiteral("COM3"), devices + QStringLiteral("/ttyUSB0")}});
    };
    auto library = fnCreateLabelPrinterLibrary(environment);

    ASSERT_EQ(library->ConnectParallel(QStringLiteral("LPT1")), 1);
    // A parallel port does not answer: it counts as ready.
    EXPECT_EQ(library->CheckStatusCP(), 0);
    EXPECT_EQ(library->Prints(1, 2), 1);
    EXPECT_EQ(pty.fnRead(6), QByteArray("P1,2\r\n"));

    ASSERT_EQ(library->ConnectSerial(QStringLiteral("COM3"), 19200, 8, 0, 0), 1);
    EXPECT_EQ(library->ClearBuffer(), 1);
    EXPECT_EQ(pty.fnRead(4), QByteArray("CB\r\n"));
    EXPECT_EQ(library->ConnectSerial(QStringLiteral("COM4"), 19200, 8, 0, 0), 0);
}

TEST(LabelPrinterCommands, UsbPrintersAreFoundBySerialWithTheirModel)
{
    TTestDir dir;
    const QString classDir = dir.fnPath() + QStringLiteral("class");
    const QString deviceDir = dir.fnPath() + QStringLiteral("usb");
    ASSERT_TRUE(QDir().mkpath(classDir) && QDir().mkpath(deviceDir));
    const auto addPrinter = [&](const QString& name, const QByteArray& serial, const QByteArray& product) {
        const QString usbDevice = dir.fnPath() + QStringLiteral("bus/") + name;
        ASSERT_TRUE(QDir().mkpath(usbDevice + QStringLiteral("/interface")));
        ASSERT_TRUE(fnWriteFile(usbDevice + QStringLiteral("/serial"), serial + '\n'));
        ASSERT_TRUE(fnWriteFile(usbDevice + QStringLiteral("/product"), product + '\n'));
        ASSERT_TRUE(QDir().mkpath(classDir + u'/' + name));
        ASSERT_TRUE(QFile::link(usbDevice + QStringLiteral("/interface"), classDir + u'/' + name + QStringLiteral("/device")));
        ASSERT_TRUE(fnWriteFile(deviceDir + u'/' + name, QByteArray()));
    };
    addPrinter(QStringLiteral("lp0"), "SN0001", "SLP-TX400");
    addPrinter(QStringLiteral("lp1"), "SN0002", "SLP-TX403");
    TLabelPrinterEnvironment environment = fnEnvironment();
    environment.FUsbClassDir = classDir;
    environment.FUsbDeviceDir = deviceDir;
    auto library = fnCreateLabelPrinterLibrary(environment);

    QString serials;
    EXPECT_EQ(library->GetUsbSnList(serials), 1);
    EXPECT_EQ(serials, QStringLiteral("SN0001^SN0002"));
    EXPECT_EQ(library->ConnectUsbSN(QStringLiteral("SN9999")), 0);
    ASSERT_EQ(library->ConnectUsbSN(QStringLiteral("SN0002")), 1);
    QString model;
    EXPECT_EQ(library->GetPrinterInformation(model), 1);
    EXPECT_EQ(model, QStringLiteral("SLP-TX403"));
    EXPECT_EQ(library->GetPrinterDPI(), 300);
    EXPECT_EQ(library->Prints(1, 1), 1);
    EXPECT_EQ(library->DisconnectPrinter(), 1);
    QFile written(deviceDir + QStringLiteral("/lp1"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("P1,1\r\n"));
}
