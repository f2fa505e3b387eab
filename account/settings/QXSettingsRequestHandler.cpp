/*
 * Sends the two settings writes through the base request handler. updatePrivacy and modifyPassword
 * each build a RequestSpec and pass it, with the continuations, to start. start refuses while a
 * request is in flight, adds the session token and stores the continuations. handleResponse and
 * handleError each take both continuations out before calling the one that applies, so a write
 * accepted afterwards starts with clean state.
 */
#include "account/settings/QXSettingsRequestHandler.h"

#include "core/app/AppAccount.h"
#include "core/model/QXEncoding.h"
#include "core/model/QXSetting.h"

#include <QJsonObject>
#include <utility>

QXSettingsRequestHandler::QXSettingsRequestHandler(QObject* owner)
    : QXBaseRequestHandler(owner)
{ }

QXSettingsRequestHandler::~QXSettingsRequestHandler() = default;

bool QXSettingsRequestHandler::updatePrivacy(
    int footprint, int encounter, int recommend, Finished finished, Failed failed)
{
    // The codes travel as strings: footprint 2, encounter 1 and recommend 0 become "2", "1" and
    // "0".
    const QJsonObject settings {
        { QStringLiteral("footprint"), QString::number(footprint) },
        { QStringLiteral("encounter"), QString::number(encounter) },
        { QStringLiteral("system_recommend"), QString::number(recommend) },
    };
    RequestSpec spec;
    // The signed-in account's id is read when the request is built.
    spec.path = QStringLiteral("users/%1.cn.json").arg(AppAccount::account().id());
    spec.method = HttpMethod::Put;
    spec.body
        = { { QStringLiteral("user"), QJsonObject { { QStringLiteral("settings"), settings } } } };
    // The reply is not read; an empty one is a success too.
    spec.reply = ReplyUse::ReadIfAny;
    // The account takes what the server took, whether or not the screen is still there.
    spec.booking = QXAccountBooking([footprint, encounter](const QJsonValue&) {
        AppAccount& account = AppAccount::account();
        if (!account.settings())
            account.setSettings(std::make_shared<QXSetting>());
        account.settings()->setFootprint(footprint);
        account.settings()->setEncounter(encounter);
    });
    return start(std::move(spec), std::move(finished), std::move(failed));
}

bool QXSettingsRequestHandler::modifyPassword(
    const QString& oldPassword, const QString& newPassword, Finished finished, Failed failed)
{
    const QJsonObject account {
        { QStringLiteral("oldPassword"), QXEncoding::stringByBase64String(oldPassword) },
        { QStringLiteral("newPassword"), QXEncoding::stringByBase64String(newPassword) },
    };
    RequestSpec spec;
    spec.path = QStringLiteral("accounts.cn.json");
    spec.method = HttpMethod::Put;
    spec.body = QJsonObject { { QStringLiteral("account"), account } };
    spec.reply = ReplyUse::ReadIfAny;
    return start(std::move(spec), std::move(finished), std::move(failed));
}

bool QXSettingsRequestHandler::start(RequestSpec spec, Finished finished, Failed failed)
{
    // A refused call returns false and leaves the continuations of the write in flight untouched.
    if (isBusy())
        return false;
    // The token is read at send time, so a write made after signing in again carries the new
    // session.
    spec.query.add(QStringLiteral("session"), AppAccount::account().backendToken());
    m_finished = std::move(finished);
    m_failed = std::move(failed);
    send(spec);
    return true;
}

void QXSettingsRequestHandler::handleResponse(const QJsonValue& response)
{
    // The continuation may start the next write or end the owner; take it first.
    const Finished finished = std::exchange(m_finished, {});
    // The failure continuation is dropped as well, so neither continuation can run again for this
    // write.
    m_failed = {};
    if (finished)
        finished(response);
}

void QXSettingsRequestHandler::handleError(const QXError& error)
{
    // Works like handleResponse: the failure continuation is taken out before it runs, and the
    // success one is dropped.
    const Failed failed = std::exchange(m_failed, {});
    m_finished = {};
    if (failed)
        failed(error);
}
