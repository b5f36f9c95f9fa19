/*
 * Shows one notice in detail. The base screen posts the detail request for FNtceSerNo. A reply
 * that reads sets whether the important mark shows, the cut and centred title, the scroll box's
 * text and the picture path. The spinner goes away at once when there is no picture, or when the
 * scroll box ends its picture or does not start loading it.
 */
#include "uNotice.h"

#include <algorithm>
#include <cmath>

#include <QFontMetrics>
#include <QLabel>

#include "Agent/Common/uServicePaths.h"
#include "Agent/Widgets/uNoticeScrollBox.h"
#include "Agent/Widgets/uPopUpBase.h"
#include "Agent/Widgets/uRedrawLock.h"
#include "Agent/Server/uNoticeReplies.h"

namespace {

const QString cTag = QStringLiteral("uNotice.WMResponseNoticeDetail");
constexpr int32_t cMarkGap = 6;
constexpr int32_t cTitleTop = 60;
constexpr int32_t cBoxLeft = 20;
constexpr int32_t cBoxTop = 110;
constexpr int32_t cColumn = 760;

} // namespace

int32_t fnNoticeTitleLimit(bool important, int32_t markWidth)
{
    // With the mark, the title may take 798 less the mark's width, so mark, 6-pixel gap and title
    // together never pass 804, the same limit as a title alone.
    return important ? 798 - markWidth : 804;
}

TNoticeTitlePlace fnNoticeTitlePlace(bool important, int32_t markWidth, int32_t titleWidth, int32_t panelWidth)
{
    TNoticeTitlePlace place;
    place.FTitleWidth = std::min(titleWidth, fnNoticeTitleLimit(important, markWidth));
    // Example on the 850-pixel panel: important, mark 40, title 900 is cut to 758, total 40 + 6 +
    // 758 = 804, mark at (850 − 804) / 2 = 23 and title at 23 + 40 + 6 = 69; without the mark a
    // 300-pixel title starts at 275.
    const int32_t total = (important ? markWidth + cMarkGap : 0) + place.FTitleWidth;
    place.FMarkLeft = (panelWidth - total) / 2;
    place.FTitleLeft = important ? place.FMarkLeft + markWidth + cMarkGap : place.FMarkLeft;
    return place;
}

TfrmNotice::TfrmNotice(QWidget* owner, TNoticeImageLimits limits)
    : TfrmNoticeScreen(owner)
    , FLimits(limits)
{
    setObjectName(QStringLiteral("frmNotice"));
}

void TfrmNotice::InitControls()
{
    TfrmNoticeScreen::InitControls();
    Lb_Important = fnPlainLabel(pnlClient, 20);
    Lb_Important->setObjectName(QStringLiteral("Lb_Important"));
    Lb_Important->setText(QStringLiteral("[중요]"));
    Lb_Important->setStyleSheet(QStringLiteral("color: #FB521C;"));
    // Sized to its text here because prPlaceTitle takes this width as the mark's width, so
    // InitControls must run before any reply is placed.
    Lb_Important->adjustSize();
    Lb_Important->move(0, cTitleTop);
    Lb_Important->hide();
    Lb_TopNotice = fnPlainLabel(pnlClient, 20);
    Lb_TopNotice->setObjectName(QStringLiteral("Lb_TopNotice"));
    QFont bold = Lb_TopNotice->font();
    bold.setBold(true);
    Lb_TopNotice->setFont(bold);
    Lb_TopNotice->clear();
    Lb_TopNotice->move(0, cTitleTop);

    SB_Notice = new TNoticeScrollBox(pnlClient, cColumn, QStringLiteral("uNotice.NoticeImageLoad"), FLimits);
    SB_Notice->setGeometry(cBoxLeft, cBoxTop, cScrollButtonX - cBoxLeft - 10, pnlClient->height() - cBoxTop - 20);
    SB_Notice->prSetScrollButtons(Img_ScrollUp, Img_ScrollDown);
    SB_Notice->prSetText(QString());
    connect(SB_Notice, &TNoticeScrollBox::PictureEnded, this, [this] { ShowPnlProgressMessage(false); });
}

QString TfrmNotice::fnRequestUrl() const
{
    return gUrlRequestNoticeDetail.fnGet();
}

QString TfrmNotice::fnRequestText() const
{
    // The request carries FNtceSerNo, so setNtceSerNo must be called before the base's request
    // timer fires.
    return fnNoticeDetailRequest(FNtceSerNo);
}

void TfrmNotice::DoLoadData(const QString& text)
{
    WMResponseNoticeDetail(text);
}

void TfrmNotice::WMResponseNoticeDetail(const QString& text)
{
    prLogReceived(cTag, QStringLiteral("공지사항 상세 내역이 성공적으로 수신되었습니다."));
    TNoticeDetail detail;
    if (fnReadNoticeDetail(cTag, text, detail) == nrsRead) {
        TRedrawLock lock(this);
        Lb_Important->setVisible(detail.FImportant);
        prPlaceTitle(detail.FImportant, detail.FTitle);
        SB_Notice->prSetText(detail.FCont);
        // Set only from a reply that reads. After one that does not, the path stays as it was,
        // which is empty on a fresh screen, and the spinner simply goes away.
        FFilePathNm = detail.FFilePathNm;
    }
    // The spinner covers the screen until the picture has come, so that the
    // screen cannot close under its download.
    if (FFilePathNm.isEmpty())
        ShowPnlProgressMessage(false);
    else
        NoticeImageLoad(FFilePathNm);
}

void TfrmNotice::NoticeImageLoad(const QString& address)
{
    // When the box does not start the load, the spinner is hidden here; a started load hides it
    // through the PictureEnded connection made in InitControls.
    if (!SB_Notice->fnLoadPicture(address))
        ShowPnlProgressMessage(false);
}

void TfrmNotice::prPlaceTitle(bool important, const QString& title)
{
    // Measured with its fractions: a title a fraction of a pixel under the
    // limit would otherwise lose its last word to an ellipsis it does not
    // need, and one a fraction over it would run past the limit.
    const QFont font = Lb_TopNotice->font();
    const int32_t markWidth = Lb_Important->width();
    const int32_t limit = fnNoticeTitleLimit(important, markWidth);
    const QString shown = QFontMetricsF(font).horizontalAdvance(title) > limit
                              ? QFontMetrics(font).elidedText(title, Qt::ElideRight, limit)
                              : title;
    const auto shownWidth = static_cast<int32_t>(std::ceil(QFontMetricsF(font).horizontalAdvance(shown)));
    const TNoticeTitlePlace place = fnNoticeTitlePlace(important, markWidth, shownWidth, pnlClient->width());
    Lb_TopNotice->setText(shown);
    Lb_TopNotice->setGeometry(place.FTitleLeft, cTitleTop, place.FTitleWidth, Lb_TopNotice->sizeHint().height());
    Lb_Important->move(place.FMarkLeft, cTitleTop);
}
