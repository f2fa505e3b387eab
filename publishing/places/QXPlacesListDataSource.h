/*
 * Declares the nearby-places source, which reaches its model as a QXPlacesListModel and adds no
 * state of its own.
 */
#pragma once

#include "publishing/places/QXPlacesDataSource.h"

class QXPlacesListModel;

// The places near the centre.
class QXPlacesListDataSource final : public QXPlacesDataSource
{
    Q_OBJECT

public:
    explicit QXPlacesListDataSource(QObject* parent = nullptr);
    ~QXPlacesListDataSource() override;

    [[nodiscard]] QXPlacesListModel* listModel() const;
};
