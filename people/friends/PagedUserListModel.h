#pragma once

#include "core/model/QXUser.h"
#include "shell/base/QXUrlRequestModel.h"

#include <QList>
#include <QString>

// A user list read page by page from {"@count": total, KEY: [...] or the one object},
// 25 users a page, the session (or a guest's) added to each request.
//
// The list shown is replaced only when a page arrives: a refresh that fails leaves the
// users read as they were. A "more" load asks for the page after the last one read
// (a failed page is asked for again). The server's list may shift between two pages
// (a newcomer at the top repeats a user on the next page): a user already held is not
// added twice, and a repeat never ends the list.
//
// A user without an id is a row nothing could open: left out. It still counts on the
// server, so the total shown is the server's less those left out, and a page of nobody
// but such users moves the list on without ending it.
//
// The list ends once the users held and those left out reach the server's total, or the
// pages read cover it, or a later page comes back empty (the server has nothing past it).
class PagedUserListModel : public QXUrlRequestModel
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 25;

    /// `path` below the API base, e.g. "users/5/friends.cn.json"; `fields` may be empty.
    PagedUserListModel(QString path, QString fields, QString listKey, QObject* parent = nullptr);
    ~PagedUserListModel() override;

    [[nodiscard]] const QList<QXUserPtr>& users() const { return m_users; }
    /// The server's total of the last reply, less the users left out and those removed
    /// here since.
    [[nodiscard]] int maxUserCount() const { return m_maxUserCount; }
    /// The page the last load asked for (1 after a refresh).
    [[nodiscard]] int pageNumber() const { return m_pageNumber; }
    [[nodiscard]] bool hasNoMore() const;
    [[nodiscard]] bool hasMore() const override { return !hasNoMore(); }

    /// Removes the user with `user`'s id; its former place, or -1 when not held.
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
    QList<QXUserPtr> m_users;
    int m_maxUserCount = 0;
    int m_pageNumber = 1;
    int m_readPageNumber = 0; ///< the last page that arrived
    bool m_readEmptyPage = false; ///< a later page arrived with nobody
    int m_leftOut = 0; ///< users of the pages read that had no id
};
