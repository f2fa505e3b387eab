#pragma once

#include "shell/photowall/WelcomePhoto.h"
#include "platform/framework/table/TableDataSource.h"

#include <functional>

class WelcomeModel;

// The wall's rows: three photos a row in two sections. The first section always has
// three rows (photos 0 to 8, empty frames where none is loaded); the button block heads
// the second, which holds the photos after the ninth and, while the server has more,
// one more row of empty frames. A row's object is its first photo.
class WelcomeDataSource final : public TableDataSource
{
    Q_OBJECT

public:
    static constexpr int kColumns = 3;
    static constexpr int kFirstSectionRows = 3;

    using PhotoSelected = std::function<void(const WelcomePhotoPtr& photo)>;

    /// Takes ownership of `model`; a tapped thumbnail reaches `selected`.
    explicit WelcomeDataSource(
        WelcomeModel* model, PhotoSelected selected = {}, QObject* parent = nullptr);
    ~WelcomeDataSource() override;

    [[nodiscard]] WelcomeModel* welcomeModel();
    [[nodiscard]] int numberOfColumns() const { return kColumns; }
    /// The server has photos after the highest one held.
    [[nodiscard]] bool hasMoreToLoad() const;

    [[nodiscard]] int numberOfSections() const override { return 2; }
    [[nodiscard]] int numberOfRowsInSection(int section) const override;
    [[nodiscard]] TableItemPtr objectForRowAtIndexPath(const IndexPath& indexPath) const override;
    [[nodiscard]] IndexPath indexPathForObject(const TableItemPtr& object) const override;
    [[nodiscard]] TableCellClass cellClassForObject(
        const TableView* tableView, const TableItemPtr& object) const override;
    void cellWillAppear(TableView* tableView, TableCell* cell, const IndexPath& indexPath) override;

private:
    [[nodiscard]] WelcomeModel* photos() const;

    PhotoSelected m_selected;
};
