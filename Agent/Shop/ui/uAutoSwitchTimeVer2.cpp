/*
 * The dialog for the reservation auto-switch minutes: explanation lines, a minus and plus stepper
 * around a minute label, and Cancel and Change images that close with mrCancel or mrOk. The label
 * first shows FAutoSwitchTime's default. A single-shot timer then loads the stored minutes from
 * gGlobalList once the event loop runs. Each step reads the label back and writes the stepped
 * value to both the field and the label.
 */
#include "uAutoSwitchTimeVer2.h"

#include <QLabel>

#include "Agent/Common/uGlobalList.h"
#include "Agent/Widgets/uModalResult.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uRedrawLock.h"
#include "Agent/Widgets/uScreenControls.h"
#include "Agent/Shop/uPrepareTimeRules.h"

namespace {

constexpr int cClientWidth = 510;
constexpr int cClientHeight = 470;
constexpr int cBottomHeight = 80;
constexpr int cMargin = 30;

// A line of the explanation: its parts side by side, the accented ones in
// the accent colour.
struct TExplanationPart
{
    QString FText;
    bool FAccent = false;
    // A word break before the part, kept out of its text.
    bool FBlankBefore = false;
};

// Lays the parts left to right from cMargin, each starting one pixel past the previous label's
// right edge. A part with FBlankBefore is shifted right by one space's width, and the next part
// follows the shifted label.
void prExplanationLine(QWidget* AParent, int32_t ATop, std::initializer_list<TExplanationPart> AParts)
{
    int x = cMargin;
    for (const TExplanationPart& part : AParts) {
        QLabel* label = fnTextLabel(AParent, part.FText, QRect(x, ATop, 10, 22), 14);
        label->adjustSize();
        if (part.FAccent)
            label->setStyleSheet(QStringLiteral("color: #FB521C;"));
        if (part.FBlankBefore)
            label->move(x + label->fontMetrics().horizontalAdvance(QLatin1Char(' ')), ATop);
        // geometry().right() is the last pixel column, so adding 1 makes the labels adjoin.
        x = label->geometry().right() + 1;
    }
}

TImage* fnPressImage(QWidget* AParent, const char* AName, const QRect& APlace, const QString& AStem)
{
    TImage* button = fnStemImage(AParent, QString::fromLatin1(AName), AStem, APlace);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// Points to the newest dialog, because each constructor overwrites it, and becomes null when that
// dialog is destroyed.
QPointer<TfrmAutoSwitchTimeVer2> frmAutoSwitchTimeVer2;

TfrmAutoSwitchTimeVer2::TfrmAutoSwitchTimeVer2(QWidget* AOwner)
    : TfrmOrderPopupBase(AOwner, cClientWidth, cClientHeight)
{
    setObjectName(QStringLiteral("frmAutoSwitchTimeVer2"));
    frmAutoSwitchTimeVer2 = this;
    QLabel* title = fnLabel(this, "Lb_Title", QStringLiteral("포장/매장 예약고객 알림시간 설정"), 22, true);
    title->setGeometry(1, 24, cClientWidth, 34);
    title->setAlignment(Qt::AlignCenter);
    prExplanationLine(this, 80, {{QStringLiteral("※ 예약시간에서 자동전환 시간을 차감한 시각에")}});
    prExplanationLine(this, 102, {{QStringLiteral("조리중"), true}, {QStringLiteral("으로 상태가 변경")},
                                  {QStringLiteral("됩니다.")}});
    prExplanationLine(this, 124, {{QStringLiteral("※ 상태 변경시 예약 고객에게")},
                                  {QStringLiteral("알림을 안내합니다."), true, true}});
    prExplanationLine(this, 146, {{QStringLiteral("예) 예약 11시 > 설정 30분 > 10시 30분 조리중 상태 변경 및 고객 알림")}});

    Img_AutoSwitchTime = fnFixedImage(this, QStringLiteral("Img_AutoSwitchTime"), QStringLiteral("IMG_AUTOSWITCH_TITLE"),
                                      QRect(cMargin, 190, 130, 90));
    fnTextLabel(this, QStringLiteral("조리중"), QRect(cMargin, 196, 130, 36), 16)->setAlignment(Qt::AlignCenter);
    fnTextLabel(this, QStringLiteral("자동전환"), QRect(cMargin, 232, 130, 36), 16)->setAlignment(Qt::AlignCenter);
    Img_AutoSwitchTime_Minus = fnPressImage(this, "Img_AutoSwitchTime_Minus", QRect(190, 210, 50, 50),
                                        QStringLiteral("IMG_AUTOSWITCH_MINUS"));
    Lb_AutoSwitchTime = fnTextLabel(this, QString::number(FAutoSwitchTime), QRect(240, 210, 90, 50), 30);
    Lb_AutoSwitchTime->setObjectName(QStringLiteral("Lb_AutoSwitchTime"));
    Lb_AutoSwitchTime->setAlignment(Qt::AlignCenter);
    Img_AutoSwitchTime_Plus = fnPressImage(this, "Img_AutoSwitchTime_Plus", QRect(330, 210, 50, 50),
                                       QStringLiteral("IMG_AUTOSWITCH_PLUS"));
    fnTextLabel(this, QStringLiteral("분"), QRect(390, 210, 40, 50), 18);
    fnTextLabel(this, QStringLiteral("※  “자동전환” 시간은 60분까지 설정 가능합니다."),
                QRect(cMargin, 310, cClientWidth - 2 * cMargin, 22), 13);
    // Both images use one handler, and its argument picks the direction.
    connect(Img_AutoSwitchTime_Minus, &TImage::MouseDown, this, [this] { Img_AutoSwitchTime_MinusMouseDown(false); });
    connect(Img_AutoSwitchTime_Plus, &TImage::MouseDown, this, [this] { Img_AutoSwitchTime_MinusMouseDown(true); });

    const int bottom = cClientHeight - cBottomHeight + 1;
    Img_Cancel = fnPressImage(this, "Img_Cancel", QRect(1, bottom, cClientWidth / 2, cBottomHeight),
                          QStringLiteral("IMG_AUTOSWITCH_CANCEL"));
    Img_Change = fnPressImage(this, "Img_Change", QRect(1 + cClientWidth / 2, bottom, cClientWidth / 2, cBottomHeight),
                          QStringLiteral("IMG_AUTOSWITCH_CHANGE"));
    connect(Img_Cancel, &TImage::Click, this, [this] { done(mrCancel); });
    connect(Img_Change, &TImage::Click, this, [this] { done(mrOk); });

    tmRefreshAutoSwitchTime.setObjectName(QStringLiteral("tmRefreshAutoSwitchTime"));
    tmRefreshAutoSwitchTime.setSingleShot(true);
    // A 1 ms single shot delays the load until after the constructor returns and the event loop
    // runs.
    tmRefreshAutoSwitchTime.setInterval(1);
    connect(&tmRefreshAutoSwitchTime, &QTimer::timeout, this, &TfrmAutoSwitchTimeVer2::tmRefreshAutoSwitchTimeTimer);
    tmRefreshAutoSwitchTime.start();
}

void TfrmAutoSwitchTimeVer2::tmRefreshAutoSwitchTimeTimer()
{
    // Without the global list the label keeps its initial value.
    if (!gGlobalList)
        return;
    const TRedrawLock lock(this);
    FAutoSwitchTime = gGlobalList->AutoSwitchTime();
    Lb_AutoSwitchTime->setText(QString::number(FAutoSwitchTime));
}

void TfrmAutoSwitchTimeVer2::Img_AutoSwitchTime_MinusMouseDown(bool APlus)
{
    // The step starts from the label's shown minutes rather than FAutoSwitchTime, moves by 5,
    // stays at 5 or more and is capped at 60 by cAutoSwitchLimit. For example, 60 plus stays 60
    // and 5 minus stays 5.
    FAutoSwitchTime = fnStepMinutes(fnLabelMinutes(Lb_AutoSwitchTime->text()), APlus, cAutoSwitchLimit);
    Lb_AutoSwitchTime->setText(QString::number(FAutoSwitchTime));
}
