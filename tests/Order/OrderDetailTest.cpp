/*
 * Tests the parse of an order-detail reply into a TOrder: fnParsingJSONAndInsertDataDetail for
 * flat menu lists and fnParsingJSONAndInsertDataDetailSpclSto for grouped ones. Every test starts
 * from one golden reply, changes a few keys and compares fields read back as text, so numbers,
 * flags and strings share one table. Besides copying fields, the parse trims, formats, negates
 * discounts and picks names and minutes by order kind. It also falls back to the preparation
 * minutes in gGlobalList and refreshes them from prepareTimeInfo. Failure cases check that it
 * stops, returns false, keeps earlier writes and logs a nested reason.
 */
#include <functional>

#include <gtest/gtest.h>

#include <QStringList>

#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Order/uOrderDetail.h"
#include "OrderTestSupport.h"

namespace {

// A flat detail reply as the service sends it for a shop delivery.
TJson fnGoldenReply()
{
    // Several values are shaped to test conversions: padded or blank text, a null, numbers sent as
    // text, a count that is not a number, flags spelled as text, a numeric robot name and one menu
    // line without menu_id.
    return TJson::parse(R"({
  "head": {"result": "SUCCESS", "resultCode": "0000", "resultMsg": "정상"},
  "body": {
    "baseInfo": {
      "setl_dt": "20240105", "setl_tm": "115500", "rsrv_yn": "0", "rsrv_dt": "", "rsrv_tm": "",
      "rsrv_cook_swit_tm": " ", "tckt_no": "T7", "tbl_no": " 12 ", "svi_tp_cd": null, "svi_tp_nm": "홀",
      "rsrv_visi_pepl_cnt": 4, "cmpt_div_cd": "", "cmpt_div_nm": "", "alc_menu_yn": "1",
      "robot_delv_patsto_yn": "0", "agrm_yn": "1", "member_order_cnt": "x3",
      "patsto_no": "P0001", "patsto_nm": " 포카니 본점 ", "ord_no": "O1", "ord_id": "24010512345",
      "ord_tp_cd": "01", "ord_tp_nm": "배달", "ord_dt": "20240105", "ord_tm": "115400",
      "delv_tp_cd": "01", "delv_agnt_nm": "번개", "od_cook_cmpt_add_expt_tm": "5",
      "od_delv_pickup_expt_dttm": "20240105123000", "od_rider_allot_dttm": "20240105121000",
      "od_delv_sta_dttm": "", "od_delv_cmpt_expt_dttm": "20240105130000", "delv_pickup_expt_tm": "123500",
      "regl_cust_yn": "TRUE", "regl_cust_grp_nm": "단골", "regl_cust_service": "NULL",
      "etc_req_pnt_cont": "", "ord_req_pnt_cd": "01", "ord_req_pnt_cont": "맵지 않게",
      "delv_ord_req_pnt_cd": "02", "delv_ord_req_pnt_cont": "문 앞", "delv_addr_road_nm": "세종대로 110",
      "delv_addr_lot_no_nm": "태평로1가 31", "delv_detl_addr": "101호", "safe_tel_no_use_yn": "1",
      "ord_conadr_no": "01012345678", "ord_amt": 24000, "delv_fee": "3000", "dc_amt": 1500,
      "tot_setl_amt": 25500, "pont_use_amt": 0, "acpt_dt": "", "acpt_tm": "", "ord_prog_stat_cd": "10",
      "ord_prog_stat_nm": "신규", "delv_prog_stat_cd": "00", "delv_prog_stat_nm": "", "delv_agnt_cd": "A1",
      "delivery_id": "", "robot_nm": 7, "robot_poi_nm": "로비", "medi_fee_amt": 720, "ord_ajst_stat_cd": "10",
      "od_cook_cmpt_expt_tm": "99", "cook_cmpt_expt_tm": "25", "delv_cmpt_expt_tm": "45",
      "ord_cncl_rsn": "", "cncl_dttm": "", "cmpt_dttm": "", "patsto_coo_cont": "쌀: 국내산",
      "gift_use_amt": 0, "coup_use_amt": 1500, "tot_dc_amt": 1500, "mask_yn": "0", "use_bowl_div_cd": "01"
    },
    "list01": [
      {"menu_id": "M100", "menu_nm": "김치찌개", "ord_qty": 2, "ord_amt": "18000", "coo_cont": "돼지: 국내산",
       "options": [{"optn_nm": "공기밥", "optn_unitprc": "1000", "optn_qty": "2"},
                   {"optn_nm": "계란", "optn_unitprc": "500", "optn_qty": "1"}]},
      {"menu_nm": "계란말이", "ord_qty": 1, "ord_amt": 6000, "coo_cont": "", "options": []}
    ],
    "list02": [{"cpn_nm": "첫 주문", "dc_amt": 1500}],
    "list03": [{"dc_ord": "1", "dc_nm": "쿠폰 할인", "dc_amt": 1500}]
  }
})");
}

// Serialized with the JSON library's dump, so the parse receives the text form the service would
// send.
QString fnText(const TJson& json)
{
    return QString::fromStdString(json.dump());
}

// One expected field: a label for failures, a reader that turns the field into text, and the text
// it must equal.
struct TExpected
{
    const char* FName;
    std::function<QString(const TOrder&)> FRead;
    QString FValue;
};

// QString::number on a double prints 1 as "1" and -1500 as "-1500", so bool, integer and amount
// fields compare as plain text.
QString fnNum(double value)
{
    return QString::number(value);
}

class OrderDetailTest : public ::testing::Test
{
protected:
    // Each test gets a fresh gGlobalList, whose preparation minutes the parse reads for fallbacks
    // and may overwrite.
    void SetUp() override { gGlobalList = std::make_unique<TGlobalList>(); }
    void TearDown() override { gGlobalList.reset(); }

    void prCheck(const TOrder& order, const std::vector<TExpected>& expected)
    {
        for (const TExpected& row : expected)
            EXPECT_EQ(row.FRead(order), row.FValue) << row.FName;
    }

    // Supplies the log and the window on which refresh messages are counted.
    TOrderEnvironment FEnv;
};

} // namespace

TEST_F(OrderDetailTest, GoldenFlatReplyGivesTheOrder)
{
    TOrder order;
    ASSERT_TRUE(fnParsingJSONAndInsertDataDetail(order, fnText(fnGoldenReply())));
    // Worked values from the golden reply: ord_id 24010512345 splits after six characters into
    // 240105-12345, and the 11-digit contact becomes 3-4-4. dc_amt 1500 is stored as -1500. For a
    // shop delivery the type name is replaced and cook_cmpt_expt_tm 25 wins over od_cook 99.
    // delv_pickup_expt_tm 123500 overwrites the pickup date-time's time while its date stays. "x3"
    // reads as 0 and "TRUE" as 1, while text "NULL" and the numeric robot name read as empty.
    prCheck(order, {
        {"RsrvYN", [](const TOrder& o) { return fnNum(o.FRsrvYN); }, QStringLiteral("0")},
        {"RsrvCookSwitTm trimmed", [](const TOrder& o) { return o.FRsrvCookSwitTm; }, QString()},
        {"TblNo trimmed", [](const TOrder& o) { return o.FTblNo; }, QStringLiteral("12")},
        {"SviTpCd null keeps value", [](const TOrder& o) { return o.FSviTpCd; }, QString()},
        {"RsrvVisiPeplCnt", [](const TOrder& o) { return fnNum(o.FRsrvVisiPeplCnt); }, QStringLiteral("4")},
        {"AlcMenuYN", [](const TOrder& o) { return fnNum(o.FAlcMenuYN); }, QStringLiteral("1")},
        {"AgrmYN", [](const TOrder& o) { return fnNum(o.FAgrmYN); }, QStringLiteral("1")},
        {"MemberOrderCnt not a number", [](const TOrder& o) { return fnNum(o.FMemberOrderCnt); }, QStringLiteral("0")},
        {"PatstoNm trimmed", [](const TOrder& o) { return o.FPatstoNm; }, QStringLiteral("포카니 본점")},
        {"OrdId 6-5", [](const TOrder& o) { return o.FOrdId; }, QStringLiteral("240105-12345")},
        {"OrdTpNm shop delivery", [](const TOrder& o) { return o.FOrdTpNm; }, QStringLiteral("가게배달")},
        {"SetlDt", [](const TOrder& o) { return o.SetlDt(); }, QStringLiteral("20240105")},
        {"DelvPickupExptDt", [](const TOrder& o) { return o.FDelvPickupExptDt; }, QStringLiteral("20240105")},
        {"DelvPickupExptTm overwritten", [](const TOrder& o) { return o.FDelvPickupExptTm; }, QStringLiteral("123500")},
        {"RiderAllotTm", [](const TOrder& o) { return o.FRiderAllotTm; }, QStringLiteral("121000")},
        {"DelvStaDt stays empty", [](const TOrder& o) { return o.FDelvStaDt; }, QString()},
        {"OdDelvCmptExptTm", [](const TOrder& o) { return o.FOdDelvCmptExptTm; }, QStringLiteral("130000")},
        {"ReglCustYN from text", [](const TOrder& o) { return fnNum(o.FReglCustYN); }, QStringLiteral("1")},
        {"ReglCustService null text", [](const TOrder& o) { return o.FReglCustService; }, QString()},
        {"OrdConadrNo 3-4-4", [](const TOrder& o) { return o.FOrdConadrNo; }, QStringLiteral("010-1234-5678")},
        {"OrdAmt", [](const TOrder& o) { return fnNum(o.FOrdAmt); }, QStringLiteral("24000")},
        {"DelvFee from text", [](const TOrder& o) { return fnNum(o.FDelvFee); }, QStringLiteral("3000")},
        {"DcAmt negated", [](const TOrder& o) { return fnNum(o.FDcAmt); }, QStringLiteral("-1500")},
        {"TotSetlAmt", [](const TOrder& o) { return fnNum(o.FTotSetlAmt); }, QStringLiteral("25500")},
        {"OrdProgStatCd", [](const TOrder& o) { return o.OrdProgStatCd(); }, QStringLiteral("10")},
        {"DelvAgentCd", [](const TOrder& o) { return o.FDelvAgentCd; }, QStringLiteral("A1")},
        {"DelvRobotNm loose", [](const TOrder& o) { return o.FDelvRobotNm; }, QString()},
        {"DelvRobotPOI", [](const TOrder& o) { return o.FDelvRobotPOI; }, QStringLiteral("로비")},
        {"MediFeeAmt", [](const TOrder& o) { return fnNum(o.FMediFeeAmt); }, QStringLiteral("720")},
        {"OrdAjstStatCd 10", [](const TOrder& o) { return fnNum(o.FOrdAjstStatCd); }, fnNum(oascSuccess)},
        {"CookCmptExptTm from cook_cmpt", [](const TOrder& o) { return o.FCookCmptExptTm; }, QStringLiteral("25")},
        {"DelvCmptExptTm", [](const TOrder& o) { return o.FDelvCmptExptTm; }, QStringLiteral("45")},
        {"TotDcAmt negated", [](const TOrder& o) { return fnNum(o.FTotDcAmt); }, QStringLiteral("-1500")},
        {"CoupUseAmt", [](const TOrder& o) { return fnNum(o.FCoupUseAmt); }, QStringLiteral("1500")},
        {"UseBowlDivCd", [](const TOrder& o) { return o.FUseBowlDivCd; }, QStringLiteral("01")},
        {"DetailYN", [](const TOrder& o) { return fnNum(o.FDetailYN); }, QStringLiteral("1")},
    });

    // The flat list keeps the reply's order; lines lacking menu_id or menu_ser_no get an empty id
    // and serial 0.
    const QList<TOrderDetail> lines = order.GetOrderDetailList();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].MenuID, QStringLiteral("M100"));
    EXPECT_EQ(lines[0].OrdAmt, 18000);
    EXPECT_EQ(lines[0].MenuSerNo, 0);
    ASSERT_EQ(lines[0].MenuOptions.size(), 2);
    EXPECT_EQ(lines[0].MenuOptions[1].OptnNm, QStringLiteral("계란"));
    EXPECT_EQ(lines[0].MenuOptions[1].OptnUnitPrc, QStringLiteral("500"));
    EXPECT_TRUE(lines[1].MenuID.isEmpty());
    // Coupon and discount-sum amounts keep their sign, unlike dc_amt and tot_dc_amt above.
    ASSERT_EQ(order.GetCouponList().size(), 1);
    EXPECT_EQ(order.GetCouponList()[0].DcAmt, 1500.0) << "coupons are not negated";
    ASSERT_EQ(order.GetDcSumList().size(), 1);
    EXPECT_EQ(order.GetDcSumList()[0].DcAmt, 1500.0) << "discount lines are not negated";
}

TEST_F(OrderDetailTest, VariantsByOrderKind)
{
    struct TCase
    {
        const char* FName;
        std::function<void(TJson& baseInfo, TJson& body)> FChange;
        std::vector<TExpected> FExpected;
    };
    // A settlement date in year 9999 marks a test order: names become numbered test labels and
    // amounts 0, while the coupon amount stays. Own fleet (delv_tp_cd 02) takes
    // od_cook_cmpt_expt_tm 99 and the pickup time 123000 from the date-time. A missing
    // medi_fee_amt reads -1, a null adjustment reads oascRequest, and 90 reads oascFail. Contacts
    // of 12 digits become 4-4-4 and 10 digits 3-3-4, while 9 stay as sent. A four-character ord_id
    // still gets its dash.
    const std::vector<TCase> cases = {
        {"test order",
         [](TJson& b, TJson&) { b["setl_dt"] = "99990105"; },
         {{"OrdTpNm", [](const TOrder& o) { return o.FOrdTpNm; }, QStringLiteral("샘플")},
          {"amounts", [](const TOrder& o) { return QStringLiteral("%1 %2 %3 %4").arg(o.FOrdAmt).arg(o.FDelvFee).arg(o.FDcAmt).arg(o.FTotSetlAmt); }, QStringLiteral("0 0 0 0")},
          {"menu names", [](const TOrder& o) { return o.GetOrderDetailList()[0].MenuNm + QLatin1Char('|') + o.GetOrderDetailList()[1].MenuNm; }, QStringLiteral("테스트 메뉴 01|테스트 메뉴 02")},
          {"menu amounts", [](const TOrder& o) { return QStringLiteral("%1 %2 [%3]").arg(o.GetOrderDetailList()[0].OrdQty).arg(o.GetOrderDetailList()[0].OrdAmt).arg(o.GetOrderDetailList()[0].CooCont); }, QStringLiteral("0 0 []")},
          {"options", [](const TOrder& o) { const TMenuOption x = o.GetOrderDetailList()[0].MenuOptions[1]; return x.OptnNm + QLatin1Char('|') + x.OptnQty + QLatin1Char('|') + x.OptnUnitPrc; }, QStringLiteral("테스트 옵션 02|0|0")},
          {"coupon kept", [](const TOrder& o) { return fnNum(o.GetCouponList()[0].DcAmt); }, QStringLiteral("1500")},
          {"discount line 0", [](const TOrder& o) { return fnNum(o.GetDcSumList()[0].DcAmt); }, QStringLiteral("0")}}},
        {"own fleet takes od_cook and reads neither cook_cmpt nor delv_pickup",
         [](TJson& b, TJson&) { b["delv_tp_cd"] = "02"; b.erase("cook_cmpt_expt_tm"); b.erase("delv_pickup_expt_tm"); },
         {{"OrdTpNm", [](const TOrder& o) { return o.FOrdTpNm; }, QStringLiteral("Poka배달")},
          {"CookCmptExptTm", [](const TOrder& o) { return o.FCookCmptExptTm; }, QStringLiteral("99")},
          {"DelvPickupExptTm from dttm", [](const TOrder& o) { return o.FDelvPickupExptTm; }, QStringLiteral("123000")}}},
        {"robot delivery",
         [](TJson& b, TJson&) { b["robot_delv_patsto_yn"] = "1"; },
         {{"OrdTpNm", [](const TOrder& o) { return o.FOrdTpNm; }, QStringLiteral("로봇배달")}}},
        {"packaging keeps the service's type name",
         [](TJson& b, TJson&) { b["ord_tp_cd"] = "02"; b["ord_tp_nm"] = "포장"; },
         {{"OrdTpNm", [](const TOrder& o) { return o.FOrdTpNm; }, QStringLiteral("포장")}}},
        {"missing and null adjustment values",
         [](TJson& b, TJson&) { b.erase("medi_fee_amt"); b["ord_ajst_stat_cd"] = nullptr; },
         {{"MediFeeAmt", [](const TOrder& o) { return fnNum(o.FMediFeeAmt); }, QStringLiteral("-1")},
          {"OrdAjstStatCd", [](const TOrder& o) { return fnNum(o.FOrdAjstStatCd); }, fnNum(oascRequest)}}},
        {"adjustment 90 fails",
         [](TJson& b, TJson&) { b["ord_ajst_stat_cd"] = "90"; },
         {{"OrdAjstStatCd", [](const TOrder& o) { return fnNum(o.FOrdAjstStatCd); }, fnNum(oascFail)}}},
        {"order id of four characters",
         [](TJson& b, TJson&) { b["ord_id"] = "2401"; },
         {{"OrdId", [](const TOrder& o) { return o.FOrdId; }, QStringLiteral("2401-")}}},
        {"contact numbers by length",
         [](TJson& b, TJson&) { b["ord_conadr_no"] = "050712345678"; },
         {{"12 as 4-4-4", [](const TOrder& o) { return o.FOrdConadrNo; }, QStringLiteral("0507-1234-5678")}}},
        {"contact of ten",
         [](TJson& b, TJson&) { b["ord_conadr_no"] = "0212345678"; },
         {{"10 as 3-3-4", [](const TOrder& o) { return o.FOrdConadrNo; }, QStringLiteral("021-234-5678")}}},
        {"contact of nine",
         [](TJson& b, TJson&) { b["ord_conadr_no"] = "021234567"; },
         {{"9 unchanged", [](const TOrder& o) { return o.FOrdConadrNo; }, QStringLiteral("021234567")}}},
        {"progress other than 10 marks seen",
         [](TJson& b, TJson&) { b["ord_prog_stat_cd"] = "20"; },
         {{"OrderRecognition", [](const TOrder& o) { return fnNum(o.FOrderRecognition); }, QStringLiteral("1")}}},
        {"empty menu list clears earlier lines",
         [](TJson&, TJson& body) { body["list01"] = TJson::array(); },
         {{"lines", [](const TOrder& o) { return fnNum(o.GetOrderDetailList().size()); }, QStringLiteral("0")}}},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.FName);
        TJson reply = fnGoldenReply();
        // The change receives baseInfo and body separately, so a case can edit either.
        row.FChange(reply["body"]["baseInfo"], reply["body"]);
        TOrder order;
        // The prefilled OLD line shows that the parse replaces the menu list rather than
        // appending; the empty-list case expects no line left.
        order.AddOrderDetail(TOrderDetail{QStringLiteral("OLD"), QStringLiteral("이전"), 1, 1, QString(), 0, {}});
        ASSERT_TRUE(fnParsingJSONAndInsertDataDetail(order, fnText(reply)));
        prCheck(order, row.FExpected);
    }
}

TEST_F(OrderDetailTest, GroupedReplyFillsGroupsAndFlatLines)
{
    TJson reply = fnGoldenReply();
    // Two groups with three menus in all; each menu carries its own menu_ser_no.
    reply["body"]["list01"] = TJson::parse(R"([
      {"menu_grp_id": "G1", "menu_grp_nm": "식사", "menus": [
        {"menu_id": "M1", "menu_nm": "비빔밥", "ord_qty": 1, "ord_amt": 9000, "coo_cont": "", "menu_ser_no": 3,
         "options": [{"optn_nm": "계란", "optn_qty": "1", "optn_unitprc": "0"}]},
        {"menu_id": "M2", "menu_nm": "된장국", "ord_qty": 1, "ord_amt": 2000, "coo_cont": "", "menu_ser_no": 4,
         "options": []}]},
      {"menu_grp_id": "G2", "menu_grp_nm": "음료", "menus": [
        {"menu_id": "M3", "menu_nm": "식혜", "ord_qty": 2, "ord_amt": 4000, "coo_cont": "", "menu_ser_no": 5,
         "options": []}]}])");
    TOrder order;
    // The grouped parse fills both the group list and one flat line per menu across the groups.
    ASSERT_TRUE(fnParsingJSONAndInsertDataDetailSpclSto(order, fnText(reply)));
    const QList<TSpclStoOrderDetail> groups = order.GetSpclStoOrderDetailList();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].MenuGrpNm, QStringLiteral("식사"));
    ASSERT_EQ(groups[0].Menus.size(), 2);
    EXPECT_EQ(groups[0].Menus[0].MenuSerNo, 3);
    EXPECT_EQ(groups[0].Menus[0].Options[0].OptnNm, QStringLiteral("계란"));
    const QList<TOrderDetail> lines = order.GetOrderDetailList();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[2].MenuNm, QStringLiteral("식혜"));
    // The flat copy leaves serial 0, although the grouped menu holds 3.
    EXPECT_EQ(lines[0].MenuSerNo, 0) << "the flat line leaves the serial number at 0";
    EXPECT_EQ(lines[0].MenuOptions[0].OptnNm, QStringLiteral("계란"));

    // A test order names groups and menus by number, menus counted per group.
    reply["body"]["baseInfo"]["setl_dt"] = "99990105";
    TOrder testOrder;
    ASSERT_TRUE(fnParsingJSONAndInsertDataDetailSpclSto(testOrder, fnText(reply)));
    const QList<TSpclStoOrderDetail> testGroups = testOrder.GetSpclStoOrderDetailList();
    EXPECT_EQ(testGroups[1].MenuGrpNm, QStringLiteral("테스트 메뉴그룹 02"));
    EXPECT_EQ(testGroups[1].Menus[0].MenuNm, QStringLiteral("테스트 메뉴 01"));
    // In a test order the grouped menu's serial is 0 as well.
    EXPECT_EQ(testGroups[0].Menus[0].MenuSerNo, 0);
}

TEST_F(OrderDetailTest, FailuresEndTheParseAndSayWhy)
{
    // FWritten checks what the order holds after the failure, since the parse writes fields as it
    // goes and stops at the first error.
    struct TCase
    {
        const char* FName;
        std::function<QString()> FReply;
        QString FLevel;  // empty: no log line at all
        QString FText;
        std::function<void(const TOrder&)> FWritten;
    };
    // Builds a reply source: a copy of the golden reply with one change, serialized only when the
    // case runs.
    const auto changed = [](std::function<void(TJson&)> change) {
        return [change] {
            TJson reply = fnGoldenReply();
            change(reply);
            return fnText(reply);
        };
    };
    // The shop name is still empty and only the prefilled line remains, so the parse stopped
    // before writing any order field.
    const auto nothingWritten = [](const TOrder& o) {
        EXPECT_TRUE(o.FPatstoNm.isEmpty());
        EXPECT_EQ(o.GetOrderDetailList().size(), 1);
    };
    // The cases walk down the reply: unreadable text, a head without resultMsg, and a result code
    // other than 0000 logged at FAILURE with code and message. Two silent ends follow, then errors
    // in baseInfo, list01, list02, list03 and prepareTimeInfo. A missing key is named in quotes. A
    // quantity of 2^32 + 1 is refused as beyond 32 bits. The coupon error comes before list03 is
    // read.
    const std::vector<TCase> cases = {
        {"not JSON", [] { return QStringLiteral("{\"head\":"); }, QStringLiteral("ERROR"),
         QStringLiteral("응답 전문을 파싱하는 동안 오류가 발생했습니다."), nothingWritten},
        {"head without resultMsg", changed([](TJson& r) { r["head"].erase("resultMsg"); }), QStringLiteral("ERROR"),
         QStringLiteral("응답 헤더 정보를 구문 분석하는 동안 오류가 발생했습니다."), nothingWritten},
        {"other result code", changed([](TJson& r) { r["head"]["resultCode"] = "8001"; r["head"]["resultMsg"] = "없음"; }),
         QStringLiteral("FAILURE"), QStringLiteral("uCommon.fnParsingJSONAndInsertDataDetail | 8001, 없음"), nothingWritten},
        {"empty settlement time ends silently", changed([](TJson& r) { r["body"]["baseInfo"]["setl_tm"] = " "; }),
         QString(), QString(), nothingWritten},
        {"reservation without date ends silently",
         changed([](TJson& r) { r["body"]["baseInfo"]["rsrv_yn"] = "1"; r["body"]["baseInfo"]["rsrv_tm"] = "183000"; }),
         QString(), QString(), [](const TOrder& o) { EXPECT_TRUE(o.FRsrvYN) << "the flag stays written"; }},
        {"missing required text", changed([](TJson& r) { r["body"]["baseInfo"].erase("delv_detl_addr"); }),
         QStringLiteral("ERROR"), QStringLiteral("\"delv_detl_addr\""),
         [](const TOrder& o) { EXPECT_EQ(o.FDelvAddrLotNoNm, QStringLiteral("태평로1가 31")) << "earlier fields stay"; }},
        {"number as other text", changed([](TJson& r) { r["body"]["baseInfo"]["ord_amt"] = "만원"; }),
         QStringLiteral("ERROR"), QStringLiteral("\"ord_amt\""), [](const TOrder&) {}},
        {"quantity beyond 32 bits", changed([](TJson& r) { r["body"]["list01"][0]["ord_qty"] = 4294967297LL; }),
         QStringLiteral("ERROR"), QStringLiteral("주문 상세 정보를 구문 분석하는 동안 오류가 발생했습니다."),
         [](const TOrder& o) { EXPECT_TRUE(o.GetOrderDetailList().isEmpty()); }},
        {"option without name", changed([](TJson& r) { r["body"]["list01"][1]["options"] = TJson::parse(R"([{"optn_qty":"1","optn_unitprc":"0"}])"); }),
         QStringLiteral("ERROR"), QStringLiteral("주문 상세 정보를 구문 분석하는 동안 오류가 발생했습니다."),
         [](const TOrder& o) { EXPECT_EQ(o.GetOrderDetailList().size(), 1) << "the first line stays"; }},
        {"coupon without name",
         changed([](TJson& r) { r["body"]["list02"].push_back(TJson{{"dc_amt", 10}}); }),
         QStringLiteral("ERROR"), QStringLiteral("주문의 쿠폰 상세정보를 구문 분석하는 동안  오류가 발생했습니다."),
         [](const TOrder& o) {
             // Both menu lines are parsed, the coupon list holds the golden coupon in place of the
             // prefilled one, and the prefilled discount line is still there.
             EXPECT_EQ(o.GetOrderDetailList().size(), 2);
             EXPECT_EQ(o.GetCouponList().size(), 1);
             EXPECT_EQ(o.GetDcSumList().size(), 1) << "discount lines are not touched";
         }},
        {"discount line without name", changed([](TJson& r) { r["body"]["list03"][0].erase("dc_nm"); }),
         QStringLiteral("ERROR"), QStringLiteral("주문의 할인소계 상세정보를 구문 분석하는 동안 오류가 발생했습니다."),
         [](const TOrder&) {}},
        {"missing list", changed([](TJson& r) { r["body"].erase("list03"); }), QStringLiteral("ERROR"),
         QStringLiteral("\"list03\""), [](const TOrder&) {}},
        {"preparation minutes beyond 8 bits",
         changed([](TJson& r) {
             r["body"]["prepareTimeInfo"] = TJson::parse(R"({"set_delv_work_stat_cd":"00","normal_cook_cmpt_expt_tm":"150",
               "normal_delv_cmpt_expt_tm":"15","busy_cook_cmpt_expt_tm":"30","busy_delv_cmpt_expt_tm":"30",
               "set_pckg_work_stat_cd":"00","normal_pckg_cook_cmpt_expt_tm":"20","busy_pckg_cook_cmpt_expt_tm":"30",
               "rsrv_cook_swit_tm":"30"})");
         }),
         QStringLiteral("ERROR"), QStringLiteral("응답 본문 정보를 구문 분석하는 동안 오류가 발생했습니다."),
         [](const TOrder& o) {
             EXPECT_TRUE(o.FPatstoNm.isEmpty());
             EXPECT_EQ(gGlobalList->CookDeliveryTime().NormalCookTime, 20) << "never wrapped into the store";
         }},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.FName);
        // Only log text written by this case is examined.
        const qsizetype logBefore = FEnv.fnLog().size();
        TOrder order;
        // One prefilled menu line, coupon and discount line show which lists a failure has
        // reached.
        order.AddOrderDetail(TOrderDetail{QStringLiteral("OLD"), QStringLiteral("이전"), 1, 1, QString(), 0, {}});
        order.AddCoupon(TCoupon{QString(), QStringLiteral("이전"), 1.0});
        order.AddDcSum(TDcSum{QString(), QStringLiteral("이전"), 1.0});
        EXPECT_FALSE(fnParsingJSONAndInsertDataDetail(order, row.FReply()));
        // DetailYN stays false on every failure, the silent ones included.
        EXPECT_FALSE(order.FDetailYN);
        row.FWritten(order);
        const QString log = FEnv.fnLog().mid(logBefore);
        // Silent cases must leave no line naming the parse function.
        if (row.FLevel.isEmpty()) {
            EXPECT_FALSE(log.contains(QStringLiteral("fnParsingJSONAndInsertDataDetail"))) << log.toStdString();
            continue;
        }
        // The last log line containing the case's text is the one checked; log entries are
        // separated by CRLF.
        QString line;
        for (const QString& candidate : log.split(QStringLiteral("\r\n")))
            if (candidate.contains(row.FText))
                line = candidate;
        // The line must carry the level in brackets and the function's prefix.
        EXPECT_TRUE(line.contains(QLatin1Char('[') + row.FLevel + QLatin1Char(']'))) << log.toStdString();
        EXPECT_TRUE(line.contains(QStringLiteral("uCommon.fnParsingJSONAndInsertDataDetail | "))) << line.toStdString();
    }
}

TEST_F(OrderDetailTest, GroupedFailureTextsNest)
{
    TJson reply = fnGoldenReply();
    // The second menu's option lacks optn_nm.
    reply["body"]["list01"] = TJson::parse(R"([{"menu_grp_id": "G1", "menu_grp_nm": "식사", "menus": [
        {"menu_nm": "비빔밥", "ord_qty": 1, "ord_amt": 9000, "coo_cont": "", "menu_ser_no": 1,
         "options": [{"optn_nm": "계란", "optn_qty": "1", "optn_unitprc": "0"}]},
        {"menu_nm": "국", "ord_qty": 1, "ord_amt": 9000, "coo_cont": "", "menu_ser_no": 2,
         "options": [{"optn_qty": "1", "optn_unitprc": "0"}]}]}])");
    TOrder order;
    EXPECT_FALSE(fnParsingJSONAndInsertDataDetailSpclSto(order, fnText(reply)));
    // The first menu was complete and its flat line is kept; the group holding the failed menu is
    // dropped.
    EXPECT_EQ(order.GetOrderDetailList().size(), 1) << "the finished menu's line stays";
    EXPECT_TRUE(order.GetSpclStoOrderDetailList().isEmpty()) << "the unfinished group is dropped";
    const QString log = FEnv.fnLog();
    // Each level adds its own text, joined by a space and CRLF from group to menu to option, and
    // the message ends with the missing key.
    EXPECT_TRUE(log.contains(QStringLiteral("주문 상세 정보를 구문 분석하는 동안 오류가 발생했습니다. \r\n"
                                            "메뉴 정보를 구문 분석하는 동안 오류가 발생했습니다. \r\n"
                                            "옵션 정보를 구문 분석하는 동안 오류가 발생했습니다. \r\n\"optn_nm\"")))
        << log.toStdString();
}

// With all three completion minutes empty, the parse falls back to the preparation minutes in
// gGlobalList. Shop deliveries use TCookDeliveryTime; packaging and own fleet use TCookTime.
TEST_F(OrderDetailTest, FallbackMinutesByOrderKind)
{
    struct TCase
    {
        const char* FName;
        const char* FOrdTpCd;
        const char* FDelvTpCd;
        TCookDeliveryTime FCookDeliveryTime;
        TCookTime FCookTime;
        QString FCook;
        QString FDelivery;
    };
    // With 20, 15, 30, 30, a busy shop delivery gives cook 30 and delivery 30 + 30 = 60, and a
    // normal one gives 20 and 20 + 15 = 35. Lowercase "normal" is read as normal. Packaging and
    // own fleet use one minute for both: 20 when normal, the busy figure otherwise. An intensity
    // code that is not normal, such as "02", counts as busy.
    const TCase cases[] = {
        {"shop delivery, busy", "01", "01", {QStringLiteral("BUSY"), 20, 15, 30, 30}, {}, QStringLiteral("30"),
         QStringLiteral("60")},
        {"shop delivery, normal in any case", "01", "01", {QStringLiteral("normal"), 20, 15, 30, 30}, {},
         QStringLiteral("20"), QStringLiteral("35")},
        {"packaging, normal", "02", "", {}, {QStringLiteral("NORMAL"), 20, 30}, QStringLiteral("20"),
         QStringLiteral("20")},
        {"own fleet counts as packaging", "01", "02", {QStringLiteral("BUSY"), 20, 15, 30, 30},
         {QStringLiteral("BUSY"), 20, 40}, QStringLiteral("40"), QStringLiteral("40")},
        {"another intensity code is busy", "02", "", {}, {QStringLiteral("02"), 20, 25}, QStringLiteral("25"),
         QStringLiteral("25")},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.FName);
        // Both setting sets are replaced for every case, so one case's values cannot carry into
        // the next.
        gGlobalList->SetCookDeliveryTime(row.FCookDeliveryTime);
        gGlobalList->SetCookTime(row.FCookTime);
        TJson reply = fnGoldenReply();
        TJson& baseInfo = reply["body"]["baseInfo"];
        baseInfo["ord_tp_cd"] = row.FOrdTpCd;
        baseInfo["delv_tp_cd"] = row.FDelvTpCd;
        // Emptied so that only the fallback can fill the two completion times.
        baseInfo["od_cook_cmpt_expt_tm"] = "";
        baseInfo["cook_cmpt_expt_tm"] = "";
        baseInfo["delv_cmpt_expt_tm"] = "";
        TOrder order;
        ASSERT_TRUE(fnParsingJSONAndInsertDataDetail(order, fnText(reply)));
        EXPECT_EQ(order.FCookCmptExptTm, row.FCook);
        EXPECT_EQ(order.FDelvCmptExptTm, row.FDelivery);
    }
}

TEST_F(OrderDetailTest, PreparationTimeRefresh)
{
    // prepareTimeInfo refreshes the preparation minutes in gGlobalList when every value is present
    // and non-blank and at least one differs, posting WM_REFRESHCOOKDELIVERYTIME once. This stored
    // copy matches a fresh list's values.
    const TJson stored = TJson::parse(R"({"set_delv_work_stat_cd":"00","normal_cook_cmpt_expt_tm":"20",
        "normal_delv_cmpt_expt_tm":"15","busy_cook_cmpt_expt_tm":"30","busy_delv_cmpt_expt_tm":"30",
        "set_pckg_work_stat_cd":"00","normal_pckg_cook_cmpt_expt_tm":"20","busy_pckg_cook_cmpt_expt_tm":"30",
        "rsrv_cook_swit_tm":"30"})");
    struct TCase
    {
        const char* FName;
        std::function<void(TJson&)> FChange;
        bool FWritten;
    };
    // The skip cases also change rsrv_cook_swit_tm to 10, so a skip shows as the switch time
    // staying 30.
    const std::vector<TCase> cases = {
        {"equal to the store", [](TJson&) {}, false},
        {"one null value skips", [](TJson& i) { i["busy_pckg_cook_cmpt_expt_tm"] = nullptr; i["rsrv_cook_swit_tm"] = "10"; }, false},
        {"one empty value skips", [](TJson& i) { i["normal_cook_cmpt_expt_tm"] = " "; i["rsrv_cook_swit_tm"] = "10"; }, false},
        {"one changed minute", [](TJson& i) { i["rsrv_cook_swit_tm"] = "10"; }, true},
        {"one changed intensity", [](TJson& i) { i["set_pckg_work_stat_cd"] = "01"; }, true},
        {"unknown intensity code is kept", [](TJson& i) { i["set_delv_work_stat_cd"] = "02"; }, true},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.FName);
        // A fresh list per case, so each compares against the same stored values.
        gGlobalList = std::make_unique<TGlobalList>();
        const int postedBefore = FEnv.FWindow.fnCount(WM_REFRESHCOOKDELIVERYTIME);
        TJson reply = fnGoldenReply();
        TJson info = stored;
        row.FChange(info);
        reply["body"]["prepareTimeInfo"] = info;
        // Empty completion times show that the parse uses the refreshed values.
        reply["body"]["baseInfo"]["cook_cmpt_expt_tm"] = "";
        TOrder order;
        ASSERT_TRUE(fnParsingJSONAndInsertDataDetail(order, fnText(reply)));
        // Exactly one refresh message for a write and none for a skip.
        EXPECT_EQ(FEnv.FWindow.fnCount(WM_REFRESHCOOKDELIVERYTIME) - postedBefore, row.FWritten ? 1 : 0);
        const TCookDeliveryTime cookDeliveryTime = gGlobalList->CookDeliveryTime();
        const TCookTime cookTime = gGlobalList->CookTime();
        if (!row.FWritten) {
            EXPECT_EQ(gGlobalList->AutoSwitchTime(), 30);
            continue;
        }
        EXPECT_EQ(QString::number(gGlobalList->AutoSwitchTime()),
                  QString::fromStdString(info["rsrv_cook_swit_tm"].get<std::string>()));
        const QString delv = QString::fromStdString(info["set_delv_work_stat_cd"].get<std::string>());
        // Delivery code "00" is stored as NORMAL and any other code as sent; packaging "01"
        // becomes BUSY and anything else NORMAL.
        EXPECT_EQ(cookDeliveryTime.WorkIntensity, delv == QLatin1String("00") ? QStringLiteral("NORMAL") : delv);
        EXPECT_EQ(cookTime.WorkIntensity, info["set_pckg_work_stat_cd"] == "01" ? QStringLiteral("BUSY")
                                                                                : QStringLiteral("NORMAL"));
        // The golden order is a shop delivery, so the cook fallback follows the delivery
        // intensity: "02" counts as busy (30), anything else as normal (20).
        const QString expectedCook = delv == QLatin1String("02") ? QStringLiteral("30") : QStringLiteral("20");
        EXPECT_EQ(order.FCookCmptExptTm, expectedCook) << "fallback from the refreshed copies";
    }
}
