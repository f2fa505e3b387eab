#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <span>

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
    bool commit();
    void rollback();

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
};
