#pragma once

#include <QTimer>

#include "Agent/Screens/uModalBase.h"

class TImage;

// The base of the notice list and the notice detail: borderless 852 x 567,
// a close button and up and down scroll buttons at the right. Its request
// goes out behind the wait spinner as soon as the screen shows; there is no
// refresh.
class TfrmNoticeScreen : public TfrmModalBase
{
    Q_OBJECT

public:
    explicit TfrmNoticeScreen(QWidget* owner);

    TImage* Img_Close = nullptr;
    TImage* Img_ScrollUp = nullptr;
    TImage* Img_ScrollDown = nullptr;
    // Fires once, 1 ms after creation: the request.
    QTimer tmRequest;

    static constexpr int cWidth = 852;
    static constexpr int cHeight = 567;
    static constexpr int cScrollButtonX = 790;
    static constexpr int cScrollButtonSize = 40;

protected:
    void InitControls() override;
    void ShowPnlProgressMessage(bool show) override;
    // The screen's request: its address and text.
    virtual QString fnRequestUrl() const = 0;
    virtual QString fnRequestText() const = 0;
    // "%s | %s " at level 0 with the routine's tag: the reply came.
    static void prLogReceived(const QString& tag, const QString& text);

private:
    void tmRequestTimer();
};
