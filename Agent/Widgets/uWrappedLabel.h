#pragma once

#include <QLabel>

// A static text of plain text that wraps as TWrappedText lays it out: a
// word wider than the label breaks where the line ends instead of running
// past the edge, and the label draws the lines the form helpers measure its
// height by. Unwrapped, or given another text format, it is a plain label.
class TWrappedLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit TWrappedLabel(const QString& text = QString(), QWidget* parent = nullptr);

    int heightForWidth(int width) const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Word-wrapped plain text: the only kind this label lays out itself.
    bool fnWraps() const;
};
