/*
 * Builds the table sections of one user's media list from its paged model and fits each editable
 * row with a delete button. tableViewDidLoadModel rebuilds every section from the model's items,
 * grouping media by day through listDateOf and leaving each row to the subclass's itemForMedium.
 * cellClassForObject then picks a cell class by the item's type. The owner flag and the editing
 * flag together decide in cellWillAppear whether a row shows its delete button, whose tap reaches
 * the callback given to setOnDeleteMedium. removeRowOfMedium edits the built sections in place, so
 * the next rebuild again shows whatever the model still holds.
 */
#include "content/album/UserMediaListDataSource.h"

#include "content/album/QXDaySections.h"
#include "content/rows/QXEntityTableViewCell.h"
#include "content/rows/QXEntityTableViewItem.h"
#include "core/app/OwnUser.h"
#include "platform/framework/table/TableMoreButtonItem.h"
#include "platform/framework/table/TableStringItem.h"
#include "platform/framework/table/TableTexts.h"
#include "platform/framework/table/TableView.h"
#include "platform/kit/Button.h"
#include "platform/kit/Fonts.h"
#include "shell/list/QXEmptyListCell.h"
#include "shell/list/QXEmptyListItem.h"
#include "shell/list/QXFunctionTableViewCell.h"
#include "shell/list/QXTableMoreButtonCell.h"

#include <QPointer>

namespace {

// The delete button of an editable row, at its right edge, over the text.
constexpr int kDeleteWidth = 60;
constexpr int kDeleteHeight = 30;
constexpr int kDeleteInset = 10;

// Looks the button up among the content view's direct children by object name, so a cell holds at
// most one. With create false, a cell that never had one gets nullptr back. A new button starts
// hidden, so the caller decides whether it shows.
Button* deleteButtonOf(TableCell* cell, bool create)
{
    QWidget* content = cell->contentView();
    auto* button = content->findChild<Button*>(
        UserMediaListDataSource::kDeleteButtonName, Qt::FindDirectChildrenOnly);
    if (button || !create)
        return button;
    button = new Button(content);
    button->setObjectName(UserMediaListDataSource::kDeleteButtonName);
    button->setTitle(UserMediaListDataSource::kDeleteTitle);
    button->setTitleColor(Qt::white);
    button->setTitleFont(Fonts::boldSystem(14));
    button->setBackgroundColor(QColor(204, 45, 45));
    button->hide();
    return button;
}

} // namespace

UserMediaListDataSource::UserMediaListDataSource(
    qint64 userId, Model* model, Texts texts, QObject* parent)
    : QXSectionDataSource(parent)
    , m_userId(userId)
    , m_isOwner(isOwnUser(userId))
    , m_texts(std::move(texts))
    , m_model(model)
{
    // setModel hands the model to the base class, while m_model keeps the typed pointer that
    // tableViewDidLoadModel reads.
    setModel(model);
}

UserMediaListDataSource::~UserMediaListDataSource() = default;

QDateTime UserMediaListDataSource::listDateOf(const QXMediaPtr& medium)
{
    if (!medium)
        return {};
    // A nonzero mediumRelation picks favoriteTime and zero picks createTime; a null medium gives
    // an invalid QDateTime.
    return medium->mediumRelation() != 0 ? medium->favoriteTime() : medium->createTime();
}

TableCellClass UserMediaListDataSource::cellClassForObject(
    const TableView* tableView, const TableItemPtr& object) const
{
    // Checked in this order; an item of none of these four types falls to the base class.
    if (dynamic_cast<const QXEntityTableViewItem*>(object.get()))
        return TableCellClass::of<QXEntityTableViewCell>();
    if (dynamic_cast<const TableStringItem*>(object.get()))
        return TableCellClass::of<QXFunctionTableViewCell>();
    if (dynamic_cast<const TableMoreButtonItem*>(object.get()))
        return TableCellClass::of<QXTableMoreButtonCell>();
    if (dynamic_cast<const QXEmptyListItem*>(object.get()))
        return TableCellClass::of<QXEmptyListCell>();
    return QXSectionDataSource::cellClassForObject(tableView, object);
}

void UserMediaListDataSource::tableViewDidLoadModel(TableView*)
{
    QList<TableSection> sections;
    // The publish row leads only the owner's list, in its own untitled section.
    if (m_isOwner)
        sections.append({ QString(), { TableStringItem::itemWithString(m_texts.publishRow) } });
    const QList<QXMediaPtr>& media = m_model->items();
    if (media.isEmpty()) {
        sections.append({ QString(),
            { QXEmptyListItem::itemWithType(m_isOwner ? m_texts.emptyOwn : m_texts.emptyOther) } });
    } else {
        // The grouping gets the count and two callbacks by index: one gives each medium's date,
        // the other its row.
        sections.append(QXDaySections::group(
            media.size(), [&media](qsizetype i) { return listDateOf(media.at(i)); },
            [this, &media](qsizetype i) { return itemForMedium(media.at(i)); }));
    }
    // The more row follows whenever the model has not reached its end, even under the empty-list
    // row.
    if (!m_model->hasNoMore())
        sections.append({ QString(), { TableMoreButtonItem::itemWithText(TableTexts::more()) } });
    setSections(sections);
}

bool UserMediaListDataSource::removeRowOfMedium(const QXMediaPtr& medium)
{
    if (!medium)
        return false;
    // Rows are matched by id, not by pointer, so another object of the same medium still finds its
    // row. Only the first match is taken out, and its section stays even when emptied.
    for (TableSection& section : sections()) {
        for (qsizetype row = 0; row < section.items.size(); ++row) {
            const auto* item
                = dynamic_cast<const QXEntityTableViewItem*>(section.items.at(row).get());
            if (item && item->object() && item->object()->id() == medium->id()) {
                section.items.removeAt(row);
                return true;
            }
        }
    }
    return false;
}

bool UserMediaListDataSource::canEditRowAtIndexPath(const IndexPath& indexPath) const
{
    // Besides ownership, only QXEntityTableViewItem rows qualify, so the publish, empty and more
    // rows never take a delete button.
    return m_isOwner
        && dynamic_cast<const QXEntityTableViewItem*>(objectForRowAtIndexPath(indexPath).get());
}

void UserMediaListDataSource::cellWillAppear(
    TableView* tableView, TableCell* cell, const IndexPath& indexPath)
{
    QXSectionDataSource::cellWillAppear(tableView, cell, indexPath);
    // The button is created only when it must show, so a cell that never showed one returns early
    // below.
    const bool shown = m_editing && canEditRowAtIndexPath(indexPath);
    Button* button = deleteButtonOf(cell, shown);
    if (!button)
        return;
    // Cells are reused, so the connection made for the row this cell showed before is dropped
    // first. Without this, one tap would also report the old medium.
    button->disconnect(this);
    if (!shown) {
        button->hide();
        return;
    }
    const auto* row
        = dynamic_cast<const QXEntityTableViewItem*>(objectForRowAtIndexPath(indexPath).get());
    // medium is null when the row's object is not a QXMedia, and a tap then does nothing.
    const QXMediaPtr medium = std::dynamic_pointer_cast<QXMedia>(row->object());
    // Example: a 320-wide table puts the button at x 250, y 10, 60 by 30.
    const int width = tableView ? tableView->width() : cell->width();
    button->setGeometry(
        width - kDeleteWidth - kDeleteInset, kDeleteInset, kDeleteWidth, kDeleteHeight);
    connect(button, &Control::touchUpInside, this, [this, medium] {
        if (medium && m_onDeleteMedium)
            m_onDeleteMedium(medium);
    });
    button->show();
    // raise keeps the button above the row's text, which it overlaps.
    button->raise();
}
