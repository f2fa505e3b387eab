/*
 * Shows a medium's picture in a progress image view and keeps the row's height in step with the
 * loaded image. rowHeightForObject() and setObject() both read the height from the item's screen
 * and fall back to 200 when it is unknown. When the image arrives, progressImageView() sizes the
 * view to the image's height at 300 wide. It then tells the screen through refreshImage(), which
 * changes the height both methods read. That call is deferred and checked again first, because the
 * screen's redraw can give this cell another item.
 */
#include "content/detail/MediaDetailContentImageCell.h"

#include "content/detail/MediaDetailScreen.h"
#include "core/model/QXUtilities.h"
#include "shell/widgets/QXProgressImageView.h"

#include <QImage>
#include <QTimer>
#include <algorithm>
#include <cmath>

MediaDetailContentImageCell::MediaDetailContentImageCell(CellStyle style, QWidget* parent)
    : TableCell(style, parent)
{
    setSelectionStyle(SelectionStyle::None);
    // Starts at (10, 0), 300 × 200, until the image's height is known.
    setPhotoView(new QXProgressImageView(
        QRect(kPhotoLeft, 0, kPhotoWidth, kDefaultPhotoHeight), contentView()));
}

MediaDetailContentImageCell::~MediaDetailContentImageCell() = default;

void MediaDetailContentImageCell::setPhotoView(QXProgressImageView* view)
{
    // Handing in the current view again must not delete it.
    if (m_photoView == view)
        return;
    if (m_photoView) {
        // Unhooked before deletion, so a late image from the old view never reaches this cell.
        m_photoView->setImageDelegate(nullptr);
        m_photoView->deleteLater();
    }
    m_photoView = view;
    if (view) {
        view->setParent(contentView());
        // The view takes the image's shape; only a very tall one is cut at its ends.
        view->setContentMode(ContentMode::AspectFill);
        view->setImageDelegate(this);
        view->show();
    }
}

qreal MediaDetailContentImageCell::rowHeightForObject(
    const TableView* tableView, const TableItemPtr& object)
{
    const auto* item = dynamic_cast<const MediaDetailContentImageItem*>(object.get());
    if (!item)
        return TableCell::rowHeightForObject(tableView, object);
    const float height = item->delegate() ? item->delegate()->imageHeight() : 0.0f;
    // Only a real, positive height counts: anything else keeps the row at its first size.
    if (std::isfinite(height) && height > 0)
        return std::min<qreal>(height, kMaxPhotoHeight) + kBottomSpace;
    return kDefaultPhotoHeight + kBottomSpace;
}

int MediaDetailContentImageCell::photoHeightForImage(const QSize& size)
{
    if (size.width() <= 0 || size.height() <= 0)
        return kDefaultPhotoHeight;
    // Computed in 64 bits so a tall height times 300 cannot overflow: 800 × 600 gives 225, 10 ×
    // 10000 gives 300000 and is cut to 1200, and 3000 × 5 gives 0 and is raised to 1.
    const qint64 height = qint64(size.height()) * kPhotoWidth / size.width();
    return int(std::clamp<qint64>(height, 1, kMaxPhotoHeight));
}

void MediaDetailContentImageCell::setObject(const TableItemPtr& object)
{
    auto item = std::dynamic_pointer_cast<MediaDetailContentImageItem>(object);
    if (!item)
        return;
    TableCell::setObject(object);
    // Kept even without a view, so a later image callback can still check it.
    m_imageItem = item;
    if (!m_photoView)
        return;
    const float known = item->delegate() ? item->delegate()->imageHeight() : 0.0f;
    // The same rule as rowHeightForObject(), rounded to whole pixels, so the view fills the row it
    // is given.
    const int height = std::isfinite(known) && known > 0
        ? std::min(int(std::lround(known)), int(kMaxPhotoHeight))
        : int(kDefaultPhotoHeight);
    m_photoView->setGeometry(kPhotoLeft, 0, kPhotoWidth, height);
    m_photoView->setUrlPath(QXUtilities::imagePath(item->imageURL(), kImageQuality));
}

void MediaDetailContentImageCell::progressImageView(QXProgressImageView* view, const QImage& image)
{
    // An image from a replaced view, or one that comes before any item, is ignored.
    if (view != m_photoView || !m_imageItem)
        return;
    const int height = photoHeightForImage(image.size());
    view->setGeometry(kPhotoLeft, 0, kPhotoWidth, height);
    MediaDetailScreen* screen = m_imageItem->delegate();
    // A screen that already holds this height is not told, which ends the loop of redraw, image
    // and refresh.
    if (!screen || std::lround(screen->imageHeight()) == height)
        return;
    // Told once the view's own callback has returned: the screen redraws the row, which
    // may hand this cell another row.
    const MediaDetailContentImageItemPtr item = m_imageItem;
    QTimer::singleShot(0, this, [this, item, height] {
        // The cell may have been given another item, or the screen may be gone, by the time this
        // runs. Capturing `this` is bounded by the timer's context: the call is dropped if the
        // cell is destroyed.
        if (m_imageItem != item || !item->delegate())
            return;
        // Checked again, since another image callback may have set this height in the meantime.
        if (std::lround(item->delegate()->imageHeight()) != height)
            item->delegate()->refreshImage(float(height));
    });
}
