#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include "Agent/Common/uTypeDef.h"
#include "Agent/Main/uOnSearchRules.h"
#include "Platform/Messages.h"

class QCalendarWidget;
class QFrame;
class QLabel;
class QLineEdit;
class QTableWidget;
class TImage;
class TOutsidePressFilter;

// What the search tab reaches outside itself. The program's tab takes the
// defaults; tests hand in their own.
struct TOnSearchServices
{
    // The server-adjusted clock.
    std::function<QDateTime()> Now;
    // The request thread.
    std::function<void(std::unique_ptr<TRequestHttp>&)> PostRequest;
    // The wait spinner over the owner: shown running the procedure once it
    // is on screen, or closed.
    std::function<void(bool show, QWidget* owner, std::function<void()> start)> ShowRolling;
    // The print queue's sales summary.
    std::function<void(const QList<QByteArray>& lines, const QStringList& values)> PrintOutSalesInfo;
    // The read-only detail window of one order, shown modally.
    std::function<void(QWidget* owner, const QString& patstoNo, const QString& ordNo)> ShowDetail;
};

TOnSearchServices fnDefaultOnSearchServices();

// The search tab: the orders of one chosen day as the service's
// completed-order list gives them, the day's counts and amounts per order
// kind (a count narrows the list), the detail window of one order and the
// totals print.
class TfrmOnSearch final : public QWidget
{
    Q_OBJECT

public:
    // The grid's columns.
    enum TColumn : int32_t {
        gcTime,
        gcMethod,
        gcOrdId,
        gcCont,
        gcAmount,
        gcProgress,
        gcPatstoNo,
        gcOrdNo,
        gcWholeCont,
        gcCount
    };

    TfrmOnSearch(QWidget* AOwner, TOnSearchServices AServices = fnDefaultOnSearchServices());
    ~TfrmOnSearch() override;

    THandle fnHandle() const { return FReceiver.fnHandle(); }

    // Selecting the tab: today, no order number, the whole day.
    void prStartRefreshInit() { tmRefreshInit.start(); }
    void Search(int32_t AFilter);
    void Img_SearchClick() { Search(0); }
    void Img_Total_PrintClick();
    // A count label's click.
    void prCountLabelClick(TSearchTotal ATotal);
    void prOpenDetail(int32_t ARow);

    // The calendar panel.
    void Lb_SearchDateClick();
    void prSelectDate(const QDate& ADate, bool AByTimer);
    void Img_Cancel_DateClick();
    bool fnCalendarOpen() const;

    QDate fnSelectDay() const { return FSelectDay; }
    int32_t fnFilter() const { return FFilter; }
    int32_t fnDataCnt() const { return FDataCnt; }
    bool fnPrint() const { return FPrint; }
    QString fnLabelText(const char* AName) const;
    QTableWidget* fnGrid() const { return grdOrderList; }
    QLineEdit* fnOrderNumberBox() const { return ed_OrderNumber; }
    QCalendarWidget* fnCalendar() const { return FCalendar; }

    QTimer tmRefreshInit;
    QTimer tmOrderComplete;
    QTimer tmTotalSummaryPrint;

protected:
    bool event(QEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void prBuildTop();
    void prBuildTotals();
    void prBuildGrid();
    void prBuildCalendar();
    QLabel* fnLabel(QWidget* AParent, const QString& AName, const QString& AText, const QRect& APlace,
                    Qt::Alignment AAlign = Qt::AlignCenter);
    void tmRefreshInitTimer();
    void ShowPnlProgressMessage(bool AShow);
    void prPostRequest();
    void WMResponseOrderComplete(const QString& AReply);
    void WMResponseError();
    void prClearGrid();
    void prAppendRow(const TOrderCompleteRow& ARow);
    void prShowTotals(const TSearchLabelTexts& ATexts);
    void prPrintTotals();
    void prScrollGrid(int32_t ARows);
    void prSetGridButtons();
    void prShowCalendarMonth();
    void prStepMonth(int32_t AMonths);
    void prShowSelectDay();

    const TOnSearchServices FServices;
    QDate FSelectDay;
    int32_t FFilter = 0;
    int32_t FDataCnt = 0;
    bool FPrint = false;
    // The totals shown come from a reply read whole: only they are printed.
    bool FTotalsRead = false;

    QLabel* Lb_SearchDate = nullptr;
    TImage* Img_Combo_Down = nullptr;
    QLineEdit* ed_OrderNumber = nullptr;
    TImage* img_SearchClear = nullptr;
    TImage* Img_Search = nullptr;
    TImage* Img_Total_Print = nullptr;
    std::array<QLabel*, 2 * stCount> FTotalLabels{};
    QTableWidget* grdOrderList = nullptr;
    TImage* btnGridUp = nullptr;
    TImage* btnGridDown = nullptr;
    QFrame* Pan_Select_Date = nullptr;
    QCalendarWidget* FCalendar = nullptr;
    QLabel* Lb_Year = nullptr;
    QLabel* Lb_Month = nullptr;
    QLabel* Lb_Day = nullptr;
    QLabel* Lb_CalDay = nullptr;
    TOutsidePressFilter* FOutsidePress = nullptr;
    // Last: it unregisters before the rest goes.
    TMessageReceiver FReceiver{this};
};
