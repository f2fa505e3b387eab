#pragma once

#include "content/square/QXSquare.h"
#include "shell/base/QXUrlRequestModel.h"
#include "shell/list/QXPageCursor.h"

#include <QList>

// The square's tiles, as the server lists them ("systems/square.cn.json"), never read
// from or kept in the reply cache. Entries of a kind this client does not know (a
// "type" above 3) are passed over; the tiles after them still show. The tiles shown
// are replaced only when a reply arrives: a failed refresh leaves them as they were.
class QXSquareModel final : public QXUrlRequestModel
{
    Q_OBJECT

public:
    /// The highest tile type this client shows.
    static constexpr int kMaxKnownType = 3;

    explicit QXSquareModel(QObject* parent = nullptr);
    ~QXSquareModel() override;

    [[nodiscard]] const QList<QXSquarePtr>& squareItemArray() const { return m_squareItemArray; }
    [[nodiscard]] int pageNumber() const { return int(m_cursor.page()); }
    [[nodiscard]] int maxUserCount() const { return m_maxUserCount; }

    /// The tiles of a reply, in order, the unknown kinds left out.
    [[nodiscard]] static QList<QXSquarePtr> tilesOfReply(const QJsonObject& reply);

protected:
    [[nodiscard]] std::optional<QXBaseRequestHandler::RequestSpec> requestForLoad(
        int cachePolicy, bool more) override;
    [[nodiscard]] bool didReceiveResponse(const QJsonValue& response, bool more) override;

private:
    QXPageCursor m_cursor;
    int m_maxUserCount = 0;
    QList<QXSquarePtr> m_squareItemArray;
};
