#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

class DemoStore;
class DemoUsers;

// The feed's notices, read from what members did: a photo or a mood published, a wall
// post, a comment on a photo, a mood or an event, an event organised, a friend invited
// to an event, a place recorded. Nothing is stored twice: a new medium, comment or
// invitation is a notice at once, and a deleted one is gone from every feed.
//
// A notice's id is its subject's id times 100 plus its type, so ids are stable and
// never shared between kinds.
class DemoFeed final
{
public:
    // Notice types of the feed.
    static constexpr int kPhoto = 4;
    static constexpr int kFeeling = 5;
    static constexpr int kEvent = 6;
    static constexpr int kFootprint = 7;
    static constexpr int kPhotoComment = 8;
    static constexpr int kFeelingComment = 9;
    static constexpr int kEventComment = 10;
    static constexpr int kEventInvite = 14;
    static constexpr int kWallPost = 24;

    DemoFeed(DemoStore& store, DemoUsers& users)
        : m_store(store)
        , m_users(users)
    { }

    // Whose notices a scope shows.
    struct Filter
    {
        qint64 viewer = 0;
        // Empty with `limitSenders`: nobody's.
        QList<qint64> senders;
        bool limitSenders = false;
        bool friendsOnly = false;
        // Notices made up to this time (ms).
        qint64 until = 0;
        // Only what others did to the viewer's own things (comments on them, invitations,
        // posts on the viewer's wall): the @me list.
        bool toViewer = false;
    };

    [[nodiscard]] qint64 count(const Filter& filter);
    // Newest first.
    [[nodiscard]] QList<QJsonObject> page(const Filter& filter, int size, qint64 offset);

    struct Addressed
    {
        qint64 receiver = 0;
        qint64 sender = 0;
    };
    // The notice of one of `types` about `subject` (its id's subject) when its receiver's
    // @me list holds it: none for one's own doing, a block either way or a notice the
    // list leaves out.
    [[nodiscard]] std::optional<Addressed> atMe(const QList<int>& types, qint64 subject);

    // Seeds a few comments on every event from its participants, the oldest first;
    // nothing else in the world changes.
    static void seedEventComments(DemoStore& store, qint64 now);

    // The members whose tags share one with `viewer`'s, the viewer left out.
    [[nodiscard]] QList<qint64> sharingTags(qint64 viewer);
    // The users within `km` of a position as the users object's viewer may know it
    // (DemoUsers::distanceKmFromRow), `viewer` left out.
    [[nodiscard]] QList<qint64> near(qint64 viewer, double latitude, double longitude, double km);

private:
    [[nodiscard]] QString where(const Filter& filter, QVariantList& values) const;
    [[nodiscard]] QJsonObject notice(const class QSqlQuery& row);
    [[nodiscard]] QJsonObject comment(qint64 id);
    [[nodiscard]] QJsonObject footprint(qint64 id);

    DemoStore& m_store;
    DemoUsers& m_users;
};
