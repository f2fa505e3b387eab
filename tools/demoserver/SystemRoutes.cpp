// Micro-blog bindings and feedback.
#include "tools/demoserver/DemoMicroBlogs.h"
#include "tools/demoserver/DemoRouter.h"
#include "tools/demoserver/DemoRoutes.h"
#include "tools/demoserver/DemoStore.h"
#include "tools/demoserver/DemoText.h"
#include "tools/demoserver/DemoUsers.h"
#include "tools/demoserver/PasswordHasher.h"

namespace {

// The client sends at most 245 characters; the server leaves room for other clients.
constexpr int kFeedbackMaxCharacters = 2000;

// Checks a binding request: connectType from 1 to 3, an account of 1 to 100 characters, and an
// access token secret that decodes as base64. The token pair must pass isValid before anything is
// stored.
DemoReply bind(DemoCall& call)
{
    const DemoSession& session = call.session();
    const QJsonObject binding = call.entity(u"binding");
    const qint64 type = DemoJson::integer(binding, u"connectType").value_or(0);
    const QString account = DemoJson::text(binding, u"account", true);
    const QString token = DemoJson::text(binding, u"accessToken");
    const auto secret
        = QByteArray::fromBase64Encoding(DemoJson::text(binding, u"accessTokenSecret").toLatin1(),
            QByteArray::AbortOnBase64DecodingErrors);
    if (type < 1 || type > 3 || account.isEmpty() || account.size() > 100 || !secret)
        demoFail(400);
    // Only tokens the platform's authorization handed out for that account bind it.
    DemoMicroBlogs blogs(call.store());
    const QString plainSecret = QString::fromUtf8(secret.decoded);
    // Only type 2 reports the Tencent code; types 1 and 3 both report the Sina code.
    if (!blogs.isValid(int(type), account, token, plainSecret))
        demoFail(400, type == 2 ? DemoCode::kTencentInvalid : DemoCode::kSinaInvalid);
    // A guest's binding has no member to belong to.
    if (!session.isGuest())
        blogs.bind(session.userId, int(type), account, { token, plainSecret });
    // A guest gets the same empty success as a member, even though nothing was stored.
    return DemoReply::empty();
}

// Here connectType comes from the query string, not a JSON body. A non-number fails toInt's ok
// flag and gives a 400, as does a value outside 1 to 3.
DemoReply unbind(DemoCall& call)
{
    const qint64 me = call.requireMember();
    bool ok = false;
    const int type = call.queryText(QStringLiteral("connectType")).toInt(&ok);
    if (!ok || type < 1 || type > 3)
        demoFail(400);
    DemoMicroBlogs(call.store()).unbind(me, type);
    return DemoReply::empty();
}

// The member's bindings and what the server shared through them (the demo's own
// view, for checking a journey's outcome).
DemoReply bindings(DemoCall& call)
{
    const qint64 me = call.requireMember();
    return DemoReply::json(
        { { QStringLiteral("binding"), DemoMicroBlogs(call.store()).bindings(me) } });
}

// {"comment":{"body", "medium"?:{"data","mimeType"}}} from a member or a guest.
DemoReply feedback(DemoCall& call)
{
    const DemoSession& session = call.session();
    const QJsonObject comment = call.entity(u"comment");
    // The body is trimmed before the checks, so text made only of spaces counts as empty and is
    // refused. The 2000-character limit applies after trimming.
    const QString text = DemoJson::text(comment, u"body", true).trimmed();
    if (text.isEmpty() || text.size() > kFeedbackMaxCharacters
        || !DemoText::isText(text, DemoText::Lines::Many))
        demoFail(400);
    QString picture;
    const QJsonObject medium = DemoJson::object(comment, u"medium");
    if (!medium.isEmpty()) {
        DemoJson::text(medium, u"mimeType", true);
        // Picture names look like "feedback-7-a1b2c3d4e5f6": the session's user id, then 12 hex
        // characters from 6 random bytes.
        picture = QStringLiteral("feedback-%1-%2")
                      .arg(session.userId)
                      .arg(QString::fromLatin1(PasswordHasher::randomBytes(6).toHex()));
        call.saveUpload(picture, DemoJson::text(medium, u"data", true));
    }
    // Without a medium the picture column gets NULL, not an empty string, and ownFeedback tests
    // for that with isNull.
    call.store().run(QStringLiteral("INSERT INTO feedback (user_id, body, picture, created)"
                                    " VALUES (?, ?, ?, ?)"),
        { session.userId, text, picture.isEmpty() ? QVariant() : QVariant(picture),
            DemoStore::nowMs() });
    return DemoReply::empty();
}

// The member's own feedback, newest first: what the team received (demo only).
DemoReply ownFeedback(DemoCall& call)
{
    const qint64 me = call.requireMember();
    // pageBounds supplies the LIMIT and OFFSET values, appended after the user id to match the
    // order of the placeholders. ORDER BY id DESC puts the newest row first.
    QSqlQuery rows = call.store().run(
        QStringLiteral("SELECT body, picture, created FROM feedback WHERE user_id = ?"
                       " ORDER BY id DESC LIMIT ? OFFSET ?"),
        QVariantList { me } + call.pageBounds());
    QJsonArray items;
    while (rows.next()) {
        QJsonObject item { { QStringLiteral("body"), rows.value(0).toString() },
            { QStringLiteral("createTime"), rows.value(2).toLongLong() } };
        // photoUrl is added only for rows that stored a picture.
        if (!rows.value(1).isNull())
            item.insert(QStringLiteral("photoUrl"), DemoUsers::imagePath(rows.value(1).toString()));
        items.append(item);
    }
    return DemoReply::json(
        { { QStringLiteral("@count"), items.size() }, { QStringLiteral("feedback"), items } });
}

} // namespace

// Creating, removing and listing bindings share one path and differ only by method; feedback does
// the same.
void installSystemRoutes(DemoRouter& router)
{
    router.add("POST", QStringLiteral("connect/binding.cn.json"), bind);
    router.add("DELETE", QStringLiteral("connect/binding.cn.json"), unbind);
    router.add("GET", QStringLiteral("connect/binding.cn.json"), bindings);
    router.add("POST", QStringLiteral("systems/feedback.cn.json"), feedback);
    router.add("GET", QStringLiteral("systems/feedback.cn.json"), ownFeedback);
}
