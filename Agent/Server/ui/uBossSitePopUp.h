#pragma once

#include "Agent/Widgets/uPopUpBase.h"

// A login popup whose one button leads to the shop owner's web site: the
// button opens gBossSiteUrl (when set) and closes the popup with OK.
class TfrmBossSitePopUp : public TfrmPopUpBase
{
    Q_OBJECT

public:
    explicit TfrmBossSitePopUp(QWidget* owner);

protected:
    // The popup's lines, top to bottom: headlines, then smaller texts.
    void prSetLines(const QStringList& headlines, const QStringList& texts);
    void showEvent(QShowEvent* event) override;

private:
    void btnOKClick();

    QList<QLabel*> FLines;
};
