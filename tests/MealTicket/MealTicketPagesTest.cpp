/*
 * Tests the pure rules behind the meal-ticket pages. These cover the request bodies and reply
 * readers for the usage, sales, menu, shop-list, cancel and save calls, plus the escaping of
 * service values in popup HTML and the printed sales slip byte for byte. Also covered are the
 * menu's device-binding state, usable-hours conversion and the editable time rows with their
 * change list and save checks. Most tests call the rule functions directly, and
 * MealTicketPagesTest gives each one its own log folder so log lines can be checked. Only the
 * binding test goes through a queued HTTP fake.
 */
#include <gtest/gtest.h>

#include <QStringDecoder>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uLog.h"
#include "Agent/MealTicket/uMealTicketPOSRules.h"
#include "Agent/MealTicket/uMealTicketSalesRules.h"
#include "Agent/MealTicket/uMealTicketSearchRules.h"
#include "Agent/MealTicket/uMealTicketTimeRules.h"
#include "Agent/Server/uServiceReply.h"
#include "tests/Server/ServerTestSupport.h"
#include "tests/support/HttpFake.h"
#include "tests/support/TestSupport.h"

namespace {

// The three ERROR texts the list readers log, matched against the log by prExpectLog.
const QString cNotJson = QStringLiteral("응답 전문을 파싱하는 동안 오류가 발생했습니다.");
const QString cNoHead = QStringLiteral("응답 헤더 정보를 구문 분석하는 동안 오류가 발생했습니다.");
const QString cBadBody = QStringLiteral("응답 본문 정보를 구문 분석하는 동안 오류가 발생했습니다.");

// A log folder of the test's own.
class MealTicketPagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prFreeLog();
        gLogFileName.prSet(QString());
        gAppDir.prSet(FDir.fnPath());
    }
    void TearDown() override
    {
        prFreeLog();
        gLogFileName.prSet(QString());
        gAppDir.prSet(QString());
    }
    QString fnLog() const
    {
        // The log is freed before the folder is read, as in SetUp and TearDown.
        prFreeLog();
        return fnReadFolderText(FDir.fnFile(QStringLiteral("logs")));
    }

    TTestDir FDir;
};

// One reply shape for the three list readers: what each makes of it.
struct TReplyCase
{
    const char* FName;
    // Reply text with LIST and GOOD placeholders, filled in per reader by fnReply.
    const char* FReply;
    // The ERROR text logged, empty when none.
    QString FError;
    // Rows read (usage and sales alike: the list holds two good elements
    // or one good and one bad).
    int FRows;
    // The list counts: the usage page shows it, the sales page counts it.
    bool FAccepted;
};

void PrintTo(const TReplyCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

// The cases run in order of how far a reply gets: not JSON, no head, a non-0000 code, no body,
// then lists that are empty, fully good, or broken at the second element.
std::vector<TReplyCase> fnReplyCases()
{
    return {
        { "NotJson", "<html>", cNotJson, 0, false },
        { "NoHead", R"({"body":{}})", cNoHead, 0, false },
        { "OtherCode", R"({"head":{"result":"FAIL","resultCode":"9999","resultMsg":"x"},"body":{}})", {}, 0, false },
        { "NoBody", R"({"head":{"result":"SUCCESS","resultCode":"0000","resultMsg":""}})", cBadBody, 0, false },
        { "EmptyList", R"({"head":{"resultCode":"0000"},"body":{"LIST":[]}})", {}, 0, true },
        { "TwoRows", R"({"head":{"resultCode":"0000"},"body":{"LIST":[GOOD,GOOD]}})", {}, 2, true },
        { "BadSecondRow", R"({"head":{"resultCode":"0000"},"body":{"LIST":[GOOD,{"x":1}]}})", cBadBody, 1, false },
    };
}

class PageReplyTest : public MealTicketPagesTest, public ::testing::WithParamInterface<TReplyCase>
{
protected:
    // Substitutes the reader's list key for LIST and its element JSON for GOOD. For example,
    // TwoRows becomes {"body":{"ticket_list":[{...},{...}]}} for the usage reader.
    static QString fnReply(const char* AList, const char* AGood)
    {
        return QString::fromUtf8(GetParam().FReply)
            .replace(QStringLiteral("LIST"), QLatin1String(AList))
            .replace(QStringLiteral("GOOD"), QLatin1String(AGood));
    }
    void prExpectLog(const QString& AReceived)
    {
        const QString log = fnLog();
        // The received line, followed by a space, must be logged in every case, even when the
        // reply is not JSON.
        EXPECT_TRUE(log.contains(AReceived + QLatin1Char(' '))) << log.toStdString();
        if (!GetParam().FError.isEmpty())
            EXPECT_TRUE(log.contains(GetParam().FError)) << log.toStdString();
        else
            EXPECT_FALSE(log.contains(QStringLiteral("[ERROR]"))) << log.toStdString();
    }
};

TEST_P(PageReplyTest, UsageList)
{
    const TMealTicketUsageReply reply = fnReadMealTicketUsageList(fnReply("ticket_list",
        R"({"meal_tckt_no":"202506140010001","qr_dttm":"12:01","meal_tckt_nm":"정식","patsto_no":"P1","qr_chksum":"C","menu_amt":6500})"));
    EXPECT_EQ(reply.FRows.size(), GetParam().FRows);
    // Whatever failed to read leaves the panel as it was.
    EXPECT_EQ(reply.FKeepPanel, !GetParam().FError.isEmpty());
    prExpectLog(QStringLiteral("uMealTicketSearch.WMResponseMealTicketUsageList | 당일 식권 사용 내역이 성공적으로 수신되었습니다."));
}

TEST_P(PageReplyTest, SalesList)
{
    const TMealTicketSalesReply reply
        = fnReadMealTicketSales(fnReply("summary_list", R"({"meal_tckt_nm":"정식","cmpt_cnt":2,"cmpt_amt":13000})"));
    EXPECT_EQ(reply.FRows.size(), GetParam().FRows);
    EXPECT_EQ(reply.FCounted, GetParam().FAccepted);
    // The total is the sum of cmpt_amt over the rows read, e.g. 26000 for TwoRows and 13000 for
    // BadSecondRow.
    EXPECT_EQ(reply.FTotal, 13000.0 * GetParam().FRows);
    // Sales are applied even on a refused code or a broken list; only unparsable text or a missing
    // head stops them.
    EXPECT_EQ(reply.FApplied, GetParam().FError != cNotJson && GetParam().FError != cNoHead);
    prExpectLog(QStringLiteral("uMealTicketSalesSum.WMResponseMealTicketSalesList | 당일 식권 매출 합계 내역이 성공적으로 수신되었습니다."));
}

TEST_P(PageReplyTest, MenuList)
{
    const TMealTicketMenuReply reply = fnReadMealTicketMenuList(QStringLiteral("uMealTicketPOSSetting"),
        fnReply("setup_list",
            R"({"biz_reg_no":"1234567890","sotid":"0001","patsto_no":"P1","menu_id":"M1","menu_nm":"정식","sto_menu_unitprc":6500,"device_uuid":"","menu_chan_div_cd":"01","use_yn":"0","meal_tckt_use_sta_tm":"1100","meal_tckt_use_end_tm":"1330"})"));
    EXPECT_EQ(reply.FMenus.size(), GetParam().FRows);
    // Unlike the other readers, the menu reader accepts BadSecondRow because one menu was read.
    // FComplete still follows the case's FAccepted, so that reply is accepted but not complete.
    EXPECT_EQ(reply.FAccepted, GetParam().FRows > 0 || QLatin1String(GetParam().FName) == QLatin1String("EmptyList"));
    EXPECT_EQ(reply.FComplete, GetParam().FAccepted);
    prExpectLog(QStringLiteral("uMealTicketPOSSetting.WMResponseMealTicketMenuList | 식권 메뉴 목록이 성공적으로 수신되었습니다."));
}

INSTANTIATE_TEST_SUITE_P(Replies, PageReplyTest, ::testing::ValuesIn(fnReplyCases()),
    [](const ::testing::TestParamInfo<TReplyCase>& AInfo) { return std::string(AInfo.param.FName); });

TEST_F(MealTicketPagesTest, UsageRequestsAndColumns)
{
    EXPECT_EQ(fnMealTicketUsageListRequest(QStringLiteral("12345678900001"), QString()),
        QStringLiteral(R"({"dataHeader":{"QXVType":"1","serviceCode":"PU01"},"dataBody":{"biz_reg_no":"12345678900001","use_yn":1,"meal_tckt_no":""}})"));
    EXPECT_EQ(fnMealTicketCancelRequest(QStringLiteral("P1"), QStringLiteral("202506140010001"), QStringLiteral("C")),
        QStringLiteral(R"({"dataHeader":{"QXVType":"1","serviceCode":"OPFIFFMT0002"},"dataBody":{"patsto_no":"P1","meal_tckt_no":"202506140010001","qr_chksum":"C","cncl_yn":"1"}})"));
    // The serial is the last four characters of the ticket number.
    EXPECT_EQ(fnTicketSerial(QStringLiteral("202506140010001")), QStringLiteral("0001"));
    // The order id is the first 11 characters with a dash after the sixth: "202506" and "14001".
    EXPECT_EQ(fnTicketOrderId(QStringLiteral("202506140010001")), QStringLiteral("202506-14001"));
}

struct TCancelCase
{
    const char* FName;
    const char* FReply;
    TCancelReplyState FState;
    // What the result popup says after "실패사유 : ", when it fails.
    QString FReason;
};

void PrintTo(const TCancelCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class CancelReplyTest : public MealTicketPagesTest, public ::testing::WithParamInterface<TCancelCase>
{
};

TEST_P(CancelReplyTest, ReadsAndReports)
{
    const TMealTicketCancelReply reply = fnReadMealTicketCancel(QString::fromUtf8(GetParam().FReply));
    EXPECT_EQ(reply.FState, GetParam().FState);
    // Only a refusal builds the failure popup; the other states stop here.
    if (reply.FState != crsRefused)
        return;
    const QString html = fnCancelResultHtml(false, reply.FResultMsg);
    EXPECT_TRUE(html.contains(QStringLiteral("실패사유 : ") + GetParam().FReason + QStringLiteral("</p>")))
        << html.toStdString();
    // A <b> in the service message appears only escaped, never as a tag.
    EXPECT_FALSE(html.contains(QStringLiteral("<b>")));
}

INSTANTIATE_TEST_SUITE_P(Cancel, CancelReplyTest,
    ::testing::Values(TCancelCase { "Done", R"({"head":{"resultCode":"0000","resultMsg":"OK"}})", crsCancelled, {} },
        TCancelCase { "NotJson", "oops", crsUnreadable, {} },
        TCancelCase { "NoHead", R"({"body":{}})", crsUnreadable, {} },
        TCancelCase { "ReasonFromSeventh", R"({"head":{"resultCode":"E100","resultMsg":"[E100]이미 취소된 식권"}})",
            crsRefused, QStringLiteral("이미 취소된 식권") },
        TCancelCase { "SixCharactersGiveNone", R"({"head":{"resultCode":"E100","resultMsg":"[E100]"}})", crsRefused, {} },
        TCancelCase { "MarkupEscaped", R"({"head":{"resultCode":"E1","resultMsg":"[E001]<b>x</b>&"}})", crsRefused,
            QStringLiteral("&lt;b&gt;x&lt;/b&gt;&amp;") }),
    [](const ::testing::TestParamInfo<TCancelCase>& AInfo) { return std::string(AInfo.param.FName); });

TEST_F(MealTicketPagesTest, ConfirmEscapesServiceValues)
{
    // Every value goes through escaping; the price is shown with a suffix after it.
    const QString html = fnCancelConfirmHtml(QStringLiteral("<i>12:00</i>"), QStringLiteral("2025<b>"),
        QStringLiteral("0001"), QStringLiteral("6,500"));
    EXPECT_TRUE(html.contains(QStringLiteral("사용시간 : &lt;i&gt;12:00&lt;/i&gt;")));
    EXPECT_TRUE(html.contains(QStringLiteral("식권번호 : 2025&lt;b&gt;-0001")));
    EXPECT_TRUE(html.contains(QStringLiteral("가격 : 6,500원")));
    EXPECT_TRUE(html.contains(QStringLiteral("식권 사용을 취소하시겠습니까?")));
}

TEST_F(MealTicketPagesTest, SalesTextsAndCalendar)
{
    EXPECT_EQ(fnMealTicketSalesRequest(QStringLiteral("12345678900001"), QDate(2025, 1, 5)),
        QStringLiteral(R"({"dataHeader":{"QXVType":"1","serviceCode":"PU01"},"dataBody":{"biz_reg_no":"12345678900001","sel_dt":"20250105"}})"));
    EXPECT_EQ(fnSalesCountText(1234), QStringLiteral("1,234개"));
    EXPECT_EQ(fnSalesAmountText(0), QStringLiteral("0원"));
    EXPECT_EQ(fnSalesDayText(QDate(2025, 1, 5)), QStringLiteral("2025년 01월 05일"));
    // Stepping a month resets the day to 1, so going back from 31 January does not overflow into a
    // short month; stepping forward crosses the year.
    EXPECT_EQ(fnStepMonth(QDate(2025, 1, 31), -1), QDate(2024, 12, 1));
    EXPECT_EQ(fnStepMonth(QDate(2024, 12, 31), 1), QDate(2025, 1, 1));
    EXPECT_EQ(fnCalendarHeader(QDate(2024, 12, 1)), QStringLiteral("2024년 12월"));
    // Year 5 is shown padded to two digits.
    EXPECT_EQ(fnCalendarHeader(QDate(5, 3, 1)), QStringLiteral("05년 03월"));
}

QByteArray fnCp949(const QString& AText)
{
    // The slip is compared as windows-949 bytes, where each Hangul character is two bytes wide.
    QStringEncoder encoder("windows-949");
    return encoder.encode(AText);
}

// The slip, byte for byte: Korean widths count two, a 43-byte name wraps.
TEST_F(MealTicketPagesTest, SalesSlipGolden)
{
    const QString longName = QStringLiteral("가나다라마바사아자차카타파하가나다라마바사A");
    // The name is 21 Hangul characters (42 bytes) plus "A", one byte more than the 42-byte line.
    ASSERT_EQ(fnCp949(longName).size(), 43);
    const QList<QByteArray> slip = fnMealTicketSalesSlip(QDate(2025, 6, 14), 19500,
        { { QStringLiteral("정식"), 2, 13000 }, { longName, 1, 6500 } }, QDateTime(QDate(2025, 6, 15), QTime(9, 7, 30)));
    const QByteArray b1("\x1b!\x08", 3), b0("\x1b!\x00", 3), h1("\x1d!\x01", 3), h0("\x1d!\x00", 3);
    const QByteArray left("\x1b" "a0"), centre("\x1b" "a1");
    // Rules are 42 characters, the slip's line width. Each two-column row below also adds up to
    // 42, e.g. 6 + 15 + 7 + 14.
    const QByteArray ruleEq = centre + QByteArray(42, '=') + '\n';
    const QByteArray ruleDash = centre + QByteArray(42, '-') + '\n';
    const QByteArray blank(" \n");
    auto tall = [&](const QByteArray& AText) { return left + b1 + h1 + AText + b0 + '\n' + h0; };
    QList<QByteArray> expected { "\x1b@", ruleEq, blank, centre + b1 + h1 + fnCp949(QStringLiteral("식권매출")) + b0 + '\n' + h0,
        blank, ruleEq, blank,
        // "매출일" is 6 bytes: 15 blanks to 21; "2025-06-14(토)" is 14 bytes: 7 before it.
        tall(fnCp949(QStringLiteral("매출일")) + QByteArray(15, ' ') + QByteArray(7, ' ') + fnCp949(QStringLiteral("2025-06-14(토)"))),
        tall(fnCp949(QStringLiteral("매출합계")) + QByteArray(13, ' ') + QByteArray(13, ' ') + fnCp949(QStringLiteral("19,500원"))),
        blank, ruleDash, centre + b1 + fnCp949(QStringLiteral("** 식권메뉴별 매출 **")) + b0 + '\n', ruleDash,
        tall(fnCp949(QStringLiteral("정식"))),
        // "수량 " 5 bytes (wider than 4), "2개" 3 bytes in 7, "소계 " in 17, "13,000원" 8 bytes in 13.
        tall(fnCp949(QStringLiteral("수량 ")) + QByteArray(4, ' ') + fnCp949(QStringLiteral("2개")) + QByteArray(12, ' ')
            + fnCp949(QStringLiteral("소계 ")) + QByteArray(5, ' ') + fnCp949(QStringLiteral("13,000원"))),
        ruleDash,
        tall(fnCp949(longName.left(21)) + '\n' + "A"),
        tall(fnCp949(QStringLiteral("수량 ")) + QByteArray(4, ' ') + fnCp949(QStringLiteral("1개")) + QByteArray(12, ' ')
            + fnCp949(QStringLiteral("소계 ")) + QByteArray(6, ' ') + fnCp949(QStringLiteral("6,500원"))),
        blank, ruleEq, blank, centre + "2025-06-15 09:07\n", blank, blank, blank, blank, blank, "\x1bi" };
    ASSERT_EQ(slip.size(), expected.size());
    for (qsizetype line = 0; line < slip.size(); ++line)
        EXPECT_EQ(slip.at(line).toHex(' '), expected.at(line).toHex(' ')) << "line " << line + 1;
}

struct TBindingCase
{
    const char* FName;
    const char* FUseYn;
    const char* FDevice;
    // Expected state: "0" when use_yn is off whatever the device, "1" when it is on and the device
    // matches, "2" when it is on for another device or for none.
    const char* FState;
};

void PrintTo(const TBindingCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class BindingStateTest : public ::testing::TestWithParam<TBindingCase>
{
};

TEST_P(BindingStateTest, AtLoad)
{
    TMealTicketMenu menu;
    menu.UseYn = QLatin1String(GetParam().FUseYn) == QLatin1String("1");
    menu.DeviceUUID = QString::fromLatin1(GetParam().FDevice);
    // "abc-DEF" and "ABC-def" both give "1", so the device match ignores case.
    EXPECT_EQ(fnMenuBindingState(menu, QStringLiteral("abc-DEF")), QString::fromLatin1(GetParam().FState));
}

INSTANTIATE_TEST_SUITE_P(States, BindingStateTest,
    ::testing::Values(TBindingCase { "FreeWithoutDevice", "0", "", "0" }, TBindingCase { "FreeNamingThisDevice", "0", "abc-DEF", "0" },
        TBindingCase { "HereSameCase", "1", "abc-DEF", "1" }, TBindingCase { "HereOtherCase", "1", "ABC-def", "1" },
        TBindingCase { "Elsewhere", "1", "other", "2" }, TBindingCase { "BoundToNoDevice", "1", "", "2" }),
    [](const ::testing::TestParamInfo<TBindingCase>& AInfo) { return std::string(AInfo.param.FName); });

struct TConversionCase
{
    const char* FName;
    const char* FStart;
    const char* FEnd;
    const char* FStored;
    const char* FStoredEnd;
};

void PrintTo(const TConversionCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class MenuConversionTest : public ::testing::TestWithParam<TConversionCase>
{
};

TEST_P(MenuConversionTest, UsableHours)
{
    // device_uuid is null and the price is a number; the checks below expect an empty device and
    // 6500.0.
    TJson element = TJson::parse(R"({"biz_reg_no":"1234567890","sotid":"0001","patsto_no":"P1","menu_id":"M1","menu_nm":"A",
        "sto_menu_unitprc":6500,"device_uuid":null,"menu_chan_div_cd":"01","use_yn":"1"})");
    element["meal_tckt_use_sta_tm"] = GetParam().FStart;
    element["meal_tckt_use_end_tm"] = GetParam().FEnd;
    QString timeError;
    const std::optional<TMealTicketMenu> menu = fnReadMealTicketMenu(element, timeError);
    // A menu is returned even when its hours are rejected; only the two hours come back empty.
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->MealTcktUseStaTm, QString::fromLatin1(GetParam().FStored));
    EXPECT_EQ(menu->MealTcktUseEndTm, QString::fromLatin1(GetParam().FStoredEnd));
    EXPECT_TRUE(menu->UseYn);
    EXPECT_TRUE(menu->DeviceUUID.isEmpty());
    EXPECT_EQ(menu->StoMenuUnitPrc, 6500.0);
}

INSTANTIATE_TEST_SUITE_P(Hours, MenuConversionTest,
    ::testing::Values(TConversionCase { "EndBeforeStart", "1200", "1100", "", "" },
        TConversionCase { "Window", "1130", "1400", "11:30:00", "14:00:00" },
        TConversionCase { "OneEmpty", "", "1400", "", "" }, TConversionCase { "EqualEnds", "1200", "1200", "", "" },
        TConversionCase { "ThreeDigits", "930", "1400", "", "" }, TConversionCase { "NotATime", "2500", "2600", "", "" }),
    [](const ::testing::TestParamInfo<TConversionCase>& AInfo) { return std::string(AInfo.param.FName); });

TEST_F(MealTicketPagesTest, ShopListAndBindingBodies)
{
    // The shop-list body splits the 14-digit number into a 10-digit biz_reg_no and the last four
    // digits as sotid; the menu-list body below sends it whole.
    EXPECT_EQ(fnMealTicketShopListRequest(QStringLiteral("12345678900001")),
        QStringLiteral(R"({"dma_para":{"biz_reg_no":"1234567890","sotid":"0001"}})"));
    EXPECT_EQ(fnMealTicketMenuListRequest(QStringLiteral("12345678900001")),
        QStringLiteral(R"({"dataHeader":{"QXVType":"1","serviceCode":""},"dataBody":{"biz_reg_no":"12345678900001"}})"));
    EXPECT_EQ(fnMenuBindingRequest({ QStringLiteral("1234567890"), QStringLiteral("0001"), QStringLiteral("P1"),
                                       QStringLiteral("M1"), QStringLiteral("1") },
                  QStringLiteral("dev")),
        QStringLiteral(R"({"dataHeader":{"QXVType":"1","serviceCode":""},"dataBody":{"biz_reg_no":"1234567890","sotid":"0001","patsto_no":"P1","device_uuid":"dev","menu_id":"M1","use_yn":"1"}})"));
    // A null patsto_nm is read as an empty name rather than rejecting the list.
    const std::optional<QList<TMealTicketShop>> shops = fnReadMealTicketShopList(QStringLiteral("uMealTicketPOSSetting"),
        QStringLiteral(R"({"dlt_patstoMbrId":[{"patsto_nm":"본점","patsto_no":"P1"},{"patsto_nm":null,"patsto_no":"P2"}]})"));
    ASSERT_TRUE(shops);
    ASSERT_EQ(shops->size(), 2);
    EXPECT_EQ(shops->at(0).FName, QStringLiteral("본점"));
    EXPECT_TRUE(shops->at(1).FName.isEmpty());
    // Without a dlt_patstoMbrId list the reader returns nothing and logs the parse error under the
    // given unit name.
    EXPECT_FALSE(fnReadMealTicketShopList(QStringLiteral("uMealTicketPOSSetting"), QStringLiteral(R"({"x":[]})")));
    EXPECT_TRUE(fnLog().contains(QStringLiteral("uMealTicketPOSSetting.WMResponsePatStoList | 응답 전문을 구문 분석하는 동안 오류가 발생했습니다.")));
}

TEST(MealTicketBindingTest, RefusalCarriesTheServiceText)
{
    TServerLinkFixture link;
    THttpFake http;
    // The three queued replies are served in order to the three calls below: accepted, refused
    // with a message, and unreadable.
    http.prQueue(THttpFake::fnReply(R"({"head":{"result":"SUCCESS","resultCode":"0000","resultMsg":""}})"));
    http.prQueue(THttpFake::fnReply(R"({"head":{"result":"FAIL","resultCode":"E201","resultMsg":"다른 POS에서 사용 중입니다."}})"));
    http.prQueue(THttpFake::fnReply("nope"));
    const TMenuBinding binding { QStringLiteral("1234567890"), QStringLiteral("0001"), QStringLiteral("P1"), QStringLiteral("M1"),
        QStringLiteral("1") };
    EXPECT_TRUE(fnSetUsageMealTicketMenu(binding).FAccepted);
    const TMenuBindingResult refused = fnSetUsageMealTicketMenu(binding);
    EXPECT_FALSE(refused.FAccepted);
    EXPECT_TRUE(refused.FShowRefusal);
    EXPECT_EQ(refused.FResultMsg, QStringLiteral("다른 POS에서 사용 중입니다."));
    const TMenuBindingResult unreadable = fnSetUsageMealTicketMenu(binding);
    EXPECT_FALSE(unreadable.FAccepted);
    // An unreadable reply is neither accepted nor shown as a refusal.
    EXPECT_FALSE(unreadable.FShowRefusal);
    // Each call sends exactly one request.
    ASSERT_EQ(http.fnRequests().size(), 3);
}

TEST(MealTicketTimeTexts, HoursAndMinutes)
{
    // Hours 0 and 12 both read as 12 with different prefixes, and 13 to 23 read as 1 to 11. Each
    // text converts back to its hour.
    const std::vector<std::pair<int32_t, QString>> hours { { 0, QStringLiteral("밤 12 시") }, { 1, QStringLiteral("오전 1 시") },
        { 11, QStringLiteral("오전 11 시") }, { 12, QStringLiteral("낮 12 시") }, { 13, QStringLiteral("오후 1 시") },
        { 23, QStringLiteral("오후 11 시") } };
    for (const auto& [hour, text] : hours) {
        EXPECT_EQ(fnHourText(hour), text) << hour;
        EXPECT_EQ(fnHourFromText(text), hour) << text.toStdString();
    }
    EXPECT_EQ(fnMinuteText(0), QStringLiteral("0 분"));
    EXPECT_EQ(fnNumberInText(QStringLiteral("50 분")), 50);
    // A text with no digits gives 0.
    EXPECT_EQ(fnNumberInText(QStringLiteral("분")), 0);
}

TMealTicketMenu fnMenu(const char* AMenuId, const char* AStart, const char* AEnd)
{
    TMealTicketMenu menu;
    menu.PatstoNo = QStringLiteral("P1");
    menu.MenuId = QString::fromLatin1(AMenuId);
    menu.MenuNm = QStringLiteral("메뉴") + menu.MenuId;
    menu.MealTcktUseStaTm = QString::fromLatin1(AStart);
    menu.MealTcktUseEndTm = QString::fromLatin1(AEnd);
    return menu;
}

// A shop with one loaded window (M1, 11:30 to 13:00) and one menu without.
struct TRowCase
{
    const char* FName;
    std::function<void(TMealTicketTimeRules&)> FSteps;
    bool FChanged;
    // The change list sent, compact.
    const char* FChangeList;
    QStringList FShown;
};

void PrintTo(const TRowCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class TimeRowsTest : public ::testing::TestWithParam<TRowCase>
{
};

TEST_P(TimeRowsTest, AddRemoveRestore)
{
    TMealTicketTimeRules rules;
    // M1 has a window and is shown; M2 has empty hours, so it is loaded but not shown.
    rules.prAddLoadedMenu(fnMenu("M1", "11:30:00", "13:00:00"));
    rules.prAddLoadedMenu(fnMenu("M2", "", ""));
    ASSERT_EQ(rules.ShownRows(), QStringList { QStringLiteral("M1") });
    ASSERT_FALSE(rules.IsChanged());
    GetParam().FSteps(rules);
    EXPECT_EQ(rules.IsChanged(), GetParam().FChanged);
    // The change list is compared as compact JSON text.
    EXPECT_EQ(fnJsonToText(rules.fnChangeList()).toStdString(), GetParam().FChangeList);
    EXPECT_EQ(rules.ShownRows(), GetParam().FShown);
}

INSTANTIATE_TEST_SUITE_P(Rows, TimeRowsTest,
    ::testing::Values(
        TRowCase { "NewMenuIsChangedAtOnce",
            [](TMealTicketTimeRules& ARules) {
                ARules.prChooseMenu(fnMenu("M2", "", ""));
                EXPECT_EQ(ARules.fnAddChosenMenu(), arAdded);
            },
            true, R"([{"patsto_no":"P1","menu_id":"M2","meal_tckt_use_sta_tm":"1100","meal_tckt_use_end_tm":"1130","del_yn":"0"}])",
            { QStringLiteral("M1"), QStringLiteral("M2") } },
        TRowCase { "HourBackToLoadedIsUnchanged",
            [](TMealTicketTimeRules& ARules) {
                ARules.prSetValue(QStringLiteral("M1"), tfStartHour, 10);
                EXPECT_TRUE(ARules.IsChanged());
                // Changed is judged against the loaded values, so returning to 11 clears it.
                ARules.prSetValue(QStringLiteral("M1"), tfStartHour, 11);
            },
            false, "[]", { QStringLiteral("M1") } },
        TRowCase { "MinuteChangedThenLoadedHourKeepsChanged",
            [](TMealTicketTimeRules& ARules) {
                ARules.prSetValue(QStringLiteral("M1"), tfStartMin, 40);
                // The start minute is still 40 instead of the loaded 30, so the row stays changed
                // and is sent as 1140.
                ARules.prSetValue(QStringLiteral("M1"), tfStartHour, 11);
            },
            true, R"([{"patsto_no":"P1","menu_id":"M1","meal_tckt_use_sta_tm":"1140","meal_tckt_use_end_tm":"1300","del_yn":"0"}])",
            { QStringLiteral("M1") } },
        TRowCase { "RemovedLoadedRowIsSentAsRemoval",
            [](TMealTicketTimeRules& ARules) {
                ARules.prSetValue(QStringLiteral("M1"), tfEndHour, 15);
                ARules.prRemoveRow(QStringLiteral("M1"));
            },
            true, R"([{"patsto_no":"P1","menu_id":"M1","meal_tckt_use_sta_tm":"0000","meal_tckt_use_end_tm":"0000","del_yn":"1"}])", {} },
        TRowCase { "RemovedNewRowSendsNothing",
            [](TMealTicketTimeRules& ARules) {
                ARules.prChooseMenu(fnMenu("M2", "", ""));
                ARules.fnAddChosenMenu();
                ARules.prRemoveRow(QStringLiteral("M2"));
            },
            false, "[]", { QStringLiteral("M1") } },
        TRowCase { "RemovedAndAddedAgainIsRestored",
            [](TMealTicketTimeRules& ARules) {
                ARules.prSetValue(QStringLiteral("M1"), tfEndHour, 15);
                ARules.prRemoveRow(QStringLiteral("M1"));
                ARules.prChooseMenu(fnMenu("M1", "11:30:00", "13:00:00"));
                EXPECT_EQ(ARules.fnAddChosenMenu(), arAdded);
                // Adding the menu back restores the loaded end hour 13 and drops the edited 15.
                EXPECT_EQ(ARules.fnRow(QStringLiteral("M1"))->MealTcktUseEndHour, QStringLiteral("13"));
            },
            false, "[]", { QStringLiteral("M1") } },
        TRowCase { "AddingAShownMenuAgainIsRefused",
            [](TMealTicketTimeRules& ARules) {
                // With no menu chosen, adding is refused with arNoMenu.
                EXPECT_EQ(ARules.fnAddChosenMenu(), arNoMenu);
                ARules.prChooseMenu(fnMenu("M1", "11:30:00", "13:00:00"));
                EXPECT_EQ(ARules.fnAddChosenMenu(), arExists);
            },
            false, "[]", { QStringLiteral("M1") } }),
    [](const ::testing::TestParamInfo<TRowCase>& AInfo) { return std::string(AInfo.param.FName); });

TEST(MealTicketTimeRulesTest, SaveChecksStopAtTheFirstBadRow)
{
    TMealTicketTimeRules rules;
    rules.prAddLoadedMenu(fnMenu("M1", "11:30:00", "13:00:00"));
    rules.prChooseMenu(fnMenu("M2", "", ""));
    rules.fnAddChosenMenu();
    // The new M2 starts at the default 11:00 to 11:30, which passes.
    EXPECT_TRUE(rules.fnCheckRows().isEmpty());
    rules.prSetValue(QStringLiteral("M2"), tfEndMin, 0);
    // End minute 0 gives 11:00 to 11:00, so start is not before end.
    EXPECT_EQ(rules.fnCheckRows(), QStringLiteral("[메뉴M2] 메뉴의 이용 시작시간이 종료시간보다 크거나 같을 수 없습니다."));
    rules.prSetValue(QStringLiteral("M2"), tfEndHour, 24);
    // End hour 24 is an invalid time, and that message replaces the ordering one.
    EXPECT_EQ(rules.fnCheckRows(), QStringLiteral("[메뉴M2] 메뉴의 이용 시작시간 또는 이용 종료시간이 잘못 설정되어 있습니다."));
    rules.prSetValue(QStringLiteral("M1"), tfStartHour, 14);
    // With M1 now 14:00 to 13:00, M1's message comes first, ahead of M2's invalid time.
    EXPECT_EQ(rules.fnCheckRows(), QStringLiteral("[메뉴M1] 메뉴의 이용 시작시간이 종료시간보다 크거나 같을 수 없습니다."));
    // Only the first 90 characters, the header and the start of the body, are compared.
    EXPECT_EQ(rules.fnSaveRequest(QStringLiteral("P1")).left(90),
        QStringLiteral(R"({"dataHeader":{"QXVType":"1","serviceCode":"OPFIFFMT0001"},"dataBody":{"patsto_no":"P1","chg_chan_gbn":"01")").left(90));
}

struct TSaveReplyCase
{
    const char* FName;
    const char* FReply;
    QString FTitle;
    QString FText;
    bool FReload;
};

void PrintTo(const TSaveReplyCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class SaveReplyTest : public MealTicketPagesTest, public ::testing::WithParamInterface<TSaveReplyCase>
{
};

TEST_P(SaveReplyTest, Message)
{
    const TTimeSaveResult result = TMealTicketTimeRules::fnReadSaveReply(QString::fromUtf8(GetParam().FReply));
    EXPECT_EQ(result.FTitle, GetParam().FTitle);
    EXPECT_EQ(result.FText, GetParam().FText);
    EXPECT_EQ(result.FReload, GetParam().FReload);
}

INSTANTIATE_TEST_SUITE_P(Save, SaveReplyTest,
    ::testing::Values(
        TSaveReplyCase { "AllSet", R"({"head":{"resultCode":"0000"},"body":{"response_list":[{"result_code":"0000"}]}})", {},
            QStringLiteral("식권 이용시간이 설정되었습니다."), true },
        TSaveReplyCase { "NoneSet", R"({"head":{"resultCode":"0000"},"body":{"response_list":[{"result_code":"E1"}]}})", {},
            QStringLiteral("식권 이용시간이 설정되지 않았습니다."), true },
        TSaveReplyCase { "TwoAndOne",
            R"({"head":{"resultCode":"0000"},"body":{"response_list":[{"result_code":"0000"},{"result_code":"E1"},{"result_code":"0000"}]}})",
            QStringLiteral("2 개의 메뉴가 식권 이용시간이 설정되었습니다."), QStringLiteral("1 개의 메뉴는 식권 이용시간이 설정되지 않았습니다."),
            true },
        TSaveReplyCase { "EmptyList", R"({"head":{"resultCode":"0000"},"body":{"response_list":[]}})", {}, {}, false },
        TSaveReplyCase { "Refused", R"({"head":{"resultCode":"9999"}})", {}, {}, false },
        TSaveReplyCase { "NotJson", "x", {}, {}, false }),
    [](const ::testing::TestParamInfo<TSaveReplyCase>& AInfo) { return std::string(AInfo.param.FName); });

} // namespace
