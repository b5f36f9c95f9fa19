/*
 * Tests the label-printer layer against a fake library: status codes turned into text, millimetres
 * turned into dots after a network connect, how vector-font text arguments are encoded, USB device
 * discovery, and the connection state across connect and disconnect. Each test makes a
 * TFakeLabelPrinter, hands the shared pointer to a TPrinterBixolon, drives the wrapper, and then
 * checks the fake's fields or its recorded calls through fnCalls. Because the fake is shared, its
 * call list can still be read after the wrapper is destroyed at the end of an inner scope.
 */
#include <memory>

#include <gtest/gtest.h>

#include "Agent/Common/uLabelPrinter.h"
#include "Agent/Common/uPrinterBixolon.h"
#include "tests/support/LabelPrinterFake.h"

namespace {

// One table row: FName becomes the test-name suffix and what PrintTo shows, FCode is the status
// code, and FText is the expected text as UTF-8.
struct TStatusCase
{
    const char* FName;
    int32_t FCode;
    const char* FText;
};

void PrintTo(const TStatusCase& row, std::ostream* os)
{
    *os << row.FName;
}

class LabelStatusTextCases : public ::testing::TestWithParam<TStatusCase>
{
};

TEST_P(LabelStatusTextCases, NamesTheCode)
{
    // The table pins the edges: codes 7 and 73 give empty text, codes 17, 42 and -1 give the
    // generic text with the code appended, and 99 gives it without a code.
    EXPECT_EQ(GetLabelPrinterStatusText(GetParam().FCode), QString::fromUtf8(GetParam().FText));
}

INSTANTIATE_TEST_SUITE_P(
    Label, LabelStatusTextCases,
    ::testing::Values(TStatusCase{"Ready", 0, "정상 상태"}, TStatusCase{"CoverOpen", 2, "덮개 열림"},
                      TStatusCase{"SevenIsEmpty", 7, ""}, TStatusCase{"RfidWait", 16, "RFID 대기 상태"},
                      TStatusCase{"Undefined", 17, "알 수 없는 에러(Code: 17)"},
                      TStatusCase{"FortyTwo", 42, "알 수 없는 에러(Code: 42)"},
                      TStatusCase{"ConnectFailed", 71, "연결 실패"}, TStatusCase{"NoAnswerIsEmpty", 73, ""},
                      TStatusCase{"ReadFailed", 75, "읽기 실패"}, TStatusCase{"Unknown", 99, "알 수 없는 에러"},
                      TStatusCase{"Negative", -1, "알 수 없는 에러(Code: -1)"}),
    [](const ::testing::TestParamInfo<TStatusCase>& info) { return std::string(info.param.FName); });

struct TDotsCase
{
    const char* FName;
    int32_t FDpi;
    int32_t FTenMillimetres;
};

void PrintTo(const TDotsCase& row, std::ostream* os)
{
    *os << row.FName;
}

class LabelDotsCases : public ::testing::TestWithParam<TDotsCase>
{
};

TEST_P(LabelDotsCases, MillimetresBecomeDotsAtThePrintersResolution)
{
    // Before any connect, 10 mm converts to 79 dots, the same as the 203 dpi row.
    auto library = std::make_shared<TFakeLabelPrinter>();
    // A 300 dpi printer first: an unknown resolution keeps the factor before it.
    library->FDpi = 300;
    TPrinterBixolon printer(library);
    EXPECT_EQ(printer.fnMmToDots(10), 79);
    // This first connect reads 300 dpi and sets the factor to 118 dots per 10 mm, which the 250
    // dpi row must keep. The 600 dpi row doubles it to 236.
    ASSERT_TRUE(printer.ConnectNet(QStringLiteral("10.0.0.5"), 9100));
    library->FDpi = GetParam().FDpi;
    ASSERT_TRUE(printer.ConnectNet(QStringLiteral("10.0.0.5"), 9100));
    EXPECT_EQ(printer.DPI(), GetParam().FDpi);
    EXPECT_EQ(printer.fnMmToDots(10), GetParam().FTenMillimetres);
}

INSTANTIATE_TEST_SUITE_P(Label, LabelDotsCases,
                         ::testing::Values(TDotsCase{"Dpi203", 203, 79}, TDotsCase{"Dpi300", 300, 118},
                                           TDotsCase{"Dpi600", 600, 236}, TDotsCase{"Dpi250KeepsThe300Factor", 250, 118}),
                         [](const ::testing::TestParamInfo<TDotsCase>& info) { return std::string(info.param.FName); });

TEST(PrinterBixolon, TextArgumentsAreThePrintersLetters)
{
    auto library = std::make_shared<TFakeLabelPrinter>();
    TPrinterBixolon printer(library);
    // Recorded form: the font becomes a letter (ASCII gives U, ShiftJIS gives J, the unlisted 9
    // gives K), a fixed 0 follows the two sizes, and the three switches become 0/1. Rotation
    // becomes 0, 1 or 3 for 0, 90 or 270 degrees, alignment becomes a letter (an out-of-range 7
    // gives L), and direction becomes 0/1.
    printer.PrintTextVDot(1, 2, ASCII, 3, 4, true, false, true, ROTATE_90, CENTERALIGN, RIGHTTOLEFT, QStringLiteral("a"));
    printer.PrintTextVDot(1, 2, static_cast<SLCS_FONT_SELECTION>(9), 3, 4, false, true, false, ROTATE_0,
                          static_cast<SLCS_TEXT_ALIGNMENT>(7), LEFTTORIGHT, QStringLiteral("b"));
    printer.PrintTextVDot(1, 2, ShiftJIS, 3, 4, false, false, false, ROTATE_270, RIGHTALIGN, LEFTTORIGHT,
                          QStringLiteral("c"));
    EXPECT_EQ(library->fnCalls(), (QStringList{QStringLiteral("PrintVectorFont 1,2,U,3,4,0,1,0,1,1,C,1,a"),
                                               QStringLiteral("PrintVectorFont 1,2,K,3,4,0,0,1,0,0,L,0,b"),
                                               QStringLiteral("PrintVectorFont 1,2,J,3,4,0,0,0,0,3,R,0,c")}));
    EXPECT_EQ(LabelAlignToSdk(paCenter), CENTERALIGN);
    // An alignment value outside the enum falls back to LEFTALIGN.
    EXPECT_EQ(LabelAlignToSdk(static_cast<TLPrintAlign>(5)), LEFTALIGN);
    EXPECT_EQ(LabelDirectionToSdk(pdRightToLeft), RIGHTTOLEFT);
}

TEST(PrinterBixolon, DevicesAreTheUsbPrintersThatAnswerWithTheirModel)
{
    auto library = std::make_shared<TFakeLabelPrinter>();
    // Serials are separated by '^'. The empty entry between the doubled separator is skipped, so
    // only three connects follow.
    library->FSerials = QStringLiteral("AB12^^CD34^EF56");
    // The second ConnectUsbSN fails, so CD34 gets no GetPrinterInformation and is left out of
    // Devices.
    library->FFailAt.insert(QStringLiteral("ConnectUsbSN"), 2);
    {
        TPrinterBixolon printer(library);
        printer.AnalysisDevices();
        EXPECT_EQ(printer.Devices().size(), 2);
        // Each device is listed as model, colon, serial, with entries joined by CRLF.
        EXPECT_EQ(printer.Devices().ToString(), QStringLiteral("SLP-TX400: AB12\r\nSLP-TX400: EF56"));
        EXPECT_EQ(printer.Devices().at(1).SerialNo, QStringLiteral("EF56"));
        // Discovery leaves the wrapper in pcNone, not connected.
        EXPECT_EQ(printer.ConnInfo(), pcNone);
    }
    // One printer after the other, one disconnect at the end; a wrapper that
    // never connected does not disconnect again.
    EXPECT_EQ(library->fnCalls(),
              (QStringList{QStringLiteral("GetUsbSnList"), QStringLiteral("ConnectUsbSN AB12"),
                           QStringLiteral("GetPrinterInformation"), QStringLiteral("ConnectUsbSN CD34"),
                           QStringLiteral("ConnectUsbSN EF56"), QStringLiteral("GetPrinterInformation"),
                           QStringLiteral("DisconnectPrinter")}));
}

TEST(PrinterBixolon, ConnectionStateFollowsConnectAndDisconnect)
{
    auto library = std::make_shared<TFakeLabelPrinter>();
    {
        TPrinterBixolon printer(library);
        printer.Init();
        EXPECT_EQ(printer.DllVersion(), QStringLiteral("fake 1.0"));
        EXPECT_TRUE(printer.ConnectSerial(QStringLiteral("COM1"), 115200));
        EXPECT_EQ(printer.ConnInfo(), pcConnected);
        EXPECT_TRUE(printer.Disconnect());
        EXPECT_EQ(printer.ConnInfo(), pcDisconnected);
        EXPECT_TRUE(printer.ConnectParallel(QStringLiteral("LPT1")));
    }
    // Going away disconnects.
    EXPECT_EQ(library->fnCalls().last(), QStringLiteral("DisconnectPrinter"));
    // One disconnect comes from the explicit Disconnect and one from destroying the wrapper while
    // the parallel connection is open.
    EXPECT_EQ(library->fnCalls(QStringLiteral("DisconnectPrinter")).size(), 2);
}

}  // namespace
