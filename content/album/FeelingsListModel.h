#pragma once

#include "content/album/UserPagedListModel.h"
#include "core/model/QXMedia.h"

// The feelings user `userId` published (filter 0, "create") or marked (any other,
// "favorite"), newest first, from "users/<id>/emotions.cn.json". A guest's token goes
// as "anonymitySession"; replies are never cached. See UserPagedListModel for paging.
class FeelingsListModel final : public UserPagedListModel<QXMediaPtr>
{
public:
    FeelingsListModel(qint64 userId, int filter, QObject* parent = nullptr);
    ~FeelingsListModel() override;

    /// The request of one page of `userId`'s feelings under `filter`.
    [[nodiscard]] static QXBaseRequestHandler::RequestSpec feelingsPageRequest(
        qint64 userId, int filter, unsigned pageNumber);

    [[nodiscard]] int filter() const { return m_filter; }
    [[nodiscard]] const QList<QXMediaPtr>& mediumList() const { return items(); }
    [[nodiscard]] qint64 maxMediumCount() const { return total(); }

protected:
    [[nodiscard]] QXBaseRequestHandler::RequestSpec pageRequest(unsigned pageNumber) const override;
    [[nodiscard]] QXMediaPtr read(const QJsonObject& entry) const override;
    [[nodiscard]] qint64 idOf(const QXMediaPtr& entry) const override;

private:
    int m_filter;
};
