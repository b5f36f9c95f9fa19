#pragma once

#include <QTableWidget>

// A grid that scrolls by whole rows and shows its top row whole at every
// position, the end of its list included: there the plain view lines its
// last row up with its bottom edge and leaves the row above cut at the top.
// Here the rows are shown from the one the scroll bar names, from the top
// edge on; at the end of the list they all fit, and the room they leave
// stays blank below them.
class TWholeRowGrid : public QTableWidget
{
    Q_OBJECT

public:
    explicit TWholeRowGrid(QWidget* parent = nullptr);

    void doItemsLayout() override;

protected:
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

private:
    void prShowFromTopRow();
};
