/*
 * Sets up the frame shared by the notice screens and starts their request. The constructor arms a
 * 1 ms single-shot timer, and its tick puts up the spinner with a callback that asks the subclass
 * for its address and text.
 */
#include "uNoticeScreen.h"

#include "Agent/Common/uLog.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uScreenControls.h"

TfrmNoticeScreen::TfrmNoticeScreen(QWidget* owner)
    : TfrmModalBase(owner)
{
    setFixedSize(cWidth, cHeight);
    // A 1-pixel inset on every side leaves the client panel 850 x 565.
    pnlClient->setGeometry(1, 1, cWidth - 2, cHeight - 2);
    tmRequest.setSingleShot(true);
    tmRequest.setInterval(1);
    connect(&tmRequest, &QTimer::timeout, this, &TfrmNoticeScreen::tmRequestTimer);
    // The request cannot be built here, because the pure virtual fnRequestUrl and fnRequestText do
    // not reach the subclass while the base constructor runs; the timer defers it to the event
    // loop, after construction is complete.
    tmRequest.start();
}

void TfrmNoticeScreen::InitControls()
{
    Img_Close = fnFixedImage(pnlClient, QStringLiteral("Img_Close"), QStringLiteral("IMG_X_CLOSE_OFF"),
                             QRect(pnlClient->width() - 56, 16, 36, 36));
    Img_Close->setResDownName(QStringLiteral("IMG_X_CLOSE_ON"));
    connect(Img_Close, &TImage::Click, this, &QDialog::reject);
    Img_ScrollUp = fnStemImage(pnlClient, QStringLiteral("Img_ScrollUp"), QStringLiteral("IMG_SCROLL_UP"),
                               QRect(cScrollButtonX, 110, cScrollButtonSize, cScrollButtonSize), true);
    Img_ScrollDown = fnStemImage(pnlClient, QStringLiteral("Img_ScrollDown"), QStringLiteral("IMG_SCROLL_DOWN"),
                                 QRect(cScrollButtonX, pnlClient->height() - 70, cScrollButtonSize, cScrollButtonSize),
                                 true);
    Img_ScrollUp->setEnabled(false);
    Img_ScrollDown->setEnabled(false);
}

void TfrmNoticeScreen::ShowPnlProgressMessage(bool show)
{
    prShowRequestRolling(show, [this] { prPostRequest(fnRequestUrl(), fnRequestText()); });
}

void TfrmNoticeScreen::prLogReceived(const QString& tag, const QString& text)
{
    prWriteLog(llNone, QStringLiteral("%1 | %2 ").arg(tag, text));
}

void TfrmNoticeScreen::tmRequestTimer()
{
    tmRequest.stop();
    ShowPnlProgressMessage(true);
}
