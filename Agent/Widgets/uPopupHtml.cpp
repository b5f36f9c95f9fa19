/*
 * Shows the changed pickup time notice with OK alone, its rich text re-centred whenever it changes
 * or the popup is shown.
 */
#include "uPopupHtml.h"

#include <QLabel>

TfrmPopupHtml::TfrmPopupHtml(QWidget* owner)
    : TfrmPopUpBase(owner)
    , Pan_Client(pnlClient)
{
    pnlOKCancel->hide();
    pnlMsg = fnHtmlLabel(Pan_Client, 19);
}

void TfrmPopupHtml::setChangePickUpTimeMsg(const QString& value)
{
    FChangePickUpTimeMsg = value;
    // prSetHtml sizes the label to the text, so it must run before the centring.
    prSetHtml(pnlMsg, value);
    prCentreInParent(pnlMsg);
}

void TfrmPopupHtml::showEvent(QShowEvent* event)
{
    TfrmPopUpBase::showEvent(event);
    // The client area has its final size only now.
    prCentreInParent(pnlMsg);
}
