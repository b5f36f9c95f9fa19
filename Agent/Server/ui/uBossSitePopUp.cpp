#include "uBossSitePopUp.h"

#include <QLabel>

#include "Agent/Common/uGlobal.h"
#include "Agent/Main/ui/uFormHelper.h"
#include "Agent/Main/ui/uQXImage.h"

TfrmBossSitePopUp::TfrmBossSitePopUp(QWidget* owner)
    : TfrmPopUpBase(owner)
{
    pnlOKCancel->hide();
    btnOK->setResName(QStringLiteral("IMG_GO_BOSS_SITE_OFF"));
    btnOK->setResDownName(QStringLiteral("IMG_GO_BOSS_SITE_ON"));
    disconnect(btnOK, &TImage::Click, this, nullptr);
    connect(btnOK, &TImage::Click, this, &TfrmBossSitePopUp::btnOKClick);
}

void TfrmBossSitePopUp::prSetLines(const QStringList& headlines, const QStringList& texts)
{
    for (const QString& headline : headlines) {
        QLabel* label = fnPlainLabel(pnlClient, 22);
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        label->setText(headline);
        FLines << label;
    }
    for (const QString& text : texts) {
        QLabel* label = fnPlainLabel(pnlClient, 15);
        label->setStyleSheet(QStringLiteral("color: #6E6E6E"));
        label->setText(text);
        FLines << label;
    }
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
