/*
 * Turns one order card's view into a flat list of drawable items and paints that list.
 * fnCardPicture appends text, picture and gauge items in paint order. Each item carries its
 * rectangle and a clip: that rectangle cut to the name column, the state column or the gauge.
 * prPaintCardPicture fills the card and its bottom line, then paints each item under its own clip.
 * Fonts come from a per-kind cache shared by every card. The animated new-order resource is drawn
 * from the frame the caller passes rather than from the resource store.
 */
#include "uOrderCardPicture.h"

#include <algorithm>
#include <array>

#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include "Agent/Common/uWindowLayout.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uScreenStyle.h"

const QString cAnimatedNewOrder = QStringLiteral("IMG_NEW_ORDER_GIF");
// Centred in the state column: x = 182 + (80 - 54) / 2 = 195, and vertically centred for a height
// of 32.
const QRect cCardStateImageRect(182 + (80 - 54) / 2, (cCardHeight - 32) / 2, 54, 32);

namespace {

constexpr int cNameWidth = 182;
constexpr int cStateWidth = 80;
constexpr int cGaugeSize = 62;

// The left and right areas stop above the card's bottom line.
const QRect cNameArea(0, 0, cNameWidth, cCardHeight - 1);
const QRect cStateArea(cNameWidth, 0, cStateWidth, cCardHeight - 1);
// Also centred in the state column: x = 182 + (80 - 62) / 2 = 191, a 62-pixel square.
const QRect cGaugeArea(cNameWidth + (cStateWidth - cGaugeSize) / 2, (cCardHeight - cGaugeSize) / 2, cGaugeSize,
                       cGaugeSize);
const QRect cBottomLine(0, cCardHeight - 1, cCardWidth, 1);

struct TFontFace
{
    const char* Family;
    int PixelSize;
};

// One face per TCardFont, in the enum's order, since fnFont indexes it by the enum value.
const std::array<TFontFace, cfCount> cFontFaces{{
    {"Noto Sans KR Medium", 19},  // cfTypeName
    {"Roboto Medium", 15},        // cfSettleTime
    {"Roboto Medium", 19},        // cfTicket
    {"Roboto Medium", 16},        // cfReserveTime
    {"Noto Sans KR Medium", 15},  // cfStateWord
    {"Noto Sans KR Medium", 16},  // cfCircleWord
    {"Noto Sans KR Medium", 12},  // cfCircleState
}};

// Shared by every card. The family names depend on whether the built-in
// fonts were loaded, so a font follows its name if that changes; the medium
// family keeps the screens' medium weight, as on every other screen.
const QFont& fnFont(TCardFont AFont)
{
    static std::array<QFont, cfCount> fonts;
    static std::array<QString, cfCount> families;
    // The requested family names are built once; only their mapping through fnBuiltInFontName is
    // looked up on each call.
    static const std::array<QString, cfCount> asked = [] {
        std::array<QString, cfCount> names;
        for (size_t index = 0; index < names.size(); ++index)
            names[index] = QString::fromLatin1(cFontFaces[index].Family);
        return names;
    }();
    const auto index = static_cast<size_t>(AFont);
    const QString family = fnBuiltInFontName(asked[index]);
    // The cached font is rebuilt only when the mapped family or the pixel size differs from what
    // it holds.
    if (families[index] != family || fonts[index].pixelSize() != cFontFaces[index].PixelSize) {
        QFont font(family);
        font.setPixelSize(cFontFaces[index].PixelSize);
        fonts[index] = font;
        families[index] = family;
    }
    // The weight is applied on every call, not only on a rebuild, so a cached font still follows
    // the screens' current weight.
    prApplyScreenFontWeight(fonts[index]);
    // The reference points into static storage, so it stays valid, but a later call for the same
    // kind may change the font behind it.
    return fonts[index];
}

// The size a text takes on one line, as a label sized to its text has.
QSize fnTextSize(TCardFont AFont, const QString& AText)
{
    // No wrap flag is given, so the text measures as one line; the 2000-pixel box only bounds that
    // measurement.
    return QFontMetrics(fnFont(AFont)).boundingRect(0, 0, 2000, 2000, Qt::AlignLeft, AText).size();
}

class TCardPictureBuilder
{
public:
    explicit TCardPictureBuilder(TCardPicture& APicture)
        : FPicture(APicture)
    {
    }

    // A text in a fixed rectangle; an empty text draws nothing.
    void prText(const char* AName, const QRect& ARect, const QRect& AArea, TCardFont AFont, const QColor& AColor,
                const QString& AText, Qt::Alignment AAlignment)
    {
        if (AText.isEmpty())
            return;
        TCardItem& item = fnAdd(ckText, AName, ARect, AArea);
        item.Color = AColor;
        item.Text = AText;
        item.Font = AFont;
        item.Alignment = AAlignment;
    }

    // A text as wide and high as it needs, from its top left corner.
    void prFittedText(const char* AName, const QPoint& ATopLeft, TCardFont AFont, const QColor& AColor,
                      const QString& AText)
    {
        if (AText.isEmpty())
            return;
        // The clip is the name column, so a fitted text running past x = 182 is cut at the state
        // column.
        prText(AName, QRect(ATopLeft, fnTextSize(AFont, AText)), cNameArea, AFont, AColor, AText,
               Qt::AlignLeft | Qt::AlignVCenter);
    }

    void prPicture(const char* AName, const QRect& ARect, const QRect& AArea, const QString& AResource)
    {
        TCardItem& item = fnAdd(ckPicture, AName, ARect, AArea);
        item.Text = AResource;
        item.Alignment = Qt::AlignCenter;
    }

    // A part drawn within its rectangle and area, appended in paint order.
    TCardItem& fnAdd(TCardItemKind AKind, const char* AName, const QRect& ARect, const QRect& AArea)
    {
        TCardItem& item = FPicture.Items.emplace_back();
        item.Kind = AKind;
        item.Name = QLatin1StringView(AName);
        item.Rect = ARect;
        // For example, FNameLabel2 at (132, 11, 50, 18) ends exactly at x = 182, so its clip
        // equals its rectangle.
        item.Clip = ARect.intersected(AArea);
        return item;
    }

    void prGauge(const TOrderPanelView& AView, const TCardColors& AColors)
    {
        // The rectangle and the area are the same, so the gauge is clipped to its own square.
        TCardItem& item = fnAdd(ckGauge, "FCircleProgress", cGaugeArea, cGaugeArea);
        item.Color = fnCardColor(AColors.Fill);
        item.Back = fnCardColor(AColors.Back);
        item.Maximum = AView.GaugeMax;
        item.Position = AView.GaugePos;
    }

private:
    TCardPicture& FPicture;
};

// A rectangle given inside the gauge, in card coordinates.
QRect fnInGauge(int ATop, int AHeight)
{
    // For example, fnInGauge(26, 24) is the band from 26 to 50 pixels below the gauge's top,
    // across its full width.
    return QRect(cGaugeArea.left(), cGaugeArea.top() + ATop, cGaugeSize, AHeight);
}

void prPaintText(QPainter& APainter, const TCardItem& AItem)
{
    // Every item sets its own clip, because no clip is restored between items.
    APainter.setClipRect(AItem.Clip);
    APainter.setFont(fnFont(AItem.Font));
    APainter.setPen(AItem.Color);
    APainter.drawText(AItem.Rect, static_cast<int>(AItem.Alignment), AItem.Text);
}

// Centred in its rectangle and cut to it, as a picture label shows it.
void prPaintPixmap(QPainter& APainter, const TCardItem& AItem, const QPixmap& APixmap)
{
    if (APixmap.isNull())
        return;
    const qreal scale = APixmap.devicePixelRatio();
    const QRect aligned = QStyle::alignedRect(Qt::LeftToRight, AItem.Alignment,
                                              (QSizeF(APixmap.size()) / scale).toSize(), AItem.Rect);
    // When the pixmap is larger than the rectangle, the aligned rectangle overhangs it and only
    // the overlap is drawn.
    const QRect inside = aligned.intersected(AItem.Rect);
    APainter.setClipRect(AItem.Clip);
    APainter.drawPixmap(inside.x(), inside.y(), APixmap, inside.x() - aligned.x(), inside.y() - aligned.y(),
                        qRound(inside.width() * scale), qRound(inside.height() * scale));
}

// A circle in the area's colours with a 3-pixel arc for the position
// between 0 and the maximum, clockwise from the top.
void prPaintGauge(QPainter& APainter, const TCardItem& AItem)
{
    APainter.save();
    APainter.setClipRect(AItem.Clip);
    APainter.translate(AItem.Rect.topLeft());
    APainter.setRenderHint(QPainter::Antialiasing);
    const QRect area(QPoint(0, 0), AItem.Rect.size());
    APainter.fillRect(area, AItem.Color);
    constexpr double cArcWidth = 3.0;
    // Inset by half the pen width so the 3-pixel stroke stays inside the 62-pixel square: the ring
    // runs from 1.5 to 60.5.
    const QRectF ring = QRectF(area).adjusted(cArcWidth / 2, cArcWidth / 2, -cArcWidth / 2, -cArcWidth / 2);
    APainter.setPen(QPen(AItem.Back, cArcWidth));
    APainter.setBrush(Qt::NoBrush);
    APainter.drawEllipse(ring);
    // No arc is drawn when the maximum is not positive, which also avoids dividing by zero, or
    // when the position is not positive; the share is capped at a full circle.
    if (AItem.Maximum > 0 && AItem.Position > 0) {
        const double share = std::min(1.0, static_cast<double>(AItem.Position) / AItem.Maximum);
        APainter.setPen(QPen(fnCardColor(ccArc), cArcWidth, Qt::SolidLine, Qt::FlatCap));
        // Qt angles are sixteenths of a degree, 90 * 16 is the top, and a negative span runs
        // clockwise. For example, position 30 of 120 gives a share of 0.25, a span of -1440, and
        // an arc from the top to the right side.
        APainter.drawArc(ring, 90 * 16, -static_cast<int>(share * 360 * 16));
    }
    APainter.restore();
}

} // namespace

TCardPicture fnCardPicture(const TOrderPanelView& AView, const TCardColors& AColors)
{
    TCardPicture picture;
    picture.Area = AColors.Area;
    picture.Items.reserve(12);
    TCardPictureBuilder builder(picture);
    const QColor white = fnCardColor(ccWhite);

    builder.prFittedText("FNameLabel1", QPoint(13, 4), cfTypeName, white, AView.Name1);
    builder.prText("FNameLabel2", QRect(132, 11, 50, 18), cNameArea, cfSettleTime, white, AView.Name2,
                   Qt::AlignCenter);
    if (AView.TcktNoShown)
        builder.prFittedText("FTcktNoLabel", AView.DeliveryLayout ? QPoint(13, 38) : QPoint(59, 8), cfTicket, white,
                             AView.TcktNo);
    if (AView.ReserveBadge) {
        builder.prPicture("FReserveBadge", QRect(9, 36, 42, 22), cNameArea, QStringLiteral("IMG_BADGE_RESERVAITON"));
        builder.prFittedText("FReserveTime", QPoint(59, 38), cfReserveTime, fnCardColor(ccReserveTime),
                             AView.ReserveTime);
    }
    if (AView.OwnerDelvBadge)
        builder.prPicture("FOwnerDelvBadge", QRect(13, 5, 60, 27), cNameArea,
                          QStringLiteral("IMG_BADGE_OWNER_DELIVERY"));

    builder.prText("FStateLabel1", QRect(cNameWidth, 4, cStateWidth, 27), cStateArea, cfTypeName,
                   fnCardColor(ccOverdue), AView.StateLine1, Qt::AlignHCenter | Qt::AlignBottom);
    builder.prText("FStateLabel2", QRect(cNameWidth, 35, cStateWidth, 21), cStateArea, cfStateWord,
                   fnCardColor(ccArc), AView.StateLine2, Qt::AlignHCenter | Qt::AlignBottom);
    if (!AView.StateImage.isEmpty())
        builder.prPicture("FStateImage", cCardStateImageRect, cStateArea, AView.StateImage);

    // Without a gauge, the circle texts are skipped as well.
    if (!AView.Gauge)
        return picture;
    builder.prGauge(AView, AColors);
    builder.prText("FCircleLabel1",
                   AView.Circle1Centred ? cGaugeArea : fnInGauge(10, AView.HasCircle1_1 ? 24 : 23), cGaugeArea,
                   cfCircleWord, fnCardColor(AView.Circle1Color), AView.Circle1, Qt::AlignCenter);
    if (AView.HasCircle1_1)
        builder.prText("FCircleLabel1_1", fnInGauge(26, 24), cGaugeArea, cfCircleWord, white, AView.Circle1_1,
                       Qt::AlignCenter);
    // The state word fills the lower half: it starts 31 pixels down and is 17 high.
    builder.prText("FCircleLabel2", fnInGauge(cGaugeSize / 2, 17), cGaugeArea, cfCircleState,
                   fnCardColor(ccStateWord), AView.Circle2, Qt::AlignCenter);
    return picture;
}

void prPaintCardPicture(QPainter& APainter, const TCardPicture& APicture, const QPixmap& AAnimatedFrame)
{
    // The background stops one row short of the bottom, which the bottom line fills.
    APainter.fillRect(QRect(0, 0, cCardWidth, cCardHeight - 1), fnCardColor(APicture.Area));
    APainter.fillRect(cBottomLine, fnCardColor(ccBottomLine));
    for (const TCardItem& item : APicture.Items) {
        switch (item.Kind) {
        case ckText:
            prPaintText(APainter, item);
            break;
        case ckPicture:
            prPaintPixmap(APainter, item,
                          item.Text == cAnimatedNewOrder ? AAnimatedFrame : fnResourcePicture(item.Text));
            break;
        case ckGauge:
            prPaintGauge(APainter, item);
            break;
        }
    }
    // Clipping is switched off at the end so the painter is left unclipped after the last item's
    // clip.
    APainter.setClipping(false);
}
