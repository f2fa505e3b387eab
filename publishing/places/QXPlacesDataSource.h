#pragma once

#include "shell/base/QXListDataSource.h"

class QXPlacesModel;

// The rows of a place list: a copy of its model's rows after each finish, a
// place row shown by QXEventPlacesCell. The nearby and the name-search sources
// differ only in their model.
class QXPlacesDataSource : public QXListDataSource
{
    Q_OBJECT

public:
    explicit QXPlacesDataSource(QXPlacesModel* model, QObject* parent = nullptr);
    ~QXPlacesDataSource() override;

    /// Sets the model's centre; the caller then reloads.
    void updateCoordinate(double latitude, double longitude);

    [[nodiscard]] TableCellClass cellClassForObject(
        const TableView* tableView, const TableItemPtr& object) const override;
    void tableViewDidLoadModel(TableView* tableView) override;
    /// No picture: the rows say themselves what was found.
    [[nodiscard]] QString imageForEmpty() const override { return {}; }

protected:
    [[nodiscard]] QXPlacesModel* placesModel() const;
};
