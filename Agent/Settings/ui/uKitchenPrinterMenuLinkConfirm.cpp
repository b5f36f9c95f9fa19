/*
 * Builds the unsaved-link confirm pop-up on TfrmPopUpBase. The constructor hides the OK panel and
 * adds a message label. setViewType swaps both buttons' pictures, and setMsg and showEvent lay the
 * label out again so the text fits once shown.
 */
#include "uKitchenPrinterMenuLinkConfirm.h"

#include <QLabel>

#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uQXImage.h"

namespace {

// The button shows the "_OFF" picture at rest and the "_ON" picture while pressed.
void prSetPictures(TImage* AImage, const QString& AStem)
{
    AImage->setResName(AStem + QStringLiteral("_OFF"));
    AImage->setResDownName(AStem + QStringLiteral("_ON"));
}

} // namespace

TfrmKitchenPrinterMenuLinkConfirm::TfrmKitchenPrinterMenuLinkConfirm(QWidget* AOwner)
    : TfrmPopUpBase(AOwner)
    , Img_OK(btnOK2)
    , Img_Cancel(btnCancel)
{
    setObjectName(QStringLiteral("frmKitchenPrinterMenuLinkConfirm"));
    pnlOK->hide();
    lblMsg = fnPlainLabel(pnlClient, 19);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    prSetFormStyle(this);
    setViewType(0);
}

void TfrmKitchenPrinterMenuLinkConfirm::setMsg(const QString& AValue)
{
    lblMsg->setText(fnDisplayText(AValue));
    prLayoutMessageLabel(lblMsg);
}

void TfrmKitchenPrinterMenuLinkConfirm::setViewType(int32_t AValue)
{
    FViewType = AValue;
    // Only view 1 picks the close pictures; any other value, 0 included, picks the move pictures.
    const bool closing = AValue == 1;
    prSetPictures(Img_Cancel, closing ? QStringLiteral("IMG_NOT_SAVE_CLOSE") : QStringLiteral("IMG_NOT_SAVE_MOVE"));
    prSetPictures(Img_OK, closing ? QStringLiteral("IMG_SAVE_CLOSE") : QStringLiteral("IMG_SAVE_MOVE"));
}

void TfrmKitchenPrinterMenuLinkConfirm::showEvent(QShowEvent* AEvent)
{
    TfrmPopUpBase::showEvent(AEvent);
    prLayoutMessageLabel(lblMsg);
}
