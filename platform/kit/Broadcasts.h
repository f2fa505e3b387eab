#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

// Named in-app broadcasts with one object each (a stored message, a user id as text).
// Delivery is synchronous and in the order observers registered. An observer that
// dies is removed on its own, so no handler reaches a destroyed object.
class Broadcasts final : public QObject
{
    Q_OBJECT

public:
    using Token = quint64;
    using Handler = std::function<void(const QVariant& object)>;

    /// The process-wide centre.
    [[nodiscard]] static Broadcasts& center();

    /// Posts `name` to every observer of that name registered at the time of the post.
    static void post(const QString& name, const QVariant& object = {});

    /// Registers `handler` for `name`, owned by `observer`; returns a token for remove(Token).
    static Token observe(const QString& name, QObject* observer, Handler handler);

    /// Removes every registration of `observer`.
    static void remove(QObject* observer);
    /// Removes the registrations of `observer` for `name` only.
    static void remove(QObject* observer, const QString& name);
    /// Removes one registration.
    static void remove(Token token);

    /// Number of registrations for `name` (for tests).
    [[nodiscard]] static int observerCount(const QString& name);

    /// Drops every registration (tests).
    static void resetForTests();

private:
    struct Entry
    {
        Token token = 0;
        QString name;
        QPointer<QObject> observer;
        Handler handler;
    };

    Broadcasts() = default;

    void postImpl(const QString& name, const QVariant& object);
    Token observeImpl(const QString& name, QObject* observer, Handler handler);
    void removeWhere(const std::function<bool(const Entry&)>& match);
    [[nodiscard]] bool isRegistered(Token token) const;

    QList<Entry> m_entries;
    QHash<QObject*, QMetaObject::Connection> m_watched;
    Token m_nextToken = 1;
};
