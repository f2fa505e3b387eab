#pragma once

#include "core/model/QXNotify.h"
#include "shell/base/QXUrlRequestModel.h"
#include "shell/list/QXPageCursor.h"

#include <QDateTime>
#include <QList>
#include <QSet>

// The notices addressed to the member, 25 a page from GET "activitiesV3_1.cn.json"
// with the "type==toMe" filter, newest first. Pages after the first carry the
// "createTime" of the latest reply (a refresh's or the page before's), so notices that
// arrive meanwhile do not shift them.
//
// The page number moves only when a page has arrived, so a failed "更多" asks for the
// same page again; a refresh replaces the notices only once its page is in. A notice
// already listed is not added again. The list is complete once it holds "@count"
// notices (a reply without "@count" counts as complete).
class AtMeListModel final : public QXUrlRequestModel
{
    Q_OBJECT

public:
    static constexpr unsigned kPageSize = 25;
    static inline const QString kPath = QStringLiteral("activitiesV3_1.cn.json");
    static inline const QString kFilter = QStringLiteral("type==toMe");

    explicit AtMeListModel(QObject* parent = nullptr);
    ~AtMeListModel() override;

    [[nodiscard]] unsigned pageSize() const { return kPageSize; }
    /// The last page that arrived; 0 before the first.
    [[nodiscard]] unsigned pageNumber() const { return m_cursor.page(); }
    /// The "createTime" of the last reply; invalid before the first.
    [[nodiscard]] const QDateTime& lastUpdateTime() const { return m_lastUpdateTime; }

    /// The notices loaded, in reply order, each id once.
    [[nodiscard]] const QList<QXNotifyPtr>& items() const { return m_items; }
    void setItems(const QList<QXNotifyPtr>& items);

    [[nodiscard]] bool hasMore() const override { return !m_hasNoMore; }
    [[nodiscard]] bool hasNoMore() const { return m_hasNoMore; }

protected:
    [[nodiscard]] std::optional<QXBaseRequestHandler::RequestSpec> requestForLoad(
        int cachePolicy, bool more) override;
    [[nodiscard]] bool didReceiveResponse(const QJsonValue& response, bool more) override;

private:
    QXPageCursor m_cursor { 0 };
    QDateTime m_lastUpdateTime;
    QList<QXNotifyPtr> m_items;
    QSet<qint64> m_ids;
    bool m_hasNoMore = true;
};
