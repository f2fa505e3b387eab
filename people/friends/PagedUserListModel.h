#pragma once

#include "core/model/QXUser.h"
#include "shell/base/QXUrlRequestModel.h"
#include "shell/list/QXPagedEntries.h"
#include "shell/list/QXReadPosition.h"

#include <QList>
#include <QString>

// A user list read page by page from {"@count": total, KEY: [...] or the one object},
// 25 users a page, the session (or a guest's) added to each request.
//
// The list shown is replaced only when a first page arrives: a refresh that fails leaves
// the users read as they were. Paging neither repeats nor skips (QXReadPosition): a
// "more" load asks for the page after the last one read or, when users were removed
// here since (a friend deleted, a block lifted), the page that now holds the first user
// not read; a failed page is asked for again. A user already held is not added twice,
// and a repeat never ends the list.
//
// A user removed here does not come back with a page the server made before it dropped
// the user.
//
// A user without an id is a row nothing could open: left out. It still counts on the
// server, so the total shown is the server's less those left out, and a page of nobody
// but such users moves the list on without ending it.
//
// The list ends once the pages read cover the server's total, or a later page comes back
// empty (the server has nothing past it).
class PagedUserListModel : public QXUrlRequestModel
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 25;

    /// `path` below the API base, e.g. "users/5/friends.cn.json"; `fields` may be empty.
    PagedUserListModel(QString path, QString fields, QString listKey, QObject* parent = nullptr);
    ~PagedUserListModel() override;

    [[nodiscard]] const QList<QXUserPtr>& users() const { return m_users.entries(); }
    /// The server's total of the last reply, less the users left out and those removed
    /// here since.
    [[nodiscard]] int maxUserCount() const;
    /// The page that arrived last (1 before any).
    [[nodiscard]] int pageNumber() const { return int(m_position.page()); }
    [[nodiscard]] bool hasNoMore() const { return m_position.isComplete(m_count); }
    [[nodiscard]] bool hasMore() const override { return !hasNoMore(); }

    /// Removes the user with `user`'s id (gone from the server's list too); its former
    /// place, or -1 when not held.
    int removeObjectFromList(const QXUserPtr& user);
    /// Puts a removed user back at `index` (clamped), e.g. after the server refused.
    void insertObject(const QXUserPtr& user, int index);

protected:
    [[nodiscard]] std::optional<QXBaseRequestHandler::RequestSpec> requestForLoad(
        int cachePolicy, bool more) override;
    [[nodiscard]] bool didReceiveResponse(const QJsonValue& response, bool more) override;
    /// The users of a page have been read (the user cache hears of them here).
    virtual void didReadUsers(const QList<QXUserPtr>& page) { }

private:
    QString m_path;
    QString m_fields;
    QString m_listKey;
    QXPagedEntries<QXUserPtr> m_users { [](const QXUserPtr& user) { return user->id(); } };
    QXReadPosition m_position { kPageSize };
    qint64 m_count = 0; ///< the server's total, less the users removed here since
};
