#include "uBossNotification.h"

#include <QLabel>
#include <QLayout>

TfrmBossNotification::TfrmBossNotification(QWidget* owner)
    : TfrmPopUpBase(owner)
{
    setObjectName(QStringLiteral("frmBossNotification"));
    pnlOKCancel->hide();
    lblMsg = fnMessageLabel(19);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
}

void TfrmBossNotification::setContents(const QString& value)
{
    FContents = value;
    lblMsg->setText(fnDisplayText(value));
    prLayoutContents();
}

void TfrmBossNotification::showEvent(QShowEvent* event)
{
    TfrmPopUpBase::showEvent(event);
    prLayoutContents();
}

void TfrmBossNotification::prLayoutContents()
{
    // The panel has its size only once the form's layout has run.
    layout()->activate();
    // Taller than the panel less 20 pixels, it starts 20 pixels down.
    prLayoutMessageLabel(lblMsg, cMessageMargin);
}
