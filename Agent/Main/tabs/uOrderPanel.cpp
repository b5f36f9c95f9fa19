#include "uOrderPanel.h"

#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>

#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uWindowLayout.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Order/uOrderStore.h"
#include "Agent/Server/uServiceReply.h"

namespace {

constexpr int cNameWidth = 182;
constexpr int cStateWidth = 80;
constexpr int cGaugeSize = 62;
const QString cImagePrefix = QStringLiteral(":/images/");
const QString cAnimatedNewOrder = QStringLiteral("IMG_NEW_ORDER_GIF");
const QString cReceivedFormat = QStringLiteral("%1 | %2 (%3)");

QFont fnCardFont(const char* AFamily, int APixelSize)
{
    QFont font(fnBuiltInFontName(QString::fromLatin1(AFamily)));
    font.setPixelSize(APixelSize);
    return font;
}

void prSetTextColor(QLabel* ALabel, const QColor& AColor)
{
    QPalette palette = ALabel->palette();
    palette.setColor(QPalette::WindowText, AColor);
    ALabel->setPalette(palette);
}

void prSetBackground(QWidget* AWidget, TCardColor AColor)
{
    QPalette palette = AWidget->palette();
    palette.setColor(QPalette::Window, fnCardColor(AColor));
    AWidget->setPalette(palette);
    AWidget->setAutoFillBackground(true);
}

// Order texts are shown as they are, never read as markup; a click on any
// of them is the card's click.
QLabel* fnLabel(QWidget* AParent, const char* AFamily, int APixelSize, TCardColor AColor,
                Qt::Alignment AAlignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* label = new QLabel(AParent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(fnCardFont(AFamily, APixelSize));
    label->setAlignment(AAlignment);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    prSetTextColor(label, fnCardColor(AColor));
    return label;
}

QLabel* fnPicture(QWidget* AParent, const QRect& AGeometry, const QString& AName)
{
    auto* picture = new QLabel(AParent);
    picture->setGeometry(AGeometry);
    picture->setAlignment(Qt::AlignCenter);
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (!AName.isEmpty())
        picture->setPixmap(QPixmap(cImagePrefix + AName));
    return picture;
}

QString fnSortText(const QDateTime& AMoment)
{
    return AMoment.toString(QStringLiteral("yyyyMMddHHmmss"));
}

} // namespace

TGaugeCircle::TGaugeCircle(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TGaugeCircle::prSetRange(int32_t AMaximum, int32_t APosition)
{
    if (FMaximum == AMaximum && FPosition == APosition)
        return;
    FMaximum = AMaximum;
    FPosition = APosition;
    update();
}

void TGaugeCircle::prSetColors(const QColor& AFill, const QColor& ABack)
{
    if (FFill == AFill && FBack == ABack)
        return;
    FFill = AFill;
    FBack = ABack;
    update();
}

void TGaugeCircle::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), FFill);
    constexpr double cArcWidth = 3.0;
    const QRectF ring = QRectF(rect()).adjusted(cArcWidth / 2, cArcWidth / 2, -cArcWidth / 2, -cArcWidth / 2);
    painter.setPen(QPen(FBack, cArcWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(ring);
    if (FMaximum <= 0 || FPosition <= 0)
        return;
    const double share = std::min(1.0, static_cast<double>(FPosition) / FMaximum);
    painter.setPen(QPen(fnCardColor(ccArc), cArcWidth, Qt::SolidLine, Qt::FlatCap));
    // Clockwise from the top.
    painter.drawArc(ring, 90 * 16, -static_cast<int>(share * 360 * 16));
}

TOrderPanel::TOrderPanel(QWidget* AOwner, std::unique_ptr<TOrder> AOrder, TOrderTabServices AServices,
                         uint64_t ARevision)
    : QFrame(AOwner)
    , FOrder(std::move(AOrder))
    , FServices(std::move(AServices))
    , FRevision(ARevision)
{
    prInitFormImages();
    prBuild();
    DisplayOrderPanelState();
}

TOrderPanel::~TOrderPanel() = default;

void TOrderPanel::prBuild()
{
    setFixedSize(cWidth, cHeight);
    setFrameShape(QFrame::NoFrame);
    setCursor(Qt::PointingHandCursor);
    prSetBackground(this, ccRest);

    FNamePanel = new QWidget(this);
    FNamePanel->setObjectName(QStringLiteral("FNamePanel"));
    FNamePanel->setGeometry(0, 0, cNameWidth, cHeight - 1);
    FNamePanel->setAttribute(Qt::WA_TransparentForMouseEvents);
    FNameLabel1 = fnLabel(FNamePanel, "Noto Sans KR Medium", 19, ccWhite);
    FNameLabel1->setObjectName(QStringLiteral("FNameLabel1"));
    FNameLabel1->move(13, 4);
    FNameLabel2 = fnLabel(FNamePanel, "Roboto Medium", 15, ccWhite, Qt::AlignCenter);
    FNameLabel2->setObjectName(QStringLiteral("FNameLabel2"));
    FNameLabel2->setGeometry(132, 11, 50, 18);
    FTcktNoLabel = fnLabel(FNamePanel, "Roboto Medium", 19, ccWhite);
    FTcktNoLabel->setObjectName(QStringLiteral("FTcktNoLabel"));
    FReserveBadge = fnPicture(FNamePanel, QRect(9, 36, 42, 22), QStringLiteral("IMG_BADGE_RESERVAITON"));
    FReserveBadge->setObjectName(QStringLiteral("FReserveBadge"));
    FReserveTime = fnLabel(FNamePanel, "Roboto Medium", 16, ccReserveTime);
    FReserveTime->setObjectName(QStringLiteral("FReserveTime"));
    FReserveTime->move(59, 38);
    FOwnerDelvBadge = fnPicture(FNamePanel, QRect(13, 5, 60, 27), QStringLiteral("IMG_BADGE_OWNER_DELIVERY"));
    FOwnerDelvBadge->setObjectName(QStringLiteral("FOwnerDelvBadge"));

    FStatePanel = new QWidget(this);
    FStatePanel->setGeometry(cNameWidth, 0, cStateWidth, cHeight - 1);
    FStatePanel->setAttribute(Qt::WA_TransparentForMouseEvents);
    FStateLabel1 = fnLabel(FStatePanel, "Noto Sans KR Medium", 19, ccOverdue, Qt::AlignHCenter | Qt::AlignBottom);
    FStateLabel1->setGeometry(0, 4, cStateWidth, 27);
    FStateLabel2 = fnLabel(FStatePanel, "Noto Sans KR Medium", 15, ccArc, Qt::AlignHCenter | Qt::AlignBottom);
    FStateLabel2->setGeometry(0, 35, cStateWidth, 21);
    FStateImage = fnPicture(FStatePanel, QRect((cStateWidth - 54) / 2, (cHeight - 32) / 2, 54, 32), QString());

    FCircleProgress = new TGaugeCircle(FStatePanel);
    FCircleProgress->setGeometry((cStateWidth - cGaugeSize) / 2, (cHeight - cGaugeSize) / 2, cGaugeSize, cGaugeSize);
    FCircleLabel1 = fnLabel(FCircleProgress, "Noto Sans KR Medium", 16, ccWhite, Qt::AlignCenter);
    FCircleLabel1_1 = fnLabel(FCircleProgress, "Noto Sans KR Medium", 16, ccWhite, Qt::AlignCenter);
    FCircleLabel1_1->setGeometry(0, 26, cGaugeSize, 24);
    FCircleLabel2 = fnLabel(FCircleProgress, "Noto Sans KR Medium", 12, ccStateWord, Qt::AlignCenter);
    FCircleLabel2->setGeometry(0, cGaugeSize / 2, cGaugeSize, 17);

    FShape = new QWidget(this);
    FShape->setGeometry(0, cHeight - 1, cWidth, 1);
    prSetBackground(FShape, ccBottomLine);
}

void TOrderPanel::DisplayOrderPanelState()
{
    const TPrepareTimes times = fnStorePrepareTimes();
    FView = fnOrderPanelView(*FOrder, FView, fnGetCurrentDateTime(), times.FCookDeliveryTime, times.FCookTime);
    FViewDue = false;
    prPaint();
}

void TOrderPanel::prBringUpToDate()
{
    if (FViewDue)
        DisplayOrderPanelState();
    else if (FPaintDue)
        prPaint();
}

void TOrderPanel::prPaint()
{
    if (isHidden()) {
        FPaintDue = true;
        return;
    }
    FPaintDue = false;
    if (FPainted && FView == FPaintedView && fnColors() == FPaintedColors)
        return;
    prRender();
}

TCardColors TOrderPanel::fnColors() const
{
    return fnCardColors(*FOrder, FSelected);
}

bool TOrderPanel::fnStateImageAnimated() const
{
    return FMovie != nullptr;
}

void TOrderPanel::prRender()
{
    TUpdateLock lock(this);
    const TCardColors colors = fnColors();
    ++FRenderCount;
    FPainted = true;
    FPaintedView = FView;
    FPaintedColors = colors;
    prSetBackground(FNamePanel, colors.Area);
    prSetBackground(FStatePanel, colors.Area);
    prSetBackground(this, colors.Area);

    FNameLabel1->setText(FView.Name1);
    FNameLabel1->adjustSize();
    FNameLabel2->setText(FView.Name2);
    FTcktNoLabel->setText(FView.TcktNo);
    FTcktNoLabel->adjustSize();
    FTcktNoLabel->move(FView.DeliveryLayout ? QPoint(13, 38) : QPoint(59, 8));
    FTcktNoLabel->setVisible(FView.TcktNoShown);
    FReserveBadge->setVisible(FView.ReserveBadge);
    FReserveTime->setVisible(FView.ReserveBadge);
    FReserveTime->setText(FView.ReserveTime);
    FReserveTime->adjustSize();
    FOwnerDelvBadge->setVisible(FView.OwnerDelvBadge);

    FCircleProgress->setVisible(FView.Gauge);
    FCircleProgress->prSetRange(FView.GaugeMax, FView.GaugePos);
    FCircleProgress->prSetColors(fnCardColor(colors.Fill), fnCardColor(colors.Back));
    FCircleLabel1->setText(FView.Circle1);
    prSetTextColor(FCircleLabel1, fnCardColor(FView.Circle1Color));
    FCircleLabel1->setGeometry(FView.Circle1Centred ? QRect(0, 0, cGaugeSize, cGaugeSize)
                                                    : QRect(0, 10, cGaugeSize, FView.HasCircle1_1 ? 24 : 23));
    FCircleLabel1_1->setVisible(FView.HasCircle1_1);
    FCircleLabel1_1->setText(FView.Circle1_1);
    FCircleLabel2->setText(FView.Circle2);
    FStateLabel1->setText(FView.StateLine1);
    FStateLabel2->setText(FView.StateLine2);
    prRenderStateImage();
}

void TOrderPanel::prRenderStateImage()
{
    FStateImage->setVisible(!FView.StateImage.isEmpty());
    if (FView.StateImage == FStateImageName)
        return;
    FStateImageName = FView.StateImage;
    if (FMovie) {
        FStateImage->setMovie(nullptr);
        delete FMovie;
        FMovie = nullptr;
    }
    if (FStateImageName == cAnimatedNewOrder) {
        FMovie = new QMovie(cImagePrefix + FStateImageName, QByteArray(), this);
        FStateImage->setMovie(FMovie);
        FMovie->start();
    } else if (FStateImageName.isEmpty()) {
        FStateImage->clear();
    } else {
        FStateImage->setPixmap(QPixmap(cImagePrefix + FStateImageName));
    }
}

QString TOrderPanel::OrdNo() const
{
    return FOrder ? FOrder->FOrdNo : QString();
}

QString TOrderPanel::OrderTime() const
{
    return fnSortText(FOrder->OrderTime());
}

QString TOrderPanel::AcptTime() const
{
    return fnSortText(FOrder->AcptTime());
}

QString TOrderPanel::IntegratedTime() const
{
    return fnSortText(FOrder->IntegratedTime());
}

void TOrderPanel::SetSelected(bool AValue)
{
    if (FSelected == AValue)
        return;
    FSelected = AValue;
    if (AValue) {
        if (FOrder->FRsrvCookSwitStep == 1)
            FOrder->FRsrvCookSwitStep = 2;
        if (!FOrder->FOrderRecognition) {
            FOrder->FOrderRecognition = true;
            if (TOrderStore* store = FServices.Store ? FServices.Store() : nullptr)
                store->SetOrderRecognition(*FOrder);
        }
        if (FOrder->OrdProgStatCd() == QLatin1String("10") && FView.StateImage == cAnimatedNewOrder)
            FView.StateImage = QStringLiteral("IMG_NEW_ORDER");
    }
    prPaint();
}

void TOrderPanel::SetOrder(std::unique_ptr<TOrder> AOrder, uint64_t ARevision)
{
    if (!AOrder)
        return;
    FRevision = ARevision;
    AOrder->FRsrvCookSwitStep = FOrder->FRsrvCookSwitStep;
    if (AOrder->OrdProgStatCd() != QLatin1String("10"))
        AOrder->FOrderRecognition = true;
    else
        AOrder->FOrderRecognition = FOrder->FOrderRecognition;
    FOrder = std::move(AOrder);
    FViewDue = true;
}

void TOrderPanel::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    prBringUpToDate();
    if (FMovie)
        FMovie->setPaused(false);
}

// An animation that nobody sees stops its frame timer.
void TOrderPanel::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    if (FMovie)
        FMovie->setPaused(true);
}

void TOrderPanel::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT OnClick(this);
}

bool TOrderPanel::event(QEvent* event)
{
    const int type = static_cast<int>(event->type());
    if (type == WM_PROGRESSVIEWCHANGE) {
        WmProgressViewChange(*static_cast<TMessageEvent*>(event));
        return true;
    }
    if (type == WM_RESERVATIONVIEWCHANGE) {
        WmReservationViewChange(*static_cast<TMessageEvent*>(event));
        return true;
    }
    if (type == WM_PICKUPTIMEOVER) {
        WMPickUpTimeOver(*static_cast<TMessageEvent*>(event));
        return true;
    }
    return QFrame::event(event);
}

std::unique_ptr<TOrder> TOrderPanel::fnCurrentCopy(TMessageEvent& AMessage, int AMsg)
{
    // A burst of one message costs one repaint.
    prRemovePostedMessages(this, AMsg);
    const QString* ordNo = AMessage.fnPayload<QString>();
    TOrderStore* store = FServices.Store ? FServices.Store() : nullptr;
    if (!ordNo || !store)
        return nullptr;
    std::unique_ptr<TOrder> copy = store->GetOrder(*ordNo);
    if (!copy || copy->OrderLocation() != FOrder->OrderLocation())
        return nullptr;
    return copy;
}

void TOrderPanel::WmProgressViewChange(TMessageEvent& AMessage)
{
    const QString* ordNo = AMessage.fnPayload<QString>();
    prWriteLog(llComplete, cReceivedFormat.arg(QStringLiteral("uOrderPanel.WmProgressViewChange"),
                                               QStringLiteral("진행 중인 주문의 뷰 변경 알림이 성공적으로 수신되었습니다."),
                                               ordNo ? *ordNo : QString()));
    const std::unique_ptr<TOrder> copy = fnCurrentCopy(AMessage, WM_PROGRESSVIEWCHANGE);
    if (!copy)
        return;
    const TOrderCardValues values = copy->CardValues();
    FOrder->SetCardValues(values);
    FOrder->FStateImageName.clear();
    prApplyProgressViewChange(FView, *FOrder, values);
    prPaint();
}

void TOrderPanel::WmReservationViewChange(TMessageEvent& AMessage)
{
    const QString* ordNo = AMessage.fnPayload<QString>();
    prWriteLog(llComplete, cReceivedFormat.arg(QStringLiteral("uOrderPanel.WmReservationViewChange"),
                                               QStringLiteral("예약 대기 중인 주문의 뷰 변경 알림이 성공적으로 수신되었습니다."),
                                               ordNo ? *ordNo : QString()));
    const std::unique_ptr<TOrder> copy = fnCurrentCopy(AMessage, WM_RESERVATIONVIEWCHANGE);
    if (!copy)
        return;
    const TOrderCardValues values = copy->CardValues();
    FOrder->SetCardValues(values);
    FOrder->FStateImageName.clear();
    prApplyReservationViewChange(FView, values);
    prPaint();
}

void TOrderPanel::WMPickUpTimeOver(TMessageEvent& AMessage)
{
    const std::unique_ptr<TOrder> copy = fnCurrentCopy(AMessage, WM_PICKUPTIMEOVER);
    if (!copy)
        return;
    TOrderCardValues values = FOrder->CardValues();
    values.IsOverPickUpExptTime = copy->CardValues().IsOverPickUpExptTime;
    FOrder->SetCardValues(values);
    if (FSelected)
        Q_EMIT OnClick(this);
}
