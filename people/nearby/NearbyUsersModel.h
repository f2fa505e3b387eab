#pragma once

#include "people/nearby/NearByUser.h"
#include "shell/list/QXPagedList.h"

#include <QList>
#include <QString>

// The users around the device's position, nearest first, page by page from GET
// "users.cn.json" with the nearby filter: everyone, or one gender by the nearby type
// (0 women, 1 men, any other value everyone). Paging and the end of the list:
// QXPagedList. Someone who comes near while the list is read makes the next page repeat
// a user: a user already held is not added again.
//
// Without a known position nothing is asked: the load fails with kNoPositionCode, and
// the server is never asked for the users around 0°N 0°E.
class NearbyUsersModel : public QXPagedList<NearByUserPtr>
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
    [[nodiscard]] int pageNumber() const { return int(QXPagedList::pageNumber()); }
    /// The "@count" of the last reply, less the users left out.
    [[nodiscard]] int maxUserCount() const;
    [[nodiscard]] const QList<NearByUserPtr>& users() const { return entries(); }

    void load(int cachePolicy, bool more) override;

    /// "gender==0;" for type 0, "gender==1;" for type 1, else nothing.
    [[nodiscard]] static QString genderPrefix(int type);
    /// The title of a nearby type: "女", "男" or "全部".
    [[nodiscard]] static QString titleForType(int type);

protected:
    [[nodiscard]] QXBaseRequestHandler::RequestSpec pageRequest(
        unsigned pageNumber) const override;
    [[nodiscard]] NearByUserPtr read(const QJsonObject& entry) const override;
    [[nodiscard]] qint64 idOf(const NearByUserPtr& user) const override;

private:
    int m_type;
    int m_pageSize;
    QString m_fields;
};
