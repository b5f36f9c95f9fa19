/*
 * Shows one login notice as a fixed 906 × 530 child widget. The window has a title, a
 * TNoticeScrollBox holding the picture and text, scroll buttons and a two-button row. The free
 * functions decide from the notice record which clicks act and where they lead. showEvent sets the
 * button pictures and starts a 1 ms timer, and that timer fills the content through NoticeDataView
 * after the widget has appeared. The popup deletes itself on close and runs FOnCloseProc only
 * once. The bottom-left button also records in gNoticeList and the settings that the notice is not
 * to be shown again.
 */
#include "uNoticePopup.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>

#include "Agent/Common/uCommon.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uJSONSetting.h"
#include "Agent/Common/uSettingKeys.h"
#include "Agent/Common/uTypeDef.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uMessagePopUp.h"
#include "Agent/Widgets/uNoticeScrollBox.h"
#include "Agent/Widgets/uPopUpBase.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uScreenControls.h"

namespace {

constexpr int cWidth = 906;
constexpr int cHeight = 530;
constexpr int cTitleHeight = 64;
constexpr int cButtonRowHeight = 80;
constexpr int cColumn = 798;
constexpr int cScrollButtonSize = 40;
const QString cLogTag = QStringLiteral("uNoticePopup.NoticeImageLoad");

bool fnHasHttp(const QString& url)
{
    // The match is a plain substring test, so "http" anywhere in the address counts, and so does
    // "https".
    return url.contains(QLatin1String("http"));
}

} // namespace

bool fnNoticePictureClickable(const TNoticeData& notice)
{
    // A four-character link makes the picture clickable even though fnNoticePictureAction may
    // still return nlaNone for it.
    return fnHasHttp(notice.ImgLnkUrl) || notice.ImgLnkUrl.size() == 4;
}

TNoticeLinkAction fnNoticePictureAction(const TNoticeData& notice)
{
    if (fnHasHttp(notice.ImgLnkUrl))
        return nlaUrl;
    // Without "http", the result depends only on ImgLnkInOutCd; a code of 1 leads to the owner
    // site.
    return notice.ImgLnkInOutCd == 1 ? nlaBossSite : nlaNone;
}

TNoticeLinkAction fnNoticeButtonAction(const TNoticeData& notice)
{
    // BtnLnkInOutCd 1 takes precedence over any address the button has.
    if (notice.BtnLnkInOutCd == 1)
        return nlaBossSite;
    return notice.BtnLnkUrl.isEmpty() ? nlaNone : nlaUrl;
}

QString fnNoticeButtonStem(int32_t btnNmCd)
{
    switch (btnNmCd) {
    case 1: return QStringLiteral("IMG_NOTICE_POPUP_CONFIRM");
    case 2: return QStringLiteral("IMG_NOTICE_POPUP_APPLY");
    case 3: return QStringLiteral("IMG_NOTICE_POPUP_SHORTCUT");
    case 4: return QStringLiteral("IMG_NOTICE_POPUP_DETAILS");
    default: return {};
    }
}

bool fnNoticeImageAddressEmpty(const QString& address)
{
    // Whitespace-only and the literal text "null" are treated as no picture.
    return address.trimmed().isEmpty() || address == QLatin1String("null");
}

void prMarkNoticeCloseAgain(TNoticeData& notice)
{
    notice.CloseAgain = true;
    // The id is copied so that the lambda compares against a stable value while gNoticeList is
    // updated.
    const QString popupId = notice.PopupId;
    gNoticeList.prUpdate([&popupId](QList<TNoticeData>& list) {
        // Every record with the same PopupId is marked, not only the first one.
        for (TNoticeData& entry : list)
            if (entry.PopupId == popupId)
                entry.CloseAgain = true;
    });
    // Without a settings object, only the in-memory list remembers the choice.
    if (gSettings)
        prSaveSettingBool(QString::fromLatin1(cPopUpNoticeNode.FLv1), QString::fromLatin1(cPopUpNoticeNode.FLv2),
                          QString(), popupId, true);
}

TfrmNoticePopup::TfrmNoticePopup(QWidget* parent, TNoticeImageLimits limits)
    : QWidget(parent)
    , FNoticeData(std::make_unique<TNoticeData>())
{
    setObjectName(QStringLiteral("frmNoticePopup"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(cWidth, cHeight);
    auto* panel = fnWhitePanel(this);
    // The panel is inset by one pixel on every side, which leaves room for the frame that
    // paintEvent draws, making it 904 × 528.
    panel->setGeometry(1, 1, cWidth - 2, cHeight - 2);

    Lb_NoticeTitle = fnPlainLabel(panel, 22);
    Lb_NoticeTitle->setObjectName(QStringLiteral("Lb_NoticeTitle"));
    QFont bold = Lb_NoticeTitle->font();
    bold.setBold(true);
    Lb_NoticeTitle->setFont(bold);
    Lb_NoticeTitle->setGeometry(60, 12, panel->width() - 120, cTitleHeight - 24);
    Img_Close_X = fnFixedImage(panel, QStringLiteral("Img_Close_X"), QStringLiteral("IMG_NOTICE_POPUP_CLOSE_X_OFF"),
                               QRect(panel->width() - 52, 12, 40, 40));
    Img_Close_X->setResDownName(QStringLiteral("IMG_NOTICE_POPUP_CLOSE_X_ON"));

    // 528 − 64 − 80 leaves 384 pixels for the box between the title and the button row.
    const int boxHeight = panel->height() - cTitleHeight - cButtonRowHeight;
    SB_NoticePopup = new TNoticeScrollBox(panel, cColumn, cLogTag, limits);
    SB_NoticePopup->setObjectName(QStringLiteral("SB_NoticePopup"));
    // The box is 904 − 40 − 40 − 8 = 816 wide, which leaves space on the right for the 40-pixel
    // scroll buttons.
    SB_NoticePopup->setGeometry(20, cTitleHeight, panel->width() - 40 - cScrollButtonSize - 8, boxHeight);
    // 904 − 20 − 40 puts the scroll buttons at x 844, with the up button at the box's top and the
    // down button at its bottom.
    const int buttonsLeft = panel->width() - 20 - cScrollButtonSize;
    Img_ScrollUp = fnStemImage(panel, QStringLiteral("Img_ScrollUp"), QStringLiteral("IMG_SCROLL_UP"),
                               QRect(buttonsLeft, cTitleHeight, cScrollButtonSize, cScrollButtonSize), true);
    Img_ScrollDown = fnStemImage(
        panel, QStringLiteral("Img_ScrollDown"), QStringLiteral("IMG_SCROLL_DOWN"),
        QRect(buttonsLeft, cTitleHeight + boxHeight - cScrollButtonSize, cScrollButtonSize, cScrollButtonSize), true);
    SB_NoticePopup->prSetScrollButtons(Img_ScrollUp, Img_ScrollDown);

    const int rowTop = panel->height() - cButtonRowHeight;
    Img_Close = fnFixedImage(panel, QStringLiteral("Img_Close"), QString(), QRect(0, rowTop, 452, cButtonRowHeight));
    // The row is split 452 / 452: close on the left, and the button chosen by BtnNmCd on the
    // right.
    Img_Confirm = fnFixedImage(panel, QStringLiteral("Img_Confirm"), QString(),
                               QRect(452, rowTop, panel->width() - 452, cButtonRowHeight));

    // The X only closes the popup; unlike Img_Close, it does not mark the notice as closed for
    // good.
    connect(Img_Close_X, &TImage::Click, this, &QWidget::close);
    connect(Img_Close, &TImage::Click, this, &TfrmNoticePopup::Img_CloseClick);
    connect(Img_Confirm, &TImage::Click, this, &TfrmNoticePopup::Img_ConfirmClick);
    // The picture is a plain label, so its clicks are caught through eventFilter.
    SB_NoticePopup->Img_Notice32->installEventFilter(this);

    tmImageLoad.setSingleShot(true);
    tmImageLoad.setInterval(1);
    connect(&tmImageLoad, &QTimer::timeout, this, &TfrmNoticePopup::tmImageLoadTimer);
    prSetFormStyle(this);
}

TfrmNoticePopup::~TfrmNoticePopup() = default;

void TfrmNoticePopup::setNoticeData(const TNoticeData& value)
{
    *FNoticeData = value;
}

void TfrmNoticePopup::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The button pictures are set on every show; a BtnNmCd outside 1–4 leaves the right-hand
    // button without a picture.
    Img_Close->setResName(QStringLiteral("IMG_NOTICE_POPUP_CLOSE2_OFF"));
    Img_Close->setResDownName(QStringLiteral("IMG_NOTICE_POPUP_CLOSE2_ON"));
    const QString stem = fnNoticeButtonStem(FNoticeData->BtnNmCd);
    Img_Confirm->setResName(stem.isEmpty() ? QString() : stem + QStringLiteral("_OFF"));
    Img_Confirm->setResDownName(stem.isEmpty() ? QString() : stem + QStringLiteral("_ON"));
    // Both scroll buttons start disabled; prFollowScrollButtons enables them once the content is
    // laid out.
    Img_ScrollUp->setEnabled(false);
    Img_ScrollDown->setEnabled(false);
    tmImageLoad.start();
}

void TfrmNoticePopup::tmImageLoadTimer()
{
    tmImageLoad.stop();
    NoticeDataView();
}

void TfrmNoticePopup::NoticeDataView()
{
    // Repaints are held back until the title, text, picture state and cursor have all changed.
    setUpdatesEnabled(false);
    setWindowTitle(FNoticeData->Title);
    Lb_NoticeTitle->setText(FNoticeData->Title);
    // prEllipsisLabel is applied after the text is set, so the full title is what gets shortened.
    prEllipsisLabel(Lb_NoticeTitle);
    // The text shows at once; the picture takes its place above it when it
    // arrives.
    SB_NoticePopup->prSetText(FNoticeData->Cont);
    NoticeImageLoad(FNoticeData->ImgFullPath);
    SB_NoticePopup->Img_Notice32->setCursor(fnNoticePictureClickable(*FNoticeData) ? Qt::PointingHandCursor
                                                                                   : Qt::ArrowCursor);
    SB_NoticePopup->prFollowScrollButtons();
    setUpdatesEnabled(true);
}

void TfrmNoticePopup::NoticeImageLoad(const QString& address)
{
    // Any earlier picture is hidden first; a blank or "null" address leaves the text alone at the
    // top.
    SB_NoticePopup->Img_Notice32->hide();
    if (fnNoticeImageAddressEmpty(address))
        return;
    SB_NoticePopup->fnLoadPicture(address);
}

void TfrmNoticePopup::Img_Notice32Click()
{
    if (fnNoticePictureClickable(*FNoticeData))
        prRunLinkAction(fnNoticePictureAction(*FNoticeData), FNoticeData->ImgLnkUrl);
}

void TfrmNoticePopup::Img_ConfirmClick()
{
    switch (FNoticeData->BtnNmCd) {
    // Code 1 only closes the popup; codes 2–4 run the link and leave the popup open.
    case 1: close(); break;
    case 2:
    case 3:
    case 4: prRunLinkAction(fnNoticeButtonAction(*FNoticeData), FNoticeData->BtnLnkUrl); break;
    default: break;
    }
}

void TfrmNoticePopup::Img_CloseClick()
{
    // The notice is marked before close(), while FNoticeData is still intact; close() can delete
    // the widget because of WA_DeleteOnClose.
    prMarkNoticeCloseAgain(*FNoticeData);
    close();
}

void TfrmNoticePopup::prRunLinkAction(TNoticeLinkAction action, const QString& url)
{
    const QString tag = QStringLiteral("uNoticePopup.LinkAction");
    switch (action) {
    case nlaNone: break;
    case nlaUrl: fnOpenNoticeLink(url, tag); break;
    case nlaBossSite: {
        // The message popup is modal, so the site opens only after the user has confirmed it.
        fnShowMessagePopUp(window(), QString(), QStringLiteral("사장님 사이트에서 신청해 주세요."), false, 0, true);
        const QString site = gBossSiteUrl.fnGet();
        // An empty owner site address is skipped silently.
        if (!site.isEmpty())
            fnOpenNoticeLink(site, tag);
        break;
    }
    }
}

bool TfrmNoticePopup::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left-button release on the picture counts, and it is consumed so the label does not
    // handle it.
    if (watched == SB_NoticePopup->Img_Notice32 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Img_Notice32Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmNoticePopup::closeEvent(QCloseEvent* event)
{
    // FClosed makes sure FOnCloseProc runs once, even if close events repeat.
    if (!FClosed) {
        FClosed = true;
        if (FOnCloseProc)
            FOnCloseProc(this);
    }
    event->accept();
}

void TfrmNoticePopup::paintEvent(QPaintEvent*)
{
    prDrawFormFrame(this);
}
