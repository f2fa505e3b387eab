#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <span>
#include <vector>

// The demo world's state: one SQLite file. Every statement binds its values;
// no outside text is ever written into SQL.
class DemoStore final
{
public:
    DemoStore() = default;
    ~DemoStore();
    DemoStore(const DemoStore&) = delete;
    DemoStore& operator=(const DemoStore&) = delete;

    // Opens (creating when missing) the file and its tables. False with a
    // message in errorText() when the file cannot be used.
    bool open(const QString& filePath);
    [[nodiscard]] QString errorText() const { return m_error; }
    // True when the tables hold no users yet (a fresh file to seed).
    [[nodiscard]] bool isEmpty();

    // Runs one statement with positional values; a failure is logged and ends
    // the request with a server error.
    QSqlQuery run(const QString& sql, const QVariantList& values = {});
    // First column of the first row, or an invalid QVariant.
    QVariant scalar(const QString& sql, const QVariantList& values = {});
    qint64 count(const QString& sql, const QVariantList& values = {});
    // Inserts and returns the new row id.
    qint64 insert(const QString& sql, const QVariantList& values = {});

    bool begin();
    // The actions queued with afterCommit run once the commit has worked; a commit that
    // fails drops them, as a rollback does.
    bool commit();
    void rollback();
    // Runs `action` once the transaction under way is committed, never when it is rolled
    // back: what leaves the server (a chat event) tells only of what was kept. Outside a
    // transaction it runs at once.
    void afterCommit(std::function<void()> action);

    // Milliseconds since 1970 on the server's clock.
    [[nodiscard]] static qint64 nowMs();

private:
    bool createSchema();
    // Runs each statement in turn; false with errorText() at the first that fails.
    bool execute(std::span<const char* const> statements);
    void keepPhonesInOneForm();

    QSqlDatabase m_db;
    QString m_connection;
    QString m_error;
    bool m_inTransaction = false;
    std::vector<std::function<void()>> m_afterCommit;
};
