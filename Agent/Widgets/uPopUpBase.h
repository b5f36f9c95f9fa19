#pragma once

#include <cstdint>

#include <QDialog>

class QLabel;
class TImage;
class TMessageRoom;

// The small borderless popup: a white client area of 510 x 300 with a
// 1-pixel black frame, and two button panels at the bottom, OK alone or
// Cancel and OK; a popup hides the one it does not use. Centred on its
// owner when shown.
class TfrmPopUpBase : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmPopUpBase(QWidget* owner);

    QWidget* pnlClient;
    QWidget* pnlOKCancel;
    QWidget* pnlOK;
    TImage* btnOK;
    TImage* btnOK2;
    TImage* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // Room kept above and below a message taller than the client area.
    static constexpr int32_t cMessageMargin = 20;

    // A message label of the client area, in the area's message room
    // (TMessageRoom): a message taller than the area keeps its first line in
    // view and the rest within reach.
    QLabel* fnMessageLabel(int32_t pixelSize);
    // Lays out a message label: one line while it fits the client width
    // less 50, else wrapped to that width and as high as the text; then
    // centred in the client area. A label of the message room taller than
    // the client height less tallMargin starts cMessageMargin down instead,
    // and the room scrolls what ends below the area, bottomMargin under the
    // last line.
    void prLayoutMessageLabel(QLabel* label, int32_t tallMargin = 0, int32_t bottomMargin = cMessageMargin);

private:
    bool FStyled = false;
    TMessageRoom* FMessageRoom = nullptr;
};

// The text of a message or confirm popup: title, a line break and message
// when both are given, else the one that is.
QString fnPopUpText(const QString& title, const QString& message);
// Stacks the labels as a column centred in the panel, each line centred.
void prCentreLabels(QWidget* panel, const QList<QLabel*>& labels);
// The text as a label shows it: line breaks as the platform writes them.
QString fnDisplayText(const QString& text);
// A label that shows service texts as they are (never as markup).
QLabel* fnPlainLabel(QWidget* parent, int32_t pixelSize);
// The bold headline and the grey hint line of the notice popups, plain text.
QLabel* fnHeadlineLabel(QWidget* parent, const QString& text);
QLabel* fnHintLabel(QWidget* parent, const QString& text);
// A label for rich text that the program itself builds (values inserted
// into it are escaped by whoever builds it), in the plain labels' font.
QLabel* fnHtmlLabel(QWidget* parent, int32_t pixelSize);
// The program's rich text as a label shows it. The program writes a font
// tag's size as the font's size in points, as the screens size their fonts;
// Qt reads it as one of HTML's seven steps, every number from 7 up as the
// largest, about twice the label's font. Each font tag's size of whole
// points is written as that point size for Qt; the rest is left as it is.
QString fnDisplayHtml(const QString& html);
// Puts the rich text into the label, as fnDisplayHtml shows it, and sizes
// the label to it.
void prSetHtml(QLabel* label, const QString& html);
// Centres the child in its parent, halves truncated.
void prCentreInParent(QWidget* child);
// A white panel; with a height above 0 that fixed height.
QWidget* fnWhitePanel(QWidget* parent, int32_t height = 0);
// The 1-pixel black frame of the borderless forms.
void prDrawFormFrame(QWidget* form);
