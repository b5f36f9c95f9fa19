#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// The meal-ticket sales of one day: the request, the reading of the reply,
// the texts shown and the slip for the meal-ticket printer.

struct TMealTicketSalesRow
{
    QString MealTcktNm;
    double CmptCnt = 0.0;
    double CmptAmt = 0.0;
};

// The sales request of the day ("sel_dt" "YYYYMMDD").
QString fnMealTicketSalesRequest(const QString& ABizRegNo, const QDate& ADay);

struct TMealTicketSalesReply
{
    // "0000" with a list: the rows count as data (FDataCnt); refused,
    // unreadable or malformed replies count none.
    bool FCounted = false;
    // The head was read: the day and the total are shown for the reply.
    bool FApplied = false;
    QList<TMealTicketSalesRow> FRows;
    // The sum of the rows' amounts, not a figure of the service.
    double FTotal = 0.0;
};
TMealTicketSalesReply fnReadMealTicketSales(const QString& AReply);

// "###,##0개", "###,##0원" and "YYYY년 MM월 DD일".
QString fnSalesCountText(double ACount);
QString fnSalesAmountText(double AAmount);
QString fnSalesDayText(const QDate& ADay);

// One month back or forward from the month of the day, on its first.
QDate fnStepMonth(const QDate& ADay, int32_t ASteps);
// The calendar's header: "%.2d" of the year, "년", "%.2d" of the month, "월".
QString fnCalendarHeader(const QDate& AMonth);

// The slip's lines in code page 949, 42 bytes to a line; the day is the day
// the figures belong to, now the server-adjusted time of printing.
QList<QByteArray> fnMealTicketSalesSlip(const QDate& ADay, double ATotal, const QList<TMealTicketSalesRow>& ARows,
    const QDateTime& ANow);
