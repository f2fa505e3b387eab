#pragma once

#include "core/server/QXBaseRequestHandler.h"

#include <QJsonObject>
#include <functional>

// Asks the server for one stranger to meet:
//   GET encounters.cn.json?session=T&fields=id,url,...
// The reply is {"user":{...}}; HTTP 404 means nobody is there to meet. A reply
// without a user object is a failure. One request at a time.
class QXEncounterRequestHandler final : public QXBaseRequestHandler
{
    Q_OBJECT

public:
    static inline const QString kPath = QStringLiteral("encounters.cn.json");
    static inline const QString kFields = QStringLiteral(
        "id,url,isPrimaryAuthenticate,isAdvanceAuthenticate,status,nickname,signature,birthday,"
        "constellation,location,gender,loginTime,createPhotosSize,favoritePhotosSize,"
        "createEmotionsSize,favoriteEmotionsSize,friendsSize");

    using Found = std::function<void(const QJsonObject& user)>;
    using Failed = std::function<void(const QXError& error)>;

    explicit QXEncounterRequestHandler(QObject* parent = nullptr);

    /// Sends the request; exactly one callback runs unless the handler goes first.
    /// False (nothing sent) while a request is on its way.
    bool find(Found found, Failed failed);

protected:
    void handleResponse(const QJsonValue& response) override;
    void handleError(const QXError& error) override;

private:
    Found m_found;
    Failed m_failed;
};
