#pragma once

#include <cstdint>
#include <functional>

#include <QDate>
#include <QByteArray>
#include <QList>

#include "Agent/MealTicket/uMealTicketSalesRules.h"
#include "Agent/MealTicket/ui/uMealTicketPageBase.h"

class QCalendarWidget;
class QLabel;
class QTableWidget;
class QTimer;
class TImage;

// "식권매출조회": the meal-ticket sales of one chosen day per menu, their
// total, and the same summary printed on the meal-ticket printer.
class TfrmMealTicketSalesSum : public TfrmMealTicketPageBase
{
    Q_OBJECT

public:
    explicit TfrmMealTicketSalesSum(QWidget* AParent);
    ~TfrmMealTicketSalesSum() override;

    void InitForm();
    void RefreshForm();
    void prSearch();
    void img_PrintClick();
    // The day picker: opens or closes the calendar panel.
    void prToggleCalendar();
    void prCloseCalendar();
    // Takes the calendar's date as the chosen day and searches.
    void prSelectDate();
    void prStepMonth(int32_t ASteps);

    QDate FSelectDay;
    int32_t FDataCnt = 0;
    // Where the slip goes; the print manager's queue by default.
    std::function<void(const QList<QByteArray>&)> FPrintOut;

    QLabel* Lb_SearchDate;
    QWidget* FDateFrame;
    TImage* Img_Combo_Down;
    TImage* imgSearch;
    TImage* img_Print;
    QWidget* pnlResult;
    QTableWidget* grdMealTicketList;
    QLabel* lblMenuTitle;
    QLabel* LB_Date;
    QLabel* LB_Amt;
    QLabel* lblNoData;
    TImage* imgScrollUp;
    TImage* imgScrollDown;
    QWidget* Pan_Select_Date;
    QCalendarWidget* Cal_Select_Date;
    QLabel* Lb_CalYearMonth;
    QLabel* Lb_Day;
    QLabel* Lb_CalDay;
    TImage* Img_Prev_Month;
    TImage* Img_Next_Month;
    TImage* Img_Select_Date;
    TImage* Img_Cancel_Date;
    QTimer* tmrRefresh;

protected:
    bool fnMessage(int32_t AMsg, const QString& AReply, qintptr ALParam) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void prBuild();
    void prBuildCalendar();
    void prSetToday();
    void prShowCalendarHeader();
    void WMResponseMealTicketSalesList(const QString& AReply);

    // The day and rows of the figures shown: what the slip prints.
    QDate FShownDay;
    double FShownTotal = 0.0;
    QList<TMealTicketSalesRow> FShownRows;
};
