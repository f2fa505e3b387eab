#pragma once

#include "core/model/QXUser.h"
#include "shell/base/QXUrlRequestModel.h"

#include <QList>

// The users the server recommends to the signed-in member, one list without pages. A
// reply without users leaves the list as it was.
class RecommendFriendsModel final : public QXUrlRequestModel
{
    Q_OBJECT

public:
    explicit RecommendFriendsModel(QObject* parent = nullptr);
    ~RecommendFriendsModel() override;

    [[nodiscard]] const QList<QXUserPtr>& friendsList() const { return m_friendsList; }

protected:
    [[nodiscard]] std::optional<QXBaseRequestHandler::RequestSpec> requestForLoad(
        int cachePolicy, bool more) override;
    [[nodiscard]] bool didReceiveResponse(const QJsonValue& response, bool more) override;

private:
    QList<QXUserPtr> m_friendsList;
};
