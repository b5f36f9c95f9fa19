#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class TImage;

// The ticket-number keypad of the same-day cancel page: digits, back, all
// delete, OK and close, for a touch screen.
class TfrmMealTicketSearchInput : public QDialog
{
    Q_OBJECT

public:
    static constexpr int32_t cMaxDigits = 8;

    explicit TfrmMealTicketSearchInput(QWidget* AOwner);

    QString NumText() const;
    // Sets the text and puts the caret after its last character.
    void setNumText(const QString& AValue);

    // A digit key: ignored at 8 characters unless a selection is replaced;
    // otherwise inserted at the caret (over the selection).
    void prDigit(int32_t ADigit);
    // The selection, or the character before the caret.
    void prBack();
    void prAllDelete();

    QLineEdit* edtNumber;
    QLabel* lblCaption;
    TImage* Img_Back;
    TImage* Img_AllDelete;
    TImage* Img_RemotConfirm;
    TImage* imgClose;

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;
};

// The keypad while it is open, else null: one at a time.
extern QPointer<TfrmMealTicketSearchInput> gMealTicketSearchInput;
