/*
 * Maps the welcome model's photos onto two table sections of three-photo rows. A row is
 * represented by its first photo, and a cell learns its column count and tap handler just before
 * it appears. Row counts come from the model's highest held index and its total. The index path of
 * a photo is derived back from its index.
 */
#include "account/onboarding/welcome/WelcomeDataSource.h"

#include "account/onboarding/welcome/WelcomeModel.h"
#include "shell/photowall/WelcomePhotosCell.h"

WelcomeDataSource::WelcomeDataSource(WelcomeModel* model, PhotoSelected selected, QObject* parent)
    : TableDataSource(parent)
    , m_selected(std::move(selected))
{
    setModel(model);
}

WelcomeDataSource::~WelcomeDataSource() = default;

WelcomeModel* WelcomeDataSource::welcomeModel()
{
    return photos();
}

WelcomeModel* WelcomeDataSource::photos() const
{
    // The model is always ours (set once in the constructor).
    return modelAs<WelcomeModel>();
}

bool WelcomeDataSource::hasMoreToLoad() const
{
    const WelcomeModel* model = photos();
    // With 25 photos held (highest index 24) and 100 on the server, 25 < 100, so more remain to
    // load.
    return model && model->maxPhotoIndex() + 1 < model->numberOfPhotos();
}

int WelcomeDataSource::numberOfRowsInSection(int section) const
{
    if (section == 0)
        return kFirstSectionRows;
    if (section != 1 || !photos())
        return 0;
    // The count is of photos after the first nine. With the highest index at 24, after = 24 - 9 +
    // 1 = 16, which rounds up to 6 rows, plus 1 while more can load, giving 7. With nothing held,
    // after is negative and the section is empty.
    const int after = photos()->maxPhotoIndex() - kFirstSectionRows * kColumns + 1;
    if (after <= 0)
        return 0;
    const int rows = (after + kColumns - 1) / kColumns;
    return hasMoreToLoad() ? rows + 1 : rows;
}

TableItemPtr WelcomeDataSource::objectForRowAtIndexPath(const IndexPath& indexPath) const
{
    if (indexPath.row < 0 || indexPath.row >= numberOfRowsInSection(indexPath.section))
        return nullptr;
    // Second-section rows continue the numbering after the first three rows, so row 0 of section 1
    // begins at photo 9.
    const int row = indexPath.section == 0 ? indexPath.row : indexPath.row + kFirstSectionRows;
    return photos()->photoAtIndex(row * kColumns);
}

IndexPath WelcomeDataSource::indexPathForObject(const TableItemPtr& object) const
{
    const auto* photo = dynamic_cast<const WelcomePhoto*>(object.get());
    if (!photo || photo->index() < 0 || photo->index() == WelcomePhoto::kNoIndex)
        return {};
    // Photo 10 is in overall row 3, which becomes section 1, row 0. A row past the current count
    // gives an empty path.
    const int row = photo->index() / kColumns;
    const IndexPath path = row < kFirstSectionRows
        ? IndexPath { .section = 0, .row = row }
        : IndexPath { .section = 1, .row = row - kFirstSectionRows };
    return path.row < numberOfRowsInSection(path.section) ? path : IndexPath();
}

TableCellClass WelcomeDataSource::cellClassForObject(
    const TableView* tableView, const TableItemPtr& object) const
{
    if (dynamic_cast<const WelcomePhoto*>(object.get()))
        return TableCellClass::of<WelcomePhotosCell>();
    return TableDataSource::cellClassForObject(tableView, object);
}

void WelcomeDataSource::cellWillAppear(TableView*, TableCell* cell, const IndexPath&)
{
    if (auto* photos = qobject_cast<WelcomePhotosCell*>(cell)) {
        // Every photo cell is given the column count and tap handler again each time it appears,
        // so a reused cell keeps them current.
        photos->setColumnCount(kColumns);
        photos->setPhotoTapHandler(m_selected);
    }
}
