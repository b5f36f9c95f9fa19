/*
 * Checks the generic printer output, where TGenericPrinterOutput draws slips, the sales summary
 * and a test page onto a paged paint device instead of sending ESC/POS bytes. The fixture's opener
 * hands out a QPdfWriter for each document, so each printed document becomes a numbered PDF in the
 * test folder. poppler's pdftotext and pdfinfo read back each PDF's text and page count, and tests
 * skip when those tools are missing. Pauses between documents are recorded through the injected
 * sleep function rather than waited out. A last test prints through a real CUPS queue made with
 * lpadmin and waits for its capture file.
 */
#include <memory>

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Print/ui/uGenericPrint.h"
#include "tests/Print/PrintTestSupport.h"
#include "tests/support/TestRuntimeHome.h"

// Drawing text needs a widget application; the offscreen platform needs no
// display.
int main(int argc, char* argv[])
{
    // The offscreen platform is set only when none is chosen, so a display platform can still be
    // picked through the environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Kept alive for the whole run because it outlives RUN_ALL_TESTS below.
    const TTestRuntimeHome runtimeHome;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

namespace {

// Each document the output opens becomes a PDF file of the test's folder;
// "NOPRN" is not installed.
class TPdfPrinters
{
public:
    explicit TPdfPrinters(const TTestDir& ADir)
        : FDir(ADir)
    {
    }

    TOpenGenericPrinter fnOpener()
    {
        // The lambda captures this, so the TPdfPrinters object must outlive every opener it hands
        // out.
        return [this](const QString& name) -> std::unique_ptr<QPagedPaintDevice> {
            if (name == QLatin1String("NOPRN"))
                return nullptr;
            // Files are numbered by how many came before (doc-0.pdf, then doc-1.pdf), so an index
            // into FFiles is the document's order.
            const QString file = FDir.fnFile(QStringLiteral("doc-%1.pdf").arg(FFiles.size()));
            FFiles.append(file);
            auto writer = std::make_unique<QPdfWriter>(file);
            writer->setResolution(300);
            writer->setPageSize(QPageSize(QPageSize::A4));
            writer->setPageMargins(QMarginsF(0, 0, 0, 0));
            return writer;
        };
    }

    QStringList FFiles;

private:
    // Held by reference, so the test folder must outlive this object.
    const TTestDir& FDir;
};

bool fnHavePoppler()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
}

QString fnRun(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Waits at most 30 seconds; whatever was written to standard output is returned even on a
    // timeout or failure.
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The document's text as laid out, pages apart by form feeds.
QString fnPdfText(const QString& file)
{
    // -layout keeps the columns on one line so that line-based checks hold, and "-" sends the text
    // to standard output.
    return fnRun(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
}

int fnPdfPages(const QString& file)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(fnRun(QStringLiteral("pdfinfo"), {file}));
    // Gives 0 when pdfinfo prints no Pages line, for instance when the file cannot be read.
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

TOrderDetail fnMenu(const QString& name, int32_t quantity, int32_t amount, const QString& option = QString())
{
    TOrderDetail line;
    line.MenuNm = name;
    line.OrdQty = quantity;
    line.OrdAmt = amount;
    // The option is added only when one is given, so fnMenu without one makes a menu with no
    // option lines.
    if (!option.isEmpty())
        line.MenuOptions.append({option, QStringLiteral("1"), QStringLiteral("0")});
    return line;
}

// A delivery order of two menus, accepted.
std::unique_ptr<TOrder> fnOrder(const QString& progress = QStringLiteral("20"))
{
    auto made = std::make_unique<TOrder>();
    TOrder& order = *made;
    order.FPatstoNo = QStringLiteral("P0001");
    order.FPatstoNm = QStringLiteral("포카니분식");
    order.FOrdNo = QStringLiteral("O1");
    order.FOrdId = QStringLiteral("ID-0001");
    order.FOrdTpCd = QStringLiteral("01");
    order.FOrdTpNm = QStringLiteral("배달");
    order.SetOrdProgStatCd(progress);
    order.SetSetlDt(QStringLiteral("20240105"));
    order.SetSetlTm(QStringLiteral("123456"));
    order.FCnclDttm = QStringLiteral("20240105130102");
    order.FOrdConadrNo = QStringLiteral("01012345678");
    order.FDelvAddrRoadNm = QStringLiteral("서울시 중구 세종대로 1");
    order.FDelvAddrLotNoNm = QStringLiteral("서울시 중구 태평로1가 31");
    // 16,000 plus the 3,000 fee is the 19,000 total the first test expects, and -19,000 once
    // cancelled.
    order.FOrdAmt = 16000;
    order.FDelvFee = 3000;
    order.FMediFeeAmt = 320;
    order.FOrdAjstStatCd = oascSuccess;
    order.AddOrderDetail(fnMenu(QStringLiteral("김치찌개"), 2, 16000, QStringLiteral("공기밥추가")));
    TSpclStoOrderDetail group;
    group.MenuGrpNm = QStringLiteral("메인");
    // The same menu in group form: the flat list shows its option, while the grouped list shows
    // "[메인]" instead, as GenericFormCases checks.
    group.Menus.append({QStringLiteral("M1"), QStringLiteral("김치찌개"), 2, 16000, QString(), 1, {}});
    order.AddSpclStoOrderDetail(group);
    return made;
}

// Only the delivery customer slip is on, with one copy, on the printer named "OFFICE".
TPrinterSetting fnSlot()
{
    TPrinterSetting slot;
    slot.UsePrinter = true;
    slot.PrintType = QStringLiteral("USB");
    slot.GenericPrinter = true;
    slot.USBPrint = QStringLiteral("OFFICE");
    slot.DeliCheck_custom = true;
    slot.DeliCount_custom = 1;
    slot.DeliCheck_shop = false;
    return slot;
}

class GenericPrintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!fnHavePoppler())
            GTEST_SKIP() << "pdftotext and pdfinfo (poppler-utils) are not installed: run scripts/setup.sh";
        // Reset because the flag is global and earlier tests in the process may have set it.
        gShopMealSpclStoYN = false;
    }

    bool fnPrint(const TPrinterSetting& slot, const TOrder& order, int32_t kind = 0, bool reissue = false)
    {
        FEnv.prSetSlots({slot});
        // The slot list is installed first; the output then applies the slot's switches and
        // counts, as KitchenAndExchangeSwitchesAreIgnored shows.
        return FOutput.Receipt_Generic_Output(slot.USBPrint, 0, kind, reissue, order);
    }

    QString fnText(int document = 0) const { return fnPdfText(FPrinters.FFiles.at(document)); }

    TPrintEnvironment FEnv;
    TPdfPrinters FPrinters{FEnv.FDir};
    QList<uint32_t> FPauses;
    // FPrinters is declared before FOutput, so it exists when its opener is taken here; the sleep
    // lambda only records the milliseconds.
    TGenericPrinterOutput FOutput{FPrinters.fnOpener(), [this](uint32_t ms) { FPauses.append(ms); }};
};

}  // namespace

TEST_F(GenericPrintTest, ACustomerSlipShowsTheOrder)
{
    ASSERT_TRUE(fnPrint(fnSlot(), *fnOrder()));
    ASSERT_EQ(FPrinters.FFiles.size(), 1);
    const QString text = fnText();
    for (const char* expected :
         {"[Pokani] 배달 전표 (고객용)", "가 게 명 포카니분식(P0001)", "주문번호 ID-0001", "주문일시 2024.01.05 12:34",
          "(도로명)서울시 중구 세종대로 1", "(지번)서울시 중구 태평로1가 31", "010-1234-5678", "사장님 : 요청사항없음",
          "기사님 : 요청사항없음", "포장방식 : 일회용", "수저포크 : X", "김치찌개", "16,000", "└ 공기밥추가", "배달비",
          "3,000", "합계(결제완료)", "19,000", "[참고] Pokani 중개 수수료", "320",
          "※상세내역은 배달앱주문상세에서 확인하세요", "[원산지 표시]"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
    EXPECT_FALSE(text.contains(QStringLiteral("(취소)")));
    // One document gives one 500 ms pause.
    EXPECT_EQ(FPauses, QList<uint32_t>{500});
}

TEST_F(GenericPrintTest, ACancelledSlipSignsItsAmountsAndHasNoFeeNotice)
{
    ASSERT_TRUE(fnPrint(fnSlot(), *fnOrder(QStringLiteral("90"))));
    const QString text = fnText();
    for (const char* expected : {"취소일시 2024.01.05 13:01", "(취소)김치찌개", "-2", "-16,000", "(취소)배달비", "-3,000",
                                 "합계(결제취소)", "-19,000", "※취소내역은 배달앱주문상세에서 확인하세요"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
    EXPECT_FALSE(text.contains(QStringLiteral("중개 수수료")));
}

struct TFormCase
{
    const char* FName;
    const char* FForm;
    bool FResult;
    int FDocuments;
    bool FGrouped;
};

void PrintTo(const TFormCase& row, std::ostream* os)
{
    *os << row.FName;
}

class GenericFormCases : public GenericPrintTest, public ::testing::WithParamInterface<TFormCase>
{
};

TEST_P(GenericFormCases, TheFormChoosesTheMenuList)
{
    const TFormCase& row = GetParam();
    TPrinterSetting slot = fnSlot();
    slot.PForm = QString::fromLatin1(row.FForm);
    // A form of "0" or a non-number draws the flat list and "1" the grouped one; "2" and "9" draw
    // nothing and return false.
    EXPECT_EQ(fnPrint(slot, *fnOrder()), row.FResult);
    ASSERT_EQ(FPrinters.FFiles.size(), row.FDocuments);
    if (row.FDocuments > 0) {
        const QString text = fnText();
        EXPECT_EQ(text.contains(QStringLiteral("[메인]")), row.FGrouped) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("공기밥추가")), !row.FGrouped);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Generic, GenericFormCases,
    ::testing::Values(TFormCase{"Flat", "0", true, 1, false}, TFormCase{"NoNumberIsFlat", "x", true, 1, false},
                      TFormCase{"ByGroup", "1", true, 1, true}, TFormCase{"TwoDrawsNothing", "2", false, 0, false},
                      TFormCase{"NineDrawsNothing", "9", false, 0, false}),
    [](const ::testing::TestParamInfo<TFormCase>& info) { return std::string(info.param.FName); });

TEST_F(GenericPrintTest, TwoCopiesAreTwoDocumentsHalfASecondApart)
{
    TPrinterSetting slot = fnSlot();
    slot.DeliCount_custom = 2;
    slot.DeliCheck_shop = true;
    slot.DeliCount_shop = 1;
    ASSERT_TRUE(fnPrint(slot, *fnOrder()));
    ASSERT_EQ(FPrinters.FFiles.size(), 3);
    EXPECT_TRUE(fnText(1).contains(QStringLiteral("(고객용)")));
    EXPECT_TRUE(fnText(2).contains(QStringLiteral("(가게용)")));
    EXPECT_FALSE(fnText(2).contains(QStringLiteral("010-1234-5678")));
    // Three documents, two customer copies and one shop copy, give three 500 ms pauses.
    EXPECT_EQ(FPauses, (QList<uint32_t>{500, 500, 500}));

    // A reissue is one copy, marked.
    FPrinters.FFiles.clear();
    // Kind 1 with reissue gives a single marked document even though two customer copies are set.
    ASSERT_TRUE(fnPrint(slot, *fnOrder(), 1, true));
    ASSERT_EQ(FPrinters.FFiles.size(), 1);
    EXPECT_TRUE(fnText().contains(QStringLiteral("-재발행-")));
}

TEST_F(GenericPrintTest, KitchenAndExchangeSwitchesAreIgnored)
{
    TPrinterSetting slot = fnSlot();
    slot.DeliCheck_custom = false;
    slot.DeliCheck_Kitchen = true;
    slot.DeliCheck_Exchange = true;
    EXPECT_TRUE(fnPrint(slot, *fnOrder()));
    // The call succeeds with no document, because this output takes only the customer and shop
    // switches.
    EXPECT_TRUE(FPrinters.FFiles.isEmpty());
}

TEST_F(GenericPrintTest, ALongOrderWrapsAndContinuesOnTheNextPage)
{
    std::unique_ptr<TOrder> made = fnOrder();
    TOrder& order = *made;
    // The road name repeated 12 times forces the address to wrap, and 40 extra menus push the list
    // onto a second page.
    order.FDelvAddrRoadNm = QStringLiteral("아주긴도로명주소").repeated(12);
    for (int index = 0; index < 40; ++index)
        order.AddOrderDetail(fnMenu(QStringLiteral("추가메뉴%1").arg(index), 1, 1000));
    ASSERT_TRUE(fnPrint(fnSlot(), order));
    const QString file = FPrinters.FFiles.at(0);
    EXPECT_GE(fnPdfPages(file), 2);
    // pdftotext separates pages with form feeds.
    const QStringList pages = fnPdfText(file).split(u'\f');
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages.at(0).contains(QStringLiteral("(도로명)아주긴도로명주소")));
    // The address is broken into lines: no line holds it whole.
    EXPECT_FALSE(pages.at(0).contains(QStringLiteral("아주긴도로명주소").repeated(12)));
    // Later pages go on from the top margin.
    EXPECT_FALSE(pages.at(0).contains(QStringLiteral("추가메뉴39")));
    EXPECT_TRUE(pages.join(QString()).contains(QStringLiteral("추가메뉴39")));
    EXPECT_TRUE(pages.at(1).startsWith(QStringLiteral("추가메뉴")));
}

TEST_F(GenericPrintTest, AMissingPrinterFailsAndNothingPrintsElsewhere)
{
    TPrinterSetting slot = fnSlot();
    slot.USBPrint = QStringLiteral("NOPRN");
    EXPECT_FALSE(fnPrint(slot, *fnOrder()));
    EXPECT_FALSE(FOutput.Sales_Summary_Generic_Output({}, QStringLiteral("NOPRN")));
    EXPECT_FALSE(FOutput.Generic_Printer_Test_Print(QStringLiteral("NOPRN")));
    EXPECT_TRUE(FPrinters.FFiles.isEmpty());
    // The receipt failure is logged once with the printer's name, and each of the three calls logs
    // an error.
    EXPECT_EQ(FEnv.fnLogCount(QStringLiteral("uPrint.Receipt_Generic_Output | NOPRN 프린터를 찾을 수 없습니다.")), 1)
        << FEnv.fnLog().toStdString();
    EXPECT_EQ(FEnv.fnLogCount(QStringLiteral("[ERROR]")), 3);
}

TEST_F(GenericPrintTest, TheSummaryShowsItsTwentyFourTexts)
{
    QStringList texts;
    // The texts run "0건", "11건" up to "253건", so index 20 is "220건" and index 23 is "253건".
    for (int index = 0; index < 24; ++index)
        texts.append(QStringLiteral("%1건").arg(index * 11));
    ASSERT_TRUE(FOutput.Sales_Summary_Generic_Output(texts, QStringLiteral("OFFICE")));
    const QString text = fnText();
    EXPECT_TRUE(text.contains(QStringLiteral("매출요약출력")));
    EXPECT_TRUE(text.contains(QStringLiteral("▶ 전체합계 ◀")));
    // The first 20 texts are laid out in pairs, and the second of each pair is followed by " ]".
    for (int index = 0; index < 20; index += 2) {
        EXPECT_TRUE(text.contains(texts.at(index))) << index;
        EXPECT_TRUE(text.contains(texts.at(index + 1) + QStringLiteral(" ]"))) << index + 1;
    }
    EXPECT_TRUE(text.contains(QStringLiteral("220건")));
    EXPECT_TRUE(text.contains(QStringLiteral("253건")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}")).match(text).hasMatch());
    const QStringList lines = text.split(u'\n');
    const auto row = [&](const QString& label) {
        for (const QString& line : lines)
            if (line.contains(label))
                return line;
        return QString();
    };
    EXPECT_EQ(row(QStringLiteral("☞ 포장주문")).trimmed(), QStringLiteral("☞ 포장주문"));
    // Texts 6 and 7 are the ordinary packaging orders.
    EXPECT_TRUE(row(QStringLiteral("66건")).contains(QStringLiteral("[ 일반")));
    EXPECT_TRUE(row(QStringLiteral("66건")).contains(QStringLiteral("77건 ]")));
}

TEST_F(GenericPrintTest, TheTestPageHasTheLogoAndTheThanks)
{
    ASSERT_TRUE(FOutput.Generic_Printer_Test_Print(QStringLiteral("OFFICE")));
    const QString text = fnText();
    EXPECT_TRUE(text.contains(QStringLiteral("이용해 주셔서")));
    EXPECT_TRUE(text.contains(QStringLiteral("감사합니다.")));
    // The logo is drawn from this resource, so the resource must exist.
    EXPECT_FALSE(QImage(QStringLiteral(":/IMG_POKANI")).isNull());
}

// The private print server's capture queue ---------------------------------------------

TEST(GenericPrintQueue, ASlipReachesTheCaptureQueueAsADocument)
{
    // Runs only when a CUPS server is named in the environment.
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER"))
        GTEST_SKIP() << "CUPS_SERVER is not set: start scripts/cups.sh";
    TPrintEnvironment env;
    // The process id in the queue name keeps parallel runs from sharing a queue.
    const QString queue = QStringLiteral("QXDRAWN%1").arg(QCoreApplication::applicationPid());
    const QString capture = env.FDir.fnFile(QStringLiteral("capture.bin"));
    // Creates the empty capture file before the queue is pointed at it.
    QFile(capture).open(QIODevice::WriteOnly);
    ASSERT_EQ(QProcess::execute(QStringLiteral("lpadmin"), {QStringLiteral("-p"), queue, QStringLiteral("-E"),
                                                           QStringLiteral("-v"), QStringLiteral("qxcapture:") + capture}),
              0);
    // The real system printer opener is used with a sleep that does nothing.
    TGenericPrinterOutput output(fnSystemPrinters(), [](uint32_t) {});
    TPrinterSetting slot = fnSlot();
    slot.USBPrint = queue;
    env.prSetSlots({slot});
    EXPECT_TRUE(output.Receipt_Generic_Output(queue, 0, 0, false, *fnOrder()));
    // The queue is raw: the document arrives as Qt drew it.
    EXPECT_TRUE(fnWaitUntil([&] {
        QFile file(capture);
        return file.open(QIODevice::ReadOnly) && file.readAll().startsWith("%PDF");
    }));
    // A queue that does not exist makes the call return false.
    EXPECT_FALSE(output.Receipt_Generic_Output(QStringLiteral("QXNOSUCHDRAWN"), 0, 0, false, *fnOrder()));
    QProcess::execute(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue});
}
