/*
 * Builds the window behind each popup kind the main window shows, and registers these builders in
 * the main window context together with the two layer-form openers. Most kinds use TDialogPopUp.
 * It owns one dialog created over the owner, passes a text payload to it through a setter chosen
 * for that kind, and keeps the last payload for fnContent. The business status screen and the
 * auto-cancel notice have wrappers of their own. prInstallWindowPopUps stores factory functions
 * keyed by popup kind, so a window exists only once the context calls its factory with an owner.
 * The notice and guide forms are instead created straight on a layer widget and report their close
 * through a callback that takes no sender.
 */
#include "uMainWindowPopUps.h"

#include <functional>

#include <QDialog>
#include <QLabel>
#include <QPointer>

#include "Agent/Widgets/uBossNotification.h"
#include "Agent/Widgets/uCustNotificationTime.h"
#include "Agent/Widgets/uLoginInServiceFail.h"
#include "Agent/Widgets/uNoticePopup.h"
#include "Agent/Widgets/uPopupHtml.h"
#include "Agent/Server/ui/uLoginInternetFail.h"
#include "Agent/Server/ui/uUpdateMainPopup.h"
#include "Agent/Shop/ui/uBizStatusSetting2.h"
#include "Agent/Shop/ui/uDeliveryCancelPopup.h"
#include "Agent/Shop/ui/uDeliveryFailPopup.h"
#include "Agent/Shop/ui/uMenuTempStop.h"
#include "Agent/Shop/ui/uNearbyDeliveryOrder.h"
#include "Agent/Shop/ui/uTempStopReason.h"

namespace {

// A popup kind over one dialog class; its payload reaches the dialog
// through the given setter.
template <typename TDialog>
class TDialogPopUp final : public TPopUpKindWindow
{
public:
    using TSetContent = std::function<void(TDialog&, const QString&)>;

    // The dialog is created at once as a child of owner. A null setter, which several factories
    // pass, means a payload is stored but never reaches the dialog.
    TDialogPopUp(QWidget* owner, TSetContent setContent)
        : FDialog(new TDialog(owner))
        , FSetContent(std::move(setContent))
    {
    }
    // The popup goes with its owner, or before it.
    ~TDialogPopUp() override { delete FDialog.data(); }
    // Copying is deleted because the destructor deletes the dialog, so two copies would delete it
    // twice.
    TDialogPopUp(const TDialogPopUp&) = delete;
    TDialogPopUp& operator=(const TDialogPopUp&) = delete;

    QDialog* fnDialog() override { return FDialog; }
    void prSetContent(const QString& content) override
    {
        // The payload is stored before the checks, so fnContent returns the last text sent even
        // when the dialog is gone or has no setter.
        FContent = content;
        // The QPointer is null once Qt has deleted the dialog along with its owner; in that case
        // only the stored text changes.
        if (FDialog && FSetContent)
            FSetContent(*FDialog, content);
    }
    QString fnContent() const override { return FContent; }

private:
    // A QPointer is used because the owner may delete the dialog first, as its child. The
    // destructor's delete then gets null, which is a no-op.
    QPointer<TDialog> FDialog;
    TSetContent FSetContent;
    QString FContent;
};

// The status screen: reloads on every status message while open.
class TBizStatusScreen final : public TPopUpKindWindow
{
public:
    // Created through TfrmModalBase::fnCreate and held in a unique_ptr, so the screen is freed
    // together with the wrapper. RefreshData and the open-status callback go straight to it.
    explicit TBizStatusScreen(QWidget* owner)
        : FScreen(TfrmModalBase::fnCreate<TfrmBizStatusSetting2>(owner))
    {
    }

    QDialog* fnDialog() override { return FScreen.get(); }
    void RefreshData() override { FScreen->RefreshData(); }
    // The callback is passed on unchanged. img_OpenSettingClick gives one that repaints the title
    // bar's open status.
    void prSetChangeOpenStatus(std::function<void()> changeOpenStatus) override
    {
        FScreen->SetChangeOpenStatus(std::move(changeOpenStatus));
    }

private:
    std::unique_ptr<TfrmBizStatusSetting2> FScreen;
};

// The auto-cancel notice: its payload is the Tag of its start button.
class TAutoCancelPopUp final : public TPopUpKindWindow
{
public:
    explicit TAutoCancelPopUp(QWidget* owner)
        : FDialog(new TfrmTempStopReasonAutoCancel(owner))
    {
    }
    ~TAutoCancelPopUp() override { delete FDialog.data(); }
    TAutoCancelPopUp(const TAutoCancelPopUp&) = delete;
    TAutoCancelPopUp& operator=(const TAutoCancelPopUp&) = delete;

    QDialog* fnDialog() override { return FDialog; }
    // The tag is written only while the dialog exists. With no dialog the call does nothing and
    // the tag is not kept for later.
    void prSetTag(int32_t tag) override
    {
        if (FDialog)
            FDialog->SetTag(tag);
    }

private:
    QPointer<TfrmTempStopReasonAutoCancel> FDialog;
};

// Checks at compile time that the stop dialog's yes result equals the generic modal yes, so a
// result can be compared against either constant.
static_assert(cTempStopResultYes == cModalResultYes);

// A layer form's close callback for an opener that needs no sender.
TOnCloseProc fnSenderlessProc(std::function<void()> onClose)
{
    // The callback is moved into the lambda, and an empty onClose turns the close into a no-op.
    // The QObject the form passes as sender is ignored.
    return [onClose = std::move(onClose)](QObject*) {
        if (onClose)
            onClose();
    };
}

}  // namespace

std::unique_ptr<TPopUpKindWindow> fnCreatePopupHtml(QWidget* owner)
{
    return std::make_unique<TDialogPopUp<TfrmPopupHtml>>(
        owner, [](TfrmPopupHtml& popup, const QString& text) { popup.setChangePickUpTimeMsg(text); });
}

std::unique_ptr<TPopUpKindWindow> fnCreateUpdateMainPopup(QWidget* owner)
{
    // No setter is given, so a payload sent to this kind is only kept for fnContent.
    return std::make_unique<TDialogPopUp<TfrmUpdateMainPopup>>(owner, nullptr);
}

std::unique_ptr<TPopUpKindWindow> fnCreateBizStatusSetting2(QWidget* owner)
{
    return std::make_unique<TBizStatusScreen>(owner);
}

std::unique_ptr<TPopUpKindWindow> fnCreateTempStopReasonStart(QWidget* owner)
{
    return std::make_unique<TDialogPopUp<TfrmTempStopReasonStart>>(owner, nullptr);
}

std::unique_ptr<TPopUpKindWindow> fnCreateTempStopReasonSetting(QWidget* owner)
{
    return std::make_unique<TDialogPopUp<TfrmTempStopReasonSetting>>(
        owner, [](TfrmTempStopReasonSetting& popup, const QString& text) { popup.SetBizStatusMsg(text); });
}

std::unique_ptr<TPopUpKindWindow> fnCreateTempStopReasonAutoCancel(QWidget* owner)
{
    return std::make_unique<TAutoCancelPopUp>(owner);
}

std::unique_ptr<TPopUpKindWindow> fnCreateDeliveryFailPopup(QWidget* owner)
{
    return std::make_unique<TDialogPopUp<TfrmDeliveryFailPopup>>(owner, [](TfrmDeliveryFailPopup& popup, const QString& text) {
        // Every payload first sets the error text and then calls AdjustLabelPostion, in that
        // order.
        popup.SetDeliveryCallError(text);
        popup.AdjustLabelPostion();
    });
}

std::unique_ptr<TPopUpKindWindow> fnCreateDeliveryCancelPopup(QWidget* owner)
{
    return std::make_unique<TDialogPopUp<TfrmDeliveryCancelPopup>>(
        owner, [](TfrmDeliveryCancelPopup& popup, const QString& text) { popup.SetCancelDeliveryMsg(text); });
}

std::unique_ptr<TPopUpKindWindow> fnCreateMenuTempStop(QWidget* owner)
{
    auto popUp = std::make_unique<TDialogPopUp<TfrmMenuTempStop>>(owner, nullptr);
    // The dialog is also stored in the global gfrmMenuTempStop. That global points at the same
    // object the wrapper deletes in its destructor.
    gfrmMenuTempStop = static_cast<TfrmMenuTempStop*>(popUp->fnDialog());
    return popUp;
}

std::unique_ptr<TPopUpKindWindow> fnCreateNearbyDeliveryOrder(QWidget* owner)
{
    return std::make_unique<TDialogPopUp<TfrmNearbyDeliveryOrder>>(owner, nullptr);
}

std::unique_ptr<TPopUpKindWindow> fnCreateBossNotification(QWidget* owner)
{
    return std::make_unique<TDialogPopUp<TfrmBossNotification>>(
        owner, [](TfrmBossNotification& popup, const QString& text) { popup.setContents(text); });
}

std::unique_ptr<TPopUpKindWindow> fnCreateLoginInServiceFail(QWidget* owner)
{
    return std::make_unique<TDialogPopUp<TfrmLoginInServiceFail>>(
        owner, [](TfrmLoginInServiceFail& popup, const QString& text) { popup.lblMsg->setText(text); });
}

std::unique_ptr<TPopUpKindWindow> fnCreateLoginInternetFail(QWidget* owner)
{
    return std::make_unique<TDialogPopUp<TfrmLoginInternetFail>>(owner, [](TfrmLoginInternetFail& popup, const QString& text) {
        // value() returns an empty string for a missing index. So "a\nb" fills the first two
        // labels and clears the third, and any fourth line is dropped.
        const QStringList lines = text.split(QLatin1Char('\n'));
        popup.lblMsg1->setText(lines.value(0));
        popup.lblMsg2->setText(lines.value(1));
        popup.lblMsg3->setText(lines.value(2));
    });
}

QWidget* fnCreateNoticePopup(QWidget* layer, const TNoticeData& notice, std::function<void()> onClose)
{
    // The popup is parented to layer and returned as a raw pointer. Qt frees it with the layer
    // unless it is deleted sooner.
    auto* popup = new TfrmNoticePopup(layer);
    popup->setNoticeData(notice);
    popup->setOnCloseProc(fnSenderlessProc(std::move(onClose)));
    return popup;
}

QWidget* fnCreateCustNotificationTime(QWidget* layer, std::function<void()> onClose)
{
    auto* guide = new TfrmCustNotificationTime(layer);
    guide->setOnCloseProc(fnSenderlessProc(std::move(onClose)));
    return guide;
}

void prInstallWindowPopUps(TMainWindowContext& context)
{
    // Each entry is a factory, not a window. Assigning the same kind again would replace the
    // earlier factory.
    context.FPopUps[pkTempStopReasonStart] = fnCreateTempStopReasonStart;
    context.FPopUps[pkTempStopReasonSetting] = fnCreateTempStopReasonSetting;
    context.FPopUps[pkTempStopReasonAutoCancel] = fnCreateTempStopReasonAutoCancel;
    context.FPopUps[pkBizStatusSetting2] = fnCreateBizStatusSetting2;
    context.FPopUps[pkLoginInServiceFail] = fnCreateLoginInServiceFail;
    context.FPopUps[pkLoginInternetFail] = fnCreateLoginInternetFail;
    context.FPopUps[pkPopupHtml] = fnCreatePopupHtml;
    context.FPopUps[pkDeliveryFailPopup] = fnCreateDeliveryFailPopup;
    context.FPopUps[pkDeliveryCancelPopup] = fnCreateDeliveryCancelPopup;
    context.FPopUps[pkBossNotification] = fnCreateBossNotification;
    context.FPopUps[pkUpdateMainPopup] = fnCreateUpdateMainPopup;
    context.FPopUps[pkMenuTempStop] = fnCreateMenuTempStop;
    context.FPopUps[pkNearbyDeliveryOrder] = fnCreateNearbyDeliveryOrder;
    context.FNoticePopUp = fnCreateNoticePopup;
    context.FCustNotificationTime = fnCreateCustNotificationTime;
}
