/*
 * Reuses the cached friend cell for a picker row and adds a mark image. setObject unwraps the
 * row's user into a friend item for the base to draw, records the picker row as the cell's object,
 * then syncs the mark. The screen also calls setCellSelected on a tap, which keeps m_selected and
 * the image in step.
 */
#include "content/events/ActivityInviteFriendsCell.h"

#include "content/events/QXSelectedObject.h"
#include "platform/framework/table/TableObjectItem.h"
#include "shell/menu/QXMenuImageView.h"

ActivityInviteFriendsCell::ActivityInviteFriendsCell(CellStyle style, QWidget* parent)
    : CachedFriendsListCell(style, parent)
{
    m_selectedImage = new QXMenuImageView(contentView());
    m_selectedImage->setGeometry(288, 24, 22, 22);
    m_selectedImage->setImage(kUnselectedImage);
}

ActivityInviteFriendsCell::~ActivityInviteFriendsCell() = default;

qreal ActivityInviteFriendsCell::rowHeightForObject(
    const TableView* tableView, const TableItemPtr& object)
{
    if (dynamic_cast<const QXSelectedObject*>(object.get()))
        return kRowHeight;
    return CachedFriendsListCell::rowHeightForObject(tableView, object);
}

void ActivityInviteFriendsCell::setObject(const TableItemPtr& object)
{
    const auto* row = dynamic_cast<const QXSelectedObject*>(object.get());
    // A row without a user leaves the cell showing whatever it held before.
    if (!row || !row->object())
        return;
    // The base fills the name and picture from a friend item it understands; the next line then
    // replaces the stored object.
    CachedFriendsListCell::setObject(TableObjectItem<QXUser>::itemWithObject(row->object()));
    // The cell stands for the picker row, not the friend row made to fill it.
    TableCell::setObject(object);
    setCellSelected(row->isSelected());
}

void ActivityInviteFriendsCell::setCellSelected(bool selected)
{
    m_selected = selected;
    m_selectedImage->setImage(selected ? kSelectedImage : kUnselectedImage);
}
