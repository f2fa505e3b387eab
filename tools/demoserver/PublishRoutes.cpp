// Publishing: a member's new moods, photos and events, and the member's own lists
// of them that show what was published.
#include "tools/demoserver/DemoContent.h"
#include "tools/demoserver/DemoMicroBlogs.h"
#include "tools/demoserver/DemoPlace.h"
#include "tools/demoserver/DemoRouter.h"
#include "tools/demoserver/DemoRoutes.h"
#include "tools/demoserver/DemoStore.h"
#include "tools/demoserver/DemoText.h"
#include "tools/demoserver/DemoUsers.h"
#include "tools/demoserver/PasswordHasher.h"

namespace {

// Media types of the store.
constexpr int kMood = 0;
// Serves the routes through which a member publishes moods, photos and events, lists each user's
// published items, and reports events. Moods and photos require the path's user to be the caller,
// and requirePublisher then refuses banned members; events also need a proven phone. Each new item
// is inserted with the place read by DemoPlace, shared through DemoMicroBlogs with the entity's
// connect object, and read back through DemoContent for the reply. A picture is saved as an upload
// under a random name before its row is written.
constexpr int kPhoto = 1;
// Longest description accepted, counted in UTF-16 units after blanks are trimmed.
constexpr int kPublishRoutesMaxText = 500;
// Refusals of a report.
constexpr int kGoneCode = 400;
// These are sent as the second argument to demoFail alongside HTTP 400, so the client can tell a
// missing event from one of its own.
constexpr int kOwnCode = 401;

// The menu's composer trims only spaces and tabs: its line breaks are the member's text,
// a mood of line breaks alone included.
QString description(const QJsonObject& entity, bool required)
{
    const QString text = DemoText::trimmedBlanks(DemoJson::text(entity, u"description"));
    // An absent description reads as empty and is refused only when required, so a photo may carry
    // an empty one.
    if ((required && text.isEmpty()) || text.size() > kPublishRoutesMaxText
        || !DemoText::isText(text, DemoText::Lines::Many))
        demoFail(400);
    return text;
}

// A member who may publish: signed in and not banned.
qint64 requirePublisher(DemoCall& call)
{
    const qint64 me = call.requireMember();
    // A banned member answers 400 with kBanned.
    if (call.store()
            .scalar(QStringLiteral("SELECT banned FROM users WHERE id = ?"), { me })
            .toInt())
        demoFail(400, DemoCode::kBanned);
    return me;
}

// Stores the uploaded picture of a body part {"data", "mimeType"}; its name.
QString savePicture(DemoCall& call, const char* prefix, qint64 me, const QJsonObject& medium)
{
    // mimeType must be present but its value is not used; the name is the prefix, the member id
    // and 12 hex digits from 6 random bytes, such as "photo-7-" followed by those digits.
    DemoJson::text(medium, u"mimeType", true);
    const QString name = QStringLiteral("%1-%2-%3")
                             .arg(QLatin1String(prefix))
                             .arg(me)
                             .arg(QString::fromLatin1(PasswordHasher::randomBytes(6).toHex()));
    call.saveUpload(name, DemoJson::text(medium, u"data", true));
    return name;
}

qint64 insertMedium(DemoCall& call, qint64 me, int type, const QString& text,
    const QString& picture, const DemoPlace& place)
{
    const qint64 now = DemoStore::nowMs();
    // An empty picture is stored as SQL NULL rather than as an empty string, as it is for every
    // mood.
    return call.store().insert(
        QStringLiteral("INSERT INTO media (user_id, type, description, url, latitude, longitude,"
                       " city, district, street, mark, created, updated)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        { me, type, text, picture.isEmpty() ? QVariant() : QVariant(picture), place.latitude,
            place.longitude, place.city, place.district, place.street, place.mark, now, now });
}

DemoReply publishMood(DemoCall& call)
{
    const qint64 me = call.requireOwner(call.param(0));
    requirePublisher(call);
    const QJsonObject medium = call.entity(u"medium");
    const QString text = description(medium, true);
    const qint64 id = insertMedium(call, me, kMood, text, {}, DemoPlace::read(medium));
    DemoMicroBlogs(call.store()).share(me, DemoJson::object(medium, u"connect"), text);
    return DemoReply::json(DemoContent(call.store(), call.users()).medium(id));
}

DemoReply publishPhoto(DemoCall& call)
{
    const qint64 me = call.requireOwner(call.param(0));
    requirePublisher(call);
    const QJsonObject medium = call.entity(u"medium");
    // A photo may go without a word.
    const QString text = description(medium, false);
    const DemoPlace place = DemoPlace::read(medium);
    // The picture is saved before the row is inserted, so the row can hold its name.
    const QString picture = savePicture(call, "photo", me, medium);
    const qint64 id = insertMedium(call, me, kPhoto, text, picture, place);
    DemoMicroBlogs(call.store()).share(me, DemoJson::object(medium, u"connect"), text);
    return DemoReply::json(DemoContent(call.store(), call.users()).medium(id));
}

DemoReply publishEvent(DemoCall& call)
{
    const qint64 me = requirePublisher(call);
    // Organising an event needs a proven phone number.
    if (!call.store()
             .scalar(QStringLiteral("SELECT advance_auth FROM users WHERE id = ?"), { me })
             .toInt())
        demoFail(403);
    const QJsonObject event = call.entity(u"event");
    const QString text = description(event, true);
    const DemoPlace place = DemoPlace::read(event);
    // An absent time defaults to 0 and fails the check, and the end must come strictly after the
    // start; a start and an end both of 1000 fail.
    const qint64 start = DemoJson::integer(event, u"startTime").value_or(0);
    const qint64 end = DemoJson::integer(event, u"endTime").value_or(0);
    if (start <= 0 || end <= start)
        demoFail(400);
    const QJsonObject medium = DemoJson::object(event, u"medium");
    // An event's picture is optional: an absent or empty medium object saves nothing, and url is
    // stored as NULL.
    const QString picture = medium.isEmpty() ? QString() : savePicture(call, "event", me, medium);
    const qint64 now = DemoStore::nowMs();
    const qint64 id = call.store().insert(
        QStringLiteral("INSERT INTO events (user_id, description, url, latitude, longitude, city,"
                       " district, street, mark, start_time, end_time, created)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        { me, text, picture.isEmpty() ? QVariant() : QVariant(picture), place.latitude,
            place.longitude, place.city, place.district, place.street, place.mark, start, end,
            now });
    DemoMicroBlogs(call.store()).share(me, DemoJson::object(event, u"connect"), text);
    // The organiser takes part in the own event.
    call.store().run(QStringLiteral("INSERT INTO participants (event_id, user_id, created)"
                                    " VALUES (?, ?, ?)"),
        { id, me, now });
    return DemoReply::json(DemoContent(call.store(), call.users()).event(id));
}

// "pageFilter=type==create" (the default) or "type==favorite".
DemoReply ownMedia(DemoCall& call, int type)
{
    call.session();
    const qint64 user = call.param(0);
    if (!call.users().exists(user))
        demoFail(404);
    // Only the type key of the page filter is read.
    const QString filter = call.pageFilter().value(QStringLiteral("type"));
    if (filter == QLatin1String("favorite")) {
        // favorite lists media of the given type that the user has marked, newest first; create,
        // or no type at all, lists what the user published, with id breaking ties in creation
        // time.
        return DemoContent::mediaPage(call,
            QStringLiteral("media.type = ? AND media.id IN"
                           " (SELECT medium_id FROM favorites WHERE user_id = ?)"),
            { type, user }, QStringLiteral("media.created DESC"));
    }
    if (!filter.isEmpty() && filter != QLatin1String("create"))
        demoFail(400);
    return DemoContent::mediaPage(call, QStringLiteral("media.type = ? AND media.user_id = ?"),
        { type, user }, QStringLiteral("media.created DESC, media.id DESC"));
}

DemoReply ownEvents(DemoCall& call)
{
    call.session();
    const qint64 user = call.param(0);
    if (!call.users().exists(user))
        demoFail(404);
    DemoContent content(call.store(), call.users());
    // The total counts all of the user's events, while the page is ordered by start time, latest
    // first, with id breaking ties.
    const qint64 total = call.store().count(
        QStringLiteral("SELECT COUNT(*) FROM events WHERE user_id = ?"), { user });
    QSqlQuery rows = call.store().run(DemoContent::eventSelect()
            + QStringLiteral(" WHERE events.user_id = ? ORDER BY events.start_time DESC,"
                             " events.id DESC LIMIT ? OFFSET ?"),
        QVariantList { user } + call.pageBounds());
    QJsonArray items;
    while (rows.next())
        items.append(content.eventFromRow(rows));
    return DemoReply::list(QStringLiteral("event"), total, items);
}

// A member's report of an event: kept for the record. An event that does not exist
// answers code 400, the member's own event code 401.
DemoReply reportEvent(DemoCall& call)
{
    const qint64 me = call.requireMember();
    // scalar gives an invalid QVariant when no event row exists, and that answers kGoneCode.
    const QVariant organiser = call.store().scalar(
        QStringLiteral("SELECT user_id FROM events WHERE id = ?"), { call.param(0) });
    if (!organiser.isValid())
        demoFail(400, kGoneCode);
    if (organiser.toLongLong() == me)
        demoFail(400, kOwnCode);
    // As for media reports, an empty description is accepted as long as it is within the length
    // limit and passes the line check.
    const QString text = DemoJson::text(call.entity(u"review"), u"description");
    if (text.size() > kPublishRoutesMaxText || !DemoText::isText(text, DemoText::Lines::Many))
        demoFail(400);
    call.store().run(
        QStringLiteral("INSERT INTO reviews (kind, target_id, reporter_id, description, created)"
                       " VALUES ('event', ?, ?, ?, ?)"),
        { call.param(0), me, text, DemoStore::nowMs() });
    return DemoReply::empty();
}

} // namespace

// The GET and POST routes on the same users/{id} paths separate reading the lists from publishing
// to them.
void installPublishRoutes(DemoRouter& router)
{
    router.add("POST", QStringLiteral("users/{id}/emotions.cn.json"), publishMood);
    router.add("POST", QStringLiteral("users/{id}/photos.cn.json"), publishPhoto);
    router.add("POST", QStringLiteral("events.cn.json"), publishEvent);
    router.add("GET", QStringLiteral("users/{id}/emotions.cn.json"),
        [](DemoCall& call) { return ownMedia(call, kMood); });
    router.add("GET", QStringLiteral("users/{id}/photos.cn.json"),
        [](DemoCall& call) { return ownMedia(call, kPhoto); });
    router.add("GET", QStringLiteral("users/{id}/events.cn.json"), ownEvents);
    router.add("POST", QStringLiteral("events/{id}/reviews.cn.json"), reportEvent);
}
