#pragma once

#include <functional>
#include <memory>

#include "Agent/Common/uTypeDef.h"
#include "Agent/Shop/ui/uOrderPopupBase.h"
#include "Platform/Messages.h"

// An order-screen dialog that asks the service through the request thread
// behind the wait spinner: its reply comes back to the dialog as the
// message named in the request, a failure as WM_RESPONSEERROR.
class TDeliveryRequestDialog : public TfrmOrderPopupBase
{
    Q_OBJECT

public:
    using TPostRequest = std::function<void(std::unique_ptr<TRequestHttp>&)>;

    // Where the requests go (the request thread); tests replace it.
    TPostRequest FPostRequest;

    THandle fnHandle() const { return FReceiver.fnHandle(); }

protected:
    TDeliveryRequestDialog(QWidget* AOwner, int32_t AClientWidth, int32_t AClientHeight);

    // Opens the spinner over the main form (the dialog's owner) and posts
    // the request once it shows; returns when the spinner has closed. A
    // request the thread does not take closes it at once.
    void prRequestBehindSpinner(const QString& AUrl, const QString& ABody, int AMsg);
    void prCloseSpinner();

    // A message of the dialog's own: the reply text (empty for a failure).
    virtual bool fnResponse(int AMsg, const QString& AReply) = 0;

    bool event(QEvent* AEvent) override;

private:
    QWidget* fnSpinnerOwner();

    TMessageReceiver FReceiver{this};
};
