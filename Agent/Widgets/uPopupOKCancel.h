#pragma once

#include <QPointer>

#include "Agent/Widgets/uPopUpBase.h"

// The confirm popup: a question with Cancel and OK.
class TfrmPopupOKCancel : public TfrmPopUpBase
{
    Q_OBJECT

public:
    explicit TfrmPopupOKCancel(QWidget* owner);

    QLabel* lblMsg;

protected:
    void showEvent(QShowEvent* event) override;
};

// The confirm popup while fnShowOKCancelPopUp shows it, else null.
extern QPointer<TfrmPopupOKCancel> gPopupOKCancel;

// Shows the confirm popup modally over a dim screen of the owner; true when
// OK was chosen (Cancel or a close gives false).
bool fnShowOKCancelPopUp(QWidget* owner, const QString& title, const QString& message);
