#pragma once

#include "core/app/CoreHooks.h"

#include <QLatin1String>
#include <QString>
#include <functional>

// Moves what older versions saved into today's form.
//
// migrate(), once at launch before the account loads: the old sign-in keys of
// the user defaults become the account's keys. A micro-blog sign-in
// ("loginType" and "MicroBlogLogin") becomes type 2 (Sina Weibo) or 3 (Tencent
// Weibo); otherwise a non-empty "Username" with a non-empty "Password" becomes
// an own account (type 1). The password, token and token secret go to the
// SecretStore, never the user defaults. The old keys are removed in every case,
// so later launches change nothing.
//
// migrateMessageToCurrentVersionByUserId(), after a member signs in: hands the
// old chat store of that member to the importer the messaging subsystem
// registers, once per member (user-defaults flag "migrateMessage_<id>", set
// only after the importer succeeded). Without an importer nothing is recorded.
//
// Registered as the CoreHooks migration by installSession(). Main thread only.
class QXMigrateManager final : public CoreHooks::Migration
{
public:
    static constexpr QLatin1String kLoginTypeKey { "loginType" };
    static constexpr QLatin1String kUsernameKey { "Username" };
    static constexpr QLatin1String kPasswordKey { "Password" };
    static constexpr QLatin1String kMicroBlogLoginKey { "MicroBlogLogin" };
    static constexpr QLatin1String kMigrateMessagePrefix { "migrateMessage_" };

    // True when the member's old messages are in the current store (or there
    // were none); false to try again at the next sign-in.
    using MessageImporter = std::function<bool(qint64 userId)>;

    QXMigrateManager() = default;

    void migrate() override;
    void migrateMessages(qint64 userId) override { migrateMessageToCurrentVersionByUserId(userId); }
    void migrateMessageToCurrentVersionByUserId(qint64 userId);

    // Set by the messaging subsystem; an empty function removes it.
    static void setMessageImporter(MessageImporter importer);
    [[nodiscard]] static QString migrateMessageKey(qint64 userId);
    // The importer removed (tests).
    static void resetForTests();
};
