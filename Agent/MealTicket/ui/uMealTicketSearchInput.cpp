/*
 * A modal touch keypad for the ticket number, with a 3-by-4 key grid, a full-width OK bar and a
 * close image above a right-aligned digit field. Screen keys and keyboard digits both go through
 * prDigit, so the length cap holds for either. OK accepts and close rejects; the caller reads
 * NumText after an accepted run.
 */
#include "uMealTicketSearchInput.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uScreenControls.h"

// Null while no keypad exists, because the QPointer clears itself when the keypad is destroyed.
QPointer<TfrmMealTicketSearchInput> gMealTicketSearchInput;

namespace {

constexpr int32_t cKey = 90;
constexpr int32_t cGap = 8;
constexpr int32_t cLeft = 30;
constexpr int32_t cTop = 130;

// Returns a key cell by column and row, with cells 98 pixels apart. For example, column 2, row 1
// is at (30 + 196, 130 + 98) = (226, 228), 90 pixels square.
QRect fnKeyPlace(int32_t AColumn, int32_t ARow)
{
    return QRect(cLeft + AColumn * (cKey + cGap), cTop + ARow * (cKey + cGap), cKey, cKey);
}

} // namespace

TfrmMealTicketSearchInput::TfrmMealTicketSearchInput(QWidget* AOwner)
    : QDialog(AOwner)
{
    setObjectName(QStringLiteral("frmMealTicketSearchInput"));
    setWindowFlag(Qt::FramelessWindowHint);
    // Three keys wide plus margins gives 346 pixels. Four key rows, the OK row below them and a
    // bottom margin give 130 + 490 + 20 = 640 pixels of height.
    setFixedSize(2 * cLeft + 3 * cKey + 2 * cGap, cTop + 5 * (cKey + cGap) + 20);
    setStyleSheet(QStringLiteral("TfrmMealTicketSearchInput { background: white; border: 1px solid #dddddd; }"));
    lblCaption = fnTextLabel(this, QStringLiteral("식권번호 입력"), QRect(cLeft, 20, 200, 36), 20);
    imgClose = fnStemImage(this, QStringLiteral("imgClose"), QStringLiteral("IMG_CLOSE"), QRect(width() - 60, 16, 44, 44));
    connect(imgClose, &TImage::Click, this, &QDialog::reject);
    edtNumber = fnDigitEdit(this, QStringLiteral("edtNumber"), cMaxDigits, QRect(cLeft, 66, width() - 2 * cLeft, 50));
    edtNumber->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (int32_t digit = 0; digit <= 9; ++digit) {
        // Digits 1 to 9 fill rows 0 to 2 from left to right, so 7 is column 0, row 2. The 0 key
        // sits in the middle of the bottom row, between all-delete and back.
        const QRect place = digit == 0 ? fnKeyPlace(1, 3) : fnKeyPlace((digit - 1) % 3, (digit - 1) / 3);
        TImage* key = fnStemImage(this, QStringLiteral("Img_%1").arg(digit), QStringLiteral("IMG_KEYPAD_%1").arg(digit), place);
        key->setProperty("tag", digit);
        connect(key, &TImage::Click, this, [this, digit] { prDigit(digit); });
    }
    Img_Back = fnStemImage(this, QStringLiteral("Img_Back"), QStringLiteral("IMG_KEYPAD_BACK"), fnKeyPlace(2, 3));
    Img_Back->setToolTip(QStringLiteral("BACK"));
    connect(Img_Back, &TImage::Click, this, &TfrmMealTicketSearchInput::prBack);
    Img_AllDelete = fnStemImage(this, QStringLiteral("Img_AllDelete"), QStringLiteral("IMG_KEYPAD_ALL_DELETE"), fnKeyPlace(0, 3));
    Img_AllDelete->setToolTip(QStringLiteral("ALL_DELETE"));
    connect(Img_AllDelete, &TImage::Click, this, &TfrmMealTicketSearchInput::prAllDelete);
    Img_RemotConfirm = fnStemImage(this, QStringLiteral("Img_RemotConfirm"), QStringLiteral("IMG_MEAL_TICKET_SEARCH_KEYPAD_OK"),
        QRect(cLeft, cTop + 4 * (cKey + cGap), width() - 2 * cLeft, 70));
    connect(Img_RemotConfirm, &TImage::Click, this, &QDialog::accept);
    prSetFormStyle(this);
}

QString TfrmMealTicketSearchInput::NumText() const
{
    return edtNumber->text();
}

void TfrmMealTicketSearchInput::setNumText(const QString& AValue)
{
    edtNumber->setText(AValue);
    edtNumber->setCursorPosition(int(edtNumber->text().size()));
}

void TfrmMealTicketSearchInput::prDigit(int32_t ADigit)
{
    // A selection lets a digit in even at the cap, because insert replaces the selection.
    if (!edtNumber->hasSelectedText() && edtNumber->text().size() >= cMaxDigits)
        return;
    edtNumber->insert(QString::number(ADigit));
}

void TfrmMealTicketSearchInput::prBack()
{
    if (edtNumber->text().isEmpty())
        return;
    edtNumber->backspace();
}

void TfrmMealTicketSearchInput::prAllDelete()
{
    edtNumber->clear();
}

void TfrmMealTicketSearchInput::keyPressEvent(QKeyEvent* AEvent)
{
    // Qt's digit key codes are consecutive, so the subtraction yields the digit. Other keys fall
    // through to QDialog, where Escape rejects.
    if (AEvent->key() >= Qt::Key_0 && AEvent->key() <= Qt::Key_9) {
        prDigit(AEvent->key() - Qt::Key_0);
        return;
    }
    if (AEvent->key() == Qt::Key_Backspace) {
        prBack();
        return;
    }
    QDialog::keyPressEvent(AEvent);
}
