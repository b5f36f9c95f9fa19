/*
 * Factory functions that create a child control of the given parent, name it and place it in one
 * call, then return it. Pictures take their resource names from a stem or from one fixed name, and
 * text labels take a pixel size. fnTextLine lays several labels side by side by measuring each
 * part's text. A picture's latch state is kept as a dynamic "tag" property.
 */
#include "uScreenControls.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uScreenStyle.h"

TImage* fnStemImage(QWidget* AParent, const QString& AName, const QString& AStem, const QRect& APlace, bool ADisable)
{
    auto* image = new TImage(AParent);
    image->setObjectName(AName);
    image->setResName(AStem + QStringLiteral("_OFF"));
    image->setResDownName(AStem + QStringLiteral("_ON"));
    if (ADisable)
        image->setResDisableName(AStem + QStringLiteral("_DISABLE"));
    image->setGeometry(APlace);
    return image;
}

TImage* fnFixedImage(QWidget* AParent, const QString& AName, const QString& AResName, const QRect& APlace)
{
    auto* image = new TImage(AParent);
    image->setObjectName(AName);
    image->setResName(AResName);
    // Both names are the same, so pressing does not change the picture; the screen swaps both
    // names itself, as the shop box does with its arrow.
    image->setResDownName(AResName);
    image->setGeometry(APlace);
    return image;
}

QLabel* fnTextLabel(QWidget* AParent, const QString& AText, const QRect& APlace, int32_t APixelSize)
{
    auto* label = new QLabel(AParent);
    label->setTextFormat(Qt::PlainText);
    label->setText(AText);
    QFont font = label->font();
    font.setPixelSize(APixelSize);
    label->setFont(font);
    label->setGeometry(APlace);
    return label;
}

QList<QLabel*> fnTextLine(QWidget* AParent, const QList<TTextPart>& AParts, const QPoint& AAt, int32_t APixelSize,
    int32_t AHeight)
{
    QList<QLabel*> labels;
    int32_t left = AAt.x();
    for (const TTextPart& part : AParts) {
        // Created empty and unplaced; its text and geometry are set below, once measured.
        QLabel* label = fnTextLabel(AParent, QString(), QRect(), APixelSize);
        if (part.FAccent)
            label->setStyleSheet(QStringLiteral("color: %1;").arg(cScreenAccent.name().toUpper()));
        const QFontMetrics metrics(label->font());
        QString text = part.FText;
        // Leading blanks become room instead of text: for "  abc", left moves on by two space
        // advances and the label shows "abc".
        while (text.startsWith(QLatin1Char(' '))) {
            left += metrics.horizontalAdvance(QLatin1Char(' '));
            text.remove(0, 1);
        }
        label->setText(text);
        // The label is exactly as wide as its text, so the next part starts where this one ends.
        const int32_t width = metrics.horizontalAdvance(text);
        label->setGeometry(left, AAt.y(), width, AHeight);
        left += width;
        labels.append(label);
    }
    return labels;
}

QLineEdit* fnDigitEdit(QWidget* AParent, const QString& AName, int32_t AMaxLength, const QRect& APlace)
{
    auto* edit = new QLineEdit(AParent);
    edit->setObjectName(AName);
    edit->setMaxLength(AMaxLength);
    edit->setAlignment(Qt::AlignCenter);
    // The validator is parented to the edit and goes with it; the pattern also accepts an empty
    // field.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    edit->setGeometry(APlace);
    return edit;
}

void prSetImageTag(TImage* AImage, int32_t ATag)
{
    AImage->setProperty("tag", ATag);
}

int32_t fnImageTag(const TImage* AImage)
{
    // A picture never tagged has no property, and toInt then yields 0, the unlit state.
    return AImage->property("tag").toInt();
}
