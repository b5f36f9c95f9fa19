#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/MealTicket/ui/uMealTicketSalesSum.h"
#include "Agent/Print/uPrintManager.h"
#include "Agent/Print/uSalesSummary.h"
#include "Platform/Codepage949.h"
#include "tests/MealTicket/ui/MealTicketPageHost.h"
#include "tests/Server/SimulatorFixture.h"
#include "tests/support/ClockFake.h"
#include "tests/support/TcpCapture.h"
#include "tests/support/TestSupport.h"
#include "tools/escpos/uEscPosText.h"
#include "tools/simulator/uSimMealTicketBook.h"

namespace {

using namespace std::chrono_literals;

// 43 bytes in code page 949: the slip wraps it after 42.
const QString cLongName = QStringLiteral("가나다라마바사아자차카타파하가나다라마바사A");

QString fnGoldenPath(const char* AExtension)
{
    return QStringLiteral(QX_SOURCE_DIR "/tests/MealTicket/ui/golden/mealticket_sales") + QLatin1String(AExtension);
}

// The sales page against the service's ticket book, its print going through
// the print core to the meal-ticket printer, a network printer on loopback.
// The server clock stands at Saturday 2025-06-14 18:45:30.
class MealTicketSalesPrintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(FLink.fnStart(QString(), error)) << error.toStdString();
        gBizRegNo.prSet(QStringLiteral("12345678900000"));
        gGlobalList = std::make_unique<TGlobalList>();
        FPrintWaitingTime = gPrintWaitingTime.load();
        gPrintWaitingTime = 50;
        TPrinterSetting printer;
        printer.UsePrinter = true;
        printer.PrintType = QStringLiteral("NET");
        printer.Net_IP = QStringLiteral("127.0.0.1");
        printer.Net_Port = FPrinter.fnPort();
        gGlobalList->SetMealTicketPrinter(printer);
        TPrintOutputs outputs;
        outputs.FLists = std::make_shared<TListPrinterOutput>();
        prCreatePrintManager(outputs);
        FHost = std::make_unique<TMealTicketPageHost>();
    }

    void TearDown() override
    {
        FHost.reset();
        prFreePrintManager();
        gPrintWaitingTime = FPrintWaitingTime;
        gGlobalList.reset();
        gBizRegNo.prSet(QString());
    }

    // A ticket of the menu, used at the service today at 11:30.
    void prUse(const QString& ANumber, const QString& AMenuNm, int AAmount)
    {
        TSimMealTicketBook& book = FLink.FSimulator.fnMealTicketBook();
        QJsonArray codes;
        QString error;
        ASSERT_TRUE(book.fnAddTickets({ { QStringLiteral("meal_tckt_no"), ANumber }, { QStringLiteral("menu_nm"), AMenuNm },
                                          { QStringLiteral("menu_amt"), AAmount } },
            codes, error))
            << error.toStdString();
        const QJsonObject use { { QStringLiteral("patsto_no"), QStringLiteral("P0001") }, { QStringLiteral("meal_tckt_no"), ANumber },
            { QStringLiteral("qr_dttm"), QStringLiteral("20250614113000") }, { QStringLiteral("menu_id"), QStringLiteral("M01") },
            { QStringLiteral("menu_amt"), QString::number(AAmount) }, { QStringLiteral("device_uuid"), QStringLiteral("device-one") } };
        const QJsonObject request { { QStringLiteral("dataHeader"),
                                        QJsonObject { { QStringLiteral("QXVType"), QStringLiteral("1") },
                                            { QStringLiteral("serviceCode"), QString() } } },
            { QStringLiteral("dataBody"), QJsonObject { { QStringLiteral("ticket_list"), QJsonArray { use } } } } };
        ASSERT_TRUE(book.fnAnswer({ QStringLiteral("POST"), QStringLiteral("/api/cftra/requestCafeteriaTicketCertification"), {}, {},
                                      QJsonDocument(request) },
                        FClock.fnNow())
                        .has_value());
    }

    TFakeClock FClock { QDateTime(QDate(2025, 6, 14), QTime(18, 45, 30)) };
    TSimulatorLink FLink;
    TTcpCapture FPrinter;
    int32_t FPrintWaitingTime = 0;
    std::unique_ptr<TMealTicketPageHost> FHost;
};

// The day's sales as the printer receives them, byte for byte: the
// "%-21s%21s" and "%-4s%7s%17s%13s" lines count Korean characters as two
// columns, a 43-byte menu name wraps, the day carries its weekday letter and
// the foot the server time of printing.
TEST_F(MealTicketSalesPrintTest, SlipReachesThePrinterAsItsGolden)
{
    ASSERT_EQ(fnToCp949(cLongName).size(), 43);
    prUse(QStringLiteral("202506140010001"), QStringLiteral("정식"), 6500);
    prUse(QStringLiteral("202506140010002"), QStringLiteral("정식"), 6500);
    prUse(QStringLiteral("202506140010003"), cLongName, 12000);

    TfrmMealTicketSalesSum page(&FHost->FWindow);
    page.show();
    page.InitForm();
    page.RefreshForm();
    ASSERT_TRUE(fnWaitUntil([&] { return page.FDataCnt == 2 && TMealTicketPageHost::fnIdle(); }, 60s));
    EXPECT_EQ(page.LB_Amt->text(), QStringLiteral("25,000원"));
    page.img_PrintClick();
    ASSERT_TRUE(FPrinter.fnWaitForConnections(1, 60s));
    const QByteArray printed = FPrinter.fnConnections().value(0);

    // A folder named in QX_GOLDEN_OUT receives the rendering to read against
    // the slip's rules before it becomes the golden.
    if (const QByteArray out = qgetenv("QX_GOLDEN_OUT"); !out.isEmpty()) {
        QFile file(QDir(QString::fromLocal8Bit(out)).filePath(QStringLiteral("mealticket_sales.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fnRenderEscPos(printed).toUtf8());
    }
    QByteArray expected;
    ASSERT_TRUE(fnHexToBytes(fnReadFile(fnGoldenPath(".hex")), expected));
    QByteArray assembled;
    QString error;
    ASSERT_TRUE(fnAssembleEscPos(QString::fromUtf8(fnReadFile(fnGoldenPath(".txt"))), assembled, error))
        << error.toStdString();
    EXPECT_EQ(assembled, expected) << "the .txt and .hex of the golden disagree";
    EXPECT_TRUE(printed == expected) << fnRenderEscPos(printed).toStdString();
    EXPECT_EQ(FPrinter.fnConnections().size(), 1);
}

} // namespace
