#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// What the search tab does without pixels: the completed-order request, the
// reading of its reply into rows and the day's totals, the grid's texts and
// the totals print.

// The twelve totals of the tab, in the order the print lists them.
enum TSearchTotal : int32_t {
    stDeliCompletion,
    stDeliCancel,
    stPackCompletion,
    stPackNormal,
    stPackReservation,
    stPackCancel,
    stShopCompletion,
    stShopNormal,
    stShopReservation,
    stShopCancel,
    stOrderSum,
    stCancelSum,
    stCount
};

// One total: its two labels and the filter code its count label lists.
struct TSearchTotalSpec
{
    const char* FCountLabel;
    const char* FAmountLabel;
    int32_t FFilter;
};
extern const std::array<TSearchTotalSpec, stCount> cSearchTotals;

// One row of the reply, every text through fnNullToEmpty.
struct TOrderCompleteRow
{
    bool FReservation = false;
    QString FOrdTpCd;
    QString FOrdProgStatCd;
    double FOrdAmt = 0;
    QString FOrdTpNm;
    QString FDelvTpCd;
    QString FOrdDttm;
    QString FOrdId;
    QString FOrdCont;
    QString FOrdProgStatNm;
    QString FPatstoNo;
    QString FOrdNo;
};

struct TSearchTotalValue
{
    int32_t FCount = 0;
    double FAmount = 0;
};
using TSearchTotals = std::array<TSearchTotalValue, stCount>;

// Whether the row is counted into the total (the two sums count what the
// three blocks count).
bool fnRowInTotal(const TOrderCompleteRow& row, TSearchTotal total);
// Whether the row enters the grid under the filter code: every row with 0
// or below; 41 and 42 every row finished or cancelled, whatever its type;
// another code the rows of its total.
bool fnRowShown(const TOrderCompleteRow& row, int32_t filter);
TSearchTotals fnSearchTotals(const std::vector<TOrderCompleteRow>& rows);

enum TOrderCompleteReplyState : int32_t {
    ocsUnparsable,  // not JSON: logged
    ocsNoHead,      // no whole head: logged
    ocsRefused,     // not "0000" with "OK": nothing logged
    ocsBodyFault,   // the body broke off: logged; FRows holds the rows before
    ocsRead         // every row read
};

struct TOrderCompleteReply
{
    TOrderCompleteReplyState FState = ocsUnparsable;
    std::vector<TOrderCompleteRow> FRows;
};

// Reads a reply of the completed-order request, logging what cannot be
// read under the tag with the service link's texts.
TOrderCompleteReply fnReadOrderCompleteReply(const QString& tag, const QString& replyText);

// The request text ("PU01"): the business id, the day and the order id
// (trimmed; empty for the whole day).
QString fnOrderCompleteRequest(const QString& bizRegNo, const QDate& day, const QString& ordId);

// Grid texts.
QString fnOrderTimeText(const QString& ordDttm);
QString fnOrderMethodText(const TOrderCompleteRow& row);
QString fnOrderContText(const QString& ordCont);
QString fnProgressText(const QString& ordProgStatNm);
// "###,##0" and "건" or "원".
QString fnCountText(int32_t count);
QString fnAmountWonText(double amount);

// The twenty-four label texts, count and amount of each total in turn.
using TSearchLabelTexts = std::array<QString, 2 * stCount>;
TSearchLabelTexts fnSearchLabelTexts(const TSearchTotals& totals);

// The totals print: its ESC/POS lines, one entry each, in code page 949,
// and the plain values (the label texts trimmed).
QList<QByteArray> fnSalesSummaryLines(const TSearchLabelTexts& labels, const QDateTime& now);
QStringList fnSalesSummaryValues(const TSearchLabelTexts& labels);
