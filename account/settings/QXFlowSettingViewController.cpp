/*
 * Lets the member pick the image traffic level from a fixed five-row table. The screen starts from
 * the context's level, moves a check mark as rows are tapped, and keeps the choice in
 * m_trafficControlLevel. The private delegate forwards each cell that is about to show, so the
 * mark is redrawn on reused cells. Only the save button writes the level, to the context and to
 * user defaults, and then pops the screen.
 */
#include "account/settings/QXFlowSettingViewController.h"

#include "core/app/AppContext.h"
#include "platform/framework/table/TableCell.h"
#include "platform/framework/table/TableSubtitleItem.h"
#include "platform/framework/table/TableViewVarHeightDelegate.h"
#include "platform/kit/NavigationStack.h"
#include "platform/store/UserDefaults.h"
#include "shell/base/QXListDataSource.h"
#include "shell/style/QXBarButtonItem.h"

#include <QPointer>
#include <iterator>

namespace {

// One row of the list: its text, its subtitle and the level it stands for. The order of kRows is
// the row number.
struct LevelRow
{
    const char16_t* text;
    const char16_t* subtitle;
    QXTrafficControlLevel level;
};

// Rows 0 to 4, in list order.
constexpr LevelRow kRows[] = {
    { u"自动", u"WIFI环境下自动优化图片下载清晰度", QXTrafficAutomatic },
    { u"超高清", u"最大程度的使用高清图片", QXTrafficSuperHigh },
    { u"高清", u"平衡的使用高分辨率图片", QXTrafficHigh },
    { u"普通", u"使用低分辨率图片节省流量", QXTrafficNormal },
    { u"无图片", u"不从网络获取任何图片", QXTrafficNoImages },
};

// Hands the cells about to show to the screen, which marks the chosen level.
class FlowSettingDelegate final : public TableViewVarHeightDelegate
{
public:
    explicit FlowSettingDelegate(QXFlowSettingViewController* screen)
        : TableViewVarHeightDelegate(screen)
        , m_screen(screen)
    { }

    void willDisplayCell(TableView* tableView, TableCell* cell, const IndexPath& indexPath) override
    {
        TableViewVarHeightDelegate::willDisplayCell(tableView, cell, indexPath);
        if (m_screen)
            m_screen->willDisplayCell(cell, indexPath);
    }

private:
    // Held weakly, so a delegate that outlives its screen skips the marking instead of calling
    // into it.
    QPointer<QXFlowSettingViewController> m_screen;
};

} // namespace

QXFlowSettingViewController::QXFlowSettingViewController(QWidget* parent)
    : QXTableViewController(parent)
    , m_trafficControlLevel(AppContext::context().trafficControlLevel())
{
    setTitle(QStringLiteral("省流量模式"));
    setTableViewStyle(TableView::Style::Grouped);
    setVariableHeightRows(true);
    setRightBarItem(
        new QXBarButtonItem(QXBarButtonKindSave, this, &QXFlowSettingViewController::saveChanges));
}

QXFlowSettingViewController::~QXFlowSettingViewController() = default;

// Linear search over kRows; for example, QXTrafficHigh gives 2. A level not in the table gives -1,
// which matches no row, so no cell shows a mark.
int QXFlowSettingViewController::rowForLevel(QXTrafficControlLevel level)
{
    for (int row = 0; row < int(std::size(kRows)); ++row) {
        if (kRows[row].level == level)
            return row;
    }
    return -1;
}

// Out-of-range rows, such as -1 or 5, fall back to the context's default level instead of indexing
// past kRows.
QXTrafficControlLevel QXFlowSettingViewController::levelForRow(int row)
{
    if (row < 0 || row >= int(std::size(kRows)))
        return AppContext::kDefaultTrafficControlLevel;
    return kRows[row].level;
}

void QXFlowSettingViewController::createModel()
{
    QList<TableItemPtr> items;
    for (const LevelRow& row : kRows) {
        items.append(TableSubtitleItem::itemWithText(
            QString::fromUtf16(row.text), QString::fromUtf16(row.subtitle)));
    }
    setDataSource(new QXListDataSource(items, this));
}

TableViewDelegate* QXFlowSettingViewController::createDelegate()
{
    return new FlowSettingDelegate(this);
}

void QXFlowSettingViewController::willDisplayCell(TableCell* cell, const IndexPath& indexPath)
{
    // Every cell is set each time, so a reused cell never keeps another row's mark.
    cell->setAccessoryType(indexPath.row == rowForLevel(m_trafficControlLevel)
            ? TableCell::AccessoryType::Checkmark
            : TableCell::AccessoryType::None);
}

void QXFlowSettingViewController::didSelectObject(
    const TableItemPtr& object, const IndexPath& indexPath)
{
    QXTableViewController::didSelectObject(object, indexPath);
    // Rows outside the five levels change nothing.
    if (indexPath.row < 0 || indexPath.row >= int(std::size(kRows)))
        return;
    m_trafficControlLevel = levelForRow(indexPath.row);
    // Only the cells on screen are updated here. Cells that come into view later get their mark
    // from willDisplayCell.
    for (TableCell* cell : tableView()->visibleCells())
        cell->setAccessoryType(TableCell::AccessoryType::None);
    if (TableCell* chosen = tableView()->cellForRowAtIndexPath(indexPath))
        chosen->setAccessoryType(TableCell::AccessoryType::Checkmark);
}

void QXFlowSettingViewController::saveChanges()
{
    // Saved in two places: the context holds it for this run and user defaults hold it, as an int,
    // for later runs.
    AppContext::context().setTrafficControlLevel(m_trafficControlLevel);
    UserDefaults::standard().setValue(
        AppContext::kTrafficControlLevelKey, int(m_trafficControlLevel));
    if (NavigationStack* stack = navigationStack())
        stack->pop(true);
}
