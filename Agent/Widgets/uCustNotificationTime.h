#pragma once

#include <functional>

#include <QWidget>

#include "Agent/Common/uTypeDef.h"

class QLabel;
class TImage;

// The guide to the customer-notification times, shown inside the main
// window after the first login of the day: fixed texts and OK. Closing it,
// however often asked, tells OnCloseProc once; it frees itself afterwards.
class TfrmCustNotificationTime : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmCustNotificationTime(QWidget* parent);

    QWidget* pnlClient;
    QWidget* pnlBottom;
    TImage* btnOK;
    TImage* imgGuide;

    TOnCloseProc OnCloseProc() const { return FOnCloseProc; }
    void setOnCloseProc(TOnCloseProc value) { FOnCloseProc = std::move(value); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TOnCloseProc FOnCloseProc;
    bool FClosed = false;
};
