/*
 * Builds the order search tab's data. It reads the completed-order reply into rows, counts and
 * sums them per total, filters rows for the grid, formats the grid texts, and lays out the sales
 * summary as printer byte lines. The totals are indexed by TSearchTotal throughout: cSearchTotals,
 * fnTotalRule, TSearchTotals and the label pairs of TSearchLabelTexts all follow that order.
 * fnSearchLabelTexts produces the label texts that both the printout and fnSalesSummaryValues use.
 */
#include "uOnSearchRules.h"

#include <optional>

#include "Agent/Common/uCommon.h"
#include "Agent/Common/uLog.h"
#include "Agent/MealTicket/uMealTicketPageReply.h"
#include "Agent/Server/uServiceReply.h"
#include "Platform/Codepage949.h"

// One entry per TSearchTotal, in its order: the count and amount label names, then the filter
// value that fnRowShown matches. The packing and shop entries run completion, normal, reservation,
// cancel, and fnSalesSummaryLines relies on that order.
const std::array<TSearchTotalSpec, stCount> cSearchTotals = {{
    {"Lb_Od_Deli_Completion_Cnt", "Lb_Od_Deli_Completion_Amt", 11},
    {"Lb_Od_Deli_Cancel_Cnt", "Lb_Od_Deli_Cancel_Amt", 12},
    {"Lb_Od_Pack_Completion_Cnt", "Lb_Od_Pack_Completion_Amt", 21},
    {"Lb_Od_Pack_Normal_Cnt", "Lb_Od_Pack_Normal_Amt", 23},
    {"Lb_Od_Pack_Reservation_Cnt", "Lb_Od_Pack_Reservation_Amt", 24},
    {"Lb_Od_Pack_Cancel_Cnt", "Lb_Od_Pack_Cancel_Amt", 22},
    {"Lb_Od_Shop_Completion_Cnt", "Lb_Od_Shop_Completion_Amt", 31},
    {"Lb_Od_Shop_Normal_Cnt", "Lb_Od_Shop_Normal_Amt", 33},
    {"Lb_Od_Shop_Reservation_Cnt", "Lb_Od_Shop_Reservation_Amt", 34},
    {"Lb_Od_Shop_Cancel_Cnt", "Lb_Od_Shop_Cancel_Amt", 32},
    {"Lb_Order_Sum_Cnt", "Lb_Order_Sum_Amt", 41},
    {"Lb_Cancel_Sum_Cnt", "Lb_Cancel_Sum_Amt", 42},
}};

namespace {

const QString cFinished = QStringLiteral("40");
const QString cCancelled = QStringLiteral("90");

// What a total counts: the type (empty for the sums), the progress and,
// for the normal and reservation rows, the reservation flag.
struct TTotalRule
{
    // FProgress refers to cFinished or cCancelled, which live for the whole program, so a returned
    // rule never dangles.
    const char* FType;
    const QString& FProgress;
    std::optional<bool> FReservation;
};

// Completion and cancel rules leave the reservation open, so a completion total counts both the
// normal and the reservation rows of its type. stCancelSum and stCount fall through to an empty
// type with cancelled progress.
TTotalRule fnTotalRule(TSearchTotal total)
{
    switch (total) {
    case stDeliCompletion: return {"01", cFinished, std::nullopt};
    case stDeliCancel: return {"01", cCancelled, std::nullopt};
    case stPackCompletion: return {"02", cFinished, std::nullopt};
    case stPackNormal: return {"02", cFinished, false};
    case stPackReservation: return {"02", cFinished, true};
    case stPackCancel: return {"02", cCancelled, std::nullopt};
    case stShopCompletion: return {"04", cFinished, std::nullopt};
    case stShopNormal: return {"04", cFinished, false};
    case stShopReservation: return {"04", cFinished, true};
    case stShopCancel: return {"04", cCancelled, std::nullopt};
    case stOrderSum: return {"", cFinished, std::nullopt};
    case stCancelSum:
    case stCount: break;
    }
    return {"", cCancelled, std::nullopt};
}

bool fnMatches(const TOrderCompleteRow& row, const TTotalRule& rule)
{
    if (row.FOrdProgStatCd != rule.FProgress)
        return false;
    if (rule.FReservation && row.FReservation != *rule.FReservation)
        return false;
    // An empty type matches every order type.
    return QLatin1String(rule.FType).isEmpty() || row.FOrdTpCd == QLatin1String(rule.FType);
}

// A member's text through fnNullToEmpty; nullopt when it is missing.
std::optional<QString> fnRowText(const TJson& row, const char* key)
{
    const std::optional<QString> text = fnMemberText(row, key);
    return text ? std::optional<QString>(fnNullToEmpty(*text)) : std::nullopt;
}

std::optional<TOrderCompleteRow> fnReadRow(const TJson& element)
{
    // A row is rejected when it is not an object, when any text member is missing, or when the
    // amount cannot be read. rsrv_yn marks a reservation only as a string whose trimmed text is
    // "1"; anything else means none.
    if (!element.is_object())
        return std::nullopt;
    TOrderCompleteRow row;
    const auto reservation = element.find("rsrv_yn");
    row.FReservation = reservation != element.end() && reservation->is_string()
                       && QString::fromStdString(reservation->get<std::string>()).trimmed() == QLatin1String("1");
    const std::pair<const char*, QString*> texts[] = {
        {"ord_tp_cd", &row.FOrdTpCd},   {"ord_prog_stat_cd", &row.FOrdProgStatCd},
        {"ord_tp_nm", &row.FOrdTpNm},   {"delv_tp_cd", &row.FDelvTpCd},
        {"ord_dttm", &row.FOrdDttm},    {"ord_id", &row.FOrdId},
        {"ord_cont", &row.FOrdCont},    {"ord_prog_stat_nm", &row.FOrdProgStatNm},
        {"patsto_no", &row.FPatstoNo},  {"ord_no", &row.FOrdNo}};
    for (const auto& [key, field] : texts) {
        std::optional<QString> text = fnRowText(element, key);
        if (!text)
            return std::nullopt;
        *field = *text;
    }
    const std::optional<double> amount = fnElementNumber(element, "ord_amt");
    if (!amount)
        return std::nullopt;
    row.FOrdAmt = *amount;
    return row;
}

// A count or amount padded on the left with blanks to the width.
QString fnPadded(const QString& text, int32_t width)
{
    // With truncation off, a text longer than the width is kept whole, so a very large amount
    // widens its line.
    return text.rightJustified(width, QLatin1Char(' '), false);
}

QByteArray fnBytes(std::initializer_list<char> bytes)
{
    return QByteArray(bytes.begin(), static_cast<qsizetype>(bytes.size()));
}

const QByteArray cEscInit = fnBytes({0x1B, '@'});
const QByteArray cCentre = fnBytes({0x1B, 'a', '1'});
const QByteArray cLeft = fnBytes({0x1B, 'a', '0'});
const QByteArray cBold = fnBytes({0x1B, '!', 0x08});
const QByteArray cNormal = fnBytes({0x1B, '!', 0x00});
const QByteArray cDoubleHeight = fnBytes({0x1D, '!', 0x01});
const QByteArray cSingleHeight = fnBytes({0x1D, '!', 0x00});
const QByteArray cCut = fnBytes({0x1B, 'i'});
const QByteArray cLf = QByteArrayLiteral("\n");
const QByteArray cBlankLine = QByteArrayLiteral(" \n");

QByteArray fnRule(char mark)
{
    // A centred line of 42 marks.
    return cCentre + QByteArray(42, mark) + cLf;
}

QByteArray fnBoldLine(const QByteArray& align, const QString& text)
{
    // The text is converted to CP949 between bold on and off, and the line then ends.
    return align + cBold + fnToCp949(text) + cNormal + cLf;
}

} // namespace

bool fnRowInTotal(const TOrderCompleteRow& row, TSearchTotal total)
{
    // The sums are built from the three completion or three cancel totals, so only order types
    // "01", "02" and "04" count toward them.
    if (total == stOrderSum)
        return fnRowInTotal(row, stDeliCompletion) || fnRowInTotal(row, stPackCompletion)
               || fnRowInTotal(row, stShopCompletion);
    if (total == stCancelSum)
        return fnRowInTotal(row, stDeliCancel) || fnRowInTotal(row, stPackCancel) || fnRowInTotal(row, stShopCancel);
    return fnMatches(row, fnTotalRule(total));
}

bool fnRowShown(const TOrderCompleteRow& row, int32_t filter)
{
    // A filter of 0 or less shows every row. Otherwise, the first table entry with that filter
    // gives the rule, applied as it is, so for the sum filters any type with that progress
    // matches. An unknown filter shows nothing.
    if (filter <= 0)
        return true;
    for (int32_t total = 0; total < stCount; ++total)
        if (cSearchTotals[size_t(total)].FFilter == filter)
            return fnMatches(row, fnTotalRule(TSearchTotal(total)));
    return false;
}

// Each row is added to every total it matches: a finished type "02" reservation of 5,000 adds one
// and 5,000 to packing completion, packing reservation and the order sum.
TSearchTotals fnSearchTotals(const std::vector<TOrderCompleteRow>& rows)
{
    TSearchTotals totals{};
    for (const TOrderCompleteRow& row : rows)
        for (int32_t total = 0; total < stCount; ++total)
            if (fnRowInTotal(row, TSearchTotal(total))) {
                ++totals[size_t(total)].FCount;
                totals[size_t(total)].FAmount += row.FOrdAmt;
            }
    return totals;
}

TOrderCompleteReply fnReadOrderCompleteReply(const QString& tag, const QString& replyText)
{
    TOrderCompleteReply reply;
    TJson json;
    // A reply that does not parse returns with the default state and no rows.
    if (!fnParseReply(tag, replyText, json))
        return reply;
    const std::optional<TReplyHead> head = fnReadHeadLogged(tag, json, true);
    if (!head) {
        reply.FState = ocsNoHead;
        return reply;
    }
    if (head->FResultCode != QLatin1String("0000") || head->FResultMsg != QLatin1String("OK")) {
        reply.FState = ocsRefused;
        return reply;
    }
    // The state is set before the body checks, so each early return below reports a body fault.
    reply.FState = ocsBodyFault;
    const auto body = json.find("body");
    // The key is "list01", the number 1 padded to two digits; baseInfo must be present but is not
    // read here.
    const std::string listKey = QStringLiteral("list%1").arg(1, 2, 10, QLatin1Char('0')).toStdString();
    if (body == json.end() || !body->is_object() || !body->contains("baseInfo") || !body->contains(listKey)
        || !(*body)[listKey].is_array()) {
        prLogBadElement(tag);
        return reply;
    }
    for (const TJson& element : (*body)[listKey]) {
        std::optional<TOrderCompleteRow> row = fnReadRow(element);
        // One bad element stops the read with ocsBodyFault, and rows read before it stay in FRows.
        if (!row) {
            prLogBadElement(tag);
            return reply;
        }
        reply.FRows.push_back(std::move(*row));
    }
    reply.FState = ocsRead;
    return reply;
}

QString fnOrderCompleteRequest(const QString& bizRegNo, const QDate& day, const QString& ordId)
{
    TJson body = TJson::object();
    body["biz_reg_no"] = fnJsonText(bizRegNo);
    body["ord_dt"] = fnJsonText(day.toString(QStringLiteral("yyyyMMdd")));
    // The order id is sent trimmed, the day as yyyyMMdd, under request code "PU01".
    body["ord_id"] = fnJsonText(ordId.trimmed());
    return fnJsonToText(fnMakeEnvelope(QStringLiteral("PU01"), std::move(body)));
}

QString fnOrderTimeText(const QString& ordDttm)
{
    // Without a colon the text starts at its beginning.
    const qsizetype colon = ordDttm.indexOf(QLatin1Char(':'));
    // Five characters starting two before the first colon: "… 13:45:10" gives "13:45". Without a
    // colon, -1 - 2 clamps to 0 and the first five characters come back; a colon at index 1 also
    // starts at 0.
    return ordDttm.mid(qMax<qsizetype>(0, colon - 2), 5);
}

QString fnOrderMethodText(const TOrderCompleteRow& row)
{
    // The reservation check comes first, so a reserved delivery shows its type name with the
    // reservation suffix, not a delivery text.
    if (row.FReservation)
        return QStringLiteral("%1(예약)").arg(row.FOrdTpNm);
    // For type "01", the delivery type code picks between two fixed texts: "02" gives the first,
    // and any other code gives the second.
    if (row.FOrdTpCd == QLatin1String("01"))
        return row.FDelvTpCd == QLatin1String("02") ? QStringLiteral("Poka배달") : QStringLiteral("가게배달");
    return row.FOrdTpNm;
}

QString fnOrderContText(const QString& ordCont)
{
    // A text longer than 15 characters becomes its first 15 plus "...", so at most 18 characters
    // come back.
    return ordCont.size() > 15 ? ordCont.left(15) + QStringLiteral("...") : ordCont;
}

QString fnProgressText(const QString& ordProgStatNm)
{
    // The last two characters of the progress name; a shorter name comes back whole.
    return ordProgStatNm.right(2);
}

QString fnCountText(int32_t count)
{
    return fnGroupedNumber(count) + QStringLiteral("건");
}

QString fnAmountWonText(double amount)
{
    return fnGroupedNumber(amount) + QStringLiteral("원");
}

TSearchLabelTexts fnSearchLabelTexts(const TSearchTotals& totals)
{
    TSearchLabelTexts labels;
    for (size_t total = 0; total < totals.size(); ++total) {
        // The count goes at 2 × index and the amount at 2 × index + 1, in TSearchTotal order.
        labels[2 * total] = fnCountText(totals[total].FCount);
        labels[2 * total + 1] = fnAmountWonText(totals[total].FAmount);
    }
    return labels;
}

QList<QByteArray> fnSalesSummaryLines(const TSearchLabelTexts& labels, const QDateTime& now)
{
    // The block rows are padded to 12 and 16 characters, the sums to 13 and 17.
    const auto row = [&labels](const char16_t* format, TSearchTotal total) {
        // Each row pads the count and amount labels and prints the line centred and bold: "12건"
        // padded to 12 gets 9 blanks before it.
        const bool sum = total == stOrderSum || total == stCancelSum;
        const QString count = fnPadded(labels[2 * size_t(total)], sum ? 13 : 12);
        const QString amount = fnPadded(labels[2 * size_t(total) + 1], sum ? 17 : 16);
        return fnBoldLine(cCentre, QString::fromUtf16(format).arg(count, amount));
    };
    QList<QByteArray> lines;
    // Each list entry is one chunk of printer bytes. The printer is reset first, and the title is
    // bold and double height, going back to normal weight and single height after its line feed.
    lines << cEscInit << fnRule('=') << cBlankLine
          << cCentre + cBold + cDoubleHeight + fnToCp949(QStringLiteral("전체요약출력")) + cNormal + cLf + cSingleHeight
          << cBlankLine << fnRule('=') << cBlankLine << fnBoldLine(cCentre, QStringLiteral("** 주문수단별 **"))
          << cBlankLine;
    lines << fnBoldLine(cLeft, QStringLiteral("☞ 배달주문")) << row(u"  [ 완료 %1 %2 ]", stDeliCompletion)
          << row(u"  [ 취소 %1 %2 ]", stDeliCancel) << cBlankLine;
    // block prints a caption and then the rows first to first + 3, so the four totals of a type
    // must be adjacent in TSearchTotal.
    const auto block = [&](const QString& caption, TSearchTotal first) {
        lines << fnBoldLine(cLeft, caption) << row(u"  [ 완료 %1 %2 ]", first)
              << row(u"  [ 일반 %1 %2 ]", TSearchTotal(first + 1)) << row(u"  [ 예약 %1 %2 ]", TSearchTotal(first + 2))
              << row(u"  [ 취소 %1 %2 ]", TSearchTotal(first + 3)) << cBlankLine;
    };
    block(QStringLiteral("☞ 포장주문"), stPackCompletion);
    block(QStringLiteral("☞ 매장주문"), stShopCompletion);
    lines << fnRule('-') << fnBoldLine(cCentre, QStringLiteral("▶ 전체합계 ◀")) << fnRule('-') << cBlankLine
          << row(u"  완료%1%2", stOrderSum) << row(u"  취소%1%2", stCancelSum) << cBlankLine << fnRule('=')
          << cBlankLine << cCentre + fnToCp949(now.toString(QStringLiteral("yyyy-MM-dd HH:mm"))) + cLf;
    // Five blank lines follow the date before the cut.
    for (int blank = 0; blank < 5; ++blank)
        lines << cBlankLine;
    lines << cCut;
    return lines;
}

QStringList fnSalesSummaryValues(const TSearchLabelTexts& labels)
{
    QStringList values;
    // The values come in the same order and number as the labels, trimmed.
    for (const QString& label : labels)
        values << label.trimmed();
    return values;
}
