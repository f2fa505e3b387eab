/*
 * Seeds the store with the test account, its password hash and its contact list. Rows are written
 * with INSERT OR REPLACE, so on a second run a row that clashes with a unique key is replaced
 * instead of refused.
 */
#include "tools/demoserver/DemoMsnDirectory.h"

#include "tools/demoserver/DemoStore.h"
#include "tools/demoserver/PasswordHasher.h"

namespace {

struct Contact
{
    const char* name;
    const char* email;
};

// Users 1004, 1030 and 1041 of the demo world, then people who are not on it.
const Contact kContacts[] = {
    { "小雨", "user1004@duv.local" },
    { "阿杰", "user1030@duv.local" },
    { "Lily", "user1041@duv.local" },
    { "陈晓东", "xiaodong.chen@hotmail.com" },
    { "林静", "lin.jing@live.cn" },
    { "Mark Zhou", "mark.zhou@hotmail.com" },
};

} // namespace

void DemoMsnDirectory::seed(DemoStore& store)
{
    // Hashed with 1000 iterations. The hash, salt and iteration count are stored together so a
    // sign-in check can repeat the hashing.
    const PasswordHasher::Hash hash = PasswordHasher::hash(kTestPassword, 1000);
    store.run(QStringLiteral("INSERT OR REPLACE INTO msn_accounts (username, pw_hash, pw_salt,"
                             " pw_iterations, email, name) VALUES (?, ?, ?, ?, ?, ?)"),
        { kTestAccount, hash.hash, hash.salt, hash.iterations, kTestAccount,
            QStringLiteral("演示MSN") });
    for (const Contact& contact : kContacts) {
        store.run(QStringLiteral("INSERT OR REPLACE INTO msn_contacts (owner, name, email)"
                                 " VALUES (?, ?, ?)"),
            { kTestAccount, QString::fromUtf8(contact.name), QString::fromUtf8(contact.email) });
    }
}
