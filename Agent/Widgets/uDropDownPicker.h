#pragma once

#include <cstdint>

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QTableWidget;
class TImage;

// The drop-down list that the pickers of a settings screen share: a panel
// with a one-column grid of 34-pixel rows and two scroll arrows. It tells
// which picker owns it; a left press anywhere in the application outside
// the panel and the owner's own controls closes it (the widget under the
// cursor decides, a disabled one included).
class TDropDownPicker : public QWidget
{
    Q_OBJECT

public:
    static constexpr int32_t cRowHeight = 34;
    static constexpr int32_t cPanelHeight = 206;
    static constexpr int32_t cNoOwner = -1;

    explicit TDropDownPicker(QWidget* parent);
    ~TDropDownPicker() override;

    // Another list's measures (the shop list: rows of 36, 183 high).
    void prSetMetrics(int32_t ARowHeight, int32_t APanelHeight);

    // Opens for the owner just below the anchor (in the parent's
    // coordinates), or with its bottom at the anchor's top, as wide as the
    // anchor; the row chosen and the first row shown as given.
    void prOpen(int32_t AOwner, const QStringList& AItems, int32_t ASelected, int32_t ATopRow, const QRect& AAnchor,
        bool AAbove, const QList<QWidget*>& AOwnerControls);
    void prClose();
    int32_t Owner() const { return FOwner; }
    int32_t TopRow() const;

    QTableWidget* grdList;
    TImage* Img_ComboUp;
    TImage* Img_ComboDown;

Q_SIGNALS:
    // A row was clicked; the list has closed already.
    void RowChosen(int32_t AOwner, int32_t ARow, const QString& AText);
    void Closed(int32_t AOwner);

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void prScroll(int32_t ADelta);
    void prSetScrollButtons();
    bool fnKeepsOpen(QWidget* AWidget) const;

    int32_t FOwner = cNoOwner;
    int32_t FPanelHeight = cPanelHeight;
    QList<QPointer<QWidget>> FOwnerControls;
};
