#include "uMainWindowPopUps.h"

#include <functional>

#include <QDialog>
#include <QPointer>

#include "Agent/Main/ui/uPopupHtml.h"
#include "Agent/Server/ui/uUpdateMainPopup.h"
#include "Agent/Shop/ui/uDeliveryCancelPopup.h"
#include "Agent/Shop/ui/uDeliveryFailPopup.h"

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
