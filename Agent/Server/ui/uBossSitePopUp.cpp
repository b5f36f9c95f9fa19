/*
 * Base for login popups that show stacked labels and one image button. Subclass constructors pass
 * headlines and texts to prSetLines. The labels are re-centred in pnlClient on every show. The
 * button opens gBossSiteUrl when it is set, then accepts the popup.
 */
#include "uBossSitePopUp.h"

#include <QLabel>

#include "Agent/Common/uGlobal.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uQXImage.h"

TfrmBossSitePopUp::TfrmBossSitePopUp(QWidget* owner)
    : TfrmPopUpBase(owner)
{
    pnlOKCancel->hide();
    btnOK->setResName(QStringLiteral("IMG_GO_BOSS_SITE_OFF"));
    btnOK->setResDownName(QStringLiteral("IMG_GO_BOSS_SITE_ON"));
    // Removes every Click connection from btnOK to this popup, so a click runs only btnOKClick.
    disconnect(btnOK, &TImage::Click, this, nullptr);
    connect(btnOK, &TImage::Click, this, &TfrmBossSitePopUp::btnOKClick);
}

void TfrmBossSitePopUp::prSetLines(const QStringList& headlines, const QStringList& texts)
{
    for (const QString& headline : headlines)
        FLines << fnHeadlineLabel(pnlClient, headline);
    for (const QString& text : texts)
        FLines << fnHintLabel(pnlClient, text);
}

void TfrmBossSitePopUp::showEvent(QShowEvent* event)
{
    TfrmPopUpBase::showEvent(event);
    prCentreLabels(pnlClient, FLines);
}

void TfrmBossSitePopUp::btnOKClick()
{
    const QString url = gBossSiteUrl.fnGet();
    if (!url.isEmpty())
        fnOpenUrl(url);
    accept();
}
