#pragma once

#include <cstdint>

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

#include "Agent/Common/uMealTicket.h"
#include "Agent/MealTicket/uSQLiteRows.h"

class QLabel;

// One used ticket of today's list: menu, amount, the ticket number's last
// four characters and the use time on a grey rounded card.
class TMealTicketPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int32_t cWidth = 314;

    TMealTicketPanel(QWidget* AParent, const TMealTicket& AMealTicket);

    void DisplayMealTicketPanelState();

    QLabel* FMenuNmLabel;
    QLabel* FMenuAmtLabel;
    QLabel* FCurrencyTitle;
    QLabel* FTcktNoLabel;
    QLabel* FUseTimeLabel;

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    TMealTicket FMealTicket;
};

// The latest tickets used today, newest at the top, as many as fit.
class TfrmMealTicketList : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmMealTicketList(QWidget* AParent);

    // Today's uses again from the local database, the panels rebuilt.
    void RefreshMealTicket();
    int32_t TodayMealTicketCount() const { return int32_t(FMealTicketList.size()); }
    int32_t PanelPerPage() const { return FPanelPerPage; }
    // The panels from the top.
    QList<TMealTicketPanel*> fnPanels() const;

private:
    void prFreePanels();

    int32_t FPanelPerPage = 7;
    TMealTicketKeyedList FMealTicketList;
    QList<QPair<QString, TMealTicketPanel*>> FMealTicketPanelList;
};
