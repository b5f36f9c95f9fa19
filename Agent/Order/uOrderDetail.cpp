#include "uOrderDetail.h"

#include <array>
#include <limits>
#include <optional>

#include "Agent/Common/uCommon.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMainWindowLink.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Server/uSendJSon.h"
#include "Agent/Server/uServiceReply.h"

namespace {

const QString cBodyText = QStringLiteral("응답 본문 정보를 구문 분석하는 동안 오류가 발생했습니다.");
const QString cMenuLineText = QStringLiteral("주문 상세 정보를 구문 분석하는 동안 오류가 발생했습니다.");
const QString cCouponText = QStringLiteral("주문의 쿠폰 상세정보를 구문 분석하는 동안  오류가 발생했습니다.");
const QString cDcSumText = QStringLiteral("주문의 할인소계 상세정보를 구문 분석하는 동안 오류가 발생했습니다.");
const QString cGroupedOptionText = QStringLiteral("옵션 정보를 구문 분석하는 동안 오류가 발생했습니다. ");
const QString cGroupedMenuText = QStringLiteral("메뉴 정보를 구문 분석하는 동안 오류가 발생했습니다. ");
const QString cGroupedGroupText = QStringLiteral("주문 상세 정보를 구문 분석하는 동안 오류가 발생했습니다. ");
const QString cCrLf = QStringLiteral("\r\n");

// "YYYYMMDDHHNNSS": the date to the first property, the time to the second.
void prSplitDateTime(const QString& text, QString& date, QString& time)
{
    if (text.isEmpty())
        return;
    date = text.left(8);
    time = text.mid(8, 6);
}

// Contact numbers in groups by their length; other lengths stay as they are.
QString fnHyphenatePhone(const QString& text)
{
    const auto join = [&text](int first, int second) {
        return text.left(first) + QLatin1Char('-') + text.mid(first, second) + QLatin1Char('-')
            + text.mid(first + second);
    };
    switch (text.size()) {
    case 12: return join(4, 4);
    case 11: return join(3, 4);
    case 10: return join(3, 3);
    default: return text;
    }
}

std::optional<double> fnNumberOf(const TJson& value)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_string()) {
        bool ok = false;
        const double number = QString::fromStdString(value.get_ref<const std::string&>()).trimmed().toDouble(&ok);
        if (ok)
            return number;
    }
    return std::nullopt;
}

QString fnTextOf(const TJson& value)
{
    if (value.is_string())
        return QString::fromStdString(value.get_ref<const std::string&>());
    return QString::fromStdString(value.dump(-1, ' ', false, TJson::error_handler_t::replace));
}

QString fnNumbered(const QString& format, qsizetype number)
{
    return format.arg(number, 2, 10, QLatin1Char('0'));
}

// Writers of the order fields; the table below names them.
using O = TOrder;
using V = TReadValue;

// clang-format off
const std::array cOrderFieldTable{
    TOrderField{"setl_dt", rkRequiredText, nullptr, frEndWhenEmpty, 0},
    TOrderField{"setl_tm", rkRequiredText, nullptr, frEndWhenEmpty, 0},
    TOrderField{"rsrv_yn", rkOptionalFlag, [](O& o, const V& v) { o.FRsrvYN = v.FFlag; }, frNone, 0},
    TOrderField{"rsrv_dt", rkOptionalText, [](O& o, const V& v) { o.FRsrvDt = v.FText; }, frNone, 0},
    TOrderField{"rsrv_tm", rkOptionalText, [](O& o, const V& v) { o.FRsrvTm = v.FText; }, frReservationCheck, 0},
    TOrderField{"rsrv_cook_swit_tm", rkOptionalText, [](O& o, const V& v) { o.FRsrvCookSwitTm = v.FText; }, frNone, 0},
    TOrderField{"tckt_no", rkOptionalText, [](O& o, const V& v) { o.FTcktNo = v.FText; }, frNone, 0},
    TOrderField{"tbl_no", rkOptionalText, [](O& o, const V& v) { o.FTblNo = v.FText; }, frNone, 0},
    TOrderField{"svi_tp_cd", rkOptionalText, [](O& o, const V& v) { o.FSviTpCd = v.FText; }, frNone, 0},
    TOrderField{"svi_tp_nm", rkOptionalText, [](O& o, const V& v) { o.FSviTpNm = v.FText; }, frNone, 0},
    TOrderField{"rsrv_visi_pepl_cnt", rkOptionalInteger, [](O& o, const V& v) { o.FRsrvVisiPeplCnt = v.FInteger; }, frNone, 0},
    TOrderField{"cmpt_div_cd", rkOptionalText, [](O& o, const V& v) { o.FCmptDivCd = v.FText; }, frNone, 0},
    TOrderField{"cmpt_div_nm", rkOptionalText, [](O& o, const V& v) { o.FCmptDivNm = v.FText; }, frNone, 0},
    TOrderField{"alc_menu_yn", rkOptionalFlag, [](O& o, const V& v) { o.FAlcMenuYN = v.FFlag; }, frNone, 0},
    TOrderField{"robot_delv_patsto_yn", rkOptionalFlag, [](O& o, const V& v) { o.SetRbtDelvYN(v.FFlag); }, frNone, 0},
    TOrderField{"agrm_yn", rkOptionalFlag, [](O& o, const V& v) { o.FAgrmYN = v.FFlag; }, frNone, orList},
    TOrderField{"member_order_cnt", rkOptionalText, [](O& o, const V& v) {
        bool ok = false;
        const int32_t count = v.FText.toInt(&ok);
        o.FMemberOrderCnt = ok ? count : 0;
    }, frNone, orList},
    TOrderField{"patsto_no", rkRequiredText, [](O& o, const V& v) { o.FPatstoNo = v.FText; }, frNone, 0},
    TOrderField{"patsto_nm", rkRequiredText, [](O& o, const V& v) { o.FPatstoNm = v.FText; }, frNone, 0},
    TOrderField{"ord_no", rkRequiredText, [](O& o, const V& v) { o.FOrdNo = v.FText; }, frNone, 0},
    TOrderField{"ord_id", rkRequiredText, [](O& o, const V& v) {
        o.FOrdId = v.FText.isEmpty() ? v.FText : v.FText.left(6) + QLatin1Char('-') + v.FText.mid(6, 5);
    }, frNone, 0},
    TOrderField{"ord_tp_cd", rkRequiredText, [](O& o, const V& v) { o.FOrdTpCd = v.FText; }, frNone, 0},
    TOrderField{"ord_tp_nm", rkRequiredText, [](O& o, const V& v) { o.FOrdTpNm = v.FText; }, frNone, 0},
    TOrderField{"ord_dt", rkRequiredText, [](O& o, const V& v) { o.FOrdDt = v.FText; }, frNone, 0},
    TOrderField{"ord_tm", rkRequiredText, [](O& o, const V& v) { o.FOrdTm = v.FText; }, frNone, 0},
    TOrderField{"setl_dt", rkRequiredText, [](O& o, const V& v) { o.SetSetlDt(v.FText); }, frNone, 0},
    TOrderField{"setl_tm", rkRequiredText, [](O& o, const V& v) { o.SetSetlTm(v.FText); }, frNone, 0},
    TOrderField{"delv_tp_cd", rkOptionalText, [](O& o, const V& v) { o.FDelvTpCd = v.FText; }, frNone, 0},
    TOrderField{"delv_agnt_nm", rkOptionalText, [](O& o, const V& v) { o.FDelvAgentNm = v.FText; }, frNone, 0},
    TOrderField{"od_cook_cmpt_add_expt_tm", rkOptionalText, [](O& o, const V& v) { o.FCookCmptAddExptTm = v.FText; }, frNone, 0},
    TOrderField{"od_delv_pickup_expt_dttm", rkOptionalText, [](O& o, const V& v) {
        prSplitDateTime(v.FText, o.FDelvPickupExptDt, o.FDelvPickupExptTm);
    }, frNone, 0},
    TOrderField{"od_rider_allot_dttm", rkOptionalText, [](O& o, const V& v) {
        prSplitDateTime(v.FText, o.FRiderAllotDt, o.FRiderAllotTm);
    }, frNone, 0},
    TOrderField{"od_delv_sta_dttm", rkOptionalText, [](O& o, const V& v) {
        prSplitDateTime(v.FText, o.FDelvStaDt, o.FDelvStaTm);
    }, frNone, 0},
    TOrderField{"od_delv_cmpt_expt_dttm", rkOptionalText, [](O& o, const V& v) {
        prSplitDateTime(v.FText, o.FOdDelvCmptExptDt, o.FOdDelvCmptExptTm);
    }, frNone, 0},
    TOrderField{"delv_pickup_expt_tm", rkRequiredText, [](O& o, const V& v) { o.FDelvPickupExptTm = v.FText; }, frNotOwnFleet, 0},
    TOrderField{nullptr, rkRequiredText, nullptr, frOrdTpNm, 0},
    TOrderField{"regl_cust_yn", rkRequiredBoolean, [](O& o, const V& v) { o.FReglCustYN = v.FFlag; }, frNone, 0},
    TOrderField{"regl_cust_grp_nm", rkRequiredText, [](O& o, const V& v) { o.FReglCustGrpNm = v.FText; }, frNone, 0},
    TOrderField{"regl_cust_service", rkRequiredText, [](O& o, const V& v) { o.FReglCustService = v.FText; }, frNone, 0},
    TOrderField{"etc_req_pnt_cont", rkRequiredText, [](O& o, const V& v) { o.FEtcReqPntCont = v.FText; }, frNone, 0},
    TOrderField{"ord_req_pnt_cd", rkRequiredText, [](O& o, const V& v) { o.FOrdReqPntCd = v.FText; }, frNone, 0},
    TOrderField{"ord_req_pnt_cont", rkRequiredText, [](O& o, const V& v) { o.FOrdReqPntCont = v.FText; }, frNone, 0},
    TOrderField{"delv_ord_req_pnt_cd", rkRequiredText, [](O& o, const V& v) { o.FDelvOrdReqPntCd = v.FText; }, frNone, 0},
    TOrderField{"delv_ord_req_pnt_cont", rkRequiredText, [](O& o, const V& v) { o.FDelvOrdReqPntCont = v.FText; }, frNone, 0},
    TOrderField{"delv_addr_road_nm", rkRequiredText, [](O& o, const V& v) { o.FDelvAddrRoadNm = v.FText; }, frNone, 0},
    TOrderField{"delv_addr_lot_no_nm", rkRequiredText, [](O& o, const V& v) { o.FDelvAddrLotNoNm = v.FText; }, frNone, 0},
    TOrderField{"delv_detl_addr", rkRequiredText, [](O& o, const V& v) { o.FDelvDetlAddr = v.FText; }, frNone, 0},
    TOrderField{"safe_tel_no_use_yn", rkRequiredText, [](O& o, const V& v) { o.FSafeTelNoUseYn = v.FText; }, frNone, 0},
    TOrderField{"ord_conadr_no", rkRequiredText, [](O& o, const V& v) { o.FOrdConadrNo = fnHyphenatePhone(v.FText); }, frNone, 0},
    TOrderField{"ord_amt", rkRequiredNumber, [](O& o, const V& v) { o.FOrdAmt = v.FNumber; }, frNone, 0},
    TOrderField{"delv_fee", rkRequiredNumber, [](O& o, const V& v) { o.FDelvFee = v.FNumber; }, frNone, 0},
    TOrderField{"dc_amt", rkRequiredNumber, [](O& o, const V& v) { o.FDcAmt = -v.FNumber; }, frNone, 0},
    TOrderField{"tot_setl_amt", rkRequiredNumber, [](O& o, const V& v) { o.FTotSetlAmt = v.FNumber; }, frTestOrderAmounts, 0},
    TOrderField{"pont_use_amt", rkRequiredNumber, [](O& o, const V& v) {
        o.FPointUseAmt = v.FNumber;
        o.FFreqCoupon = 0.0;
        o.FFirstOrder = 0.0;
    }, frNone, 0},
    TOrderField{"acpt_dt", rkRequiredText, [](O& o, const V& v) { o.FAcptDt = v.FText; }, frNone, 0},
    TOrderField{"acpt_tm", rkRequiredText, [](O& o, const V& v) { o.FAcptTm = v.FText; }, frNone, 0},
    TOrderField{"ord_prog_stat_cd", rkRequiredText, [](O& o, const V& v) { o.SetOrdProgStatCd(v.FText); }, frNone, 0},
    TOrderField{"ord_prog_stat_nm", rkRequiredText, [](O& o, const V& v) { o.FOrdProgStatNm = v.FText; }, frNone, 0},
    TOrderField{"delv_prog_stat_cd", rkRequiredText, [](O& o, const V& v) { o.FDelvProgStatCd = v.FText; }, frNone, 0},
    TOrderField{"delv_prog_stat_nm", rkRequiredText, [](O& o, const V& v) { o.FDelvProgStatNm = v.FText; }, frNone, 0},
    TOrderField{"delv_agnt_cd", rkRequiredText, [](O& o, const V& v) { o.FDelvAgentCd = v.FText; }, frNone, 0},
    TOrderField{"delivery_id", rkRequiredText, [](O& o, const V& v) { o.FDeliveryId = v.FText; }, frNone, 0},
    TOrderField{"robot_nm", rkLooseText, [](O& o, const V& v) { o.FDelvRobotNm = v.FText; }, frNone, 0},
    TOrderField{"robot_poi_nm", rkLooseText, [](O& o, const V& v) { o.FDelvRobotPOI = v.FText; }, frNone, 0},
    TOrderField{"medi_fee_amt", rkNullableNumber, [](O& o, const V& v) {
        o.FMediFeeAmt = v.FPresent ? v.FNumber : -1.0;
    }, frNone, orList},
    TOrderField{"ord_ajst_stat_cd", rkNullableText, [](O& o, const V& v) {
        if (!v.FPresent || v.FText == QLatin1String("00"))
            o.FOrdAjstStatCd = oascRequest;
        else
            o.FOrdAjstStatCd = v.FText == QLatin1String("10") ? oascSuccess : oascFail;
    }, frNone, orList},
    TOrderField{"od_cook_cmpt_expt_tm", rkOptionalText, [](O& o, const V& v) { o.FCookCmptExptTm = v.FText; }, frNone, 0},
    TOrderField{"cook_cmpt_expt_tm", rkRequiredText, [](O& o, const V& v) { o.FCookCmptExptTm = v.FText; }, frNotOwnFleet, 0},
    TOrderField{"delv_cmpt_expt_tm", rkRequiredText, [](O& o, const V& v) { o.FDelvCmptExptTm = v.FText; }, frNone, 0},
    TOrderField{"ord_cncl_rsn", rkRequiredText, [](O& o, const V& v) { o.FOrdCnclRsn = v.FText; }, frNone, 0},
    TOrderField{"cncl_dttm", rkRequiredText, [](O& o, const V& v) { o.FCnclDttm = v.FText; }, frNone, 0},
    TOrderField{"cmpt_dttm", rkRequiredText, [](O& o, const V& v) { o.FCmptDttm = v.FText; }, frNone, 0},
    TOrderField{"patsto_coo_cont", rkRequiredText, [](O& o, const V& v) { o.FPatStoCooCont = v.FText; }, frNone, 0},
    TOrderField{"gift_use_amt", rkRequiredNumber, [](O& o, const V& v) { o.FGiftUseAmt = v.FNumber; }, frNone, 0},
    TOrderField{"coup_use_amt", rkRequiredNumber, [](O& o, const V& v) { o.FCoupUseAmt = v.FNumber; }, frNone, 0},
    TOrderField{"tot_dc_amt", rkRequiredNumber, [](O& o, const V& v) { o.FTotDcAmt = -v.FNumber; }, frNone, 0},
    TOrderField{"mask_yn", rkRequiredText, [](O& o, const V& v) { o.FMaskYn = v.FText; }, frNone, 0},
    TOrderField{"use_bowl_div_cd", rkRequiredText, [](O& o, const V& v) { o.FUseBowlDivCd = v.FText; }, frNone, 0},
};
// clang-format on

void prApplyOrdTpNm(TOrder& order)
{
    if (order.FTestOrderYN)
        order.FOrdTpNm = QStringLiteral("샘플");
    else if (order.FOrdTpCd == QLatin1String("01"))
        order.FOrdTpNm = order.RbtDelvYN()    ? QStringLiteral("로봇배달")
                         : order.OwnerDelvYN() ? QStringLiteral("Poka배달")
                                               : QStringLiteral("가게배달");
}

void prZeroTestOrderAmounts(TOrder& order, TOrderReader reader)
{
    if (!order.FTestOrderYN)
        return;
    order.FOrdAmt = 0.0;
    order.FDelvFee = 0.0;
    // The order lists keep the discount and the total as read.
    if (reader == orList)
        return;
    order.FDcAmt = 0.0;
    order.FTotSetlAmt = 0.0;
}

TFieldsResult fnReadFields(const TJson& baseInfo, TOrder* order, TOrderReader reader, QString& error)
{
    for (const TOrderField& field : cOrderFieldTable) {
        if ((field.FSkippedBy & reader) != 0)
            continue;
        if (!order && field.FRule != frEndWhenEmpty)
            break;
        if (field.FRule == frOrdTpNm) {
            prApplyOrdTpNm(*order);
            continue;
        }
        if (field.FRule == frNotOwnFleet && order->OwnerDelvYN())
            continue;
        TReadValue value;
        if (!fnReadValue(baseInfo, field.FKey, field.FKind, value, error))
            return frsFailed;
        if (field.FRule == frEndWhenEmpty && value.FText.isEmpty())
            return frsEnded;
        if (field.FWrite && (value.FPresent || field.FKind == rkNullableNumber || field.FKind == rkNullableText))
            field.FWrite(*order, value);
        if (field.FRule == frReservationCheck && order->FRsrvYN
            && (order->FRsrvDt.isEmpty() || order->FRsrvTm.isEmpty()))
            return frsEnded;
        if (field.FRule == frTestOrderAmounts)
            prZeroTestOrderAmounts(*order, reader);
    }
    return frsRead;
}

// A menu line's own values, as both details read them.
bool fnReadMenuLine(const TJson& element, qsizetype number, bool testOrder, TOrderDetail& line, QString& error)
{
    TReadValue value;
    if (!fnReadValue(element, "menu_id", rkOptionalText, value, error))
        return false;
    if (value.FPresent)
        line.MenuID = value.FText;
    if (!fnReadValue(element, "menu_nm", rkRequiredText, value, error))
        return false;
    line.MenuNm = testOrder ? fnNumbered(QStringLiteral("테스트 메뉴 %1"), number) : value.FText;
    if (!fnReadValue(element, "ord_qty", rkRequiredInteger, value, error))
        return false;
    line.OrdQty = testOrder ? 0 : value.FInteger;
    if (!fnReadValue(element, "ord_amt", rkRequiredInteger, value, error))
        return false;
    line.OrdAmt = testOrder ? 0 : value.FInteger;
    if (!fnReadValue(element, "coo_cont", rkRequiredText, value, error))
        return false;
    line.CooCont = testOrder ? QString() : value.FText;
    return true;
}

// One option of a menu; nullopt with the reason when a text is missing.
std::optional<TMenuOption> fnReadOption(const TJson& element, qsizetype number, bool testOrder, QString& error)
{
    TReadValue name;
    TReadValue unitPrice;
    TReadValue quantity;
    if (!fnReadValue(element, "optn_nm", rkRequiredText, name, error)
        || !fnReadValue(element, "optn_unitprc", rkRequiredText, unitPrice, error)
        || !fnReadValue(element, "optn_qty", rkRequiredText, quantity, error))
        return std::nullopt;
    if (testOrder)
        return TMenuOption{fnNumbered(QStringLiteral("테스트 옵션 %1"), number), QStringLiteral("0"),
                           QStringLiteral("0")};
    return TMenuOption{name.FText, quantity.FText, unitPrice.FText};
}

const TJson* fnArray(const TJson& object, const char* key, QString& error)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_array()) {
        error = QStringLiteral("\"%1\" 배열이 없습니다.").arg(QLatin1String(key));
        return nullptr;
    }
    return &*found;
}

QString fnListKey(int number)
{
    return QStringLiteral("list%1").arg(number, 2, 10, QLatin1Char('0'));
}

// A flat menu line fails as a whole: its options' own reasons give way to
// the line's text.
bool fnReadFlatMenuLine(const TJson& element, qsizetype number, bool testOrder, TOrderDetail& line)
{
    QString inner;
    const TJson* options = nullptr;
    if (!fnReadMenuLine(element, number, testOrder, line, inner)
        || (options = fnArray(element, "options", inner)) == nullptr)
        return false;
    qsizetype optionNumber = 0;
    for (const TJson& optionElement : *options) {
        const std::optional<TMenuOption> option = fnReadOption(optionElement, ++optionNumber, testOrder, inner);
        if (!option)
            return false;
        line.MenuOptions.append(*option);
    }
    return true;
}

bool fnReadFlatMenuLines(const TJson& list, TOrder& order, QString& error)
{
    qsizetype number = 0;
    for (const TJson& element : list) {
        TOrderDetail line;
        if (!fnReadFlatMenuLine(element, ++number, order.FTestOrderYN, line)) {
            error = cMenuLineText;
            return false;
        }
        order.AddOrderDetail(std::move(line));
    }
    return true;
}

bool fnReadGroupedMenuLines(const TJson& list, TOrder& order, QString& error)
{
    const bool testOrder = order.FTestOrderYN;
    qsizetype groupNumber = 0;
    for (const TJson& groupElement : list) {
        ++groupNumber;
        TSpclStoOrderDetail group;
        TReadValue value;
        QString inner;
        const TJson* menus = nullptr;
        const auto failGroup = [&error](const QString& text) {
            error = cGroupedGroupText + cCrLf + text;
            return false;
        };
        if (!fnReadValue(groupElement, "menu_grp_id", rkRequiredText, value, inner))
            return failGroup(inner);
        group.MenuGrpID = value.FText;
        if (!fnReadValue(groupElement, "menu_grp_nm", rkRequiredText, value, inner))
            return failGroup(inner);
        group.MenuGrpNm = testOrder ? fnNumbered(QStringLiteral("테스트 메뉴그룹 %1"), groupNumber) : value.FText;
        if ((menus = fnArray(groupElement, "menus", inner)) == nullptr)
            return failGroup(inner);

        qsizetype menuNumber = 0;
        for (const TJson& menuElement : *menus) {
            ++menuNumber;
            TOrderDetail line;
            const TJson* options = nullptr;
            if (!fnReadMenuLine(menuElement, menuNumber, testOrder, line, inner)
                || !fnReadValue(menuElement, "menu_ser_no", rkRequiredInteger, value, inner)
                || (options = fnArray(menuElement, "options", inner)) == nullptr)
                return failGroup(cGroupedMenuText + cCrLf + inner);
            TSpclStoMenu menu{line.MenuID, line.MenuNm, line.OrdQty, line.OrdAmt, line.CooCont,
                              testOrder ? 0 : value.FInteger, {}};
            qsizetype optionNumber = 0;
            for (const TJson& optionElement : *options) {
                const std::optional<TMenuOption> option =
                    fnReadOption(optionElement, ++optionNumber, testOrder, inner);
                if (!option)
                    return failGroup(cGroupedMenuText + cCrLf + cGroupedOptionText + cCrLf + inner);
                menu.Options.append(TSpclOption{option->OptnNm, option->OptnQty, option->OptnUnitPrc});
                line.MenuOptions.append(*option);
            }
            group.Menus.append(std::move(menu));
            order.AddOrderDetail(std::move(line));
        }
        order.AddSpclStoOrderDetail(std::move(group));
    }
    return true;
}

bool fnReadCoupons(const TJson& list, TOrder& order, QString& error)
{
    for (const TJson& element : list) {
        TReadValue name;
        TReadValue amount;
        QString inner;
        if (!fnReadValue(element, "cpn_nm", rkRequiredText, name, inner)
            || !fnReadValue(element, "dc_amt", rkRequiredNumber, amount, inner)) {
            error = cCouponText;
            return false;
        }
        order.AddCoupon(TCoupon{QString(), name.FText, amount.FNumber});
    }
    return true;
}

bool fnReadDcSums(const TJson& list, TOrder& order, QString& error)
{
    for (const TJson& element : list) {
        TDcSum dcSum{};
        TReadValue value;
        QString inner;
        bool ok = fnReadValue(element, "dc_ord", rkOptionalText, value, inner);
        if (ok && value.FPresent)
            dcSum.DcOrd = value.FText;
        ok = ok && fnReadValue(element, "dc_nm", rkRequiredText, value, inner);
        if (ok)
            dcSum.DcNm = value.FText;
        if (ok && !order.FTestOrderYN) {
            ok = fnReadValue(element, "dc_amt", rkRequiredNumber, value, inner);
            dcSum.DcAmt = value.FNumber;
        }
        if (!ok) {
            error = cDcSumText;
            return false;
        }
        order.AddDcSum(std::move(dcSum));
    }
    return true;
}

} // namespace

bool fnRefreshPrepareTimes(const TJson& body, TPrepareTimes& times, QString& error)
{
    const auto info = body.find("prepareTimeInfo");
    if (info == body.end())
        return true;
    const std::optional<TPrepareTimeValues> values = fnReadPrepareTimeValues(*info);
    if (!values)
        return true;
    switch (fnApplyPrepareTimeValues(*values, times)) {
    case ptoUnchanged:
        return true;
    case ptoChanged:
        fnPostToMainWindow(WM_REFRESHCOOKDELIVERYTIME);
        return true;
    case ptoBadNumber:
        break;
    }
    error = QStringLiteral("\"prepareTimeInfo\" 값을 숫자로 변환할 수 없습니다.");
    return false;
}

namespace {

// Both details: the same steps, the grouped one without the refresh and
// with menu groups.
bool fnParseDetail(TOrder& order, const QString& replyText, const QString& tag, bool grouped,
                   TOrderReader reader = orDetail, const QString& menuLineText = cMenuLineText)
{
    TJson reply;
    if (!fnParseSucceededReply(tag, replyText, reply))
        return false;

    TPrepareTimes times = fnStorePrepareTimes();
    QString error;
    const auto failBody = [&tag, &error] {
        prWriteLog(llError, QStringLiteral("%1 | %2, %3").arg(tag, cBodyText, error));
        return false;
    };
    const auto body = reply.find("body");
    const TJson* baseInfo = nullptr;
    if (body == reply.end() || !body->is_object()) {
        error = QStringLiteral("\"body\" 항목이 없습니다.");
        return failBody();
    }
    if (const auto found = body->find("baseInfo"); found != body->end() && found->is_object())
        baseInfo = &*found;
    if (!baseInfo) {
        error = QStringLiteral("\"baseInfo\" 항목이 없습니다.");
        return failBody();
    }
    switch (fnCheckSettlement(*baseInfo, error)) {
    case frsRead: break;
    case frsEnded: return false;
    case frsFailed: return failBody();
    }
    if (!grouped && gGlobalList && !fnRefreshPrepareTimes(*body, times, error))
        return failBody();
    switch (fnReadOrderFields(*baseInfo, order, reader, error)) {
    case frsRead: break;
    case frsEnded: return false;
    case frsFailed: return failBody();
    }
    prFillFallbackMinutes(order, times);

    const TJson* menuLines = fnArray(*body, fnListKey(1).toLatin1().constData(), error);
    if (!menuLines)
        return failBody();
    order.ClearOrderDetailList();
    if (grouped)
        order.ClearSpclStoOrderDetailList();
    if (!(grouped ? fnReadGroupedMenuLines(*menuLines, order, error) : fnReadFlatMenuLines(*menuLines, order, error))) {
        if (!grouped)
            error = menuLineText;
        return failBody();
    }

    const TJson* coupons = fnArray(*body, fnListKey(2).toLatin1().constData(), error);
    if (!coupons)
        return failBody();
    order.ClearCouponList();
    if (!fnReadCoupons(*coupons, order, error))
        return failBody();

    const TJson* dcSums = fnArray(*body, fnListKey(3).toLatin1().constData(), error);
    if (!dcSums)
        return failBody();
    order.ClearDcSumList();
    if (!fnReadDcSums(*dcSums, order, error))
        return failBody();

    order.FDetailYN = true;
    return true;
}

bool fnRequestDetail(TOrder& order, const QString& url, const QString& requestTag, const QString& parseTag,
                     bool grouped, const std::atomic<bool>* abort = nullptr)
{
    const TJson request = fnMakeEnvelope(
        QStringLiteral("PU02"), TJson{{"patsto_no", fnJsonText(order.FPatstoNo)}, {"ord_no", fnJsonText(order.FOrdNo)}});
    QString replyText;
    const bool sent = abort ? fnSendJSonObject(url, fnJsonToText(request), replyText, *abort)
                            : fnSendJSonObject(url, fnJsonToText(request), replyText);
    if (!sent) {
        prWriteLog(llFailure, fnLogText(requestTag, QStringLiteral("주문상세정보 요청에 실패했습니다.")));
        return false;
    }
    const bool parsed = fnParseDetail(order, replyText, parseTag, grouped);
    prWriteLog(llSuccess, fnLogText(requestTag, QStringLiteral("주문상세정보 요청에 성공했습니다.")));
    return parsed;
}

} // namespace

bool fnReadValue(const TJson& object, const char* key, TReadKind kind, TReadValue& value, QString& error)
{
    value = TReadValue();
    const auto found = object.is_object() ? object.find(key) : object.end();
    const bool exists = object.is_object() && found != object.end();
    const bool present = exists && !found->is_null();
    const auto fail = [&error, key] {
        error = QStringLiteral("\"%1\" 값을 읽을 수 없습니다.").arg(QString::fromUtf8(key));
        return false;
    };
    const auto readNumber = [&]() {
        const std::optional<double> number = present ? fnNumberOf(*found) : std::nullopt;
        if (!number)
            return false;
        value.FNumber = *number;
        value.FPresent = true;
        return true;
    };
    const auto readInteger = [&]() {
        if (!readNumber())
            return false;
        const std::optional<int64_t> integer =
            fnToInteger(value.FNumber, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        if (!integer)
            return false;
        value.FInteger = static_cast<int32_t>(*integer);
        return true;
    };

    switch (kind) {
    case rkRequiredText:
    case rkNullableText:
        if (kind == rkNullableText && !present)
            return true;
        if (!exists)
            return fail();
        value.FText = fnNullToEmpty(fnTextOf(*found));
        value.FPresent = true;
        return true;
    case rkOptionalText:
    case rkOptionalFlag:
        if (!present)
            return true;
        value.FText = fnTextOf(*found).trimmed();
        value.FFlag = value.FText == QLatin1String("1");
        value.FPresent = true;
        return true;
    case rkRequiredNumber:
        return readNumber() || fail();
    case rkNullableNumber:
        return !present || readNumber() || fail();
    case rkRequiredInteger:
        return readInteger() || fail();
    case rkOptionalInteger:
        return !present || readInteger() || fail();
    case rkRequiredBoolean:
        if (present && found->is_boolean()) {
            value.FFlag = found->get<bool>();
        } else if (present && found->is_string()) {
            const QString text = fnTextOf(*found).trimmed();
            if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) != 0
                && text.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0)
                return fail();
            value.FFlag = text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        } else {
            return fail();
        }
        value.FPresent = true;
        return true;
    case rkLooseText:
        value.FText = fnGetJsonString(object, QString::fromUtf8(key));
        value.FPresent = true;
        return true;
    }
    return fail();
}

TFieldsResult fnCheckSettlement(const TJson& baseInfo, QString& error)
{
    return fnReadFields(baseInfo, nullptr, orDetail, error);
}

TFieldsResult fnReadOrderFields(const TJson& baseInfo, TOrder& order, TOrderReader reader, QString& error)
{
    return fnReadFields(baseInfo, &order, reader, error);
}

TCompletionMinutes fnCompletionMinutes(const TOrder& order, const TPrepareTimes& times)
{
    const auto isNormal = [](const QString& workIntensity) {
        return workIntensity.compare(QLatin1String("NORMAL"), Qt::CaseInsensitive) == 0;
    };
    if (order.FOrdTpCd == QLatin1String("01") && !order.OwnerDelvYN()) {
        const TCookDeliveryTime& delivery = times.FCookDeliveryTime;
        const bool normal = isNormal(delivery.WorkIntensity);
        const int32_t cook = normal ? delivery.NormalCookTime : delivery.BusyCookTime;
        return {cook, cook + (normal ? delivery.NormalDeliveryTime : delivery.BusyDeliveryTime)};
    }
    const int32_t cook = isNormal(times.FCookTime.WorkIntensity) ? times.FCookTime.NormalCookTime
                                                                 : times.FCookTime.BusyCookTime;
    return {cook, cook};
}

void prFillFallbackMinutes(TOrder& order, const TPrepareTimes& times)
{
    const TCompletionMinutes minutes = fnCompletionMinutes(order, times);
    if (order.FCookCmptExptTm.isEmpty())
        order.FCookCmptExptTm = QString::number(minutes.FCook);
    if (order.FDelvCmptExptTm.isEmpty())
        order.FDelvCmptExptTm = QString::number(minutes.FDelivery);
}

bool fnRequestOrderDetailProcess(TOrder& order)
{
    return fnRequestDetail(order, gUrlRequestOrderDetail.fnGet(), QStringLiteral("uCommon.fnRequestOrderDetailProcess"),
                           QStringLiteral("uCommon.fnParsingJSONAndInsertDataDetail"), false);
}

bool fnParsingJSONAndInsertDataDetail(TOrder& order, const QString& replyText)
{
    return fnParseDetail(order, replyText, QStringLiteral("uCommon.fnParsingJSONAndInsertDataDetail"), false);
}

bool fnRequestOrderDetailProcessSpclSto(TOrder& order, const std::atomic<bool>* abort)
{
    return fnRequestDetail(order, gUrlRequestOrderDetailForSpclSto.fnGet(),
                           QStringLiteral("uCommon.fnRequestOrderDetailProcessSpclSto"),
                           QStringLiteral("uCommon.fnParsingJSONAndInsertDataDetailSpclSto"), true, abort);
}

bool fnParsingJSONAndInsertDataDetailSpclSto(TOrder& order, const QString& replyText)
{
    return fnParseDetail(order, replyText, QStringLiteral("uCommon.fnParsingJSONAndInsertDataDetailSpclSto"), true);
}

bool fnParsingJSONAndInsertDataDetailThread(TOrder& order, const QString& replyText)
{
    return fnParseDetail(order, replyText, QStringLiteral("uRequestOrderDetailThread.ParsingJSONAndInsertData"), false,
                         orDetailThread, QStringLiteral("An error occurred when parsing order details."));
}
