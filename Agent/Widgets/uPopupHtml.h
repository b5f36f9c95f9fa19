#pragma once

#include "Agent/Widgets/uPopUpBase.h"

// The notice of a changed delivery pickup time: a rich text the main
// window builds, centred above the OK button.
class TfrmPopupHtml : public TfrmPopUpBase
{
    Q_OBJECT

public:
    explicit TfrmPopupHtml(QWidget* owner);

    // The popup base's client area under the name this notice uses.
    QWidget* Pan_Client;
    QLabel* pnlMsg;

    QString ChangePickUpTimeMsg() const { return FChangePickUpTimeMsg; }
    // Shows the text; an open notice takes a new text in place.
    void setChangePickUpTimeMsg(const QString& value);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString FChangePickUpTimeMsg;
};
