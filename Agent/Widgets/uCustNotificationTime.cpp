/*
 * Builds a fixed-size guide window with a white client area holding a logo, headlines and guide
 * lines, and a bottom strip that is one large OK picture. Clicking OK or the logo calls close.
 * closeEvent reports to OnCloseProc at most once, guarded by FClosed, and WA_DeleteOnClose frees
 * the widget once the close is accepted. paintEvent only draws the frame.
 */
#include "uCustNotificationTime.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uPopUpBase.h"
#include "Agent/Widgets/uQXImage.h"

namespace {

constexpr int cClientWidth = 510;
constexpr int cClientHeight = 420;
constexpr int cBottomHeight = 80;
constexpr int cLineSize = 17;

// Plain 17-pixel label; a colour, when given, becomes a style-sheet text colour, and null keeps
// the inherited one.
QLabel* fnGuideLine(QWidget* parent, const QString& text, const char* colour = nullptr)
{
    QLabel* label = fnPlainLabel(parent, cLineSize);
    label->setText(text);
    if (colour)
        label->setStyleSheet(QStringLiteral("color: %1").arg(QLatin1String(colour)));
    return label;
}

} // namespace

TfrmCustNotificationTime::TfrmCustNotificationTime(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // Client plus bottom strip plus the one-pixel layout margins on each side: (510 + 2) x (420 +
    // 80 + 2) = 512 x 502.
    setFixedSize(cClientWidth + 2, cClientHeight + cBottomHeight + 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    pnlClient = fnWhitePanel(this);
    pnlBottom = fnWhitePanel(this, cBottomHeight);
    layout->addWidget(pnlClient, 1);
    layout->addWidget(pnlBottom);

    auto* lines = new QVBoxLayout(pnlClient);
    lines->setContentsMargins(20, 30, 20, 30);
    lines->setSpacing(8);
    imgGuide = new TImage(pnlClient);
    imgGuide->setResName(QStringLiteral("IMG_LOGO_PKD"));
    lines->addWidget(imgGuide, 0, Qt::AlignHCenter);
    lines->addSpacing(12);
    lines->addWidget(fnHeadlineLabel(pnlClient, QStringLiteral("안녕하세요 사장님")));
    lines->addWidget(fnHeadlineLabel(pnlClient, QStringLiteral("고객알림시간(조리, 배달) 기본설정 안내")));
    lines->addSpacing(12);
    lines->addWidget(fnGuideLine(pnlClient, QStringLiteral("오늘의 배달/조리 시간을 설정해 주세요!"), "#FB521C"));
    lines->addSpacing(12);
    lines->addWidget(fnGuideLine(pnlClient, QStringLiteral("※ 매일 오전 05시 이후 첫 로그인시 주문상태 값이")));
    // Two labels in one row, pushed to the centre by stretches on both sides, so the coloured word
    // sits inline with the rest of the sentence.
    auto* normalLine = new QHBoxLayout;
    normalLine->setSpacing(0);
    normalLine->addStretch();
    normalLine->addWidget(fnGuideLine(pnlClient, QStringLiteral("“보통”"), "#FB521C"));
    normalLine->addWidget(fnGuideLine(pnlClient, QStringLiteral("으로 변경됩니다.")));
    normalLine->addStretch();
    lines->addLayout(normalLine);
    lines->addWidget(fnGuideLine(pnlClient, QStringLiteral("사장님께서 설정한 시간은 유지됩니다.")));
    lines->addStretch();

    btnOK = new TImage(pnlBottom);
    // The OK picture covers the whole 510 x 80 bottom strip, so any click there closes.
    btnOK->setGeometry(0, 0, cClientWidth, cBottomHeight);
    btnOK->setResName(QStringLiteral("IMG_POPUP_BASE_OK_OFF"));
    btnOK->setResDownName(QStringLiteral("IMG_POPUP_BASE_OK_ON"));
    connect(btnOK, &TImage::Click, this, &QWidget::close);
    connect(imgGuide, &TImage::Click, this, &QWidget::close);
    prSetFormStyle(this);
}

void TfrmCustNotificationTime::closeEvent(QCloseEvent* event)
{
    // A second request to close (the picture and OK in one go, or the main
    // window closing its layer meanwhile) must not tell the opener again.
    if (!FClosed) {
        // Set before calling the handler, so a close requested from inside the handler is not
        // reported again either.
        FClosed = true;
        if (FOnCloseProc)
            FOnCloseProc(this);
    }
    // Always accepted, so WA_DeleteOnClose deletes the widget after every close.
    event->accept();
}

void TfrmCustNotificationTime::paintEvent(QPaintEvent*)
{
    prDrawFormFrame(this);
}
