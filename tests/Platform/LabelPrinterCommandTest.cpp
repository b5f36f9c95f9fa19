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

// The kernel's USB printer class folder and device files for fake printers.
class TUsbPrinterFolders
{
public:
    TUsbPrinterFolders()
        : FClassDir(FDir.fnPath() + QStringLiteral("class"))
        , FDeviceDir(FDir.fnPath() + QStringLiteral("usb"))
    {
        QDir().mkpath(FClassDir);
        QDir().mkpath(FDeviceDir);
    }

    // A printer device `name` ("lp0") of a USB device with this serial
    // number and product text.
    bool fnAdd(const QString& name, const QByteArray& serial, const QByteArray& product) const
    {
        const QString usbDevice = FDir.fnPath() + QStringLiteral("bus/") + name;
        const QString classEntry = FClassDir + u'/' + name;
        return QDir().mkpath(usbDevice + QStringLiteral("/interface"))
            && fnWriteFile(usbDevice + QStringLiteral("/serial"), serial + '\n')
            && fnWriteFile(usbDevice + QStringLiteral("/product"), product + '\n') && QDir().mkpath(classEntry)
            && QFile::link(usbDevice + QStringLiteral("/interface"), classEntry + QStringLiteral("/device"))
            && fnWriteFile(fnDevice(name), QByteArray());
    }

    QString fnDevice(const QString& name) const { return FDeviceDir + u'/' + name; }

    TLabelPrinterEnvironment fnEnvironment() const
    {
        TLabelPrinterEnvironment environment = ::fnEnvironment();
        environment.FUsbClassDir = FClassDir;
        environment.FUsbDeviceDir = FDeviceDir;
        return environment;
    }

private:
    TTestDir FDir;
    QString FClassDir;
    QString FDeviceDir;
};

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
        TStatusCase{"CoverOpen", {{QByteArray("\x40\x00", 2)}}, {2}},
        TStatusCase{"Printing", {{QByteArray("\x00\x40", 2)}}, {9}},
        TStatusCase{"NoAnswer", {{QByteArray()}, {QByteArray(2, '\0')}}, {73, 0}},
        TStatusCase{"OneByteOnly", {{QByteArray(1, '\0')}}, {73}},
        TStatusCase{"LateAnswerIsNotTakenForTheNext", {{QByteArray("\x80\x00", 2), 600ms}, {QByteArray(2, '\0')}},
                    {73, 0}},
        TStatusCase{"ConnectionClosed", {{QByteArray(), 0ms, true}}, {75}}),
    [](const ::testing::TestParamInfo<TStatusCase>& info) { return std::string(info.param.FName); });

// The bits of the ^cp answer as the printer family's programming manual
// gives them (section 2-8-4), with the codes the rest of the program shows.
struct TStatusBitCase
{
    const char* FName;
    uint8_t FFirst;
    uint8_t FSecond;
    int32_t FStatus;
};

void PrintTo(const TStatusBitCase& row, std::ostream* os)
{
    *os << row.FName;
}

class LabelStatusBits : public ::testing::TestWithParam<TStatusBitCase>
{
};

TEST_P(LabelStatusBits, EachAnswerBitHasItsCode)
{
    const TStatusBitCase& row = GetParam();
    const char answer[] = {static_cast<char>(row.FFirst), static_cast<char>(row.FSecond)};
    TLabelPrinterStub printer({{QByteArray(answer, 2)}});
    auto library = fnCreateLabelPrinterLibrary(fnEnvironment());
    ASSERT_EQ(library->ConnectNet(QStringLiteral("127.0.0.1"), printer.fnPort()), 1);
    EXPECT_EQ(library->CheckStatusCP(), row.FStatus);
}

INSTANTIATE_TEST_SUITE_P(
    Label, LabelStatusBits,
    ::testing::Values(TStatusBitCase{"PaperEmpty", 0x80, 0x00, 1}, TStatusBitCase{"CoverOpen", 0x40, 0x00, 2},
                      TStatusBitCase{"CutterJammed", 0x20, 0x00, 3}, TStatusBitCase{"HeadOverheated", 0x10, 0x00, 4},
                      TStatusBitCase{"GapDetectionError", 0x08, 0x00, 5}, TStatusBitCase{"RibbonEnd", 0x04, 0x00, 6},
                      TStatusBitCase{"BuildingInImageBuffer", 0x00, 0x80, 14},
                      TStatusBitCase{"PrintingImageBuffer", 0x00, 0x40, 9},
                      TStatusBitCase{"LabelHeldInPeeler", 0x00, 0x20, 15},
                      // Bits the manual leaves unassigned stand for nothing.
                      TStatusBitCase{"UnassignedFirstByteBits", 0x03, 0x00, 0},
                      TStatusBitCase{"UnassignedSecondByteBits", 0x00, 0x1F, 0},
                      // The manual's own examples of bits together.
                      TStatusBitCase{"PaperRanOutWhilePrinting", 0x80, 0x40, 1},
                      TStatusBitCase{"CoverOpenedOnAJammedCutterWhilePrinting", 0x60, 0x40, 2},
                      // A fault comes before progress, a held label before printing.
                      TStatusBitCase{"RibbonEndBeforeProgress", 0x04, 0xE0, 6},
                      TStatusBitCase{"PeelerBeforePrinting", 0x00, 0x60, 15},
                      TStatusBitCase{"PrintingBeforeBuilding", 0x00, 0xC0, 9}),
    [](const ::testing::TestParamInfo<TStatusBitCase>& info) { return std::string(info.param.FName); });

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
    TUsbPrinterFolders folders;
    ASSERT_TRUE(folders.fnAdd(QStringLiteral("lp0"), "SN0001", "SLP-TX400"));
    ASSERT_TRUE(folders.fnAdd(QStringLiteral("lp1"), "SN0002", "SLP-TX403"));
    auto library = fnCreateLabelPrinterLibrary(folders.fnEnvironment());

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
    QFile written(folders.fnDevice(QStringLiteral("lp1")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("P1,1\r\n"));
}

struct TModelDpiCase
{
    const char* FName;
    const char* FProduct;
    int32_t FDpi;
};

void PrintTo(const TModelDpiCase& row, std::ostream* os)
{
    *os << row.FName;
}

class LabelModelDpi : public ::testing::TestWithParam<TModelDpiCase>
{
};

TEST_P(LabelModelDpi, TheModelNameGivesTheResolution)
{
    const TModelDpiCase& row = GetParam();
    TUsbPrinterFolders folders;
    ASSERT_TRUE(folders.fnAdd(QStringLiteral("lp0"), "SN0001", row.FProduct));
    auto library = fnCreateLabelPrinterLibrary(folders.fnEnvironment());
    ASSERT_EQ(library->ConnectUsbSN(QStringLiteral("SN0001")), 1);
    EXPECT_EQ(library->GetPrinterDPI(), row.FDpi);
}

INSTANTIATE_TEST_SUITE_P(
    Label, LabelModelDpi,
    ::testing::Values(TModelDpiCase{"SlpTx403", "SLP-TX403", 300}, TModelDpiCase{"SlpDx423", "SLP-DX423", 300},
                      TModelDpiCase{"SlpT403", "SLP-T403", 300}, TModelDpiCase{"SlpD423", "SLP-D423", 300},
                      TModelDpiCase{"Xd543", "XD5-43t", 300}, TModelDpiCase{"Xt543", "XT5-43", 300},
                      TModelDpiCase{"Xd343", "XD3-43d", 300}, TModelDpiCase{"Xt546", "XT5-46", 600},
                      TModelDpiCase{"LowerCaseName", "slp-dx423", 300},
                      TModelDpiCase{"UnlistedModel", "SLP-TX400", 203},
                      TModelDpiCase{"UnlistedSiblingOfAListedOne", "XD5-40d", 203},
                      TModelDpiCase{"NoProductName", "", 203}),
    [](const ::testing::TestParamInfo<TModelDpiCase>& info) { return std::string(info.param.FName); });
