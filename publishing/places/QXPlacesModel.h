#pragma once

#include "platform/framework/table/RequestModel.h"
#include "platform/framework/table/TableItem.h"
#include "platform/net/RequestQueue.h" // PlaceSearch holds a QPointer to it
#include "platform/services/PlaceSearch.h"

#include <QList>

// What the nearby list and the name search share: one place search at a time
// (a new one drops the running one), a search centre, and the rows the data
// source copies after each finish. While a search runs the rows are one loading
// row; a centre of (0, 0) leaves that row up and asks nothing.
class QXPlacesModel : public RequestModel
{
    Q_OBJECT

public:
    explicit QXPlacesModel(QObject* parent = nullptr);
    ~QXPlacesModel() override;

    [[nodiscard]] const QList<TableItemPtr>& items() const { return m_items; }
    [[nodiscard]] double latitude() const { return m_latitude; }
    [[nodiscard]] double longitude() const { return m_longitude; }
    void setCoordinate(double latitude, double longitude);

    [[nodiscard]] PlaceSearch* placeSearch() const { return m_search; }
    [[nodiscard]] bool hasMore() const override { return false; }
    void cancel() override;

protected:
    /// Drops the running search and shows the loading row.
    void showLoadingRow();
    void setItems(const QList<TableItemPtr>& items) { m_items = items; }
    /// One row per place, in reply order.
    [[nodiscard]] static QList<TableItemPtr> rowsOf(const PlaceSearch::Result& result);

    virtual void placesFound(const PlaceSearch::Result& result) = 0;
    virtual void searchFailed(const PlaceSearch::Error& error);

private:
    PlaceSearch* m_search;
    QList<TableItemPtr> m_items;
    double m_latitude = 0;
    double m_longitude = 0;
};
