#pragma once

#include <cstdint>
#include <memory>

#include <QTimer>
#include <QWidget>

#include "Agent/Common/uNoticeImageLoader.h"
#include "Agent/Common/uTypeDef.h"

class QLabel;
struct TNoticeData;
class TImage;
class TNoticeScrollBox;

// What a link of a login notice leads to.
enum TNoticeLinkAction : int32_t {
    nlaNone,     // nothing
    nlaBossSite, // the message asking to apply on the owner web site, then that site
    nlaUrl       // the notice's own address
};

// The picture can be clicked when its link holds "http" or has exactly four
// characters.
bool fnNoticePictureClickable(const TNoticeData& notice);
// The picture's click: its own address when it holds "http", else the owner
// web site with ImgLnkInOutCd 1, else nothing.
TNoticeLinkAction fnNoticePictureAction(const TNoticeData& notice);
// The second button's click: the owner web site with BtnLnkInOutCd 1, else
// the button's address when there is one, else nothing.
TNoticeLinkAction fnNoticeButtonAction(const TNoticeData& notice);
// The picture stem of the second button by BtnNmCd ("IMG_NOTICE_POPUP_CONFIRM"
// for 1 ... "IMG_NOTICE_POPUP_DETAILS" for 4), empty for any other code.
QString fnNoticeButtonStem(int32_t btnNmCd);
// True when the picture address names nothing to fetch (blank or "null").
bool fnNoticeImageAddressEmpty(const QString& address);
// Remembers that the notice is not to be shown again: the record in
// gNoticeList, and Notice/PopUpNotice/<PopupId> in the settings file when
// there is one.
void prMarkNoticeCloseAgain(TNoticeData& notice);

// One login notice, shown inside the main window: title, picture, text and
// up to three buttons. Frees itself when closed.
class TfrmNoticePopup : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmNoticePopup(QWidget* parent, TNoticeImageLimits limits = {});
    ~TfrmNoticePopup() override;

    const TNoticeData& NoticeData() const { return *FNoticeData; }
    void setNoticeData(const TNoticeData& value);
    // Told with the popup as sender when it closes.
    TOnCloseProc OnCloseProc() const { return FOnCloseProc; }
    void setOnCloseProc(TOnCloseProc value) { FOnCloseProc = std::move(value); }

    void NoticeDataView();
    void NoticeImageLoad(const QString& address);

    QLabel* Lb_NoticeTitle;
    TImage* Img_Close_X;
    TNoticeScrollBox* SB_NoticePopup;
    TImage* Img_ScrollUp;
    TImage* Img_ScrollDown;
    TImage* Img_Close;
    TImage* Img_Confirm;
    QTimer tmImageLoad;

    // The link actions, for the screens' tests; the browser is reached only
    // through fnOpenNoticeLink.
    void Img_Notice32Click();
    void Img_ConfirmClick();
    void Img_CloseClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void prRunLinkAction(TNoticeLinkAction action, const QString& url);
    void tmImageLoadTimer();

    std::unique_ptr<TNoticeData> FNoticeData;
    TOnCloseProc FOnCloseProc;
    bool FClosed = false;
};
