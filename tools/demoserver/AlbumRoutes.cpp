// A user's comments on photos or on feelings, each with its medium, newest first.
#include "tools/demoserver/DemoAlbum.h"
#include "tools/demoserver/DemoCall.h"
#include "tools/demoserver/DemoContent.h"
#include "tools/demoserver/DemoReply.h"
#include "tools/demoserver/DemoRouter.h"
#include "tools/demoserver/DemoRoutes.h"
#include "tools/demoserver/DemoSeedData.h"
#include "tools/demoserver/DemoStore.h"
#include "tools/demoserver/DemoUsers.h"

#include <QJsonArray>

namespace {

// Times in this file are milliseconds, so a day here is 86,400,000.
constexpr qint64 kMinute = 60 * 1000;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;

// "pageFilter=type==photo" or "type==emotion"; nothing else is a list.
int mediumTypeOf(DemoCall& call)
{
    // A missing filter or a missing "type" key gives a word that is neither value, so the request
    // fails with 400.
    const QString word = call.pageFilter().value(QStringLiteral("type"));
    if (word == QLatin1String("photo"))
        return 1;
    if (word == QLatin1String("emotion"))
        return 0;
    demoFail(400);
}

DemoReply commentedMedia(DemoCall& call)
{
    call.session();
    const qint64 user = call.param(0);
    // A user who does not exist gets 404 before the filter is read, so an unknown user with a bad
    // filter still gets 404.
    if (!call.users().exists(user))
        demoFail(404);
    const int type = mediumTypeOf(call);
    const QString where = QStringLiteral(" WHERE comments.user_id = ? AND comments.medium_id IN "
                                         "(SELECT id FROM media WHERE type = ?)");
    // The count uses the same WHERE clause and bindings as the page query, so "@count" is the
    // total over all pages, not the size of this page.
    const qint64 total = call.store().count(
        QStringLiteral("SELECT COUNT(*) FROM comments") + where, { user, type });
    // Comments of one millisecond keep one order, so pages neither repeat nor skip one.
    QSqlQuery rows = call.store().run(DemoContent::commentSelect() + where
            + QStringLiteral(" ORDER BY comments.created DESC, comments.id DESC LIMIT ? OFFSET ?"),
        QVariantList { user, type } + call.pageBounds());
    DemoContent content(call.store(), call.users());
    // Each comment is paired with its medium id while the query is being read; the media are
    // expanded only after the rows are used up.
    QList<QPair<QJsonObject, qint64>> found;
    while (rows.next()) {
        // The medium is looked up by the value in the first column of the comment row, one extra
        // query per comment on the page.
        const qint64 medium
            = call.store()
                  .scalar(QStringLiteral("SELECT medium_id FROM comments WHERE id = ?"),
                      { rows.value(0) })
                  .toLongLong();
        found.append({ content.commentFromRow(rows), medium });
    }
    QJsonArray items;
    for (const auto& [comment, medium] : std::as_const(found)) {
        items.append(QJsonObject {
            { QStringLiteral("comment"), comment },
            { QStringLiteral("medium"), content.medium(medium) },
        });
    }
    // The total comes from the COUNT query, so it can exceed the number of items on the page.
    return DemoReply::list(QStringLiteral("commentMedium"), total, items);
}

} // namespace

void installAlbumRoutes(DemoRouter& router)
{
    router.add("GET", QStringLiteral("users/{id}/comments.cn.json"), commentedMedia);
}

namespace DemoAlbum {

void seed(DemoStore& store, qint64 now)
{
    // The demo member's comments on other members' photos and feelings, a few a day over
    // the last week, so that the commented lists show several days.
    const auto othersMedia = [&store](int type, int limit) {
        QList<qint64> ids;
        QSqlQuery rows = store.run(
            QStringLiteral(
                "SELECT id FROM media WHERE type = ? AND user_id != ? ORDER BY id LIMIT ?"),
            { type, kDemoMember, limit });
        while (rows.next())
            ids.append(rows.value(0).toLongLong());
        return ids;
    };
    const QList<qint64> photos = othersMedia(1, 9);
    const QList<qint64> feelings = othersMedia(0, 6);
    int n = 0;
    // `n` keeps counting across both lists, so each of the up to 15 comments gets its own minute
    // offset and its own place in the comment texts.
    for (const QList<qint64>* media : { &photos, &feelings }) {
        for (int i = 0; i < media->size(); ++i, ++n) {
            // Two comments a day, at 2 and 5 hours back: photo i=0 (n=0) is now−2h, i=1 is
            // now−5h−1min, and i=2 is now−1 day−2h−2min. The nine photos reach back four days, and
            // the feelings (n from 9) reach back two.
            const qint64 when = now - (i / 2) * kDay - (2 + 3 * (i % 2)) * kHour - n * kMinute;
            store.run(QStringLiteral("INSERT INTO comments (medium_id, user_id, body, created)"
                                     " VALUES (?, ?, ?, ?)"),
                { media->at(i), kDemoMember,
                    QString::fromUtf8(
                        DemoSeedData::kComments[(n * 5) % DemoSeedData::kCommentCount]),
                    when });
        }
    }
    // One member with more feelings than a page holds, written over three weeks.
    for (int i = 0; i < kManyFeelings; ++i) {
        // Eighteen hours apart, starting 40 days ago: i=0 is now−40 days, and i=26 is 468 hours
        // later, at now−20.5 days.
        const qint64 when = now - 40 * kDay + i * 18 * kHour;
        store.run(
            QStringLiteral("INSERT INTO media (user_id, type, description, city, hot,"
                           " home_page, created, updated) VALUES (?, 0, ?, '北京', 0, 0, ?, ?)"),
            { kManyFeelingsUser,
                QStringLiteral("第%1条心情：").arg(i + 1)
                    + QString::fromUtf8(DemoSeedData::kMoods[i % DemoSeedData::kMoodCount]),
                when, when });
    }
}

} // namespace DemoAlbum
