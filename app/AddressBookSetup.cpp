/*
 * Points the shared contacts at a vCard file in the data folder, routes outgoing text messages
 * into a JSON-lines log there, and registers the driver command "sent" that counts that log. The
 * log is a function-local static, so it lives for the rest of the program and the command's lambda
 * reaches it without a capture.
 */
#include "app/AddressBookSetup.h"

#include "platform/device/Contacts.h"
#include "platform/device/MessageComposer.h"
#include "platform/device/TextMessageLog.h"
#include "platform/kit/ScreenDriver.h"
#include "platform/store/AppPaths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

void AddressBookSetup::install()
{
    const QString data = AppPaths::dataDirectory();
    Contacts& contacts = Contacts::shared();
    contacts.setBookFile(data + QStringLiteral("/contacts.vcf"));
    // Being static, the log is created once and stays valid for the raw pointer the composer
    // keeps.
    static const auto log
        = std::make_unique<TextMessageLog>(data + QStringLiteral("/sent-messages.jsonl"));
    MessageComposer::setSender(log.get());

    ScreenDriver::registerCommand(QStringLiteral("sent"),
        [](ScreenDriver&, const ScreenDriver::CommandLine& line, ScreenDriver::Done done) {
            bool ok = false;
            // A COUNT that is missing or not an integer, e.g. "sent abc", fails with the usage
            // message.
            const int expected = line.args.value(0).toInt(&ok);
            if (!ok) {
                done(DriverResult::failure(QStringLiteral("usage: sent COUNT [RECIPIENT]")));
                return;
            }
            const QString to = line.args.value(1);
            int count = 0;
            QFile file(log->path());
            // A missing or unreadable log counts as zero messages, so "sent 0" passes before
            // anything has been sent.
            if (file.open(QIODevice::ReadOnly)) {
                for (const QByteArray& bytes : file.readAll().split('\n')) {
                    const QJsonArray recipients
                        = QJsonDocument::fromJson(bytes).object().value(u"to").toArray();
                    // Each non-empty line counts; with a recipient, only lines whose "to" array
                    // holds exactly that string, so three lines with two to R pass "sent 2 R" and
                    // "sent 3".
                    if (!bytes.isEmpty() && (to.isEmpty() || recipients.contains(to)))
                        ++count;
                }
            }
            // The count must match exactly; e.g. one message against two expected fails with
            // "sent: 1 messages to R, not 2".
            done(count == expected
                    ? DriverResult::success()
                    : DriverResult::failure(
                        QStringLiteral("sent: %1 messages%2, not %3")
                            .arg(count)
                            .arg(to.isEmpty() ? QString() : QStringLiteral(" to ") + to)
                            .arg(expected)));
        });
}
