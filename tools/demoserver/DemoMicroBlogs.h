#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class DemoStore;

// The demo's two micro-blog platforms, "sina" (OAuth 2) and "tencent" (OAuth 1):
// one demo micro-blog account each, the access tokens their authorization pages
// hand out, the members' bindings and the posts the server shared to them. Numbers
// are the API's "connectType": 1 sina, 2 tencent.
class DemoMicroBlogs final
{
public:
    struct Platform
    {
        int connectType = 0;
        QString name; // in the authorization paths: "/oauth/<name>/..."
        QString title; // shown on the authorization page
        QString account; // the demo account's id on the platform
        QString screenName; // its name there, the nickname of a member it creates
        bool oauth1 = false;
    };

    struct Token
    {
        QString token;
        QString secret; // empty on the OAuth 2 platform
    };

    explicit DemoMicroBlogs(DemoStore& store)
        : m_store(store)
    { }

    [[nodiscard]] static const Platform* byName(QStringView name);
    [[nodiscard]] static const Platform* byType(int connectType);

    /// A new access token for the platform's demo account, kept in the store.
    Token issue(const Platform& platform);
    /// Whether `token` was issued for `account` on the platform, with `secret` (the
    /// plain secret; ignored for tokens that have none).
    [[nodiscard]] bool isValid(
        int connectType, const QString& account, const QString& token, const QString& secret);

    /// Binds the micro-blog account to the member; an account binds one member at a time.
    void bind(qint64 userId, int connectType, const QString& account, const Token& token);
    void unbind(qint64 userId, int connectType);
    /// The member bound to the micro-blog account; 0 when none.
    [[nodiscard]] qint64 memberFor(int connectType, const QString& account);
    /// A new member for a micro-blog account that signs in first, bound to it.
    qint64 createMember(const Platform& platform, const QString& account, const Token& token);

    /// The "connect" part of a session reply: {"sina", "sinaToken": {...}, ...}.
    [[nodiscard]] QJsonObject connectPart(qint64 userId);
    /// The member's bindings with the texts shared through each, newest first.
    [[nodiscard]] QJsonArray bindings(qint64 userId);
    /// Shares a new post to the platforms the body's "connect" part asks for and the
    /// member has bound; the others are skipped, as the platforms would refuse.
    void share(qint64 userId, const QJsonObject& connect, const QString& text);

private:
    DemoStore& m_store;
};
