#include "uBossNotification.h"

#include <QLabel>
#include <QLayout>

namespace {

constexpr int cTallTop = 20;

} // namespace

TfrmBossNotification::TfrmBossNotification(QWidget* owner)
    : TfrmPopUpBase(owner)
{
    setObjectName(QStringLiteral("frmBossNotification"));
    pnlOKCancel->hide();
    lblMsg = fnPlainLabel(pnlClient, 19);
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
    prLayoutMessageLabel(lblMsg);
    if (lblMsg->height() > pnlClient->height() - cTallTop)
        lblMsg->move(lblMsg->x(), cTallTop);
}
