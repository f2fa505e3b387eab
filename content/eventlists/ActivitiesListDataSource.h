#pragma once

#include "content/eventlists/QXActivityListType.h"
#include "shell/base/QXSectionDataSource.h"

#include <QDateTime>

class ActivitiesListModel;

// The sections of an event list: "创建活动" first on the member's own list; then the
// events grouped by start day, a new section wherever the day changes from the event
// before (its title: that event's start in seconds since 1 January 2001, read back by
// the date header); the list's empty row when there is no event; "更多" while the
// server has more.
class ActivitiesListDataSource final : public QXSectionDataSource
{
    Q_OBJECT

public:
    static inline const QString kCreateRow = QStringLiteral("创建活动");
    static constexpr int kOwnEmptyType = 0;
    static constexpr int kOtherEmptyType = 1;

    ActivitiesListDataSource(qint64 userId, QXActivityListType type, QObject* parent = nullptr);
    ~ActivitiesListDataSource() override;

    [[nodiscard]] qint64 userId() const { return m_userId; }
    [[nodiscard]] QXActivityListType type() const { return m_type; }
    [[nodiscard]] ActivitiesListModel* activitiesModel() const { return m_model; }
    /// The signed-in member's own list.
    [[nodiscard]] bool isOwnList() const;

    /// A day section's title for an event starting at `start`.
    [[nodiscard]] static QString sectionTitle(const QDateTime& start);

    [[nodiscard]] TableCellClass cellClassForObject(
        const TableView* tableView, const TableItemPtr& object) const override;
    void tableViewDidLoadModel(TableView* tableView) override;

private:
    qint64 m_userId;
    QXActivityListType m_type;
    ActivitiesListModel* m_model;
};
