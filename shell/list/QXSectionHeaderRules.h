#pragma once

#include "platform/framework/table/IndexPath.h"

#include <QString>
#include <functional>

class QWidget;
class TableCell;
class TableView;
class TableViewDelegate;

// What the shell's list delegates share: section headers made from the data source's
// titles and kept by the delegate, 30-pt headers where the table would draw its 22-pt
// default, and no top line on the first row of a section.
class QXSectionHeaderRules final
{
public:
    using HeaderFactory = std::function<QWidget*(const QString& title)>;

    static constexpr qreal kFrameworkHeaderHeight = 22;
    static constexpr qreal kHeaderHeight = 30;

    QXSectionHeaderRules() = delete;

    /// The header of `section`: none for a grouped table (its default header shows) or
    /// an untitled section; else the view the delegate keeps for that section and
    /// title, made by `make` on first use. Each section gets its own view, as a view
    /// can stand in one place only.
    [[nodiscard]] static QWidget* viewForHeaderInSection(
        TableViewDelegate* delegate, TableView* tableView, int section, const HeaderFactory& make);
    /// The table's 22-pt default becomes 30; any other height passes through.
    [[nodiscard]] static qreal headerHeight(qreal frameworkHeight);
    /// Hides the top line of a row shown first in its section (QXTopLineHiding).
    static void willDisplayCell(TableCell* cell, const IndexPath& indexPath);
};
