#pragma once

#include "content/album/UserPagedListModel.h"
#include "core/model/QXMedia.h"

#include <QStringList>

// The photos user `userId` published (type 0, "create") or marked (type 1, "favorite"),
// newest first, from "users/<id>/photos.cn.json". See UserPagedListModel for paging.
class AlbumListModel final : public UserPagedListModel<QXMediaPtr>
{
public:
    AlbumListModel(qint64 userId, int type, QObject* parent = nullptr);
    ~AlbumListModel() override;

    /// The page filter's values, indexed by type.
    [[nodiscard]] static const QStringList& typeStrings();
    /// The request of one page of `userId`'s photos of `type`.
    [[nodiscard]] static QXBaseRequestHandler::RequestSpec photosPageRequest(
        qint64 userId, int type, unsigned pageNumber);

    [[nodiscard]] int type() const { return m_type; }

protected:
    [[nodiscard]] QXBaseRequestHandler::RequestSpec pageRequest(unsigned pageNumber) const override;
    [[nodiscard]] QXMediaPtr read(const QJsonObject& entry) const override;
    [[nodiscard]] qint64 idOf(const QXMediaPtr& entry) const override;

private:
    int m_type;
};
