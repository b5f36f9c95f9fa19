/*
 * Checks the order-search rules against one fixed day of replies. fnReadOrderCompleteReply turns a
 * reply text into a state and rows. fnSearchTotals and fnSearchLabelTexts turn the rows into a
 * count text and an amount text for each total, and fnRowShown decides which rows a total's filter
 * lists. Faulty replies are checked for their state, the rows kept before the fault, and the
 * single log line each writes under a per-test program folder. Other tests cover the request text,
 * the grid's cell texts, and the sales-summary print lines and values built from the same labels.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Main/uOnSearchRules.h"
#include "tests/support/TestSupport.h"

namespace {

// One reply of the day: every block's kinds, a cake reservation ("03") and a
// meal ticket ("05") that no block counts, reservation flags missing, null
// and blank-padded, and a delivery without a delivery type.
const char* const cDayReply = R"({"head":{"result":"SUCCESS","resultCode":"0000","resultMsg":"OK"},
"body":{"baseInfo":{},"list01":[
{"ord_id":"R01","rsrv_yn":"0","ord_tp_cd":"01","ord_prog_stat_cd":"40","ord_amt":1234500,"ord_tp_nm":"배달","delv_tp_cd":"02","ord_dttm":"2026-12-14 11:20:00","ord_cont":"김치찌개","ord_prog_stat_nm":"주문완료","patsto_no":"P1","ord_no":"N01"},
{"ord_id":"R02","ord_tp_cd":"01","ord_prog_stat_cd":"40","ord_amt":5000,"ord_tp_nm":"배달","delv_tp_cd":null,"ord_dttm":"2026-12-14 11:30:00","ord_cont":"a","ord_prog_stat_nm":"주문완료","patsto_no":"P1","ord_no":"N02"},
{"ord_id":"R03","rsrv_yn":"0","ord_tp_cd":"01","ord_prog_stat_cd":"90","ord_amt":7000,"ord_tp_nm":"배달","delv_tp_cd":"01","ord_dttm":"2026-12-14 11:40:00","ord_cont":"a","ord_prog_stat_nm":"주문취소","patsto_no":"P1","ord_no":"N03"},
{"ord_id":"R04","rsrv_yn":"1","ord_tp_cd":"02","ord_prog_stat_cd":"40","ord_amt":3000,"ord_tp_nm":"포장","delv_tp_cd":"","ord_dttm":"2026-12-14 12:00:00","ord_cont":"a","ord_prog_stat_nm":"주문완료","patsto_no":"P1","ord_no":"N04"},
{"ord_id":"R05","rsrv_yn":null,"ord_tp_cd":"02","ord_prog_stat_cd":"40","ord_amt":4000,"ord_tp_nm":"포장","delv_tp_cd":"","ord_dttm":"2026-12-14 12:10:00","ord_cont":"a","ord_prog_stat_nm":"주문완료","patsto_no":"P1","ord_no":"N05"},
{"ord_id":"R06","rsrv_yn":"0","ord_tp_cd":"02","ord_prog_stat_cd":"90","ord_amt":2000,"ord_tp_nm":"포장","delv_tp_cd":"","ord_dttm":"2026-12-14 12:20:00","ord_cont":"a","ord_prog_stat_nm":"주문취소","patsto_no":"P1","ord_no":"N06"},
{"ord_id":"R07","rsrv_yn":" 1 ","ord_tp_cd":"04","ord_prog_stat_cd":"40","ord_amt":6000,"ord_tp_nm":"매장","delv_tp_cd":"","ord_dttm":"2026-12-14 12:30:00","ord_cont":"a","ord_prog_stat_nm":"주문완료","patsto_no":"P1","ord_no":"N07"},
{"ord_id":"R08","rsrv_yn":"0","ord_tp_cd":"04","ord_prog_stat_cd":"40","ord_amt":1000,"ord_tp_nm":"매장","delv_tp_cd":"","ord_dttm":"2026-12-14 12:40:00","ord_cont":"a","ord_prog_stat_nm":"주문완료","patsto_no":"P1","ord_no":"N08"},
{"ord_id":"R09","rsrv_yn":"0","ord_tp_cd":"04","ord_prog_stat_cd":"90","ord_amt":1500,"ord_tp_nm":"매장","delv_tp_cd":"","ord_dttm":"2026-12-14 12:50:00","ord_cont":"a","ord_prog_stat_nm":"주문취소","patsto_no":"P1","ord_no":"N09"},
{"ord_id":"R10","rsrv_yn":"0","ord_tp_cd":"03","ord_prog_stat_cd":"40","ord_amt":20000,"ord_tp_nm":"케이크예약","delv_tp_cd":"","ord_dttm":"2026-12-14 13:00:00","ord_cont":"a","ord_prog_stat_nm":"주문완료","patsto_no":"P1","ord_no":"N10"},
{"ord_id":"R11","rsrv_yn":"0","ord_tp_cd":"05","ord_prog_stat_cd":"90","ord_amt":6500,"ord_tp_nm":"식권","delv_tp_cd":"","ord_dttm":"2026-12-14 13:10:00","ord_cont":"a","ord_prog_stat_nm":"주문취소","patsto_no":"P1","ord_no":"N11"}
]}})";

// Reads cDayReply and returns its rows for every test that needs the day. EXPECT_EQ is non-fatal,
// so a read that is not ocsRead fails the calling test while the rows are still returned.
std::vector<TOrderCompleteRow> fnDayRows()
{
    const TOrderCompleteReply reply = fnReadOrderCompleteReply(QStringLiteral("test"), QString::fromUtf8(cDayReply));
    EXPECT_EQ(reply.FState, ocsRead);
    return reply.FRows;
}

// Each total as its two labels show it, and the order ids its count lists.
struct TTotalCase
{
    // Shown by PrintTo and used as the instantiated test's name suffix.
    const char* FName;
    // Its index picks label 2*index for the count and 2*index+1 for the amount, and picks the
    // filter in cSearchTotals.
    TSearchTotal FTotal;
    const char16_t* FCount;
    const char16_t* FAmount;
    // Space-separated ids, in reply order, of the rows the total's filter shows. These can include
    // rows the count leaves out.
    const char* FListed;
};

// Prints only the name, so failure messages do not dump the struct's bytes.
void PrintTo(const TTotalCase& row, std::ostream* out)
{
    *out << row.FName;
}

// Worked from cDayReply: delivery completed is R01 1,234,500 plus R02 5,000, which gives 1,239,500
// in 2 orders. R02 has no rsrv_yn and a null delivery type and still counts. R04's "1" is a
// reservation, R05's null rsrv_yn is normal, and R07's " 1 " counts as a reservation after
// trimming. Each cancelled total takes the status-90 rows of its type.
const TTotalCase cTotalCases[] = {
    {"DeliveryCompleted", stDeliCompletion, u"2건", u"1,239,500원", "R01 R02"},
    {"DeliveryCancelled", stDeliCancel, u"1건", u"7,000원", "R03"},
    {"PackagingCompleted", stPackCompletion, u"2건", u"7,000원", "R04 R05"},
    {"PackagingNormal", stPackNormal, u"1건", u"4,000원", "R05"},
    {"PackagingReservation", stPackReservation, u"1건", u"3,000원", "R04"},
    {"PackagingCancelled", stPackCancel, u"1건", u"2,000원", "R06"},
    {"ShopMealCompleted", stShopCompletion, u"2건", u"7,000원", "R07 R08"},
    {"ShopMealNormal", stShopNormal, u"1건", u"1,000원", "R08"},
    {"ShopMealReservation", stShopReservation, u"1건", u"6,000원", "R07"},
    {"ShopMealCancelled", stShopCancel, u"1건", u"1,500원", "R09"},
    // The sums count the three blocks; their lists take every type.
    {"AllCompleted", stOrderSum, u"6건", u"1,253,500원", "R01 R02 R04 R05 R07 R08 R10"},
    {"AllCancelled", stCancelSum, u"3건", u"10,500원", "R03 R06 R09 R11"},
};

class SearchTotals : public ::testing::TestWithParam<TTotalCase>
{
};

// Rebuilds the totals from the whole day for every case, then checks only that case's two labels
// and its listed ids.
TEST_P(SearchTotals, LabelsShowTheWholeDayAndTheCountListsItsRows)
{
    const TTotalCase& row = GetParam();
    const std::vector<TOrderCompleteRow> rows = fnDayRows();
    const TSearchLabelTexts labels = fnSearchLabelTexts(fnSearchTotals(rows));
    // The sums add 2+2+2 = 6 orders for 1,239,500+7,000+7,000 = 1,253,500, and 1+1+1 = 3 for
    // 7,000+2,000+1,500 = 10,500. R10 (type 03) and R11 (type 05) are left out of the sums, yet
    // their filters still list them.
    EXPECT_EQ(labels[2 * size_t(row.FTotal)], QString::fromUtf16(row.FCount));
    EXPECT_EQ(labels[2 * size_t(row.FTotal) + 1], QString::fromUtf16(row.FAmount));
    // Listed ids come from running the case's filter over every row in reply order, separately
    // from the counted totals.
    QStringList listed;
    for (const TOrderCompleteRow& order : rows)
        if (fnRowShown(order, cSearchTotals[size_t(row.FTotal)].FFilter))
            listed << order.FOrdId;
    EXPECT_EQ(listed.join(QLatin1Char(' ')), QString::fromLatin1(row.FListed));
}

INSTANTIATE_TEST_SUITE_P(Day, SearchTotals, ::testing::ValuesIn(cTotalCases),
                         [](const auto& info) { return std::string(info.param.FName); });

TEST(SearchTotals, FilterZeroAndBelowListEveryRow)
{
    const std::vector<TOrderCompleteRow> rows = fnDayRows();
    // The size assert proves all 11 rows were read before the loop shows that filter values 0 and
    // -1 pass each one.
    ASSERT_EQ(rows.size(), 11u);
    for (const TOrderCompleteRow& row : rows) {
        EXPECT_TRUE(fnRowShown(row, 0));
        EXPECT_TRUE(fnRowShown(row, -1));
    }
}

TEST(SearchTotals, NoRowsReadZero)
{
    // An empty row list still formats each of the stCount totals, as a zero count text and a zero
    // amount text.
    const TSearchLabelTexts labels = fnSearchLabelTexts(fnSearchTotals({}));
    for (size_t total = 0; total < stCount; ++total) {
        EXPECT_EQ(labels[2 * total], QStringLiteral("0건"));
        EXPECT_EQ(labels[2 * total + 1], QStringLiteral("0원"));
    }
}

// How replies that cannot be used read, and what they keep.
struct TReplyCase
{
    const char* FName;
    const char* FReply;
    // State the reader must report for this reply.
    TOrderCompleteReplyState FState;
    // Rows the reader keeps before it stops, for example 2 when the third row lacks ord_amt.
    size_t FRows;
    const char16_t* FLogged;  // empty: nothing logged
};

void PrintTo(const TReplyCase& row, std::ostream* out)
{
    *out << row.FName;
}

// Builds one complete delivery row as JSON text by string-literal concatenation. id and amount
// must be literals. amount is pasted unquoted, so "null" becomes a JSON null.
#define QX_ROW(id, amount)                                                                                             \
    "{\"ord_id\":\"" id "\",\"rsrv_yn\":\"0\",\"ord_tp_cd\":\"01\",\"ord_prog_stat_cd\":\"40\",\"ord_amt\":" amount     \
    ",\"ord_tp_nm\":\"배달\",\"delv_tp_cd\":\"01\",\"ord_dttm\":\"x\",\"ord_cont\":\"a\",\"ord_prog_stat_nm\":\"완료\","    \
    "\"patsto_no\":\"P1\",\"ord_no\":\"N\"}"
// A head that passes the reader's checks, with result SUCCESS and message OK. CodeNotSuccess and
// MessageNotOk each change one of these.
#define QX_OK_HEAD R"("head":{"result":"SUCCESS","resultCode":"0000","resultMsg":"OK"})"

// Each fault maps to one state: unparsable text, a head without result, a refused head (which logs
// nothing), a body without baseInfo, or a row lacking or nulling ord_amt. An empty list01 reads as
// ocsRead with no rows.
const TReplyCase cReplyCases[] = {
    {"NotJson", "<html>", ocsUnparsable, 0, u"응답 전문을 파싱하는 동안 오류가 발생했습니다."},
    {"HeadWithoutResult", R"({"head":{"resultCode":"0000","resultMsg":"OK"},"body":{}})", ocsNoHead, 0,
     u"응답 헤더 정보를 구문 분석하는 동안 오류가 발생했습니다."},
    {"CodeNotSuccess", R"({"head":{"result":"FAIL","resultCode":"9999","resultMsg":"OK"},"body":{}})", ocsRefused, 0,
     u""},
    {"MessageNotOk", R"({"head":{"result":"SUCCESS","resultCode":"0000","resultMsg":"성공"},"body":{}})", ocsRefused,
     0, u""},
    {"NoBaseInfo", "{" QX_OK_HEAD R"(,"body":{"list01":[]}})", ocsBodyFault, 0,
     u"응답 본문 정보를 구문 분석하는 동안 오류가 발생했습니다."},
    {"AmountMissingInThirdRow", "{" QX_OK_HEAD R"(,"body":{"baseInfo":{},"list01":[)" QX_ROW("A", "1") "," QX_ROW(
         "B", "2") R"(,{"ord_id":"C"}]}})",
     ocsBodyFault, 2, u"응답 본문 정보를 구문 분석하는 동안 오류가 발생했습니다."},
    {"AmountNull", "{" QX_OK_HEAD R"(,"body":{"baseInfo":{},"list01":[)" QX_ROW("A", "null") "]}}", ocsBodyFault, 0,
     u"응답 본문 정보를 구문 분석하는 동안 오류가 발생했습니다."},
    {"EmptyDay", "{" QX_OK_HEAD R"(,"body":{"baseInfo":{},"list01":[]}})", ocsRead, 0, u""},
};

class OrderCompleteReply : public ::testing::TestWithParam<TReplyCase>
{
protected:
    // Points the program folder at the test's own directory so fnLog finds only this test's lines
    // in its logs folder, and clears gLogFileName. TearDown frees the log again before the folder
    // is cleared.
    void SetUp() override
    {
        prFreeLog();
        gAppDir.prSet(FDir.fnPath());
        gLogFileName.prSet(QString());
    }
    void TearDown() override
    {
        prFreeLog();
        gAppDir.prSet(QString());
    }
    QString fnLog() const { return fnReadFolderText(FDir.fnFile(QStringLiteral("logs"))); }

    TTestDir FDir;
};

TEST_P(OrderCompleteReply, ReadsAsFarAsItCanAndLogsOnce)
{
    const TReplyCase& row = GetParam();
    const TOrderCompleteReply reply = fnReadOrderCompleteReply(QStringLiteral("uOnSearch.WMResponseOrderComplete"),
                                                               QString::fromUtf8(row.FReply));
    EXPECT_EQ(reply.FState, row.FState);
    EXPECT_EQ(reply.FRows.size(), row.FRows);
    prFreeLog();
    const QString logged = QString::fromUtf16(row.FLogged);
    // An empty expected message requires that no line mentions uOnSearch at all. Otherwise the
    // exact "name | message" line must occur exactly once, so a fault logged twice fails.
    if (logged.isEmpty()) {
        EXPECT_FALSE(fnLog().contains(QStringLiteral("uOnSearch"))) << fnLog().toStdString();
    } else {
        EXPECT_EQ(fnLog().count(QStringLiteral("uOnSearch.WMResponseOrderComplete | ") + logged), 1)
            << fnLog().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, OrderCompleteReply, ::testing::ValuesIn(cReplyCases),
                         [](const auto& info) { return std::string(info.param.FName); });

TEST(OrderCompleteRequest, NamesTheBusinessTheDayAndTheTrimmedOrderId)
{
    // The request carries the business number as given, the date in yyyyMMdd form, and the order
    // id with surrounding spaces removed.
    EXPECT_EQ(fnOrderCompleteRequest(QStringLiteral("12345678900000"), QDate(2026, 3, 7), QStringLiteral(" B123 ")),
              QStringLiteral(R"({"dataHeader":{"QXVType":"1","serviceCode":"PU01"},"dataBody":{"biz_reg_no":)"
                             R"("12345678900000","ord_dt":"20260307","ord_id":"B123"}})"));
}

// The grid's texts of a row.
TEST(SearchGridTexts, TimeMethodContentsAndProgress)
{
    // A full timestamp yields its hour and minute. The next two expectations show that other
    // shapes give their first five units as they stand, even when those are not a time.
    EXPECT_EQ(fnOrderTimeText(QStringLiteral("2026-12-14 09:05:33")), QStringLiteral("09:05"));
    EXPECT_EQ(fnOrderTimeText(QStringLiteral("20261214 0905")), QStringLiteral("20261"));
    EXPECT_EQ(fnOrderTimeText(QStringLiteral("1:05")), QStringLiteral("1:05"));

    // Contents of 15 units pass unchanged, while 16 units become the first 15 followed by "...".
    EXPECT_EQ(fnOrderContText(QStringLiteral("가나다라마바사아자차카타파하가")), QStringLiteral("가나다라마바사아자차카타파하가"));
    EXPECT_EQ(fnOrderContText(QStringLiteral("가나다라마바사아자차카타파하가나")),
              QStringLiteral("가나다라마바사아자차카타파하가..."));
    EXPECT_EQ(fnProgressText(QStringLiteral("주문완료")), QStringLiteral("완료"));

    // Type 01 without a delivery type reads as shop delivery, and delivery type 02 gives the other
    // delivery text. A reservation gives the type name with (예약), and type 05 shows its name
    // unchanged. row = {} resets every field between cases.
    TOrderCompleteRow row;
    row.FOrdTpCd = QStringLiteral("01");
    row.FOrdTpNm = QStringLiteral("배달");
    EXPECT_EQ(fnOrderMethodText(row), QStringLiteral("가게배달"));
    row.FDelvTpCd = QStringLiteral("02");
    EXPECT_EQ(fnOrderMethodText(row), QStringLiteral("Poka배달"));
    row.FReservation = true;
    EXPECT_EQ(fnOrderMethodText(row), QStringLiteral("배달(예약)"));
    row = {};
    row.FOrdTpCd = QStringLiteral("05");
    row.FOrdTpNm = QStringLiteral("식권");
    EXPECT_EQ(fnOrderMethodText(row), QStringLiteral("식권"));
}

// The totals print of the day above at 15:07, line by line, as code page
// 949 writes it (made by another encoder than the program's).
const char* const cSummaryGolden[] = {
    "1b40",
    "1b61313d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d0a",
    "200a",
    "1b61311b21081d2101c0fcc3bcbfe4bee0c3e2b7c21b21000a1d2100",
    "200a",
    "1b61313d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d0a",
    "200a",
    "1b61311b21082a2a20c1d6b9aebcf6b4dcbab0202a2a1b21000a",
    "200a",
    "1b61301b2108a2d120b9e8b4dec1d6b9ae1b21000a",
    "1b61311b210820205b20bfcfb7e1202020202020202020202032b0c720202020202020312c3233392c353030bff8205d1b21000a",
    "1b61311b210820205b20c3ebbcd2202020202020202020202031b0c72020202020202020202020372c303030bff8205d1b21000a",
    "200a",
    "1b61301b2108a2d120c6f7c0e5c1d6b9ae1b21000a",
    "1b61311b210820205b20bfcfb7e1202020202020202020202032b0c72020202020202020202020372c303030bff8205d1b21000a",
    "1b61311b210820205b20c0cfb9dd202020202020202020202031b0c72020202020202020202020342c303030bff8205d1b21000a",
    "1b61311b210820205b20bfb9bee0202020202020202020202031b0c72020202020202020202020332c303030bff8205d1b21000a",
    "1b61311b210820205b20c3ebbcd2202020202020202020202031b0c72020202020202020202020322c303030bff8205d1b21000a",
    "200a",
    "1b61301b2108a2d120b8c5c0e5c1d6b9ae1b21000a",
    "1b61311b210820205b20bfcfb7e1202020202020202020202032b0c72020202020202020202020372c303030bff8205d1b21000a",
    "1b61311b210820205b20c0cfb9dd202020202020202020202031b0c72020202020202020202020312c303030bff8205d1b21000a",
    "1b61311b210820205b20bfb9bee0202020202020202020202031b0c72020202020202020202020362c303030bff8205d1b21000a",
    "1b61311b210820205b20c3ebbcd2202020202020202020202031b0c72020202020202020202020312c353030bff8205d1b21000a",
    "200a",
    "1b61312d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d0a",
    "1b61311b2108a2ba20c0fcc3bcc7d5b0e820a2b81b21000a",
    "1b61312d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d0a",
    "200a",
    "1b61311b21082020bfcfb7e1202020202020202020202036b0c720202020202020312c3235332c353030bff81b21000a",
    "1b61311b21082020c3ebbcd2202020202020202020202033b0c72020202020202020202031302c353030bff81b21000a",
    "200a",
    "1b61313d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d0a",
    "200a",
    "1b6131323032362d31322d31342031353a30370a",
    "200a",
    "200a",
    "200a",
    "200a",
    "200a",
    "1b69",
};

TEST(SalesSummary, LinesMatchTheCodePage949Golden)
{
    const TSearchLabelTexts labels = fnSearchLabelTexts(fnSearchTotals(fnDayRows()));
    // The print time is fixed at 15:07:42, so the time line is stable. The line count is asserted
    // first so the loop never reads past the table, and each failure names the line numbered from
    // 1.
    const QList<QByteArray> lines = fnSalesSummaryLines(labels, QDateTime(QDate(2026, 12, 14), QTime(15, 7, 42)));
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(std::size(cSummaryGolden)));
    for (qsizetype line = 0; line < lines.size(); ++line)
        EXPECT_EQ(lines[line].toHex(), QByteArray(cSummaryGolden[line])) << "line " << line + 1;
}

TEST(SalesSummary, ValuesAreTheLabelsTrimmedInPrintOrder)
{
    TSearchLabelTexts labels = fnSearchLabelTexts(fnSearchTotals(fnDayRows()));
    // The first label is padded to show that values are trimmed. There are 24 values, two per
    // total, count then amount. Index 20 is the completed-sum count 6건, and the last value is the
    // cancelled sum's amount.
    labels[0] = QStringLiteral(" 2건 ");
    const QStringList values = fnSalesSummaryValues(labels);
    ASSERT_EQ(values.size(), 24);
    EXPECT_EQ(values.first(), QStringLiteral("2건"));
    EXPECT_EQ(values[1], QStringLiteral("1,239,500원"));
    EXPECT_EQ(values[20], QStringLiteral("6건"));
    EXPECT_EQ(values.last(), QStringLiteral("10,500원"));
}

} // namespace
