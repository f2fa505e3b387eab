#pragma once

#include "publishing/places/QXPlacesDataSource.h"

class QXPlacesSearchModel;

// The places whose name matches the typed text, and the text itself last.
class QXPlacesSearchDataSource final : public QXPlacesDataSource
{
    Q_OBJECT

public:
    explicit QXPlacesSearchDataSource(QObject* parent = nullptr);
    ~QXPlacesSearchDataSource() override;

    /// Searches `text` unless it is empty once blanks are trimmed (then nothing happens).
    void search(const QString& text);
    [[nodiscard]] QXPlacesSearchModel* searchModel() const;
};
