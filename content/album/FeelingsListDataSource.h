/*
 * Declares the feeling data source. listModel() recovers the concrete model from the base's
 * mediaModel() with an unchecked cast, which relies on the constructor handing the base a
 * FeelingsListModel.
 */
#pragma once

#include "content/album/FeelingsListModel.h"
#include "content/album/UserMediaListDataSource.h"

// The sections of a user's published feelings (see UserMediaListDataSource).
class FeelingsListDataSource final : public UserMediaListDataSource
{
    Q_OBJECT

public:
    FeelingsListDataSource(qint64 userId, int filter, QObject* parent = nullptr);
    ~FeelingsListDataSource() override;

    [[nodiscard]] static Texts listTexts();

    [[nodiscard]] FeelingsListModel* listModel() const
    {
        return static_cast<FeelingsListModel*>(mediaModel());
    }
    [[nodiscard]] TableItemPtr itemForMedium(const QXMediaPtr& medium) const override;
};
