/*
 * Builds the extra-cooking-time popup: a title, notes, an example box, six minute options in two
 * rows of three, and Cancel and OK buttons. Each option is a picture covered by a label of the
 * same size. The dialog filters presses on both and sends them to prSelect, which repaints every
 * option and stores the chosen minutes. The constructor ends by choosing 5 minutes, so AddCookTime
 * holds a listed value from the start.
 */
#include "uSelectAddCookTime.h"

#include <QEvent>
#include <QLabel>

#include "Agent/Widgets/uModalResult.h"
#include "Agent/Widgets/uQXImage.h"

namespace {

constexpr int cWidth = 650;
constexpr int cHeight = 527;
constexpr int cButtonHeight = 80;
// TColor 1579032 is blue-green-red 0x181818.
const QColor cOptionText(0x18, 0x18, 0x18);

// Maps an option's position to its minutes: 0 gives 5 and 5 gives 30. The same mapping names the
// widgets and matches presses.
int32_t fnMinutes(size_t AIndex)
{
    return static_cast<int32_t>(AIndex + 1) * 5;
}

} // namespace

TfrmSelectAddCookTime::TfrmSelectAddCookTime(QWidget* AOwner)
    : TfrmOrderPopupBase(AOwner, cWidth, cHeight)
{
    setObjectName(QStringLiteral("frmSelectAddCookTime"));
    QWidget* area = fnPanel(QRect(0, 0, cWidth, cHeight - cButtonHeight));
    // Sizes the label to its text first, so that centring across the area uses its real width.
    const auto place = [area](QLabel* ALabel, int ATop) {
        ALabel->adjustSize();
        ALabel->move((area->width() - ALabel->width()) / 2, ATop);
    };
    place(fnLabel(area, "Label1", QStringLiteral("조리 시간 추가"), 24, true), 28);
    place(fnLabel(area, "Label5", QStringLiteral("라이더 배차 전 조리 시간을 1회 추가할 수 있습니다."), 17), 76);
    place(fnLabel(area, "Label2", QStringLiteral("기존 조리 시간 + 추가 조리 시간이 배달 대행사로 전딜됩니다."), 17), 102);
    auto* back = new QLabel(area);
    back->setObjectName(QStringLiteral("ImgAddCookCommentBak"));
    back->setPixmap(QPixmap(QStringLiteral(":/images/IMG_ADD_COOKTIME_COMMENTS_BACK")));
    back->setGeometry(35, 140, 580, 96);
    const std::array<std::pair<const char*, const char*>, 4> examples{{
        {"Label3", "1. 주문 접수시 조리 시간 5분 + 추가 조리 시간 10분 ="},
        {"Label6", "총 조리 시간 15분"},
        {"Label4", "2. 주문 접수 : 12시 00분 → 배차완료/조리시작 : 12시 10분 →"},
        {"Label7", " 픽업 예정 시각 : 12시 25분"},
    }};
    // The two bold parts (indexes 1 and 3) are moved to follow their first part, so the points
    // listed here for them are replaced.
    const std::array<QPoint, 4> examplePlaces{QPoint(20, 14), QPoint(20, 38), QPoint(20, 62), QPoint(20, 62)};
    QLabel* previous = nullptr;
    for (size_t index = 0; index < examples.size(); ++index) {
        QLabel* label = fnLabel(back, examples[index].first, QString::fromUtf8(examples[index].second), 14,
                                index == 1 || index == 3);
        label->move(examplePlaces[index]);
        // Each example's second part follows its first on the same line.
        if (index % 2 == 1 && previous)
            label->move(previous->x() + previous->width() + 4, previous->y());
        previous = label;
    }
    // Three options per row, 196 apart across and 92 apart down. For example, index 4 lands at
    // left 231, top 348, and shows 25 minutes.
    for (size_t index = 0; index < FOptions.size(); ++index) {
        const int left = 35 + static_cast<int>(index % 3) * 196;
        const int top = 256 + static_cast<int>(index / 3) * 92;
        auto* option = new TImage(area);
        option->setObjectName(QStringLiteral("ImgAddCookTime%1").arg(fnMinutes(index)));
        option->setGeometry(left, top, 184, 80);
        option->setCursor(Qt::PointingHandCursor);
        option->installEventFilter(this);
        // The label covers the whole picture, so it gets presses first. Both are filtered so that
        // a press on either one counts.
        QLabel* label = fnLabel(option, "", QStringLiteral("+ %1분").arg(fnMinutes(index)), 22, true);
        label->setObjectName(QStringLiteral("lblAddCookTime%1").arg(fnMinutes(index)));
        label->setGeometry(0, 0, 184, 80);
        label->installEventFilter(this);
        FOptions[index] = option;
        FOptionLabels[index] = label;
    }
    QWidget* buttons = fnPanel(QRect(0, cHeight - cButtonHeight, cWidth, cButtonHeight));
    btnCancel = fnButton(buttons, "btnCancel", QRect(0, 0, cWidth / 2, cButtonHeight),
                         QStringLiteral("IMG_ADD_COOKTIME_CANCEL"), mrCancel);
    btnOK = fnButton(buttons, "btnOK", QRect(cWidth / 2, 0, cWidth - cWidth / 2, cButtonHeight),
                     QStringLiteral("IMG_ADD_COOKTIME_OK"), mrOk);
    prSelect(5);
}

// Repaints each option on or off, with white text on the chosen one. Minutes that match no option
// turn every option off and leave the stored minutes as they were.
void TfrmSelectAddCookTime::prSelect(int32_t AMinutes)
{
    for (size_t index = 0; index < FOptions.size(); ++index) {
        const bool chosen = fnMinutes(index) == AMinutes;
        FOptions[index]->setResName(chosen ? QStringLiteral("IMG_ADD_COOKTIME_BACK_ON")
                                           : QStringLiteral("IMG_ADD_COOKTIME_BACK_OFF"));
        QPalette palette = FOptionLabels[index]->palette();
        palette.setColor(QPalette::WindowText, chosen ? QColor(Qt::white) : cOptionText);
        FOptionLabels[index]->setPalette(palette);
        if (chosen)
            FAddCookTime = AMinutes;
    }
}

bool TfrmSelectAddCookTime::eventFilter(QObject* watched, QEvent* event)
{
    // A press on any option's picture or label is consumed here; every other event goes on to the
    // base filter.
    if (event->type() == QEvent::MouseButtonPress) {
        for (size_t index = 0; index < FOptions.size(); ++index) {
            if (watched == FOptions[index] || watched == FOptionLabels[index]) {
                prSelect(fnMinutes(index));
                return true;
            }
        }
    }
    return TfrmOrderPopupBase::eventFilter(watched, event);
}
