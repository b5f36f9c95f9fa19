#pragma once

#include <QPointer>

#include "Agent/Widgets/uPopUpBase.h"

class QTimer;

// The message popup: a message and the OK button, optionally confirming
// itself after a countdown.
class TfrmMessagePopUp : public TfrmPopUpBase
{
    Q_OBJECT

public:
    explicit TfrmMessagePopUp(QWidget* owner);

    QLabel* lblMsg;
    QLabel* Lb_TimeMsg;
    QTimer* tmAutoClose;
    bool FAutoClose = false;
    int32_t FAutoCloseTime = 0;

    // One step of the countdown: shows the seconds left, then counts down
    // or, at 0, confirms the popup.
    void tmAutoCloseTimer();

protected:
    void showEvent(QShowEvent* event) override;
};

// The message popup while fnShowMessagePopUp shows it, else null.
extern QPointer<TfrmMessagePopUp> gMessagePopUp;

// Shows the message popup modally over the owner (nullptr: the
// application); returns once it has closed. With autoClose and a time above
// 0 it confirms itself after that many seconds; with dim a dim screen
// covers the owner meanwhile.
void fnShowMessagePopUp(QWidget* owner, const QString& title, const QString& message, bool autoClose,
                        int32_t autoCloseTime, bool dim);
