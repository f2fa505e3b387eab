#pragma once

#include "platform/framework/table/TableViewVarHeightDelegate.h"

class QXMenuLinkCell;

// The side menu's table delegate: the 28-point section header drawn by the menu style,
// row touches handed to the menu screen (which switches the container's centre; the
// menu opens no route itself) and the curve of the rows around the publish chooser.
//
// The curve: the chooser's centre lies 253 points below the top of the menu, so its
// line in the table's content is C = trunc(offset y) + 253. A destination row (top t,
// bottom b) level with the line (t < C < b + 25) moves 110 points right; a row whose
// nearer edge is d < 110 points from the line moves sqrt(110² - d²); rows farther away
// stay at the left edge. Each moved row is 270 - shift wide. The profile row never moves.
class QXMenuViewDelegate final : public TableViewVarHeightDelegate
{
    Q_OBJECT

public:
    static constexpr qreal kHeaderHeight = 28;
    static constexpr int kChooserCenterY = 253;
    static constexpr int kCurveRadius = 110;
    static constexpr int kLevelSlack = 25;

    explicit QXMenuViewDelegate(TableScreen* controller);
    ~QXMenuViewDelegate() override;

    /// The shift of a row spanning [top, bottom] in content coordinates at `offsetY`.
    [[nodiscard]] static int curveShift(qreal top, qreal bottom, qreal offsetY);

    [[nodiscard]] QWidget* viewForHeaderInSection(TableView* tableView, int section) override;
    [[nodiscard]] qreal heightForHeaderInSection(TableView* tableView, int section) override;
    void willDisplayCell(
        TableView* tableView, TableCell* cell, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void scrollViewDidScroll(TableView* tableView) override;

private:
    static void applyCurve(TableView* tableView, TableCell* cell, const IndexPath& indexPath);
};
