/*
 * Lets the member check tags from the session's default list and writes the result back to the
 * profile form as one comma-joined string. The working list starts as the form's tags split on
 * commas. createModel shows one checkmark row per default tag, checked when the working list holds
 * it. A tap changes the working list and the row's item together, and the custom delegate
 * reapplies each row's mark whenever a cell is shown. Saving joins the list and calls the form's
 * editorDidFinish.
 */
#include "people/editing/TagsEditingViewController.h"

#include "core/app/AppContext.h"
#include "people/editing/ProfileUpdateViewController.h"
#include "people/editing/QXTableCheckmarkItem.h"
#include "platform/framework/table/TableCell.h"
#include "platform/framework/table/TableViewDelegate.h"
#include "shell/base/QXSectionDataSource.h"
#include "shell/style/QXBarButtonItem.h"

namespace {

const QColor kSeparatorColor(233, 233, 233);

QStringList splitTags(const QString& text)
{
    // Empty pieces are dropped, so "a,,b," gives [a, b] and an empty string gives an empty list;
    // pieces are not trimmed, so " a" stays apart from "a".
    return text.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// Rows of the table's own height; the screen marks each cell about to show.
class TagsDelegate final : public TableViewDelegate
{
public:
    explicit TagsDelegate(TagsEditingViewController* screen)
        : TableViewDelegate(screen)
        , m_screen(screen)
    { }

    void willDisplayCell(TableView* tableView, TableCell* cell, const IndexPath& indexPath) override
    {
        TableViewDelegate::willDisplayCell(tableView, cell, indexPath);
        if (m_screen)
            m_screen->willDisplayCell(cell, indexPath);
    }

private:
    // Held by QPointer, so forwarding stops once the screen is destroyed.
    QPointer<TagsEditingViewController> m_screen;
};

TableCell::AccessoryType accessoryFor(const TableItemPtr& object)
{
    // Anything other than a checked checkmark item shows no accessory.
    const auto* item = dynamic_cast<const QXTableCheckmarkItem*>(object.get());
    return item && item->isChecked() ? TableCell::AccessoryType::Checkmark
                                     : TableCell::AccessoryType::None;
}

} // namespace

TagsEditingViewController::TagsEditingViewController(
    ProfileUpdateViewController* form, QWidget* parent)
    : QXTableViewController(parent)
    , m_form(form)
{
    setTitle(kTitle);
    setTableViewStyle(TableView::Style::Grouped);
    setRightBarItem(
        new QXBarButtonItem(QXBarButtonKindSave, this, &TagsEditingViewController::onDoneTapped));
    if (m_form)
        m_tagsArray = splitTags(m_form->tags());
}

TagsEditingViewController::~TagsEditingViewController() = default;

QStringList TagsEditingViewController::defaultTags()
{
    return splitTags(AppContext::context().defaultTags());
}

bool TagsEditingViewController::isContainsInCurrentTags(const QString& tag) const
{
    return m_tagsArray.contains(tag);
}

bool TagsEditingViewController::isContainsInDefaultTags(const QString& tag)
{
    return defaultTags().contains(tag);
}

void TagsEditingViewController::addTag(const QString& tag)
{
    // Removing every earlier copy first keeps the tag once, at the end: [a, b, a] plus a gives [b,
    // a].
    m_tagsArray.removeAll(tag);
    m_tagsArray.append(tag);
}

void TagsEditingViewController::removeTag(const QString& tag)
{
    // Only the last copy goes, so duplicates read from the form can remain: [a, b, a] minus a
    // gives [a, b].
    const qsizetype last = m_tagsArray.lastIndexOf(tag);
    if (last >= 0)
        m_tagsArray.removeAt(last);
}

QString TagsEditingViewController::formatTagsText() const
{
    return m_tagsArray.join(QLatin1Char(','));
}

void TagsEditingViewController::createModel()
{
    QList<TableItemPtr> items;
    // Rows follow the default list's order; tags outside the defaults get no row but stay in the
    // working list.
    for (const QString& tag : defaultTags())
        items.append(QXTableCheckmarkItem::itemWithText(tag, isContainsInCurrentTags(tag)));
    setDataSource(new QXSectionDataSource({ TableSection { kSectionTitle, items } }, this));
}

TableViewDelegate* TagsEditingViewController::createDelegate()
{
    return new TagsDelegate(this);
}

void TagsEditingViewController::viewDidLoad()
{
    QXTableViewController::viewDidLoad();
    TableView* table = tableView();
    table->setRowHeight(kRowHeight);
    table->setSeparatorColor(kSeparatorColor);
}

void TagsEditingViewController::willDisplayCell(TableCell* cell, const IndexPath& indexPath)
{
    // Set on every cell each time, so a reused cell never keeps another row's mark.
    cell->setAccessoryType(accessoryFor(cell->object()));
}

void TagsEditingViewController::didSelectObject(
    const TableItemPtr& object, const IndexPath& indexPath)
{
    QXTableViewController::didSelectObject(object, indexPath);
    auto* item = dynamic_cast<QXTableCheckmarkItem*>(object.get());
    if (!item)
        return;
    // The working list changes before the item toggles, so the choice follows the state shown when
    // tapped.
    if (item->isChecked())
        removeTag(item->text());
    else
        addTag(item->text());
    item->toggle();
    // The visible cell is updated at once; a cell off screen gets its mark later in
    // willDisplayCell.
    if (TableCell* cell = tableView()->cellForRowAtIndexPath(indexPath))
        cell->setAccessoryType(accessoryFor(object));
}

void TagsEditingViewController::onDoneTapped()
{
    // Without the form nothing is stored and this screen stays open.
    if (!m_form)
        return;
    // With every tag unchecked an empty string is stored.
    m_form->setTags(formatTagsText());
    m_form->editorDidFinish(this);
}
