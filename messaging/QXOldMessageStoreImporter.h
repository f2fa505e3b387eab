#pragma once

#include <QLatin1String>
#include <QString>
#include <optional>
#include <vector>

class QXMessageStore;

// Copies a member's messages from the store of older versions,
// "<documents>/ChatMessage.sqlite", into the member's current store.
//
// The old file is a Core Data SQLite store: entity "Message" in table ZMESSAGE
// (ZMESSAGEID, ZSTATUS with 2 for unread, ZCREATETIME in seconds since 1970,
// ZMESSAGEBODY in the server's emoji encoding, ZMESSAGESENDER and
// ZMESSAGERECEIVER pointing at Z_PK of the user table, ZUSER or ZVVUSER, whose
// ZUSERID is read). The old file is opened read-only and never changed.
//
// The import is all or nothing: one transaction in the current store; a
// failure leaves the current store as it was, so the next sign-in retries.
// Messages already there (same id, peer and direction) are not doubled.
class QXOldMessageStoreImporter final
{
public:
    static constexpr QLatin1String kOldStoreName { "ChatMessage.sqlite" };
    static constexpr int kUnreadStatus = 2;

    struct OldMessage
    {
        QString messageId;
        int status = 0;
        double createTime = 0;
        QString messageBody;
        qint64 senderId = 0;
        qint64 receiverId = 0;
    };

    explicit QXOldMessageStoreImporter(QString oldStorePath = defaultOldStorePath());

    // "<AppContext documentPath>/ChatMessage.sqlite".
    [[nodiscard]] static QString defaultOldStorePath();

    // The user's old messages, oldest first; empty when there is no old
    // store; nullopt when it cannot be read.
    [[nodiscard]] std::optional<std::vector<OldMessage>> queryAllMessageWithUser(
        qint64 userId) const;

    // True when every old message of the member is in `store` (or there were
    // none); false, with nothing written, otherwise.
    [[nodiscard]] bool importInto(QXMessageStore& store, qint64 memberId) const;

    [[nodiscard]] const QString& lastError() const { return m_lastError; }

private:
    QString m_oldStorePath;
    mutable QString m_lastError;
};

// Registers the import with the session's migration (run at each sign-in
// until it succeeded for that member).
void installMessageImport();
