/*
 * Builds one usage-time row with four clickable time fields and keeps their values. Each field is
 * a styled box holding a text label and an arrow, and all three are watched by eventFilter, so a
 * press anywhere on the field emits FieldPressed. The arrow's tag records whether that field's
 * list is open. Values go through prSetValue, which stores them and redraws the text.
 */
#include "uMenuTimeTable.h"

#include <QEvent>
#include <QLabel>

#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uScreenControls.h"

namespace {

// Object names and horizontal place of one field's box.
struct TFieldNames
{
    const char* FText;
    const char* FArrow;
    int32_t FLeft;
    int32_t FWidth;
};

// Lb_Shh / Img_Shh and the others, left to right.
constexpr std::array<TFieldNames, 4> cFields { { { "Lb_Shh", "Img_Shh", 250, 130 }, { "Lb_Smm", "Img_Smm", 390, 100 },
    { "Lb_Ehh", "Img_Ehh", 530, 130 }, { "Lb_Emm", "Img_Emm", 670, 100 } } };

} // namespace

TframeMenuTimeTable::TframeMenuTimeTable(QWidget* AParent)
    : QWidget(AParent)
{
    // Takes the parent's width, or 820 without a parent, and the fixed row height.
    resize(AParent ? AParent->width() : 820, cHeight);
    Lb_MenuNm = fnTextLabel(this, QString(), QRect(10, 12, 230, 40), 16);
    Lb_MenuNm->setObjectName(QStringLiteral("Lb_MenuNm"));
    for (int32_t field = 0; field < 4; ++field) {
        const TFieldNames& names = cFields.at(field);
        auto* box = new QWidget(this);
        // The box's style sheet selects it by this name, for example "Lb_Shh_Box".
        box->setObjectName(QLatin1String(names.FText) + QStringLiteral("_Box"));
        box->setAttribute(Qt::WA_StyledBackground);
        box->setStyleSheet(QStringLiteral("#%1 { border: 1px solid #DDDDDD; border-radius: 6px; background: white; }")
                               .arg(box->objectName()));
        box->setGeometry(names.FLeft, 10, names.FWidth, 44);
        FBoxes[field] = box;
        // The text starts 8 in and the arrow 32 from the box's right edge. For a 130-wide hour box
        // the text is 90 wide and the arrow starts at 98.
        FTexts[field] = fnTextLabel(box, QString(), QRect(8, 2, names.FWidth - 40, 40));
        FTexts[field]->setObjectName(QLatin1String(names.FText));
        FArrows[field] = fnFixedImage(box, QLatin1String(names.FArrow), QStringLiteral("IMG_DOWN_COMBO_OFF"),
            QRect(names.FWidth - 32, 7, 30, 30));
        prSetImageTag(FArrows[field], 0);
        for (QWidget* control : { box, static_cast<QWidget*>(FTexts[field]), static_cast<QWidget*>(FArrows[field]) })
            control->installEventFilter(this);
        // Draws the defaults from FValues, so a new row shows start 11 and 0 and end 11 and 30
        // before any value is set.
        prSetValue(static_cast<TTimeField>(field), FValues[field]);
    }
    // The tilde sits in the gap between the start-minute box, which ends at 490, and the end-hour
    // box, which starts at 530.
    fnTextLabel(this, QStringLiteral("~"), QRect(500, 12, 24, 40))->setAlignment(Qt::AlignCenter);
    Img_Delete = fnFixedImage(this, QStringLiteral("Img_Delete"), QStringLiteral("IMG_MEAL_TICKET_SETTING_DELETE_OFF"),
        QRect(780, 14, 36, 36));
    connect(Img_Delete, &TImage::Click, this, &TframeMenuTimeTable::DeleteClicked);
}

QString TframeMenuTimeTable::MenuNm() const
{
    // Returns the stored name, not the label's text.
    return FMenuName;
}

void TframeMenuTimeTable::setMenuNm(const QString& AValue)
{
    FMenuName = AValue;
    Lb_MenuNm->setText(AValue);
    prEllipsisLabel(Lb_MenuNm);
}

void TframeMenuTimeTable::prSetValue(TTimeField AField, int32_t AValue)
{
    // The field indexes the four arrays directly, so it must be one of the four fields.
    FValues[AField] = AValue;
    const bool hour = AField == tfStartHour || AField == tfEndHour;
    FTexts[AField]->setText(hour ? fnHourText(AValue) : fnMinuteText(AValue));
}

void TframeMenuTimeTable::prSetOpen(TTimeField AField, bool AOpen)
{
    FArrows[AField]->setResName(AOpen ? QStringLiteral("IMG_UP_COMBO_OFF") : QStringLiteral("IMG_DOWN_COMBO_OFF"));
    // The tag is the only record of the open state; fnIsOpen reads it back.
    prSetImageTag(FArrows[AField], AOpen ? 1 : 0);
}

bool TframeMenuTimeTable::fnIsOpen(TTimeField AField) const
{
    return fnImageTag(FArrows[AField]) == 1;
}

bool TframeMenuTimeTable::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // A press of any mouse button on a field's box, text or arrow is consumed and reported with
    // that field.
    if (AEvent->type() == QEvent::MouseButtonPress) {
        for (int32_t field = 0; field < 4; ++field) {
            if (AWatched == FBoxes[field] || AWatched == FTexts[field] || AWatched == FArrows[field]) {
                Q_EMIT FieldPressed(static_cast<TTimeField>(field));
                return true;
            }
        }
    }
    return QWidget::eventFilter(AWatched, AEvent);
}
