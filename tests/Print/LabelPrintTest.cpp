#include <memory>

#include <gtest/gtest.h>

#include <QFile>

#include "Agent/Common/uGlobalList.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Print/uLabelPrint.h"
#include "Platform/Codepage949.h"
#include "Platform/Sync.h"
#include "PrintTestSupport.h"
#include "tests/Server/SimulatorFixture.h"
#include "tests/support/ClockFake.h"
#include "tests/support/LabelPrinterFake.h"

namespace {

TMenuOption fnOption(const QString& name)
{
    TMenuOption option;
    option.OptnNm = name;
    return option;
}

TOrderDetail fnLine(const QString& name, int32_t quantity, const QList<TMenuOption>& options = {})
{
    TOrderDetail line;
    line.MenuNm = name;
    line.OrdQty = quantity;
    line.MenuOptions = options;
    return line;
}

std::unique_ptr<TOrder> fnOrder(const QList<TOrderDetail>& lines, const QString& ticket = QStringLiteral("A12"),
                                const QString& progress = QStringLiteral("20"))
{
    auto made = std::make_unique<TOrder>();
    TOrder& order = *made;
    order.FPatstoNo = QStringLiteral("P1");
    order.FOrdNo = QStringLiteral("O1");
    order.FOrdTm = QStringLiteral("123456");
    order.FTcktNo = ticket;
    order.SetOrdProgStatCd(progress);
    for (const TOrderDetail& line : lines)
        order.AddOrderDetail(line);
    return made;
}

// A label item as a person checks it: position, font, bold, reversed, alignment and text.
QString fnItem(const TLPrintData& data)
{
    const TLPrtItemTextV* text = data.TextV();
    if (!text)
        return QStringLiteral("not text");
    const char* align = text->FAlignment == paCenter ? "C" : text->FAlignment == paRight ? "R" : "L";
    return QStringLiteral("%1,%2 %3x%4 %5%6%7 %8")
        .arg(text->FStartX)
        .arg(text->FStartY)
        .arg(text->FFontWidth)
        .arg(text->FFontHeight)
        .arg(text->FBold ? QStringLiteral("B") : QString())
        .arg(text->FReverse ? QStringLiteral("R") : QString())
        .arg(QLatin1String(align))
        .arg(text->FText);
}

QStringList fnItems(const TLabel& label)
{
    QStringList items;
    for (const std::unique_ptr<TLPrintData>& data : label)
        items.append(fnItem(*data));
    return items;
}

}  // namespace

// Texts -----------------------------------------------------------------------------

struct TStripCase
{
    const char* FName;
    const char* FText;
    const char* FResult;
};

void PrintTo(const TStripCase& row, std::ostream* os)
{
    *os << row.FName;
}

class StripPriceSuffixCases : public ::testing::TestWithParam<TStripCase>
{
};

TEST_P(StripPriceSuffixCases, CutsOnlyATrailingPriceInBrackets)
{
    EXPECT_EQ(Strip_Price_Suffix(QString::fromUtf8(GetParam().FText)), QString::fromUtf8(GetParam().FResult));
}

INSTANTIATE_TEST_SUITE_P(
    Label, StripPriceSuffixCases,
    ::testing::Values(TStripCase{"Price", "치즈추가(500원)", "치즈추가"}, TStripCase{"ZeroPrice", "기본(0원)", "기본"},
                      TStripCase{"NoPrice", "콜라", "콜라"},
                      TStripCase{"PlusSignIsNoPrice", "사이즈업(+500원)", "사이즈업(+500원)"},
                      TStripCase{"OnlyThePriceBracketGoes", "곱빼기(대)(1000원)", "곱빼기(대)"},
                      TStripCase{"PriceNotAtTheEnd", "세트(500원) 추가", "세트(500원) 추가"},
                      TStripCase{"FirstPriceDecides", "A(1원)B(2원)", "A(1원)B(2원)"},
                      TStripCase{"WholeTextIsAPrice", "(1,000원)", ""}),
    [](const ::testing::TestParamInfo<TStripCase>& info) { return std::string(info.param.FName); });

TEST(LabelOptionText, LeavesOutAFirstBasicOptionAndThePrices)
{
    EXPECT_EQ(Make_Label_Option_Text({fnOption(QStringLiteral("기본(0원)")), fnOption(QStringLiteral("치즈추가(500원)")),
                                      fnOption(QStringLiteral("콜라"))}),
              QStringLiteral("치즈추가/콜라"));
    // Only the first option is looked at for "기본".
    EXPECT_EQ(Make_Label_Option_Text({fnOption(QStringLiteral("콜라")), fnOption(QStringLiteral("기본맛"))}),
              QStringLiteral("콜라/기본맛"));
    EXPECT_EQ(Make_Label_Option_Text({}), QString());
}

// Layout ----------------------------------------------------------------------------

TEST(LabelLayout, OneLabelPerPortionNumberedOutOfTheTotal)
{
    TLabelList labels;
    const std::unique_ptr<TOrder> order = fnOrder({fnLine(QStringLiteral("김치찌개"), 2, {fnOption(QStringLiteral("기본(0원)")),
                                                                         fnOption(QStringLiteral("치즈추가(500원)"))}),
                                  fnLine(QStringLiteral("공기밥"), 0), fnLine(QStringLiteral("계란말이"), 1)});
    ASSERT_TRUE(Make_Label_Print_Data(0, *order, labels));
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(fnItems(labels.at(0)), (QStringList{
                                         QStringLiteral("0,0 16x24 BL 12:34"),
                                         QStringLiteral("0,3 25x38 BRL  Pokani "),
                                         QStringLiteral("30,0 45x70 BRC  A12 "),
                                         QStringLiteral("53,2 25x38 BRR  1 "),
                                         QStringLiteral("60,2 25x38 BR / 3"),
                                         QStringLiteral("0,10.2 39x44 BL 김치찌개"),
                                         QStringLiteral("0,16.7 26x40 BL 치즈추가"),
                                     }));
    EXPECT_EQ(fnItems(labels.at(1)).at(3), QStringLiteral("53,2 25x38 BRR  2 "));
    const QStringList last = fnItems(labels.at(2));
    EXPECT_EQ(last.at(3), QStringLiteral("53,2 25x38 BRR  3 "));
    EXPECT_EQ(last.at(4), QStringLiteral("60,2 25x38 BR / 3"));
    // A menu without options has no option line.
    EXPECT_EQ(last.last(), QStringLiteral("0,10.2 39x44 BL 계란말이"));
}

TEST(LabelLayout, WithoutATicketNumberTheLargeNumberIsLeftOut)
{
    TLabelList labels;
    ASSERT_TRUE(Make_Label_Print_Data(1, *fnOrder({fnLine(QStringLiteral("라면"), 1)}, QString()), labels));
    ASSERT_EQ(labels.size(), 1u);
    const QStringList items = fnItems(labels.at(0));
    // Time, brand, number, total and menu.
    EXPECT_EQ(items.size(), 5);
    EXPECT_FALSE(items.join(u'\n').contains(QStringLiteral("45x70")));
}

TEST(LabelLayout, TheOptionLineIsCutAfterItsThirdLineOf42Bytes)
{
    QList<TMenuOption> options;
    for (int index = 0; index < 16; ++index)
        options.append(fnOption(QStringLiteral("추가토핑%1").arg(index)));
    TLabelList labels;
    ASSERT_TRUE(Make_Label_Print_Data(0, *fnOrder({fnLine(QStringLiteral("피자"), 1, options)}), labels));
    const TLabel& label = labels.at(0);
    ASSERT_EQ(label.size(), 9u);
    QByteArray shown;
    for (size_t index = 6; index < 9; ++index) {
        const TLPrtItemTextV* line = label.at(index)->TextV();
        EXPECT_DOUBLE_EQ(line->FStartY, 16.7 + 4.5 * static_cast<double>(index - 6));
        const QByteArray bytes = fnToCp949(line->FText);
        EXPECT_LE(bytes.size(), 42);
        EXPECT_FALSE(line->FText.contains(QChar::ReplacementCharacter));
        shown += bytes;
    }
    const QByteArray whole = fnToCp949(Make_Label_Option_Text(options));
    EXPECT_GT(whole.size(), 126);
    EXPECT_TRUE(whole.startsWith(shown.left(40)));
    EXPECT_LT(shown.size(), whole.size());
}

struct TKindCase
{
    const char* FName;
    int32_t FKind;
    const char* FProgress;
    bool FLaidOut;
};

void PrintTo(const TKindCase& row, std::ostream* os)
{
    *os << row.FName;
}

class LabelKindCases : public ::testing::TestWithParam<TKindCase>
{
};

TEST_P(LabelKindCases, OnlyOrderAndCustomerReprintJobsOfLiveOrdersGetLabels)
{
    const TKindCase& row = GetParam();
    TLabelList labels;
    EXPECT_EQ(Make_Label_Print_Data(row.FKind,
                                    *fnOrder({fnLine(QStringLiteral("라면"), 2)}, QStringLiteral("7"),
                                            QString::fromLatin1(row.FProgress)),
                                    labels),
              row.FLaidOut);
    EXPECT_EQ(labels.size(), row.FLaidOut ? 2u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Label, LabelKindCases,
                         ::testing::Values(TKindCase{"OrderJob", 0, "20", true},
                                           TKindCase{"CustomerReprint", 1, "20", true},
                                           TKindCase{"ShopReprint", 2, "20", false},
                                           TKindCase{"SalesSummary", 3, "20", false},
                                           TKindCase{"Cancelled", 0, "90", false}),
                         [](const ::testing::TestParamInfo<TKindCase>& info) { return std::string(info.param.FName); });

// Output on the recording library ----------------------------------------------------

namespace {

class LabelOutputTest : public ::testing::Test
{
protected:
    TLabelPrinterSetting fnNetPrinter() const
    {
        TLabelPrinterSetting printer;
        printer.UsePrinter = true;
        printer.PrintType = QStringLiteral("NET");
        printer.Net_IP = QStringLiteral("10.0.0.5");
        printer.Net_Port = 9100;
        return printer;
    }

    TLabelList fnLabels(int32_t quantity)
    {
        TLabelList labels;
        EXPECT_TRUE(Make_Label_Print_Data(
            0, *fnOrder({fnLine(QStringLiteral("라면"), quantity, {fnOption(QStringLiteral("치즈"))})}), labels));
        return labels;
    }

    bool fnPrint(const TLabelList& labels, const TLabelPrinterSetting& printer)
    {
        FError.clear();
        return FOutput.USB_Label_Print(labels, printer, FError);
    }

    TPrintEnvironment FEnv;
    TFakeClock FClock{QDateTime(QDate(2024, 1, 5), QTime(12, 0)), 1000};
    std::shared_ptr<TFakeLabelPrinter> FLibrary = std::make_shared<TFakeLabelPrinter>();
    TLabelPrinterOutput FOutput{FLibrary, [this](uint32_t ms) { FClock.prAdvance(ms); }};
    QString FError;
};

}  // namespace

TEST_F(LabelOutputTest, OneLabelIsSentInTheLibrarysArgumentOrder)
{
    ASSERT_TRUE(fnPrint(fnLabels(1), fnNetPrinter()));
    EXPECT_EQ(FLibrary->fnCalls(), (QStringList{
                                       QStringLiteral("ConnectNet 10.0.0.5,9100"),
                                       QStringLiteral("GetPrinterDPI"),
                                       QStringLiteral("CheckStatusCP"),
                                       QStringLiteral("SetConfigOfPrinter 13,20,1,0,0,1"),
                                       QStringLiteral("SetPaper 39,23,560,326,0,11,0"),
                                       QStringLiteral("PrintVectorFont 0,0,K,16,24,0,1,0,0,0,L,0,12:34"),
                                       QStringLiteral("PrintVectorFont 0,23,K,25,38,0,1,1,0,0,L,0, Pokani "),
                                       QStringLiteral("PrintVectorFont 239,0,K,45,70,0,1,1,0,0,C,0, A12 "),
                                       QStringLiteral("PrintVectorFont 423,15,K,25,38,0,1,1,0,0,R,0, 1 "),
                                       QStringLiteral("PrintVectorFont 479,15,K,25,38,0,1,0,0,0,R,0,/ 1"),
                                       QStringLiteral("PrintVectorFont 0,81,K,39,44,0,1,0,0,0,L,0,라면"),
                                       QStringLiteral("PrintVectorFont 0,133,K,26,40,0,1,0,0,0,L,0,치즈"),
                                       QStringLiteral("Prints 1,1"),
                                       QStringLiteral("DisconnectPrinter"),
                                   }));
}

// The library is handed the auto cut, the back feed and the label offset, but
// the printer never gets them (their commands are not known here): whoever
// installs the printer must read that in the README and set them on it.
TEST(LabelSettingsNotSent, TheReadmeTellsThemToBeSetOnThePrinter)
{
    QFile readme(QStringLiteral(QX_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll()).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("- The label printer's auto-cut, back-feed and label offset settings are "
                                             "not sent to the printer: set them on the printer itself.")));
}

TEST_F(LabelOutputTest, A300DpiPrinterGetsItsOwnDots)
{
    FLibrary->FDpi = 300;
    ASSERT_TRUE(fnPrint(fnLabels(1), fnNetPrinter()));
    EXPECT_EQ(FLibrary->fnCalls(QStringLiteral("SetPaper")), QStringList{QStringLiteral("SetPaper 59,35,827,481,0,17,0")});
    EXPECT_TRUE(FLibrary->fnCalls().contains(QStringLiteral("PrintVectorFont 354,0,K,45,70,0,1,1,0,0,C,0, A12 ")));
}

struct TConnectCase
{
    const char* FName;
    const char* FPrintType;
    const char* FComPort;
    const char* FBaudRate;
    const char* FUsbPrint;
    const char* FConnect;  // null: no connect call
    const char* FError;    // on failure
};

void PrintTo(const TConnectCase& row, std::ostream* os)
{
    *os << row.FName;
}

class LabelConnectCases : public LabelOutputTest, public ::testing::WithParamInterface<TConnectCase>
{
};

TEST_P(LabelConnectCases, ConnectsByPrintType)
{
    const TConnectCase& row = GetParam();
    TLabelPrinterSetting printer = fnNetPrinter();
    printer.PrintType = QString::fromLatin1(row.FPrintType);
    printer.ComPort = QString::fromLatin1(row.FComPort);
    printer.BaudRate = QString::fromLatin1(row.FBaudRate);
    printer.USBPrint = QString::fromLatin1(row.FUsbPrint);
    if (row.FConnect) {
        ASSERT_TRUE(fnPrint(fnLabels(1), printer));
        EXPECT_EQ(FLibrary->fnCalls().first(), QString::fromLatin1(row.FConnect));
    }
    // Never reachable: the same connection is tried until the time is up.
    FLibrary->FConnectableFrom = UINT32_MAX;
    EXPECT_FALSE(fnPrint(fnLabels(1), printer));
    EXPECT_EQ(FError, QString::fromUtf8(row.FError));
    EXPECT_EQ(FEnv.fnLogCount(QStringLiteral("[FAILURE]")), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Label, LabelConnectCases,
    ::testing::Values(
        TConnectCase{"Parallel", "COM", "LPT1", "9600", "", "ConnectParallel LPT1", " 프린터에 연결할 수 없습니다."},
        TConnectCase{"Serial", "COM", "COM3", "19200", "", "ConnectSerial COM3,19200,8,0,0",
                     " 프린터에 연결할 수 없습니다."},
        TConnectCase{"SerialSpeedNoNumber", "COM", "COM3", "fast", "", "ConnectSerial COM3,9600,8,0,0",
                     " 프린터에 연결할 수 없습니다."},
        TConnectCase{"Usb", "USB", "", "", "SLP-TX400: AB12", "ConnectUsbSN AB12", "SLP-TX400 프린터에 연결할 수 없습니다."},
        TConnectCase{"Network", "NET", "", "", "", "ConnectNet 10.0.0.5,9100", " 프린터에 연결할 수 없습니다."},
        TConnectCase{"UnknownType", "BT", "", "", "", nullptr, " 프린터에 연결할 수 없습니다."}),
    [](const ::testing::TestParamInfo<TConnectCase>& info) { return std::string(info.param.FName); });

// Address parts with leading zeros are decimal numbers, not octal ones.
TEST_F(LabelOutputTest, NetworkAddressIsReadAsDecimal)
{
    TLabelPrinterSetting printer = fnNetPrinter();
    printer.Net_IP = QStringLiteral("010.000.000.089");
    ASSERT_TRUE(fnPrint(fnLabels(1), printer));
    EXPECT_EQ(FLibrary->fnCalls().first(), QStringLiteral("ConnectNet 10.0.0.89,9100"));
}

TEST_F(LabelOutputTest, APrinterReachableAfterOneAndAHalfSecondsIsConnectedByTheTwoSecondAttempt)
{
    const uint32_t start = fnGetTickCount();
    FLibrary->FConnectableFrom = start + 1500;
    ASSERT_TRUE(fnPrint(fnLabels(1), fnNetPrinter()));
    // At once, again at once, at 1 s and at 2 s.
    EXPECT_EQ(FLibrary->fnCalls(QStringLiteral("ConnectNet")).size(), 4);
    EXPECT_GE(fnGetTickCount() - start, 2000u);
    EXPECT_LT(fnGetTickCount() - start, 2100u);
}

TEST_F(LabelOutputTest, AnUnreachablePrinterIsGivenUpJustAfterFourSeconds)
{
    FLibrary->FConnectableFrom = UINT32_MAX;
    const uint32_t start = fnGetTickCount();
    EXPECT_FALSE(fnPrint(fnLabels(1), fnNetPrinter()));
    EXPECT_EQ(FLibrary->fnCalls(QStringLiteral("ConnectNet")).size(), 6);
    EXPECT_GT(fnGetTickCount() - start, 4000u);
    EXPECT_LE(fnGetTickCount() - start, 4010u);
    EXPECT_TRUE(FLibrary->fnCalls(QStringLiteral("PrintVectorFont")).isEmpty());
}

TEST_F(LabelOutputTest, ACoverLeftOpenLogsItsTextAndPrintsNothing)
{
    FLibrary->FStatuses = {2};
    EXPECT_FALSE(fnPrint(fnLabels(1), fnNetPrinter()));
    EXPECT_EQ(FError, QStringLiteral("덮개 열림"));
    EXPECT_EQ(FEnv.fnLogCount(QStringLiteral("[ERROR]      - \"uPrint.USB_Label_Print.Status | 덮개 열림\"")), 1)
        << FEnv.fnLog().toStdString();
    EXPECT_EQ(FLibrary->fnCalls(QStringLiteral("CheckStatusCP")).size(), 6);
    EXPECT_TRUE(FLibrary->fnCalls(QStringLiteral("SetConfigOfPrinter")).isEmpty());
    EXPECT_TRUE(FLibrary->fnCalls(QStringLiteral("Prints")).isEmpty());
}

TEST_F(LabelOutputTest, APrinterThatBecomesReadyPrints)
{
    FLibrary->FStatuses = {9, 9, 0};
    EXPECT_TRUE(fnPrint(fnLabels(1), fnNetPrinter()));
    EXPECT_EQ(FLibrary->fnCalls(QStringLiteral("CheckStatusCP")).size(), 3);
    EXPECT_EQ(FLibrary->fnCalls(QStringLiteral("Prints")).size(), 1);
}

struct TFailCase
{
    const char* FName;
    const char* FCall;
    int FAt;
    int FPrinted;       // labels printed before the failure
    const char* FText;  // the failed step and labels not printed
};

void PrintTo(const TFailCase& row, std::ostream* os)
{
    *os << row.FName;
}

class LabelFailCases : public LabelOutputTest, public ::testing::WithParamInterface<TFailCase>
{
};

TEST_P(LabelFailCases, TheFirstFailedCallEndsTheRunCountingTheLabelsLeft)
{
    const TFailCase& row = GetParam();
    FLibrary->FFailAt.insert(QString::fromLatin1(row.FCall), row.FAt);
    EXPECT_FALSE(fnPrint(fnLabels(3), fnNetPrinter()));
    EXPECT_EQ(FLibrary->fnCalls(QStringLiteral("Prints")).size(),
              row.FPrinted + (QLatin1String(row.FCall) == QLatin1String("Prints") ? 1 : 0));
    const QString text = QStringLiteral("라벨 프린터 명령이 실패했습니다. (%1)").arg(QString::fromUtf8(row.FText));
    EXPECT_EQ(FError, text);
    EXPECT_EQ(FEnv.fnLogCount(QStringLiteral("[ERROR]      - \"uPrint.USB_Label_Print | ") + text), 1)
        << FEnv.fnLog().toStdString();
    EXPECT_EQ(FLibrary->fnCalls().last(), QStringLiteral("DisconnectPrinter"));
}

INSTANTIATE_TEST_SUITE_P(
    Label, LabelFailCases,
    ::testing::Values(TFailCase{"Config", "SetConfigOfPrinter", 1, 0, "SettingConfig, 인쇄하지 못한 라벨 : 3"},
                      TFailCase{"Paper", "SetPaper", 1, 0, "SettingPaper, 인쇄하지 못한 라벨 : 3"},
                      TFailCase{"TextOfTheSecondLabel", "PrintVectorFont", 9, 1, "PrintTextV, 인쇄하지 못한 라벨 : 2"},
                      TFailCase{"PrintOfTheLastLabel", "Prints", 3, 2, "Print, 인쇄하지 못한 라벨 : 1"}),
    [](const ::testing::TestParamInfo<TFailCase>& info) { return std::string(info.param.FName); });

// The whole output against the simulator --------------------------------------------

namespace {

struct TJobCase
{
    const char* FName;
    const char* FOrdNo;
    int32_t FKind;
    bool FUsePrinter;
    bool FPrinted;
};

void PrintTo(const TJobCase& row, std::ostream* os)
{
    *os << row.FName;
}

class LabelJobTest : public LabelOutputTest
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(FLink.fnStart(QStringLiteral(QX_SOURCE_DIR "/tools/simulator/fixtures"), error))
            << error.toStdString();
        prFreeLog();
        gAppDir.prSet(FEnv.FDir.fnPath());
    }

    TSimulatorLink FLink;
};

class LabelJobCases : public LabelJobTest, public ::testing::WithParamInterface<TJobCase>
{
};

}  // namespace

TEST_P(LabelJobCases, LabelsOnlyForOrdersInProgressOnAPrinterInUse)
{
    const TJobCase& row = GetParam();
    TLabelPrinterSetting printer = fnNetPrinter();
    printer.UsePrinter = row.FUsePrinter;
    gGlobalList->SetLabelPrinter(printer);
    int32_t wait = 0;
    TEvent stop;
    EXPECT_EQ(FOutput.Label_Printer_Output(row.FKind, QStringLiteral("P0001"), QString::fromLatin1(row.FOrdNo), wait,
                                           stop),
              row.FPrinted);
    EXPECT_EQ(FLibrary->fnCalls(QStringLiteral("Prints")).isEmpty(), !row.FPrinted);
    EXPECT_EQ(FLibrary->fnCalls().isEmpty(), !row.FPrinted);
}

INSTANTIATE_TEST_SUITE_P(
    Label, LabelJobCases,
    ::testing::Values(TJobCase{"Accepted", "R000000004", 0, true, true},
                      TJobCase{"AcceptedShopReprint", "R000000004", 2, true, false},
                      TJobCase{"PrinterNotInUse", "R000000004", 0, false, false},
                      TJobCase{"New", "O240105002", 0, true, false},
                      TJobCase{"Delivered", "R000000008", 0, true, false},
                      TJobCase{"Cancelled", "R000000006", 0, true, false}),
    [](const ::testing::TestParamInfo<TJobCase>& info) { return std::string(info.param.FName); });

TEST_F(LabelJobTest, FailedDetailIsLoggedAndPrintsNothing)
{
    gGlobalList->SetLabelPrinter(fnNetPrinter());
    int32_t wait = 0;
    TEvent stop;
    EXPECT_FALSE(FOutput.Label_Printer_Output(0, QStringLiteral("P0001"), QStringLiteral("NOSUCHORDER"), wait, stop));
    EXPECT_EQ(FEnv.fnLogCount(QStringLiteral(
                  "uPrint.Receipt_Printer_Output | 주문상세정보 요청에 실패했습니다. (주문번호 : NOSUCHORDER)")),
              1);
    EXPECT_TRUE(FLibrary->fnCalls().isEmpty());
}

TEST_F(LabelJobTest, WithoutAPrinterInUseTheDetailIsNeverAskedFor)
{
    TLabelPrinterSetting printer = fnNetPrinter();
    printer.UsePrinter = false;
    gGlobalList->SetLabelPrinter(printer);
    FLink.FSimulator.prSetStanding(QStringLiteral("/o2o/shop/pu/requestOrderDetailForSpclSto"),
                                   TSimReply::fnHttpError());
    int32_t wait = 0;
    TEvent stop;
    EXPECT_FALSE(FOutput.Label_Printer_Output(0, QStringLiteral("P0001"), QStringLiteral("R000000004"), wait, stop));
    EXPECT_TRUE(FLink.FSimulator.fnRequests().isEmpty());
    EXPECT_EQ(FEnv.fnLogCount(QStringLiteral("주문상세정보 요청에 실패했습니다.")), 0);
    EXPECT_TRUE(FLibrary->fnCalls().isEmpty());
}
