/*
 * Fills a row of photo thumbnails. setObject() or a change in column count runs assignPhotos(),
 * which picks one photo per column from the row photo's source. It then passes each photo's URL
 * and caption to its view and hides views that have no photo. m_photos keeps the photo of each
 * column, so taps and photoAt() see what is shown now.
 */
#include "shell/photowall/WelcomePhotosCell.h"

#include "shell/photowall/WelcomePhotoSource.h"
#include "shell/photowall/WelcomePhotoView.h"

WelcomePhotosCell::WelcomePhotosCell()
    : TableCell(CellStyle::Default)
{
    setBackgroundColor(QColor());
    setSelectionStyle(SelectionStyle::None);
    setColumnCount(3);
}

WelcomePhotosCell::~WelcomePhotosCell() = default;

qreal WelcomePhotosCell::rowHeightForObject(const TableView*, const TableItemPtr&)
{
    return kRowHeight;
}

void WelcomePhotosCell::setObject(const TableItemPtr& object)
{
    TableCell::setObject(object);
    assignPhotos();
}

void WelcomePhotosCell::setColumnCount(int count)
{
    // Equal or negative counts keep the current views. The constructor's 3 differs from the
    // starting count of 0, so the constructor always builds the views.
    if (count == columnCount() || count < 0)
        return;
    qDeleteAll(m_views);
    m_views.clear();
    for (int i = 0; i < count; ++i) {
        auto* view = new WelcomePhotoView(contentView());
        // The lambda reads m_photos at tap time, so after a rebind a tap reports the photo now
        // shown in column i.
        connect(view, &Control::touchUpInside, this, [this, i] {
            if (m_tapped && i < m_photos.size() && m_photos.at(i))
                m_tapped(m_photos.at(i));
        });
        view->show();
        m_views.append(view);
    }
    assignPhotos();
    layoutSubviews();
}

WelcomePhotoPtr WelcomePhotosCell::photoAt(int column) const
{
    return column >= 0 && column < m_photos.size() ? m_photos.at(column) : nullptr;
}

void WelcomePhotosCell::assignPhotos()
{
    m_photos.clear();
    const auto first = std::dynamic_pointer_cast<WelcomePhoto>(object());
    WelcomePhotoSource* source = first ? first->photoSource() : nullptr;
    for (int i = 0; i < m_views.size(); ++i) {
        WelcomePhotoPtr photo;
        // With a source, column i shows index()+i: a row object at index 6 fills its columns with
        // 6, 7 and 8. Without a source, only column 0 shows the object itself.
        if (source)
            photo = source->photoAtIndex(first->index() + i);
        else if (i == 0)
            photo = first;
        m_photos.append(photo);
        assign(m_views.at(i), photo);
    }
}

void WelcomePhotosCell::assign(WelcomePhotoView* view, const WelcomePhotoPtr& photo)
{
    if (!photo) {
        view->setThumbUrl({});
        view->setCaption({});
        view->hide();
        return;
    }
    view->setThumbUrl(photo->urlForVersion());
    view->setCaption(photo->caption());
    view->show();
}

void WelcomePhotosCell::layoutSubviews()
{
    //  5   100   5   100   5   100
    //  +--------+ +--------+ +--------+   y 5, each 100 x 100
    //  | photo  | | photo  | | photo  |   x 5, 110, 215
    //  +--------+ +--------+ +--------+
    TableCell::layoutSubviews();
    // x = 5 + i * 105, so the columns start at 5, 110 and 215. Each 100-point thumbnail starts 5
    // points down and ends at the 105-point row height.
    for (int i = 0; i < m_views.size(); ++i)
        m_views.at(i)->setGeometry(
            kOrigin + i * (kThumbSize + kOrigin), kOrigin, kThumbSize, kThumbSize);
}
