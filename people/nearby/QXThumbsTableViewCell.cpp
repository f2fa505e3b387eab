/*
 * A grid row cell that owns one QXThumbView per column and fills them from the row's first user.
 * Tile i shows the source's user at that user's index plus i, and a tile with no such user is
 * cleared and hidden. setColumnCount rebuilds the tiles, refills them from the current user and
 * lays them out in 79-point steps. Each touch carries the tile's column, which thumbTouched turns
 * back into a user for the weak delegate.
 */
#include "people/nearby/QXThumbsTableViewCell.h"

#include "core/model/QXUtilities.h"
#include "people/nearby/NearByUserSource.h"
#include "people/nearby/QXThumbView.h"
#include "platform/kit/Label.h"

QXThumbsTableViewCell::QXThumbsTableViewCell()
    : TableCell(CellStyle::Default)
{
    setBackgroundColor(QColor());
    setSelectionStyle(SelectionStyle::None);
    setColumnCount(4);
}

QXThumbsTableViewCell::~QXThumbsTableViewCell() = default;

qreal QXThumbsTableViewCell::rowHeightForObject(const TableView*, const TableItemPtr&)
{
    return kRowHeight;
}

void QXThumbsTableViewCell::setObject(const TableItemPtr& object)
{
    TableCell::setObject(object);
    setPhoto(std::dynamic_pointer_cast<NearByUser>(object));
}

void QXThumbsTableViewCell::setPhoto(const NearByUserPtr& photo)
{
    // Always refilled, also for the same first user: a load-more page fills the
    // hidden tiles of the row that was last.
    m_photo = photo;
    for (int i = 0; i < m_thumbs.size(); ++i) {
        if (m_photo)
            assignPhotoAtIndex(m_photo->index() + i, m_thumbs.at(i));
        else
            assignPhotoAtIndex(-1, m_thumbs.at(i));
    }
}

void QXThumbsTableViewCell::setColumnCount(int count)
{
    // A negative count is ignored; a count of 0 removes every tile.
    if (count == columnCount() || count < 0)
        return;
    // The old tiles are deleted, and their connections go with them, so no old column index can
    // fire.
    qDeleteAll(m_thumbs);
    m_thumbs.clear();
    for (int i = 0; i < count; ++i) {
        auto* thumb = new QXThumbView(contentView());
        // Each tile's lambda captures its column, which thumbTouched adds to the first user's
        // index.
        connect(thumb, &Control::touchUpInside, this, [this, i] { thumbTouched(i); });
        m_thumbs.append(thumb);
    }
    setPhoto(m_photo);
    layoutSubviews();
}

void QXThumbsTableViewCell::assignPhotoAtIndex(int index, QXThumbView* view) const
{
    const NearByUserSource* source = m_photo ? m_photo->photoSource() : nullptr;
    NearByUserPtr user = source ? source->photoAtIndex(index) : nullptr;
    // Without a source, the row's own user still fills its first tile.
    if (!user && !source && m_photo && index == m_photo->index())
        user = m_photo;
    if (!user) {
        view->setImageUrl({});
        // Gender 2 clears the icon.
        view->setGender(2);
        view->labelView()->setText({});
        view->hide();
        return;
    }
    view->setImageUrl(user->thumbUrl());
    view->setGender(user->user()->gender());
    view->labelView()->setText(QXUtilities::formaterDistanceString(user->distance()));
    view->show();
}

void QXThumbsTableViewCell::thumbTouched(int column)
{
    QXThumbsTableViewCellDelegate* delegate = m_delegate.get();
    if (!m_photo || !delegate)
        return;
    const NearByUserSource* source = m_photo->photoSource();
    // Looked up again at touch time, so the delegate gets the user the source holds at that index
    // now.
    const NearByUserPtr user = source ? source->photoAtIndex(m_photo->index() + column)
                                      : (column == 0 ? m_photo : nullptr);
    if (user)
        delegate->thumbsTableViewCellDidSelectPhoto(this, user);
}

void QXThumbsTableViewCell::suspendLoading(bool suspended)
{
    for (QXThumbView* thumb : std::as_const(m_thumbs))
        thumb->suspendLoading(suspended);
}

void QXThumbsTableViewCell::layoutSubviews()
{
    TableCell::layoutSubviews();
    for (int i = 0; i < m_thumbs.size(); ++i)
        m_thumbs.at(i)->setGeometry(
            kSpacing + i * (kThumbSize + kSpacing), 0, kThumbSize, kThumbSize);
}
