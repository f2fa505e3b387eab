#pragma once

#include "people/nearby/NearByUser.h"
#include "shell/base/QXUrlRequestModel.h"
#include "shell/list/QXPageCursor.h"

#include <QList>
#include <QString>

// The users around the device's position, nearest first, page by page from GET
// "users.cn.json" with the nearby filter: everyone, or one gender by the nearby type
// (0 women, 1 men, any other value everyone). A first load (or a refresh) replaces the
// list once its page has arrived; a "more" load asks for the page after the last one
// that arrived, so a page that fails is asked for again and none is skipped. Someone who
// comes near while the list is read makes the next page repeat a user: a user already
// held is not added again. The list ends once the users held or the pages read cover the
// server's count, or when a later page comes back empty, whatever the count says.
//
// Without a known position nothing is asked: the load fails with kNoPositionCode, and
// the server is never asked for the users around 0°N 0°E.
class NearbyUsersModel : public QXUrlRequestModel
{
    Q_OBJECT

public:
    /// The sub-code of the failure of a load made without a known position.
    static constexpr int kNoPositionCode = 9001;
    /// Users further away than this (kilometres) are left out by the server.
    static constexpr int kRadiusKm = 100;

    NearbyUsersModel(int type, int pageSize, QString fields, QObject* parent = nullptr);
    ~NearbyUsersModel() override;

    [[nodiscard]] int type() const { return m_type; }
    [[nodiscard]] int pageSize() const { return m_pageSize; }
    /// The last page that arrived; 0 before the first.
    [[nodiscard]] int pageNumber() const { return int(m_cursor.page()); }
    /// The "@count" of the last reply.
    [[nodiscard]] int maxUserCount() const { return m_maxUserCount; }
    [[nodiscard]] const QList<NearByUserPtr>& users() const { return m_users; }

    /// The server has users past those read.
    [[nodiscard]] bool hasMore() const override;

    void load(int cachePolicy, bool more) override;

    /// "gender==0;" for type 0, "gender==1;" for type 1, else nothing.
    [[nodiscard]] static QString genderPrefix(int type);
    /// The title of a nearby type: "女", "男" or "全部".
    [[nodiscard]] static QString titleForType(int type);

protected:
    [[nodiscard]] std::optional<QXBaseRequestHandler::RequestSpec> requestForLoad(
        int cachePolicy, bool more) override;
    [[nodiscard]] bool didReceiveResponse(const QJsonValue& response, bool more) override;
    /// A user read from the reply, before it joins the list.
    virtual void willAppend(NearByUser& user) { Q_UNUSED(user); }

private:
    int m_type;
    int m_pageSize;
    QString m_fields;
    QXPageCursor m_cursor { 0 };
    int m_maxUserCount = 0;
    qint64 m_leftOut = 0; // users of the pages read that had no id
    bool m_readEmptyPage = false; // a later page arrived with nobody
    QList<NearByUserPtr> m_users;
};
