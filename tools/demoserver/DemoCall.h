#pragma once

#include "tools/demoserver/DemoJson.h"
#include "tools/demoserver/DemoRequest.h"
#include "tools/demoserver/DemoUsers.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QVariantList>
#include <optional>

class DemoChatAccounts;
class DemoImages;
class DemoStore;
class DemoUploads;
struct DemoConfig;

// The services every handler reaches, and the request's uploads.
struct DemoServices
{
    DemoStore& store;
    DemoUsers& users;
    DemoImages& images;
    const DemoConfig& config;
    DemoChatAccounts& chatAccounts;
    DemoUploads& uploads;
};

struct DemoSession
{
    QString token;
    qint64 userId = 0; // 0 for a guest
    [[nodiscard]] bool isGuest() const { return userId == 0; }
};

// One request on its way through a handler: the path's numbers, the query, the
// body's entity and the caller's session, each checked where it is read.
class DemoCall final
{
public:
    DemoCall(const DemoRequest& request, QList<qint64> params, DemoServices services);

    [[nodiscard]] const DemoRequest& request() const { return m_request; }
    // The n-th number of the path ("users/{id}/friends/{id}.cn.json").
    [[nodiscard]] qint64 param(int index) const;
    [[nodiscard]] DemoStore& store() const { return m_services.store; }
    // The users as the caller sees them (DemoUsers' viewer): the session's member, else
    // nobody, whether or not the handler asks for the session itself.
    [[nodiscard]] DemoUsers& users();
    // The stored pictures, to read: a handler writes none itself (saveUpload).
    [[nodiscard]] const DemoImages& images() const { return m_services.images; }
    // The media folder for pictures the server draws itself, never a request's upload.
    [[nodiscard]] DemoImages& drawnImages() const { return m_services.images; }
    [[nodiscard]] const DemoConfig& config() const { return m_services.config; }
    [[nodiscard]] DemoChatAccounts& chatAccounts() const { return m_services.chatAccounts; }
    // LIMIT and OFFSET of the asked page.
    [[nodiscard]] QVariantList pageBounds(int fallbackSize = 25) const;

    // The session named by "session" or "anonymitySession"; fails with 400/2009
    // when it is missing, unknown or expired.
    const DemoSession& session();
    // The session when there is a valid one, else nothing; fails with nothing.
    const DemoSession* findSession();
    // A member's session; a guest's token fails with 403.
    qint64 requireMember();
    // requireMember() and the path's user id must be the member's own.
    qint64 requireOwner(qint64 pathUserId);

    // The body's single entity object under key; bad JSON or a wrong shape fails with 400.
    QJsonObject entity(QStringView key);
    // The body parsed as an object (empty when there is no body); bad JSON fails with 400.
    QJsonObject bodyObject();

    // Stores the request's next uploaded picture (Base64 of a JPEG or PNG) under `name`,
    // with the request's rows, once it has passed every check (DemoUploads): nothing is
    // written here. The first time through the picture is only checked (400 when it is
    // no picture or too large); once the request has passed, it is worked and the
    // request runs again.
    void saveUpload(const QString& name, const QString& base64);
    // Removes the stored picture `name` (one the request's upload replaces) once the
    // request is committed.
    void replaceUpload(const QString& name);

    [[nodiscard]] QString queryText(const QString& key) const;
    // "ids=1,2,3": the ids that parse; any other text fails with 400.
    [[nodiscard]] QList<qint64> queryIds(const QString& key = QStringLiteral("ids")) const;
    [[nodiscard]] int pageNumber() const;
    // A number of the query in [min, max]; fallback when absent; other text fails with 400.
    [[nodiscard]] qint64 queryNumber(
        const QString& key, qint64 fallback, qint64 min, qint64 max) const;
    [[nodiscard]] int pageSize(int fallback = 25) const;
    // "pageFilter=type==nearby;latitude==39.9": the clauses as a map.
    [[nodiscard]] QMap<QString, QString> pageFilter() const;
    // "fields=id,url,...": the names asked for, empty when all are wanted.
    [[nodiscard]] QStringList fields() const;

private:
    const DemoRequest& m_request;
    QList<qint64> m_params;
    DemoServices m_services;
    std::optional<DemoSession> m_session;
    bool m_sessionLooked = false;
    std::optional<DemoUsers> m_users;
    std::optional<QJsonObject> m_body;
};
