#pragma once

#include <QJsonObject>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>
#include <optional>

class DemoStore;

// Users as the API shows them to one viewer: the profile fields, the counts and the
// thumbnails the profile screen reads, and the relation sets of an account. A user's
// position (coordinate, city, district, street) goes only to whom the user's footprint
// setting lets see the footprints; every user object is written here, so no route
// shows it to anyone else, and every distance to a user is worked out here, so no
// route places him closer for anyone else.
class DemoUsers final
{
public:
    // viewer: the member asking, 0 for a guest or a caller without a session.
    explicit DemoUsers(DemoStore& store, qint64 viewer = 0)
        : m_store(store)
        , m_viewer(viewer)
    { }

    /// The same users as `viewer` sees them.
    [[nodiscard]] DemoUsers seenBy(qint64 viewer) const { return DemoUsers(m_store, viewer); }

    /// Whether the viewer may see where `owner` is and has been, by the owner's
    /// footprint setting `privacy`: everyone for 0, friends for 1, nobody else
    /// otherwise. The owner always sees his own.
    [[nodiscard]] bool maySeePlaces(qint64 owner, int privacy) const;
    /// The same with the owner's stored setting.
    [[nodiscard]] bool maySeePlaces(qint64 owner) const;

    /// How far the user of a columns() row is from a point, in kilometres, as the viewer
    /// may know it: from where he stands when the viewer may see his places, else from
    /// the middle of his square of the kilometre grid and in whole hundreds of metres, so
    /// that readings from any number of points place him no closer than that square.
    /// Nothing for a user without a position (0,0).
    [[nodiscard]] std::optional<double> distanceKmFromRow(
        const QSqlQuery& row, double latitude, double longitude) const;

    // The columns briefFromRow() reads, for "SELECT <columns> FROM users ...".
    static QString columns();
    // The list form: profile fields, position (when the viewer may see it) and settings.
    [[nodiscard]] QJsonObject briefFromRow(const QSqlQuery& row) const;
    // The list form of one user; an empty object when there is no such user.
    [[nodiscard]] QJsonObject brief(qint64 id);
    // The profile form: the list form plus counts, thumbnails and recent visitors.
    [[nodiscard]] QJsonObject full(qint64 id);
    [[nodiscard]] bool exists(qint64 id);

    // Keeps only the keys asked for ("fields=..."); all when none are asked for.
    [[nodiscard]] static QJsonObject pick(const QJsonObject& user, const QStringList& fields);

    // Ids of the account's friends, of users it asked and of users asking it.
    [[nodiscard]] QList<qint64> friendIds(qint64 id);
    [[nodiscard]] QList<qint64> invitedIds(qint64 id);
    [[nodiscard]] QList<qint64> unapprovedIds(qint64 id);
    [[nodiscard]] bool isBlocked(qint64 by, qint64 other);
    /// Ends the request with 403 when either of the two has blocked the other: a
    /// blocked user writes nothing on the blocker's things, nor the blocker on his.
    void refuseIfBlocked(qint64 a, qint64 b);
    /// Whether a user other than `except` has a nickname that looks like `nickname`:
    /// one that folds alike (DemoText::folded).
    [[nodiscard]] bool nicknameTaken(const QString& nickname, qint64 except = 0);
    /// Gives the nicknames written since the last look (a sign-up, a rename, the seed)
    /// their folded form, which nicknameTaken() compares.
    void fillNicknameKeys();

    // An image path of the media server for a stored image name.
    [[nodiscard]] static QString imagePath(const QString& name);

private:
    QList<qint64> ids(const QString& sql, qint64 id);

    DemoStore& m_store;
    qint64 m_viewer = 0;
};

class DemoCall;
struct DemoReply;

struct DemoUserQuery;

// One page of the users `query` lists, with the call's page and fields, answered as
// {"@count", "user"}.
DemoReply demoUserPage(DemoCall& call, const DemoUserQuery& query);

// Ids joined by single spaces, as the session reply carries them.
QString demoJoinIds(const QList<qint64>& ids);
