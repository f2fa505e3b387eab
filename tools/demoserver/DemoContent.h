#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariantList>

class DemoCall;
class DemoUsers;
class DemoStore;
struct DemoReply;

// Media, comments and events as the API shows them.
class DemoContent final
{
public:
    DemoContent(DemoStore& store, DemoUsers& users)
        : m_store(store)
        , m_users(users)
    { }

    // The SELECT of media rows mediumFromRow() reads ("... FROM media WHERE ...").
    static QString mediumSelect();
    [[nodiscard]] QJsonObject mediumFromRow(const class QSqlQuery& row);
    // One medium; empty when there is none.
    [[nodiscard]] QJsonObject medium(qint64 id);
    // The asked page of the media matching `where` ("media.type = 1 AND ..."), as
    // a "medium" list with its "@count".
    static DemoReply mediaPage(
        DemoCall& call, const QString& where, const QVariantList& values, const QString& order);

    // Whom a medium belongs to: its author and, for a post on a wall, the wall's owner
    // (0 for anything else).
    struct Holders
    {
        qint64 author = 0;
        qint64 wall = 0;
    };
    /// The holders of `medium`, neither of whom has blocked `member` or been blocked by
    /// him: what a member writes on a medium or shares of it. Fails with 404 when there
    /// is no such medium, with 403 when a block stands.
    static Holders holdersOpenTo(DemoCall& call, qint64 member, qint64 medium);

    static QString commentSelect();
    [[nodiscard]] QJsonObject commentFromRow(const QSqlQuery& row);

    static QString eventSelect();
    [[nodiscard]] QJsonObject eventFromRow(const QSqlQuery& row, int participants = 10);
    [[nodiscard]] QJsonObject event(qint64 id);

private:
    DemoStore& m_store;
    DemoUsers& m_users;
};
