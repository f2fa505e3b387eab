#pragma once

#include "core/model/QXUser.h"
#include "shell/base/QXUrlRequestModel.h"

#include <QList>
#include <QString>

// A user list read page by page from {"@count": total, KEY: [...] or the one object},
// 25 users a page, the session (or a guest's) added to each request.
//
// The list shown is replaced only when a page arrives: a refresh that fails leaves the
// users read as they were. A "more" load asks for the page that follows the users held,
// counted from how many are held now, so a user removed here (and on the server) makes
// the next page start one earlier instead of skipping the user that moved up; users
// already held are not added twice.
class PagedUserListModel : public QXUrlRequestModel
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 25;

    /// `path` below the API base, e.g. "users/5/friends.cn.json"; `fields` may be empty.
    PagedUserListModel(QString path, QString fields, QString listKey, QObject* parent = nullptr);
    ~PagedUserListModel() override;

    [[nodiscard]] const QList<QXUserPtr>& users() const { return m_users; }
    /// The server's total of the last reply, less the users removed here since.
    [[nodiscard]] int maxUserCount() const { return m_maxUserCount; }
    /// The page the last load asked for (1 after a refresh).
    [[nodiscard]] int pageNumber() const { return m_pageNumber; }
    [[nodiscard]] bool hasNoMore() const { return m_users.size() >= m_maxUserCount; }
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
};
