#pragma once

#include <cstdint>

#include "Agent/Widgets/uPopUpBase.h"
#include "Agent/Shop/uBizStatusRestart.h"

class QLabel;
class TImage;

// The stop notices of the main window: the shop stands stopped, and the
// staff may reopen it (or go to the status screen) or close the notice.
// Img_SalesStart and Img_Close take the two buttons of the popup base.
class TfrmTempStopReasonBase : public TfrmPopUpBase
{
    Q_OBJECT

public:
    explicit TfrmTempStopReasonBase(QWidget* owner);

    TImage* Img_SalesStart;
    TImage* Img_Close;

protected:
    void Img_CloseClick();
    virtual void Img_SalesStartClick() = 0;
    // The labels of the notice, stacked in the client area when shown.
    void prSetLabels(const QList<QLabel*>& labels);
    void prLayoutLabels();
    void showEvent(QShowEvent* event) override;

private:
    QList<QLabel*> FLabels;
};

// A shop stopped without an end time: the button reopens every stopped
// shop of the business and ends with OK when the service took it.
class TfrmTempStopReasonStart : public TfrmTempStopReasonBase
{
    Q_OBJECT

public:
    explicit TfrmTempStopReasonStart(QWidget* owner, TJsonSend send = fnServiceJsonSend());

protected:
    void Img_SalesStartClick() override;

private:
    TBizStatusRestart FRestart;
};

// Several shops, some stopped without an end time: the button ends with
// OK, the main window then opens the status screen.
class TfrmTempStopReasonSetting : public TfrmTempStopReasonBase
{
    Q_OBJECT

public:
    explicit TfrmTempStopReasonSetting(QWidget* owner);

    QLabel* Lb_Text;
    QString BizStatusMsg() const { return FBizStatusMsg; }
    void SetBizStatusMsg(const QString& value);

protected:
    void Img_SalesStartClick() override;

private:
    QString FBizStatusMsg;
};

// Shops stopped by the service for orders not accepted. The Tag of the
// button picks its action: 0 reopens here (OK on success), 1 ends with Yes
// for the status screen.
class TfrmTempStopReasonAutoCancel : public TfrmTempStopReasonBase
{
    Q_OBJECT

public:
    explicit TfrmTempStopReasonAutoCancel(QWidget* owner, TJsonSend send = fnServiceJsonSend());

    int32_t Tag() const { return FTag; }
    void SetTag(int32_t value) { FTag = value; }

protected:
    void Img_SalesStartClick() override;

private:
    int32_t FTag = 0;
    TBizStatusRestart FRestart;
};

// The modal result "Yes" of the auto-cancel notice.
inline constexpr int cTempStopResultYes = 6;
