#pragma once

#include "core/model/QXUser.h"
#include "shell/list/QXPagedList.h"

#include <QList>
#include <QString>

// A user list read page by page from {"@count": total, KEY: [...] or the one object},
// 25 users a page, the session (or a guest's) added to each request. Paging, the end of
// the list and removals made here: QXPagedList.
//
// A user without an id is a row nothing could open: left out. It still counts on the
// server, so the total shown is the server's less those left out, and a page of nobody
// but such users moves the list on without ending it.
class PagedUserListModel : public QXPagedList<QXUserPtr>
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 25;

    /// `path` below the API base, e.g. "users/5/friends.cn.json"; `fields` may be empty.
    PagedUserListModel(QString path, QString fields, QString listKey, QObject* parent = nullptr);
    ~PagedUserListModel() override;

    [[nodiscard]] const QList<QXUserPtr>& users() const { return entries(); }
    /// The server's total of the last reply, less the users left out and those removed
    /// here that it still holds.
    [[nodiscard]] int maxUserCount() const;
    /// The page that arrived last (1 before any).
    [[nodiscard]] int pageNumber() const;

protected:
    [[nodiscard]] QXBaseRequestHandler::RequestSpec pageRequest(
        unsigned pageNumber) const override;
    [[nodiscard]] QXUserPtr read(const QJsonObject& entry) const override;
    [[nodiscard]] qint64 idOf(const QXUserPtr& user) const override { return user->id(); }
    void didReadPage(const QList<QXUserPtr>& page) override { didReadUsers(page); }
    /// The users of a page have been read (the user cache hears of them here).
    virtual void didReadUsers(const QList<QXUserPtr>& page) { Q_UNUSED(page); }

private:
    QString m_path;
    QString m_fields;
};
