/*
 * Maps the paged photo model onto grid rows of kColumns thumbnails. Row counts come from the
 * highest held photo index. Each row's object is the photo, or empty frame, at its first column.
 * Each photos cell that appears gets the column count and the tap handler given at construction.
 */
#include "content/hotmedia/MediaGongGeDataSource.h"

#include "content/hotmedia/MediaGongGeModel.h"
#include "shell/photowall/WelcomePhotosCell.h"

MediaGongGeDataSource::MediaGongGeDataSource(
    MediaGongGeModel* model, PhotoSelected selected, QObject* parent)
    : TableDataSource(parent)
    , m_selected(std::move(selected))
{
    setModel(model);
}

MediaGongGeDataSource::~MediaGongGeDataSource() = default;

MediaGongGeModel* MediaGongGeDataSource::photoSource() const
{
    return modelAs<MediaGongGeModel>();
}

bool MediaGongGeDataSource::hasMoreToLoad() const
{
    const MediaGongGeModel* model = photoSource();
    // More is expected while the held indices stop short of the model's photo count, e.g.
    // maxPhotoIndex 24 out of 40 photos.
    return model && model->maxPhotoIndex() + 1 < model->numberOfPhotos();
}

int MediaGongGeDataSource::numberOfRowsInSection(int section) const
{
    const MediaGongGeModel* model = photoSource();
    if (section != 0 || !model || model->maxPhotoIndex() < 0)
        return 0;
    // Ceiling division: maxPhotoIndex 24 means 25 photos, and (25 + 2) / 3 = 9 rows. With more to
    // load, a tenth row of frames follows.
    const int rows = (model->maxPhotoIndex() + 1 + kColumns - 1) / kColumns;
    return hasMoreToLoad() ? rows + 1 : rows;
}

TableItemPtr MediaGongGeDataSource::objectForRowAtIndexPath(const IndexPath& indexPath) const
{
    if (indexPath.section != 0 || indexPath.row < 0
        || indexPath.row >= numberOfRowsInSection(indexPath.section))
        return nullptr;
    // In that example the extra row 9 asks for index 27, past the held photos, so the model gives
    // an empty frame.
    return photoSource()->photoAtIndex(indexPath.row * kColumns);
}

IndexPath MediaGongGeDataSource::indexPathForObject(const TableItemPtr& object) const
{
    const auto* photo = dynamic_cast<const WelcomePhoto*>(object.get());
    if (!photo || photo->index() < 0 || photo->index() == WelcomePhoto::kNoIndex)
        return {};
    const IndexPath path { .section = 0, .row = photo->index() / kColumns };
    // Photo 25 gives row 8. A row beyond the current row count gives an empty IndexPath.
    return path.row < numberOfRowsInSection(0) ? path : IndexPath();
}

TableCellClass MediaGongGeDataSource::cellClassForObject(
    const TableView* tableView, const TableItemPtr& object) const
{
    if (dynamic_cast<const WelcomePhoto*>(object.get()))
        return TableCellClass::of<WelcomePhotosCell>();
    return TableDataSource::cellClassForObject(tableView, object);
}

void MediaGongGeDataSource::cellWillAppear(TableView*, TableCell* cell, const IndexPath&)
{
    if (auto* photos = qobject_cast<WelcomePhotosCell*>(cell)) {
        photos->setColumnCount(kColumns);
        photos->setPhotoTapHandler(m_selected);
    }
}
