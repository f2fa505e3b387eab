#pragma once

#include "core/model/QXLocation.h"
#include "core/model/QXNotify.h"
#include "shell/base/QXUrlRequestModel.h"
#include "shell/list/QXPageCursor.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QStringList>

class FeedListViewController;

/// Which feed a list shows: the tab index and the route's last segment.
using QXFeedScope = int;

// The notices of one feed scope, page by page from GET "activitiesV3_1.cn.json" with
// the main-page filter, the scope word and the device's position. Pages after the first
// are anchored by the "createTime" of the last reply, so notices that arrive meanwhile
// do not shift them.
//
// A refresh replaces the notices only once its page has arrived (a failed refresh keeps
// what is shown); the page number moves only when a page has arrived, so a failed "更多"
// asks for the same page again. A notice already held is skipped. More pages follow a
// page that was full as the server sent it and added at least one notice: a full page
// with a repeat among new notices does not end the list, one of repeats only does.
class FeedListModel final : public QXUrlRequestModel
{
    Q_OBJECT

public:
    static constexpr int kScopeCount = 3;
    static constexpr unsigned kPageSize = 25;
    static inline const QString kPath = QStringLiteral("activitiesV3_1.cn.json");

    /// `controller` is the list screen showing the model; not owned, may be null.
    FeedListModel(QXFeedScope type, FeedListViewController* controller, QObject* parent = nullptr);
    ~FeedListModel() override;

    /// "latest", "interest", "friend"; empty for any other scope.
    [[nodiscard]] static QString scopeWord(QXFeedScope type);
    /// "最新的", "感兴趣", "好友的"; empty for any other scope.
    [[nodiscard]] static QString titleForType(QXFeedScope type);

    [[nodiscard]] QXFeedScope type() const { return m_type; }
    [[nodiscard]] FeedListViewController* delegate() const { return m_delegate; }
    [[nodiscard]] unsigned pageSize() const { return kPageSize; }
    /// The last page that arrived; 0 before the first.
    [[nodiscard]] unsigned pageNumber() const { return m_cursor.page(); }
    /// The "createTime" of the last reply (the anchor of later pages); invalid before.
    [[nodiscard]] const QDateTime& lastTime() const { return m_lastTime; }
    /// The position sent with the last request; null when there was none.
    [[nodiscard]] const QXLocationPtr& location() const { return m_location; }
    /// The "@count" of the last reply.
    [[nodiscard]] int maxUserCount() const { return m_maxUserCount; }

    /// The notices loaded, in reply order, each id once.
    [[nodiscard]] const QList<QXNotifyPtr>& items() const { return m_items; }
    void setItems(const QList<QXNotifyPtr>& items);

    /// The last page was full and added notices: the server may have more.
    [[nodiscard]] bool hasMore() const override { return m_hasMore; }
    [[nodiscard]] bool hasNoMore() const { return !m_hasMore; }

protected:
    [[nodiscard]] std::optional<QXBaseRequestHandler::RequestSpec> requestForLoad(
        int cachePolicy, bool more) override;
    [[nodiscard]] bool didReceiveResponse(const QJsonValue& response, bool more) override;

private:
    QXFeedScope m_type;
    // The screen owns the data source that owns this model, so it outlives the model.
    FeedListViewController* m_delegate;
    QXPageCursor m_cursor { 0 };
    QDateTime m_lastTime;
    QXLocationPtr m_location;
    int m_maxUserCount = 0;
    QList<QXNotifyPtr> m_items;
    QSet<qint64> m_ids;
    bool m_hasMore = false;
};
