#pragma once

#include "shell/photowall/WelcomePhoto.h"
#include "platform/framework/table/TableDataSource.h"

#include <functional>

class MediaGongGeModel;

// The grid's rows: three thumbnails a row, as many rows as the photos held need, and
// one row of empty frames more while the server has more. A row's object is its first
// photo; the row shows that photo and the two after it.
class MediaGongGeDataSource final : public TableDataSource
{
    Q_OBJECT

public:
    static constexpr int kColumns = 3;

    using PhotoSelected = std::function<void(const WelcomePhotoPtr& photo)>;

    /// Takes ownership of `model`; a tapped thumbnail reaches `selected`.
    explicit MediaGongGeDataSource(
        MediaGongGeModel* model, PhotoSelected selected = {}, QObject* parent = nullptr);
    ~MediaGongGeDataSource() override;

    [[nodiscard]] MediaGongGeModel* photoSource() const;
    [[nodiscard]] int columnCountForView() const { return kColumns; }
    [[nodiscard]] bool hasMoreToLoad() const;

    [[nodiscard]] int numberOfSections() const override { return 1; }
    [[nodiscard]] int numberOfRowsInSection(int section) const override;
    [[nodiscard]] TableItemPtr objectForRowAtIndexPath(const IndexPath& indexPath) const override;
    [[nodiscard]] IndexPath indexPathForObject(const TableItemPtr& object) const override;
    [[nodiscard]] TableCellClass cellClassForObject(
        const TableView* tableView, const TableItemPtr& object) const override;
    void cellWillAppear(TableView* tableView, TableCell* cell, const IndexPath& indexPath) override;

private:
    PhotoSelected m_selected;
};
