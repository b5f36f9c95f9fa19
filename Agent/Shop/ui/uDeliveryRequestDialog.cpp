/*
 * Runs a dialog's service requests behind the wait spinner and routes the replies back to it. A
 * request is built only once the spinner shows, is handed to FPostRequest, and its reply or
 * failure comes back as a message event that event() passes to fnResponse.
 */
#include "uDeliveryRequestDialog.h"

#include "Agent/Common/uMessages.h"
#include "Agent/Widgets/uRolling.h"
#include "Agent/Server/uRequestHttpThread.h"

TDeliveryRequestDialog::TDeliveryRequestDialog(QWidget* AOwner, int32_t AClientWidth, int32_t AClientHeight)
    : TfrmOrderPopupBase(AOwner, AClientWidth, AClientHeight)
    , FPostRequest(&prPostRequestHttp)
{
}

QWidget* TDeliveryRequestDialog::fnSpinnerOwner()
{
    // The spinner covers the top-level window holding the owner, or only this dialog when it has
    // no parent; prCloseSpinner uses the same owner, so open and close always meet the same
    // spinner.
    return parentWidget() ? parentWidget()->window() : this;
}

void TDeliveryRequestDialog::prRequestBehindSpinner(const QString& AUrl, const QString& ABody, int AMsg)
{
    prShowRolling(true, fnSpinnerOwner(), [this, AUrl, ABody, AMsg] {
        auto record = std::make_unique<TRequestHttp>();
        record->Url = AUrl;
        record->RequestStr = ABody;
        record->Msg = AMsg;
        // Replies are addressed to this dialog's receiver handle, so they come back through
        // event() below.
        record->Target = fnHandle();
        if (FPostRequest)
            FPostRequest(record);
        // Not taken: no answer would ever close the spinner.
        if (record)
            fnPostMessage(this, WM_RESPONSEERROR, 0, AMsg);
    });
}

void TDeliveryRequestDialog::prCloseSpinner()
{
    prShowRolling(false, fnSpinnerOwner());
}

bool TDeliveryRequestDialog::event(QEvent* AEvent)
{
    auto* message = dynamic_cast<TMessageEvent*>(AEvent);
    if (!message)
        return TfrmOrderPopupBase::event(AEvent);
    const QString* payload = message->fnPayload<QString>();
    // A message event without a QString payload reaches fnResponse as an empty reply; a message
    // the subclass does not claim still goes to the base handler.
    return fnResponse(message->fnMsg(), payload ? *payload : QString()) || TfrmOrderPopupBase::event(AEvent);
}
