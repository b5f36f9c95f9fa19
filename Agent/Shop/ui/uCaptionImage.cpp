/*
 * Creates image buttons that carry a text caption: a centred, word-wrapped label laid over the
 * whole image. The label is found again by its fixed object name and restyled as chosen or plain.
 */
#include "uCaptionImage.h"

#include <QLabel>

#include "Agent/Main/ui/uQXImage.h"
#include "Agent/Main/ui/uScreenControls.h"

namespace {

// fnImageCaption finds the caption only by this name, so it must match the name given in
// fnCaptionImage.
const QString cCaptionName = QStringLiteral("caption");
// The plain style has a greyed colour for the disabled state, which the caption takes on when its
// image is disabled; the chosen style has none.
const QString cPlainStyle = QStringLiteral("QLabel { border: 1px solid #C8C8C8; border-radius: 6px; color: #181818; }"
                                           "QLabel:disabled { color: #B4B4B4; }");
const QString cChosenStyle = QStringLiteral("QLabel { border: 2px solid #FB521C; border-radius: 6px; color: #FB521C; }");

} // namespace

TImage* fnCaptionImage(QWidget* AParent, const QString& AName, const QString& AStem, const QString& ACaption,
                       const QRect& APlace)
{
    TImage* image = fnStemImage(AParent, AName, AStem, APlace, true);
    auto* caption = new QLabel(image);
    caption->setObjectName(cCaptionName);
    // Plain text, so the caption is never read as rich text.
    caption->setTextFormat(Qt::PlainText);
    caption->setText(ACaption);
    caption->setAlignment(Qt::AlignCenter);
    caption->setWordWrap(true);
    caption->setGeometry(0, 0, APlace.width(), APlace.height());
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    caption->setStyleSheet(cPlainStyle);
    image->setCursor(Qt::PointingHandCursor);
    return image;
}

QLabel* fnImageCaption(const TImage* AImage)
{
    // Looks only at direct children; returns null for an image not made by fnCaptionImage, in
    // which case prSetCaptionChosen does nothing.
    return AImage->findChild<QLabel*>(cCaptionName, Qt::FindDirectChildrenOnly);
}

void prSetCaptionChosen(TImage* AImage, bool AChosen)
{
    if (QLabel* caption = fnImageCaption(AImage))
        caption->setStyleSheet(AChosen ? cChosenStyle : cPlainStyle);
}
