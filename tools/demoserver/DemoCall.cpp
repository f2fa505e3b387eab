/*
 * Implements the per-request helper that handlers use. It reads the path numbers, query values,
 * JSON body and caller's session on demand and caches the body, the session and the
 * viewer-specific DemoUsers so a second read does no new work. Malformed input fails through
 * demoFail, with 400 for bad input and 403 for access checks. Looking up the session also pushes
 * its expiry forward in the store. Uploads are only passed on to DemoUploads; nothing is stored
 * from here.
 */
#include "tools/demoserver/DemoCall.h"

#include "tools/demoserver/DemoConfig.h"
#include "tools/demoserver/DemoStore.h"
#include "tools/demoserver/DemoUploads.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace {

// Upper bound of pageSize's accepted range: a larger asked size fails with 400, it is not clamped.
constexpr int kMaxPageSize = 100;

} // namespace

DemoCall::DemoCall(const DemoRequest& request, QList<qint64> params, DemoServices services)
    : m_request(request)
    , m_params(std::move(params))
    , m_services(services)
{ }

qint64 DemoCall::param(int index) const
{
    // An index past the path's numbers yields 0, e.g. param(2) on "users/7/friends/9" gives 0.
    return index >= 0 && index < m_params.size() ? m_params.at(index) : 0;
}

const DemoSession& DemoCall::session()
{
    // Shares findSession's cache, so the session is looked up at most once per call.
    const DemoSession* found = findSession();
    if (!found)
        demoFail(400, DemoCode::kBadCredentials);
    return *found;
}

const DemoSession* DemoCall::findSession()
{
    // A miss is cached too: later calls return null without querying again.
    if (m_sessionLooked)
        return m_session ? &*m_session : nullptr;
    m_sessionLooked = true;
    QString token = m_request.query.queryItemValue(QStringLiteral("session"), QUrl::FullyDecoded);
    if (token.isEmpty())
        token = m_request.query.queryItemValue(
            QStringLiteral("anonymitySession"), QUrl::FullyDecoded);
    // "session" wins when both names are given; a token over 128 characters is never looked up.
    if (token.isEmpty() || token.size() > 128)
        return nullptr;
    const qint64 now = DemoStore::nowMs();
    QSqlQuery query = store().run(
        QStringLiteral("SELECT user_id, expires FROM sessions WHERE token = ? AND expires > ?"),
        { token, now });
    if (!query.next())
        return nullptr;
    DemoSession session { token, query.value(0).toLongLong() };
    const qint64 expires = query.value(1).toLongLong();
    // Releases the SELECT's result before the UPDATE below runs.
    query.finish();
    // Every use keeps the session alive for another idle period (written at
    // most once a minute).
    const qint64 idle = session.isGuest() ? config().guestSessionMs : config().memberSessionMs;
    // Worked: with idle 1,800,000 ms the threshold is now + 1,740,000; an expiry at or past it is
    // left alone, an earlier one is rewritten to now + 1,800,000.
    if (expires < now + idle - 60000) {
        store().run(QStringLiteral("UPDATE sessions SET expires = ? WHERE token = ?"),
            { now + idle, token });
    }
    m_session = session;
    return &*m_session;
}

DemoUsers& DemoCall::users()
{
    if (!m_users) {
        const DemoSession* own = findSession();
        // Uses findSession, not session(), so a caller without a valid session sees the users as
        // viewer 0 instead of failing.
        m_users.emplace(m_services.users.seenBy(own ? own->userId : 0));
    }
    return *m_users;
}

void DemoCall::saveUpload(const QString& name, const QString& base64)
{
    m_services.uploads.add(name, base64);
}

void DemoCall::replaceUpload(const QString& name)
{
    m_services.uploads.replace(name);
}

qint64 DemoCall::requireMember()
{
    const DemoSession& own = session();
    if (own.isGuest())
        demoFail(403);
    return own.userId;
}

qint64 DemoCall::requireOwner(qint64 pathUserId)
{
    const qint64 me = requireMember();
    if (me != pathUserId)
        demoFail(403);
    return me;
}

QJsonObject DemoCall::bodyObject()
{
    if (m_body)
        return *m_body;
    // A blank or whitespace-only body counts as an empty object, not as bad JSON.
    if (m_request.body.trimmed().isEmpty()) {
        m_body = QJsonObject {};
        return *m_body;
    }
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(m_request.body, &error);
    // Valid JSON that is an array or a scalar fails as well.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        demoFail(400);
    m_body = document.object();
    return *m_body;
}

QJsonObject DemoCall::entity(QStringView key)
{
    const QJsonObject body = bodyObject();
    const QJsonValue value = body.value(key);
    // A missing key fails the same way as a non-object value.
    if (!value.isObject())
        demoFail(400);
    return value.toObject();
}

QString DemoCall::queryText(const QString& key) const
{
    return m_request.query.queryItemValue(key, QUrl::FullyDecoded);
}

QList<qint64> DemoCall::queryIds(const QString& key) const
{
    QList<qint64> ids;
    const QString text = queryText(key);
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        const auto id = DemoJson::parseInteger(part);
        if (!id || *id < 1)
            demoFail(400);
        // Duplicates are dropped in first-seen order, e.g. "3,,3,5" gives [3, 5]; the 500 limit
        // counts distinct ids.
        if (!ids.contains(*id))
            ids.append(*id);
    }
    if (ids.size() > 500)
        demoFail(400);
    return ids;
}

int DemoCall::pageNumber() const
{
    return int(queryNumber(QStringLiteral("pageNumber"), 1, 1, 100000));
}

int DemoCall::pageSize(int fallback) const
{
    return int(queryNumber(QStringLiteral("pageSize"), fallback, 1, kMaxPageSize));
}

qint64 DemoCall::queryNumber(const QString& key, qint64 fallback, qint64 min, qint64 max) const
{
    const QString text = queryText(key);
    // An absent or empty value gives the fallback; one out of range fails rather than being
    // clamped.
    if (text.isEmpty())
        return fallback;
    const auto value = DemoJson::parseInteger(text);
    if (!value || *value < min || *value > max)
        demoFail(400);
    return *value;
}

QVariantList DemoCall::pageBounds(int fallbackSize) const
{
    const int size = pageSize(fallbackSize);
    // Worked: pageSize=20 and pageNumber=3 give {20, 40}; the offset is computed in 64 bits.
    return { size, qint64(pageNumber() - 1) * size };
}

QMap<QString, QString> DemoCall::pageFilter() const
{
    QMap<QString, QString> clauses;
    const QString text = queryText(QStringLiteral("pageFilter"));
    for (const QString& clause : text.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype at = clause.indexOf(QStringLiteral("=="));
        // Rejects a clause with no "==" (-1) and one that starts with it (0); only the first "=="
        // splits, so "a==b==c" maps a to "b==c", and a repeated key keeps its last value.
        if (at <= 0)
            demoFail(400);
        clauses.insert(clause.left(at).trimmed(), clause.mid(at + 2).trimmed());
    }
    return clauses;
}

QStringList DemoCall::fields() const
{
    return queryText(QStringLiteral("fields")).split(u',', Qt::SkipEmptyParts);
}
