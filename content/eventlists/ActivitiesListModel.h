#pragma once

#include "content/eventlists/QXActivityListType.h"
#include "core/model/QXActivity.h"
#include "shell/base/QXUrlRequestModel.h"

#include <QList>
#include <QStringList>

// One list of events, 25 a page: a user's own ("users/<id>/events.cn.json", newest start
// first), friends' (newest start first) or nearby ones (nearest first, asked for with
// the device's last position).
//
// A refresh empties the list as it is sent. The page number counts the pages that have
// arrived since, so a "更多" after a refresh that failed asks for the first page again
// instead of showing the second page alone. An event posted at the top while the list
// is read makes the next page repeat one: an event already held is not added again. The
// list ends once the events held or the pages read cover the server's count, or when a
// later page comes back empty, whatever the count says.
class ActivitiesListModel final : public QXUrlRequestModel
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
    [[nodiscard]] const QList<QXActivityPtr>& activitiesList() const { return m_activitiesList; }
    /// The last page that arrived since the list was last emptied; 0 for none.
    [[nodiscard]] int pageNumber() const { return m_pageNumber; }
    /// The total the last reply announced ("@count"), less the entries left out.
    [[nodiscard]] int maxActivityCount() const { return m_maxActivityCount; }

    [[nodiscard]] bool hasMore() const override;

protected:
    [[nodiscard]] std::optional<QXBaseRequestHandler::RequestSpec> requestForLoad(
        int cachePolicy, bool more) override;
    [[nodiscard]] bool didReceiveResponse(const QJsonValue& response, bool more) override;

private:
    qint64 m_userId;
    QXActivityListType m_type;
    QStringList m_typeStrings;
    QList<QXActivityPtr> m_activitiesList;
    int m_pageNumber = 0;
    int m_maxActivityCount = 0;
    qint64 m_leftOut = 0; // entries of the pages so far that could not be rows
    bool m_readEmptyPage = false; // a later page arrived with nothing on it
};
