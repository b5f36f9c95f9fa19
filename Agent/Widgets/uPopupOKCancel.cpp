/*
 * Asks a question in a confirm popup with Cancel and OK, run on the stack for one modal call and
 * reachable through gPopupOKCancel while it is open.
 */
#include "uPopupOKCancel.h"

#include <QLabel>

#include "Agent/Widgets/uPopUpScreen.h"

QPointer<TfrmPopupOKCancel> gPopupOKCancel;

TfrmPopupOKCancel::TfrmPopupOKCancel(QWidget* owner)
    : TfrmPopUpBase(owner)
{
    pnlOK->hide();
    lblMsg = fnMessageLabel(19);
}

void TfrmPopupOKCancel::showEvent(QShowEvent* event)
{
    TfrmPopUpBase::showEvent(event);
    prLayoutMessageLabel(lblMsg);
}

bool fnShowOKCancelPopUp(QWidget* owner, const QString& title, const QString& message)
{
    TfrmPopupOKCancel popUp(owner);
    popUp.lblMsg->setText(fnDisplayText(fnPopUpText(title, message)));
    // Set only for the modal run and cleared before the popup on the stack is destroyed.
    gPopupOKCancel = &popUp;
    const int result = fnShowPopUpModal(&popUp, owner, true);
    gPopupOKCancel = nullptr;
    return result == QDialog::Accepted;
}
