#include "tools/demoserver/DemoStore.h"

#include "tools/demoserver/DemoAccountNames.h"
#include "tools/demoserver/DemoRequest.h"

#include <QDateTime>
#include <QSqlError>
#include <QUuid>
#include <array>
#include <cstdio>
#include <tuple>
#include <utility>

namespace {

// Times are milliseconds since 1970; positions are degrees.
const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS users ("
    " id INTEGER PRIMARY KEY, email TEXT UNIQUE COLLATE NOCASE, phone TEXT,"
    " pw_hash BLOB, pw_salt BLOB, pw_iterations INTEGER NOT NULL DEFAULT 0,"
    " nickname TEXT NOT NULL UNIQUE, nickname_key TEXT, signature TEXT,"
    " gender INTEGER NOT NULL DEFAULT 2,"
    " birthday TEXT, constellation INTEGER NOT NULL DEFAULT 0, score INTEGER NOT NULL DEFAULT 0,"
    " status INTEGER NOT NULL DEFAULT 0, tags TEXT, login_time INTEGER NOT NULL DEFAULT 0,"
    " latitude REAL NOT NULL DEFAULT 0, longitude REAL NOT NULL DEFAULT 0,"
    " country TEXT, state TEXT, city TEXT, district TEXT, street TEXT,"
    " avatar TEXT, background TEXT, primary_auth INTEGER NOT NULL DEFAULT 0,"
    " advance_auth INTEGER NOT NULL DEFAULT 0, set_recommend INTEGER NOT NULL DEFAULT 0,"
    " set_encounter INTEGER NOT NULL DEFAULT 0, set_footprint INTEGER NOT NULL DEFAULT 0,"
    " real_name TEXT, home TEXT, work TEXT, rating INTEGER NOT NULL DEFAULT 0,"
    " banned INTEGER NOT NULL DEFAULT 0, created INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS sessions ("
    " token TEXT PRIMARY KEY, user_id INTEGER NOT NULL, expires INTEGER NOT NULL,"
    " running INTEGER NOT NULL DEFAULT 0)",
    // kind: 'friend' (stored both ways), 'request' (from asks to), 'block'.
    "CREATE TABLE IF NOT EXISTS relations ("
    " from_id INTEGER NOT NULL, to_id INTEGER NOT NULL, kind TEXT NOT NULL,"
    " created INTEGER NOT NULL, PRIMARY KEY (from_id, to_id, kind))",
    // type: 0 feeling, 1 photo, 2 wall post (owner_id: whose wall).
    "CREATE TABLE IF NOT EXISTS media ("
    " id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, type INTEGER NOT NULL,"
    " owner_id INTEGER NOT NULL DEFAULT 0, description TEXT, url TEXT,"
    " latitude REAL NOT NULL DEFAULT 0, longitude REAL NOT NULL DEFAULT 0,"
    " city TEXT, district TEXT, street TEXT, mark TEXT, from_client INTEGER NOT NULL DEFAULT 4,"
    " hot INTEGER NOT NULL DEFAULT 0, home_page INTEGER NOT NULL DEFAULT 0,"
    " created INTEGER NOT NULL, updated INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS favorites ("
    " user_id INTEGER NOT NULL, medium_id INTEGER NOT NULL, created INTEGER NOT NULL,"
    " PRIMARY KEY (user_id, medium_id))",
    // A comment belongs to a medium or an event; reply_to names the comment answered.
    "CREATE TABLE IF NOT EXISTS comments ("
    " id INTEGER PRIMARY KEY, medium_id INTEGER NOT NULL DEFAULT 0,"
    " event_id INTEGER NOT NULL DEFAULT 0, user_id INTEGER NOT NULL, body TEXT NOT NULL,"
    " reply_to INTEGER NOT NULL DEFAULT 0, from_client INTEGER NOT NULL DEFAULT 4,"
    " created INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS events ("
    " id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, description TEXT, url TEXT,"
    " latitude REAL NOT NULL DEFAULT 0, longitude REAL NOT NULL DEFAULT 0,"
    " city TEXT, district TEXT, street TEXT, mark TEXT, start_time INTEGER NOT NULL,"
    " end_time INTEGER NOT NULL, user_limit INTEGER NOT NULL DEFAULT 0,"
    " from_client INTEGER NOT NULL DEFAULT 4, created INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS participants ("
    " event_id INTEGER NOT NULL, user_id INTEGER NOT NULL, checked_in INTEGER NOT NULL DEFAULT 0,"
    " score INTEGER NOT NULL DEFAULT 0, created INTEGER NOT NULL, PRIMARY KEY (event_id, user_id))",
    // A notice of the activity stream: who did what to whom, about which subject.
    "CREATE TABLE IF NOT EXISTS notices ("
    " id INTEGER PRIMARY KEY, type INTEGER NOT NULL, sender_id INTEGER NOT NULL,"
    " receiver_id INTEGER NOT NULL DEFAULT 0, medium_id INTEGER NOT NULL DEFAULT 0,"
    " event_id INTEGER NOT NULL DEFAULT 0, comment_id INTEGER NOT NULL DEFAULT 0,"
    " body TEXT, created INTEGER NOT NULL)",
    // Places recorded for a user (position updates); media places count as well.
    "CREATE TABLE IF NOT EXISTS footprints ("
    " id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, latitude REAL NOT NULL,"
    " longitude REAL NOT NULL, city TEXT, district TEXT, street TEXT, created INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS visits ("
    " user_id INTEGER NOT NULL, visitor_id INTEGER NOT NULL, visited INTEGER NOT NULL,"
    " PRIMARY KEY (user_id, visitor_id))",
    // Reports of users, media and comments; kept for the record only.
    "CREATE TABLE IF NOT EXISTS reviews ("
    " id INTEGER PRIMARY KEY, kind TEXT NOT NULL, target_id INTEGER NOT NULL,"
    " reporter_id INTEGER NOT NULL, description TEXT, created INTEGER NOT NULL)",
    // Feedback to the product's team, with the name of its picture when one came.
    "CREATE TABLE IF NOT EXISTS feedback ("
    " id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, body TEXT NOT NULL, picture TEXT,"
    " created INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS bindings ("
    " user_id INTEGER NOT NULL, connect_type INTEGER NOT NULL, account TEXT,"
    " PRIMARY KEY (user_id, connect_type))",
    // The micro-blog platforms' side: tokens handed out, the tokens each binding
    // holds, the posts shared through a binding, and authorizations under way.
    "CREATE TABLE IF NOT EXISTS microblog_tokens ("
    " token TEXT PRIMARY KEY, secret TEXT NOT NULL DEFAULT '', connect_type INTEGER NOT NULL,"
    " account TEXT NOT NULL, created INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS binding_tokens ("
    " user_id INTEGER NOT NULL, connect_type INTEGER NOT NULL, token TEXT, secret TEXT,"
    " PRIMARY KEY (user_id, connect_type))",
    "CREATE TABLE IF NOT EXISTS microblog_posts ("
    " id INTEGER PRIMARY KEY, connect_type INTEGER NOT NULL, account TEXT NOT NULL,"
    " user_id INTEGER NOT NULL, body TEXT, created INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS oauth_grants ("
    " id TEXT PRIMARY KEY, platform TEXT NOT NULL, redirect TEXT NOT NULL, state TEXT,"
    " request_token TEXT UNIQUE, request_secret TEXT, code TEXT UNIQUE, verifier TEXT,"
    " created INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS auth_codes ("
    " user_id INTEGER PRIMARY KEY, phone TEXT, email TEXT, code TEXT, expires INTEGER NOT NULL)",
    // Promotion banners and square tiles.
    "CREATE TABLE IF NOT EXISTS banners ("
    " id INTEGER PRIMARY KEY, kind TEXT NOT NULL, title TEXT, url TEXT, link TEXT,"
    " position INTEGER NOT NULL DEFAULT 0)",
    "CREATE INDEX IF NOT EXISTS footprints_by_user ON footprints (user_id, created)",
    // Shake-to-meet: each member's latest shake, and whom each was offered when.
    "CREATE TABLE IF NOT EXISTS shakes ("
    " user_id INTEGER PRIMARY KEY, shook INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS encounter_offers ("
    " user_id INTEGER NOT NULL, other_id INTEGER NOT NULL, offered INTEGER NOT NULL,"
    " PRIMARY KEY (user_id, other_id))",
    // The demo's MSN directory, and the e-mail invitations members sent through it.
    "CREATE TABLE IF NOT EXISTS msn_accounts ("
    " username TEXT PRIMARY KEY COLLATE NOCASE, pw_hash BLOB, pw_salt BLOB,"
    " pw_iterations INTEGER NOT NULL DEFAULT 0, email TEXT, name TEXT)",
    "CREATE TABLE IF NOT EXISTS msn_contacts ("
    " owner TEXT NOT NULL, name TEXT, email TEXT NOT NULL, PRIMARY KEY (owner, email))",
    "CREATE TABLE IF NOT EXISTS email_invitations ("
    " sender_id INTEGER NOT NULL, email TEXT NOT NULL, name TEXT, sender_email TEXT,"
    " sender_name TEXT, created INTEGER NOT NULL, PRIMARY KEY (sender_id, email))",
    // Friends a member invited to an event, and the photos that came with comments.
    "CREATE TABLE IF NOT EXISTS invitations ("
    " event_id INTEGER NOT NULL, inviter_id INTEGER NOT NULL, user_id INTEGER NOT NULL,"
    " created INTEGER NOT NULL, PRIMARY KEY (event_id, inviter_id, user_id))",
    "CREATE TABLE IF NOT EXISTS comment_pictures ("
    " comment_id INTEGER PRIMARY KEY, url TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS media_by_user ON media (user_id, type, created)",
    "CREATE INDEX IF NOT EXISTS comments_by_medium ON comments (medium_id, created)",
    "CREATE INDEX IF NOT EXISTS relations_by_to ON relations (to_id, kind)",
    "CREATE INDEX IF NOT EXISTS sessions_by_expiry ON sessions (expires)",
    // A phone number is proven by one member at most. A world kept from before this
    // rule keeps the first member's proof of a number two had proven.
    "UPDATE users SET advance_auth = 0 WHERE advance_auth = 1 AND phone IS NOT NULL"
    " AND id NOT IN (SELECT MIN(id) FROM users WHERE advance_auth = 1 AND phone IS NOT NULL"
    " GROUP BY phone)",
    "CREATE UNIQUE INDEX IF NOT EXISTS users_by_proven_phone ON users (phone)"
    " WHERE advance_auth = 1",
    // Members whose chat account is still to be made (DemoChatAccounts).
    "CREATE TABLE IF NOT EXISTS chat_pending (user_id INTEGER PRIMARY KEY)",
    // A block and a friendship, or a request, never stand together. A world kept from
    // before this rule loses the friendships and requests of the pairs with a block.
    "DELETE FROM relations WHERE kind IN ('friend', 'request') AND EXISTS (SELECT 1 FROM"
    " relations AS block WHERE block.kind = 'block' AND ((block.from_id = relations.from_id"
    " AND block.to_id = relations.to_id) OR (block.from_id = relations.to_id"
    " AND block.to_id = relations.from_id)))",
};

// Nicknames are compared in their folded form (DemoUsers::nicknameTaken), kept beside
// them. A changed nickname loses its key, and every key is made again when the world
// opens, so that the fold of this build decides.
const char* const kNicknameKeys[] = {
    "CREATE INDEX IF NOT EXISTS users_by_nickname_key ON users (nickname_key)",
    "CREATE TRIGGER IF NOT EXISTS users_nickname_changed AFTER UPDATE OF nickname ON users"
    " WHEN NEW.nickname IS NOT OLD.nickname"
    " BEGIN UPDATE users SET nickname_key = NULL WHERE id = NEW.id; END",
    "UPDATE users SET nickname_key = NULL",
};

} // namespace

DemoStore::~DemoStore()
{
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

bool DemoStore::open(const QString& filePath)
{
    m_connection = QStringLiteral("demoserver-") + QUuid::createUuid().toString(QUuid::Id128);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(filePath);
    if (!m_db.open()) {
        m_error = m_db.lastError().text();
        return false;
    }
    QSqlQuery pragma(m_db);
    pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    pragma.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    pragma.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    return createSchema();
}

bool DemoStore::createSchema()
{
    if (!execute(kSchema))
        return false;
    try {
        keepPhonesInOneForm();
    } catch (const DemoFailure&) {
        m_error = QStringLiteral("cannot bring the phone numbers into their one form");
        return false;
    }
    // A world kept from before the keys gets their column.
    QSqlQuery column(m_db);
    if (!column.exec(QStringLiteral(
            "SELECT 1 FROM pragma_table_info('users') WHERE name = 'nickname_key'"))) {
        m_error = column.lastError().text();
        return false;
    }
    if (!column.next() && !execute(std::array { "ALTER TABLE users ADD COLUMN nickname_key TEXT" }))
        return false;
    return execute(kNicknameKeys);
}

bool DemoStore::execute(std::span<const char* const> statements)
{
    for (const char* statement : statements) {
        QSqlQuery query(m_db);
        if (!query.exec(QString::fromLatin1(statement))) {
            m_error = query.lastError().text();
            return false;
        }
    }
    return true;
}

void DemoStore::keepPhonesInOneForm()
{
    // A world kept from before numbers had one form holds them as typed. Of two proofs
    // of one number, the one already in that form stays, else the first member's.
    QSqlQuery rows = run(QStringLiteral(
        "SELECT id, phone, advance_auth FROM users WHERE phone IS NOT NULL ORDER BY id"));
    QList<std::tuple<qint64, QString, bool>> typed;
    while (rows.next()) {
        const QString phone = rows.value(1).toString();
        if (DemoAccountNames::phoneKey(phone) != phone)
            typed.append({ rows.value(0).toLongLong(), phone, rows.value(2).toInt() != 0 });
    }
    for (const auto& [id, phone, proven] : std::as_const(typed)) {
        const QString key = DemoAccountNames::phoneKey(phone);
        const bool taken = proven
            && count(
                QStringLiteral("SELECT COUNT(*) FROM users WHERE phone = ? AND advance_auth = 1"),
                { key });
        run(QStringLiteral("UPDATE users SET phone = ?, advance_auth = ? WHERE id = ?"),
            { key, proven && !taken ? 1 : 0, id });
    }
}

bool DemoStore::isEmpty()
{
    return count(QStringLiteral("SELECT COUNT(*) FROM users")) == 0;
}

QSqlQuery DemoStore::run(const QString& sql, const QVariantList& values)
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        std::fprintf(stderr, "duv-demoserver: cannot prepare %s: %s\n", qPrintable(sql),
            qPrintable(query.lastError().text()));
        demoFail(500);
    }
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        std::fprintf(stderr, "duv-demoserver: statement failed: %s: %s\n", qPrintable(sql),
            qPrintable(query.lastError().text()));
        demoFail(500);
    }
    return query;
}

QVariant DemoStore::scalar(const QString& sql, const QVariantList& values)
{
    QSqlQuery query = run(sql, values);
    return query.next() ? query.value(0) : QVariant();
}

qint64 DemoStore::count(const QString& sql, const QVariantList& values)
{
    return scalar(sql, values).toLongLong();
}

qint64 DemoStore::insert(const QString& sql, const QVariantList& values)
{
    return run(sql, values).lastInsertId().toLongLong();
}

bool DemoStore::begin()
{
    m_afterCommit.clear();
    m_inTransaction = m_db.transaction();
    return m_inTransaction;
}

bool DemoStore::commit()
{
    m_inTransaction = false;
    const std::vector<std::function<void()>> actions = std::exchange(m_afterCommit, {});
    if (!m_db.commit())
        return false;
    for (const std::function<void()>& action : actions)
        action();
    return true;
}

void DemoStore::rollback()
{
    m_inTransaction = false;
    m_afterCommit.clear();
    m_db.rollback();
}

void DemoStore::afterCommit(std::function<void()> action)
{
    if (m_inTransaction)
        m_afterCommit.push_back(std::move(action));
    else
        action();
}

qint64 DemoStore::nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}
