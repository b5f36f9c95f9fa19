#include "uMainWindowPopUps.h"

#include <functional>

#include <QDialog>
#include <QPointer>

#include "Agent/Main/ui/uBossNotification.h"
#include "Agent/Main/ui/uNoticePopup.h"
#include "Agent/Main/ui/uPopupHtml.h"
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

    TDialogPopUp(QWidget* owner, TSetContent setContent)
        : FDialog(new TDialog(owner))
        , FSetContent(std::move(setContent))
    {
    }
    // The popup goes with its owner, or before it.
    ~TDialogPopUp() override { delete FDialog.data(); }
    TDialogPopUp(const TDialogPopUp&) = delete;
    TDialogPopUp& operator=(const TDialogPopUp&) = delete;

    QDialog* fnDialog() override { return FDialog; }
    void prSetContent(const QString& content) override
    {
        FContent = content;
        if (FDialog && FSetContent)
            FSetContent(*FDialog, content);
    }
    QString fnContent() const override { return FContent; }

private:
    QPointer<TDialog> FDialog;
    TSetContent FSetContent;
    QString FContent;
};

// The status screen: reloads on every status message while open.
class TBizStatusScreen final : public TPopUpKindWindow
{
public:
    explicit TBizStatusScreen(QWidget* owner)
        : FScreen(TfrmModalBase::fnCreate<TfrmBizStatusSetting2>(owner))
    {
    }

    QDialog* fnDialog() override { return FScreen.get(); }
    void RefreshData() override { FScreen->RefreshData(); }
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
    void prSetTag(int32_t tag) override
    {
        if (FDialog)
            FDialog->SetTag(tag);
    }

private:
    QPointer<TfrmTempStopReasonAutoCancel> FDialog;
};

static_assert(cTempStopResultYes == cModalResultYes);

}  // namespace

std::unique_ptr<TPopUpKindWindow> fnCreatePopupHtml(QWidget* owner)
{
    return std::make_unique<TDialogPopUp<TfrmPopupHtml>>(
        owner, [](TfrmPopupHtml& popup, const QString& text) { popup.setChangePickUpTimeMsg(text); });
}

std::unique_ptr<TPopUpKindWindow> fnCreateUpdateMainPopup(QWidget* owner)
{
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

QWidget* fnCreateNoticePopup(QWidget* layer, const TNoticeData& notice, std::function<void()> onClose)
{
    auto* popup = new TfrmNoticePopup(layer);
    popup->setNoticeData(notice);
    popup->setOnCloseProc([onClose = std::move(onClose)](QObject*) {
        if (onClose)
            onClose();
    });
    return popup;
}
