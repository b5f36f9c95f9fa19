/*
 * Builds one shop's row: a name label, an HTML exposure label, a stop-time label and four toggle
 * pictures at fixed column positions. The constructor wires presses to OnSalesOpen and OnChannel,
 * passing the row's Index as it is at the moment of the press. ApplyData repaints everything from
 * the stored TShopSaleInfo copy, so SetShopSaleInfo must come first. Hovering the name shows the
 * full name in a tooltip broken into 8-character lines. fnExposureHtml stacks the exposure state
 * and an optional reason as tightly spaced paragraphs.
 */
#include "uBizStatusSettingPanel.h"

#include <QEvent>
#include <QLabel>
#include <QToolTip>

#include "Agent/Common/uWindowLayout.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uPopUpBase.h"
#include "Agent/Widgets/uQXImage.h"

namespace {

constexpr int cToggleWidth = 52;
constexpr int cToggleHeight = 30;
// Characters per tooltip line of the shop name.
constexpr int cBalloonLine = 8;
// Three lines in the 55-pixel row.
constexpr int cExposureLineHeight = 18;

// Each toggle gets its own group index, 1 to 4. It is centred vertically at (55 - 30) / 2 = 12 and
// is 50 pixels wide, leaving 2 pixels within its 52-pixel step.
TImage* fnToggle(QWidget* parent, int32_t group, int x)
{
    auto* toggle = new TImage(parent);
    toggle->setResName(QStringLiteral("BTN_TOGGLE_OFF_52X30"));
    toggle->setResDownName(QStringLiteral("BTN_TOGGLE_ON_52X30"));
    toggle->setResDisableName(QStringLiteral("BTN_TOGGLE_DIS_OFF_52X30"));
    toggle->setResDisDownName(QStringLiteral("BTN_TOGGLE_DIS_ON_52X30"));
    toggle->setGroupIndex(group);
    toggle->setAllowAllUp(true);
    toggle->setSkipDownStateClick(false);
    toggle->setGeometry(x, (TfrmBizStatusSettingPanel::cRowHeight - cToggleHeight) / 2, cToggleWidth - 2, cToggleHeight);
    return toggle;
}

// The lines are set closer than the face's own spacing: the exposure and
// a reason wrapped to two lines beneath it fit the row's height together.
QString fnParagraph(const QString& text, const QString& colour)
{
    // The args fill the placeholders in order: face for %1, colour for %2, "18" for %3 and the
    // escaped text for %4. The fixed 18-pixel line height fits three lines in the 55-pixel row.
    return QStringLiteral("<p align=\"center\" style=\"margin:0; -qt-line-height-type:fixed; line-height:%3px\">"
                          "<font face=\"%1\" color=\"%2\" style=\"font-size:11pt\">%4</font></p>")
        .arg(fnBuiltInFontName(QStringLiteral("Noto Sans KR")).toHtmlEscaped(), colour,
             QString::number(cExposureLineHeight), text.toHtmlEscaped());
}

} // namespace

QString fnExposureHtml(const TShopSaleInfo& shop)
{
    // Only "0" counts as shown; any other value, empty included, shows "노출중지" in orange.
    QString html = shop.PatstoExpsStopYn == QLatin1String("0") ? fnParagraph(QStringLiteral("노출중"), QStringLiteral("#181818"))
                                                              : fnParagraph(QStringLiteral("노출중지"), QStringLiteral("#FB521C"));
    // The grey reason paragraph is added only when a reason is present.
    if (!shop.PatstoExpsStopRsnNm.isEmpty())
        html += fnParagraph(shop.PatstoExpsStopRsnNm, QStringLiteral("#AAAAAA"));
    return html;
}

// Cuts the name into chunks of 8; for example, 19 characters give lines of 8, 8 and 3. An empty
// name gives an empty string.
QString fnBalloonText(const QString& name)
{
    QStringList lines;
    for (int i = 0; i < name.size(); i += cBalloonLine)
        lines.append(name.mid(i, cBalloonLine));
    return lines.join(QLatin1Char('\n'));
}

TfrmBizStatusSettingPanel::TfrmBizStatusSettingPanel(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(cRowWidth, cRowHeight);
    LB_PatstoNm = fnPlainLabel(this, 14);
    LB_PatstoNm->setGeometry(cNameX, 0, cExpsX - cNameX, cRowHeight);
    LB_PatstoNm->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Watched for hovering, which shows and hides the full-name tooltip.
    LB_PatstoNm->installEventFilter(this);
    lblPatstoExps = fnHtmlLabel(this, 12);
    lblPatstoExps->setGeometry(cExpsX, 0, cStopTimeX - cExpsX, cRowHeight);
    lblPatstoExps->setAlignment(Qt::AlignCenter);
    lblPatstoExps->setWordWrap(true);
    LB_StopTime = fnPlainLabel(this, 12);
    LB_StopTime->setGeometry(cStopTimeX, 0, cSwitchX - cStopTimeX, cRowHeight);
    LB_StopTime->setAlignment(Qt::AlignCenter);
    LB_StopTime->setWordWrap(true);
    Img_Sales_Open = fnToggle(this, 1, cSwitchX);
    Img_Delivery = fnToggle(this, 2, cSwitchX + cSwitchStep);
    Img_Package = fnToggle(this, 3, cSwitchX + 2 * cSwitchStep);
    Img_Store = fnToggle(this, 4, cSwitchX + 3 * cSwitchStep);
    // Index is read when the switch is pressed, so the screen may set it after construction.
    connect(Img_Sales_Open, &TImage::MouseDown, this, [this] {
        if (OnSalesOpen)
            OnSalesOpen(Index);
    });
    for (int32_t channel = 0; channel < bcCount; ++channel) {
        TImage* image = fnChannelImage(TBizChannel(channel));
        // The image is captured so its Down state can be read at the press.
        connect(image, &TImage::MouseDown, this, [this, channel, image] {
            if (OnChannel)
                OnChannel(Index, TBizChannel(channel), image->Down());
        });
    }
}

TImage* TfrmBizStatusSettingPanel::fnChannelImage(TBizChannel channel) const
{
    // bcStore and bcCount both fall through to Img_Store.
    switch (channel) {
    case bcDelivery: return Img_Delivery;
    case bcPackage: return Img_Package;
    case bcStore:
    case bcCount: break;
    }
    return Img_Store;
}

void TfrmBizStatusSettingPanel::ApplyData()
{
    const TShopSaleInfo& shop = FShopSaleInfo;
    LB_PatstoNm->setText(shop.PatstoNm);
    prEllipsisLabel(LB_PatstoNm);
    prSetHtml(lblPatstoExps, fnExposureHtml(shop));
    // Puts the exposure label back in its column box after its HTML is set.
    lblPatstoExps->setGeometry(cExpsX, 0, cStopTimeX - cExpsX, cRowHeight);
    LB_StopTime->setText(fnRowStopTimeText(shop));
    // Only DisableYn "0" enables the switches; otherwise they stay disabled but still show their
    // state.
    const bool enabled = shop.DisableYn == QLatin1String("0");
    Img_Sales_Open->setEnabled(enabled);
    Img_Sales_Open->setDown(shop.PatstoBizStatCd == cBizStatOpen);
    for (int32_t channel = 0; channel < bcCount; ++channel) {
        TImage* image = fnChannelImage(TBizChannel(channel));
        const QString& posb = fnChannelPosb(shop, TBizChannel(channel));
        // A channel toggle is shown only when its service is cYes. It is down while taking orders
        // and disabled when its state is fixed, even for an enabled shop.
        image->setVisible(fnChannelSvc(shop, TBizChannel(channel)) == cYes);
        image->setDown(posb == cOrdPosbTaking);
        image->setEnabled(enabled && posb != cOrdPosbFixed);
    }
}

bool TfrmBizStatusSettingPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LB_PatstoNm) {
        if (event->type() == QEvent::Enter)
            LB_PatstoNmMouseEnter();
        else if (event->type() == QEvent::Leave)
            LB_PatstoNmMouseLeave();
    }
    // Enter and Leave are not consumed; every event goes on to the base filter.
    return QWidget::eventFilter(watched, event);
}

void TfrmBizStatusSettingPanel::LB_PatstoNmMouseEnter()
{
    // The tooltip is anchored at the name label's bottom-right corner, mapped to screen
    // coordinates.
    QToolTip::showText(LB_PatstoNm->mapToGlobal(LB_PatstoNm->rect().bottomRight()), fnBalloonText(FShopSaleInfo.PatstoNm),
                       LB_PatstoNm);
}

void TfrmBizStatusSettingPanel::LB_PatstoNmMouseLeave()
{
    QToolTip::hideText();
}
