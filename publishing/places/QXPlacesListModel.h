#pragma once

#include "publishing/places/QXPlacesModel.h"

// The places within 250 m of the centre. Before its first load it holds the text
// row "查找中..."; it always counts as loaded, so a list never loads it by itself:
// its owner sets the centre and reloads. "没有结果" stands in for an empty answer;
// a refused search (a denied key, a used-up quota) fails the load, so the list
// says it failed instead of pretending there is nothing around.
class QXPlacesListModel final : public QXPlacesModel
{
    Q_OBJECT

public:
    static inline const QString kSearchingText = QStringLiteral("查找中...");
    static inline const QString kNoResultText = QStringLiteral("没有结果");

    explicit QXPlacesListModel(QObject* parent = nullptr);
    ~QXPlacesListModel() override;

    [[nodiscard]] bool isLoaded() const override { return true; }
    void load(int cachePolicy, bool more) override;

protected:
    void placesFound(const PlaceSearch::Result& result) override;
};
