#pragma once

#include <cstdint>
#include <memory>

#include "Agent/MealTicket/ui/uMealTicketPageBase.h"

class QLabel;
class QLineEdit;
class QTableWidget;
class QTimer;
class TImage;
class TMealTicketServices;

// "당일 사용 식권취소": today's meal-ticket uses, narrowed by ticket digits,
// and the cancel of one use, which the service decides; a confirmed cancel
// resets the ticket's local row through the meal-ticket services.
class TfrmMealTicketSearch : public TfrmMealTicketPageBase
{
    Q_OBJECT

public:
    // The services reset the local row of a cancelled use; without them
    // nothing is reset (a page without a database).
    TfrmMealTicketSearch(QWidget* AParent, std::shared_ptr<TMealTicketServices> AServices);

    void InitForm();
    void RefreshForm();
    void DoCancelMealTicket(int32_t ARow);
    // A search: the spinner whose start posts the list request.
    void prSearch();
    // The keypad over the main window; OK takes its text and searches.
    void prOpenKeypad();

    QLineEdit* edtMealTicketNo;
    QWidget* FTicketNoFrame;
    TImage* imgSearch;
    TImage* imgSearchClear;
    QWidget* pnlResult;
    QTableWidget* grdMealTicketList;
    QLabel* lblNoData;
    QLabel* lblMenuTitle;
    TImage* imgScrollUp;
    TImage* imgScrollDown;
    QTimer* tmrRefresh;
    QTimer* tmCancelMsg;

    QString FMealTicketNo;
    QString FPatStoNo;
    QString FQRChksum;
    QString FCancelMsg;

protected:
    bool fnMessage(int32_t AMsg, const QString& AReply, qintptr ALParam) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    void prBuild();
    void prRequestUsageList();
    void WMResponseMealTicketUsageList(const QString& AReply);
    void WMResponseMealTicketCancel(const QString& AReply);
    void prShowResult(bool AShow);
    void prSetFocusColours(bool AFocused);

    std::shared_ptr<TMealTicketServices> FServices;
};
