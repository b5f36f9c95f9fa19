/*
 * Covers one day of meal-ticket sales: the request body, the reading of its reply, the display
 * texts and the printer slip. fnReadMealTicketSales leaves parsing and the reply state to
 * fnReadPageListReply, then checks each element and sums the amounts itself. The slip is a list of
 * byte lines in the printer's encoding. Each line is built from the control sequences below and
 * from fields padded by byte count.
 */
#include "uMealTicketSalesRules.h"

#include <algorithm>
#include <cstdint>

#include "Agent/Common/uCommon.h"
#include "Agent/Common/uJSONSetting.h"
#include "Agent/MealTicket/uMealTicketPageReply.h"
#include "Agent/Print/uPrintText.h"
#include "Agent/Server/uServiceReply.h"

namespace {

// Log tag passed to the page-list reader and to the bad-element log.
const QString cTag = QStringLiteral("uMealTicketSalesSum.WMResponseMealTicketSalesList");

const QByteArray cEsc("\x1b");
const QByteArray cBoldOn = cEsc + QByteArray("!\x08", 2);
const QByteArray cBoldOff = cEsc + QByteArray("!\x00", 2);
const QByteArray cTallOn("\x1d!\x01", 3);
const QByteArray cTallOff("\x1d!\x00", 3);
const QByteArray cLeft = cEsc + "a0";
const QByteArray cCentre = cEsc + "a1";

QByteArray fnRule(char ACharacter)
{
    // A rule is cLineBytes copies of the character, centred and ended by a newline.
    return cCentre + QByteArray(cLineBytes, ACharacter) + '\n';
}

QByteArray fnBlank()
{
    return QByteArrayLiteral(" \n");
}

// printf's "%-Ns" and "%Ns" on bytes: padded, never cut.
QByteArray fnLeftField(const QByteArray& AText, qsizetype AWidth)
{
    // Width is counted in bytes of the fnPrintText output, not characters; for example "abc" in a
    // 6-byte field becomes "abc" plus three spaces.
    return AText + QByteArray(std::max<qsizetype>(0, AWidth - AText.size()), ' ');
}

QByteArray fnRightField(const QByteArray& AText, qsizetype AWidth)
{
    return QByteArray(std::max<qsizetype>(0, AWidth - AText.size()), ' ') + AText;
}

// A bold, double-height line aligned to the left.
QByteArray fnTallLine(const QByteArray& AText)
{
    // Bold is switched off before the newline but the tall size only after it, so the newline
    // itself is still sent in tall mode.
    return cLeft + cBoldOn + cTallOn + AText + cBoldOff + '\n' + cTallOff;
}

QByteArray fnPairLine(const QString& ALabel, const QString& AValue)
{
    // The two 21-byte fields fill a 42-byte line: a 6-byte label gets 15 spaces after it, and the
    // value is pushed to the right end.
    return fnTallLine(fnLeftField(fnPrintText(ALabel), 21) + fnRightField(fnPrintText(AValue), 21));
}

} // namespace

QString fnMealTicketSalesRequest(const QString& ABizRegNo, const QDate& ADay)
{
    TJson body = TJson::object();
    body["biz_reg_no"] = fnJsonText(ABizRegNo);
    // The day goes out as eight digits, from QDate's yyyyMMdd format.
    body["sel_dt"] = fnJsonText(ADay.toString(QStringLiteral("yyyyMMdd")));
    return fnJsonToText(fnMakeEnvelope(QStringLiteral("PU01"), std::move(body)));
}

TMealTicketSalesReply fnReadMealTicketSales(const QString& AReply)
{
    const TPageListReply reply = fnReadPageListReply(cTag,
        QStringLiteral("당일 식권 매출 합계 내역이 성공적으로 수신되었습니다."), AReply, "summary_list");
    TMealTicketSalesReply result;
    // Any state but unreadable applies the head, so a refusal or a reply without a list still
    // shows the day, with no rows and a zero total.
    result.FApplied = reply.FState != prsUnreadable;
    for (const TJson& element : reply.FList) {
        const std::optional<QString> name = fnElementText(element, "meal_tckt_nm");
        const std::optional<double> count = fnElementNumber(element, "cmpt_cnt");
        const std::optional<double> amount = fnElementNumber(element, "cmpt_amt");
        if (!name || !count || !amount) {
            prLogBadElement(cTag);
            return result;
        }
        result.FRows.append(TMealTicketSalesRow { *name, *count, *amount });
        result.FTotal += *amount;
    }
    // Only a reply in the list state counts its rows as data.
    result.FCounted = reply.FState == prsList;
    return result;
}

QString fnSalesCountText(double ACount)
{
    return fnGroupedNumber(ACount) + QStringLiteral("개");
}

QString fnSalesAmountText(double AAmount)
{
    return fnGroupedNumber(AAmount) + QStringLiteral("원");
}

QString fnSalesDayText(const QDate& ADay)
{
    return ADay.toString(QStringLiteral("yyyy년 MM월 dd일"));
}

QDate fnStepMonth(const QDate& ADay, int32_t ASteps)
{
    // Stepping from the 1st keeps addMonths from clamping the day. For example, one step forward
    // from the 31st of a month lands on the 1st of the next month.
    return QDate(ADay.year(), ADay.month(), 1).addMonths(ASteps);
}

QString fnCalendarHeader(const QDate& AMonth)
{
    // Year and month are zero-padded to at least two digits; a four-digit year prints in full.
    return QStringLiteral("%1년 %2월")
        .arg(AMonth.year(), 2, 10, QLatin1Char('0'))
        .arg(AMonth.month(), 2, 10, QLatin1Char('0'));
}

QList<QByteArray> fnMealTicketSalesSlip(const QDate& ADay, double ATotal, const QList<TMealTicketSalesRow>& ARows,
    const QDateTime& ANow)
{
    QList<QByteArray> lines;
    // The slip opens with a control sequence, then a '=' rule and a blank line, before the centred
    // bold, tall title.
    lines << cEsc + '@' << fnRule('=') << fnBlank();
    lines << cCentre + cBoldOn + cTallOn + fnPrintText(QStringLiteral("식권매출")) + cBoldOff + '\n' + cTallOff;
    lines << fnBlank() << fnRule('=') << fnBlank();
    // The weekday name comes from fnWeekdayName(true, ...) and sits in parentheses after the
    // yyyy-MM-dd date.
    const QString day = ADay.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('(') + fnWeekdayName(true, ADay)
        + QLatin1Char(')');
    lines << fnPairLine(QStringLiteral("매출일"), day);
    lines << fnPairLine(QStringLiteral("매출합계"), fnSalesAmountText(ATotal));
    lines << fnBlank() << fnRule('-');
    lines << cCentre + cBoldOn + fnPrintText(QStringLiteral("** 식권메뉴별 매출 **")) + cBoldOff + '\n';
    lines << fnRule('-');
    for (qsizetype row = 0; row < ARows.size(); ++row) {
        const TMealTicketSalesRow& sales = ARows.at(row);
        lines << fnTallLine(Wrap_Text(fnPrintText(sales.MealTcktNm), cLineBytes));
        // The fields are 4, 7, 17 and 13 bytes wide, 41 in all. Because fields pad but never cut,
        // a long count or amount pushes the line wider.
        lines << fnTallLine(fnLeftField(fnPrintText(QStringLiteral("수량 ")), 4)
            + fnRightField(fnPrintText(fnSalesCountText(sales.CmptCnt)), 7)
            + fnRightField(fnPrintText(QStringLiteral("소계 ")), 17)
            + fnRightField(fnPrintText(fnSalesAmountText(sales.CmptAmt)), 13));
        // A '-' rule separates rows but is left out after the last one, where the closing blank
        // line and '=' rule follow.
        if (row + 1 < ARows.size())
            lines << fnRule('-');
    }
    lines << fnBlank() << fnRule('=') << fnBlank();
    lines << cCentre + fnPrintText(ANow.toString(QStringLiteral("yyyy-MM-dd HH:mm"))) + '\n';
    // Five blank lines follow the print time before the closing control sequence.
    for (int32_t blank = 0; blank < 5; ++blank)
        lines << fnBlank();
    lines << cEsc + 'i';
    return lines;
}
