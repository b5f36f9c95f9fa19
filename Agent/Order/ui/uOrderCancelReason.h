#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "Agent/Order/ui/uOrderCancelReasonRules.h"
#include "Platform/Messages.h"

class QLabel;
class QTableWidget;
class TImage;
class TMessageEvent;
class TfrmPopHtmlConfirm;
class TOrder;
struct TRequestHttp;

// What the dialog sends its requests through: the request thread for the
// order's menu list, the synchronous POST for the sold-out updates, and the
// confirm popup. The program uses the defaults; tests hand in their own.
struct TOrderCancelReasonServices
{
    // Takes the record when it is handed on (the pointer is then null).
    std::function<void(std::unique_ptr<TRequestHttp>& ARecord)> PostRequest;
    TSoldOutSender SendJSonObject;
    std::function<bool(QWidget* AOwner, const QString& ATitle, const QString& AMessage)> ShowOKCancelPopUp;
};

TOrderCancelReasonServices fnDefaultOrderCancelReasonServices();

// The modal dialog in which staff choose why an order is cancelled. It
// sends no cancellation itself: the opener creates it with the main form as
// owner, hands it the order (SetOrder), runs it modally and, on Accepted,
// reads ReasonCd and ReasonMsg. For the sold-out reason it lists the
// order's menus and options and marks the ticked ones sold out on OK.
class TfrmOrderCancelReason final : public QDialog
{
    Q_OBJECT

public:
    static constexpr int cClientHeight = 442;
    static constexpr int cSoldOutClientHeight = 740;

    explicit TfrmOrderCancelReason(QWidget* AOwner,
                                   TOrderCancelReasonServices AServices = fnDefaultOrderCancelReasonServices());
    ~TfrmOrderCancelReason() override;

    // Copies the order and lays the dialog out for it.
    void SetOrder(const TOrder& AOrder);
    const TOrder& Order() const { return *FOrder; }
    // The chosen reason as two digits, and its customer text.
    QString ReasonCd() const { return FReasonCd; }
    QString ReasonMsg() const { return FReasonMsg; }

    // The receiver of the menu-list reply.
    THandle fnHandle() const { return FReceiver.fnHandle(); }
    // Controls by what they show, for the opener's tests.
    TImage* fnReasonButton(int AReason) const;
    QTableWidget* fnSoldOutGrid() const { return grdSoldoutList; }
    // The messages of the ticked rows whose sold-out update failed at the
    // last OK, in rich text; empty when none failed. The dialog closes with
    // OK all the same, so the opener shows them (fnShowOrderCancelReason).
    QString SoldOutFailures() const { return FSoldOutFailures; }

    // The one handler of every reason button (and of the type badge: any
    // other sender picks 04 and lights no button).
    void btnReasonClick(QObject* ASender);
    // Ticks or unticks a row of the sold-out grid.
    void prToggleSoldOutRow(int ARow);
    void btnOKClick();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void prBuildHeader();
    void prBuildReasons();
    void prBuildSoldOut();
    void prBuildBottom();
    // Places the buttons of FRow side by side with reason 04 lit.
    void prPlaceReasonRow();
    void prLayoutHeader();
    void prSetClientHeight(int AHeight);
    void prCentreOverOwner(bool AAcross);
    void prSetScrollButtons();
    void tmOrderMenuTimer();
    void WMResponseOrderMenu(TMessageEvent& AMessage);

    const TOrderCancelReasonServices FServices;
    std::unique_ptr<TOrder> FOrder;
    QString FReasonCd;
    QString FReasonMsg;
    TCancelReasonRow FRow;
    // The rows of the sold-out grid with their ticks.
    std::vector<TSoldOutLine> FLines;
    QString FSoldOutFailures;

    QWidget* pnlMain = nullptr;
    QLabel* ImgOrdTpCd = nullptr;
    QLabel* lblOrderNoTitle = nullptr;
    QLabel* lblOrderNo = nullptr;
    QLabel* lblSeparator = nullptr;
    QLabel* lblTimeTitle = nullptr;
    QLabel* lblTime = nullptr;
    QLabel* lblReasonMsg = nullptr;
    std::map<int, TImage*> FReasonButtons;
    QWidget* pnlSoldOut = nullptr;
    QTableWidget* grdSoldoutList = nullptr;
    TImage* btnSoldOutUp = nullptr;
    TImage* btnSoldOutDown = nullptr;
    QWidget* pnlBottom = nullptr;
    TImage* btnCancel = nullptr;
    TImage* btnOK = nullptr;
    QTimer tmOrderMenu;
    // Last: it unregisters before the rest goes.
    TMessageReceiver FReceiver{this};
};

// The dialog while it is open, else null.
extern QPointer<TfrmOrderCancelReason> gFrmOrderCancelReason;

// The opener's protocol in one call: the dialog owned by AOwner for the
// order, shown modally; the chosen reason when it closed with OK. The
// messages of sold-out updates that failed follow in a popup over AOwner
// once the caller is back in the event loop, so the cancellation it sends
// goes out first, and they stay until staff confirm them.
struct TOrderCancelChoice
{
    QString ReasonCd;
    QString ReasonMsg;
};
std::optional<TOrderCancelChoice> fnShowOrderCancelReason(
    QWidget* AOwner, const TOrder& AOrder, TOrderCancelReasonServices AServices = fnDefaultOrderCancelReasonServices());

// The notice of those messages (fnSoldOutFailureHtml, one after another)
// over AOwner, not yet shown.
std::unique_ptr<TfrmPopHtmlConfirm> fnSoldOutFailuresPopUp(QWidget* AOwner, const QString& AHtml);
