#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include <QWidget>

class QLabel;
class TMealTicketServices;
class TfrmMealTicketSalesSum;
class TfrmMealTicketSearch;
class TfrmMealTicketSetting;
class TfrmMealTicketStatus;

// The meal-ticket tab of the main window: four pages chosen by the buttons
// of its top bar. The status page needs no code; the others open only
// behind the access keypad.
class TfrmOnMealTicket : public QWidget
{
    Q_OBJECT

public:
    static constexpr int32_t cTopBarHeight = 57;
    // FTopPanelBtn's order.
    enum TMealTicketPage : int32_t { mpStatus = 0, mpSearch, mpSetting, mpSalesSum, mpCount };
    // The keypad's result for the caption, QDialog::Accepted when the code
    // was right.
    using TShowAccessKeypad = std::function<int(QWidget* AOwner, const QString& ACaption)>;

    // The services reset the local row of a same-day cancel.
    TfrmOnMealTicket(QWidget* AParent, std::shared_ptr<TMealTicketServices> AServices);
    ~TfrmOnMealTicket() override;

    // At the main window's first showing and after a scanner came or went.
    void InitForm();
    // The tab was selected: the status page in front, refreshed.
    void RefreshForm();
    void RefreshUsageTime();
    // The click of a top-bar button.
    void Pan_MealTicketStatusClick(int32_t APage);
    TMealTicketPage FrontPage() const { return FOnForm; }
    QWidget* fnPage(TMealTicketPage APage) const;

    // The access keypad with screen type 2 by default.
    TShowAccessKeypad FShowAccessKeypad;

    QWidget* Pan_Top;
    QWidget* pnlMain;
    std::array<QLabel*, mpCount> FTopPanelBtn {};
    TfrmMealTicketStatus* frmMealTicketStatus;
    TfrmMealTicketSearch* frmMealTicketSearch;
    TfrmMealTicketSetting* frmMealTicketSetting;
    TfrmMealTicketSalesSum* frmMealTicketSalesSum;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    void prLayoutTopBar();
    void prMarkButton(TMealTicketPage APage);
    void prRefreshPage(TMealTicketPage APage);

    TMealTicketPage FOnForm = mpStatus;
};
