#pragma once

#include "Agent/Widgets/uPopUpBase.h"

class TMessageRoom;

enum TQXAlertType : int { atOk = 0, atConfirm = 1 };

// A rich-text notice (OK alone) or question (Cancel and OK) built by the
// program; the form grows with a text higher than its client area, up to its
// owner's height (the screen's without an owner), and scrolls what is higher
// still. OK gives an accepted result, Cancel a rejected one.
class TfrmPopHtmlConfirm : public TfrmPopUpBase
{
    Q_OBJECT

public:
    explicit TfrmPopHtmlConfirm(QWidget* owner);

    QLabel* pnlMsg;

    TQXAlertType AlertType() const { return FAlertType; }
    void setAlertType(TQXAlertType value);
    // The text as given; the label shows it as fnDisplayHtml does.
    QString AlertMessage() const { return FAlertMessage; }
    // An empty text leaves size and place as they are.
    void setAlertMessage(const QString& value);

private:
    // Lays the client area out again at once, shown or not, so that the
    // message is centred in the area it will have.
    void prApplyLayout();
    // How high the form may grow: it is centred on its owner and what lies
    // beyond the owner is off the counter's screen.
    int fnMaxHeight() const;

    TQXAlertType FAlertType = atOk;
    QString FAlertMessage;
    TMessageRoom* FMessageRoom;
};
