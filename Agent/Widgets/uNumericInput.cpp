/*
 * Gives a frameless dialog an on-screen keypad for one decimal number and holds every way text
 * enters the box to one set of rules. Keypad presses and pastes go through prApply, which copies
 * text, caret and selection into a TNumericEditState. fnApplyNumericKey builds the edited text
 * from it, and the box is updated only when fnAcceptNumericText accepts that text. Typed keys and
 * drops reach the same check through the validator. Confirm accepts the dialog only when the box
 * is not empty, and InputValue then reads the box as a number.
 */
#include "uNumericInput.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QValidator>

#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uMessagePopUp.h"
#include "Agent/Widgets/uPopUpBase.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uScreenControls.h"

namespace {

constexpr double cHighest = 99.9;
// Ctrl+V as the box receives it.
constexpr char16_t cPasteCharacter = 22;

// Typed keys, drops and the context menu's paste reach the box past the
// keypad: the same rules hold for them.
class TNumericValidator final : public QValidator
{
public:
    using QValidator::QValidator;

    // Checks a copy so that a refused edit leaves the box untouched; the answer is Acceptable or
    // Invalid, never Intermediate.
    State validate(QString& input, int& pos) const override
    {
        QString candidate = input;
        if (!fnAcceptNumericText(candidate))
            return Invalid;
        // When a leading point gains its "0" the caret moves right with it: typing "." before "5"
        // gives ".5" at pos 1, stored as "0.5" at pos 2.
        pos += int(candidate.size() - input.size());
        input = candidate;
        return Acceptable;
    }
};

} // namespace

// Checks in order: characters, range, at most one decimal, then leading zeros. Traces: "05" is 5
// but starts with "0", so it is refused. "0.5" and ".5" have only "0" or "." before the point and
// are accepted, and ".5" becomes "0.5". "00.5" is refused for its "00", "12.34" for its two
// decimals, "100" for being over 99.9.
bool fnAcceptNumericText(QString& ACandidate)
{
    // Only digits and points: the box holds nothing else, pasted text
    // neither.
    static const QRegularExpression digitsAndPoints(QStringLiteral("^[0-9.]*$"));
    if (!digitsAndPoints.match(ACandidate).hasMatch())
        return false;
    bool ok = ACandidate.isEmpty();
    const double value = ok ? 0 : ACandidate.toDouble(&ok);
    if (!ok || value > cHighest)
        return false;
    const qsizetype point = ACandidate.indexOf(u'.');
    if (point >= 0 && ACandidate.size() - point - 1 > 1)
        return false;
    // A whole part of 1 or more may not start with "0". Below 1 with a point, only "0" or nothing
    // may come before the point. Below 1 without a point, only a lone "0" or an empty box passes.
    if (int32_t(value) > 0) {
        if (ACandidate.startsWith(u'0'))
            return false;
    } else if (point >= 0) {
        const QString before = point == 0 ? ACandidate.left(1) : ACandidate.left(point);
        if (before != QLatin1String("0") && before != QLatin1String("."))
            return false;
    } else if (!ACandidate.isEmpty() && ACandidate != QLatin1String("0")) {
        return false;
    }
    if (ACandidate.startsWith(u'.'))
        ACandidate.prepend(u'0');
    return true;
}

// Builds the candidate from the trimmed text. An empty key deletes the selection, or else the
// character before the caret, and returns false at position 0. A key with the caret at the end is
// appended; any other key replaces the selection at the caret.
bool fnApplyNumericKey(TNumericEditState& AState, const QString& AKey)
{
    const QString text = AState.FText.trimmed();
    const int32_t caret = std::clamp<int32_t>(AState.FCaret, 0, int32_t(text.size()));
    const int32_t selection = std::clamp<int32_t>(AState.FSelectionLength, 0, int32_t(text.size()) - caret);
    QString candidate;
    int32_t newCaret = 0;
    if (AKey.isEmpty()) {
        if (selection > 0) {
            candidate = text.left(caret) + text.mid(caret + selection);
            newCaret = caret;
        } else if (caret > 0) {
            candidate = text.left(caret - 1) + text.mid(caret);
            newCaret = caret - 1;
        } else {
            return false;
        }
    } else if (caret == text.size()) {
        candidate = text + AKey;
    } else {
        candidate = text.left(caret) + AKey + text.mid(caret + selection);
        newCaret = caret + int32_t(AKey.size());
    }
    const qsizetype before = candidate.size();
    if (!fnAcceptNumericText(candidate))
        return false;
    const bool append = !AKey.isEmpty() && caret == text.size();
    AState.FText = candidate;
    // After an append the caret goes to the end; otherwise it follows the inserted key, shifted by
    // any "0" the check added. Trace: "5" with caret 0 and key "." gives ".5", accepted as "0.5",
    // so the caret lands at 0 + 1 + 1 = 2.
    AState.FCaret = append ? int32_t(candidate.size()) : newCaret + int32_t(candidate.size() - before);
    AState.FSelectionLength = 0;
    return true;
}

TfrmNumericInput::TfrmNumericInput(QWidget* AOwner)
    : QDialog(AOwner)
{
    setObjectName(QStringLiteral("frmNumericInput"));
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(524, 389);
    setStyleSheet(QStringLiteral("TfrmNumericInput { background: white; }"));
    Lb_Title = fnTextLabel(this, QString(), QRect(24, 16, 420, 40), 22);
    Lb_Title->setObjectName(QStringLiteral("Lb_Title"));
    ImgClose = fnStemImage(this, QStringLiteral("ImgClose"), QStringLiteral("IMG_CLOSE"), QRect(470, 14, 40, 40));
    connect(ImgClose, &TImage::Click, this, &QDialog::reject);

    Nb_Input = new QLineEdit(this);
    Nb_Input->setObjectName(QStringLiteral("Nb_Input"));
    Nb_Input->setGeometry(24, 70, 476, 50);
    Nb_Input->setAlignment(Qt::AlignCenter);
    QFont font = Nb_Input->font();
    font.setPixelSize(26);
    Nb_Input->setFont(font);
    Nb_Input->setValidator(new TNumericValidator(Nb_Input));
    Nb_Input->installEventFilter(this);

    // Three columns of digits, then the point, 0 and back; confirm beside them.
    const QString keys = QStringLiteral("123456789.0");
    // The loop runs one step past the keys, so index 11 gets an empty key and becomes the back key
    // at (216, 320), third column of the fourth row.
    for (int32_t index = 0; index <= keys.size(); ++index) {
        const QRect place(24 + (index % 3) * 96, 134 + (index / 3) * 62, 90, 60);
        const QString key = index < keys.size() ? keys.mid(index, 1) : QString();
        const QString word = key == QLatin1String(".") ? QStringLiteral("DOT") : key.isEmpty() ? QStringLiteral("BACK") : key;
        const QString name = key == QLatin1String(".") ? QStringLiteral("Img_Dot")
            : key.isEmpty()                            ? QStringLiteral("Img_Back")
                                                       : QStringLiteral("Img_") + key;
        TImage* image = fnStemImage(this, name, QStringLiteral("IMG_KEYPAD_%1_90X60").arg(word), place);
        if (key.size() == 1 && key.at(0).isDigit())
            prSetImageTag(image, key.toInt());
        else if (key.isEmpty())
            Img_Back = image;
        else
            Img_Dot = image;
        connect(image, &TImage::MouseDown, this, [this, key] { prKeyDown(key); });
    }
    Img_Confirm = fnStemImage(this, QStringLiteral("Img_Confirm"), QStringLiteral("IMG_KEYPAD_CONFIRM"),
        QRect(318, 134, 182, 244));
    connect(Img_Confirm, &TImage::Click, this, &TfrmNumericInput::Img_ConfirmClick);
    prSetFormStyle(this);
    Nb_Input->clear();
}

void TfrmNumericInput::setTitle(const QString& AValue)
{
    FTitle = AValue;
    Lb_Title->setText(QStringLiteral("%1 입력").arg(AValue));
}

double TfrmNumericInput::InputValue() const
{
    return Nb_Input->text().toDouble();
}

void TfrmNumericInput::prKeyDown(const QString& AKey)
{
    if (Nb_Input->hasFocus())
        prApply(AKey);
}

void TfrmNumericInput::prApply(const QString& AKey)
{
    TNumericEditState state;
    state.FText = Nb_Input->text();
    // With a selection the edit starts at its left end, whichever side the cursor is on.
    state.FCaret = Nb_Input->hasSelectedText() ? Nb_Input->selectionStart() : Nb_Input->cursorPosition();
    state.FSelectionLength = int32_t(Nb_Input->selectedText().size());
    if (!fnApplyNumericKey(state, AKey))
        return;
    Nb_Input->setText(state.FText);
    Nb_Input->setCursorPosition(state.FCaret);
}

void TfrmNumericInput::Img_ConfirmClick()
{
    if (!Nb_Input->text().trimmed().isEmpty()) {
        accept();
        return;
    }
    fnShowMessagePopUp(this, QString(), QStringLiteral("%1(을)를 입력해 주세요.").arg(FTitle), false, 0, true);
}

bool TfrmNumericInput::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == Nb_Input && AEvent->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(AEvent);
        // A paste arrives either as the shortcut or as the raw character. The clipboard text is
        // applied at the caret like a key, so the same rules hold for it. The event is consumed
        // even with an empty clipboard, so the box never pastes by itself.
        if (key->matches(QKeySequence::Paste) || key->text() == QString(QChar(cPasteCharacter))) {
            const QString pasted = QApplication::clipboard()->text();
            if (!pasted.isEmpty())
                prApply(pasted);
            return true;
        }
    }
    return QDialog::eventFilter(AWatched, AEvent);
}

void TfrmNumericInput::paintEvent(QPaintEvent*)
{
    prDrawFormFrame(this);
}
