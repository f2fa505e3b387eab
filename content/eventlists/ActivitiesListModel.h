#pragma once

#include "content/eventlists/QXActivityListType.h"
#include "core/model/QXActivity.h"
#include "shell/list/QXPagedList.h"

#include <QList>
#include <QStringList>

// One list of events, 25 a page: a user's own ("users/<id>/events.cn.json", newest start
// first), friends' (newest start first) or nearby ones (nearest first, asked for with
// the device's last position).
//
// A refresh empties the list as it is sent, and the list is read again from page 1: a
// "更多" after a refresh that failed asks for the first page again instead of showing the
// second page alone. Paging and the end of the list: QXPagedList. An event posted at the
// top while the list is read makes the next page repeat one: an event already held is
// not added again.
class ActivitiesListModel final : public QXPagedList<QXActivityPtr>
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 25;

    ActivitiesListModel(qint64 userId, QXActivityListType type, QObject* parent = nullptr);
    ~ActivitiesListModel() override;

    [[nodiscard]] qint64 userId() const { return m_userId; }
    [[nodiscard]] QXActivityListType type() const { return m_type; }
    /// "me", "friend", "nearby".
    [[nodiscard]] const QStringList& typeStrings() const { return m_typeStrings; }

    /// The events of every page read, in reply order.
    [[nodiscard]] const QList<QXActivityPtr>& activitiesList() const { return entries(); }
    /// The last page that arrived since the list was last emptied; 0 for none.
    [[nodiscard]] int pageNumber() const { return int(QXPagedList::pageNumber()); }
    /// The total the last reply announced ("@count"), less the entries left out.
    [[nodiscard]] int maxActivityCount() const;

protected:
    [[nodiscard]] std::optional<QXBaseRequestHandler::RequestSpec> requestForLoad(
        int cachePolicy, bool more) override;
    [[nodiscard]] QXBaseRequestHandler::RequestSpec pageRequest(
        unsigned pageNumber) const override;
    [[nodiscard]] QXActivityPtr read(const QJsonObject& entry) const override;
    [[nodiscard]] qint64 idOf(const QXActivityPtr& activity) const override
    {
        return activity->id();
    }

private:
    qint64 m_userId;
    QXActivityListType m_type;
    QStringList m_typeStrings;
};
