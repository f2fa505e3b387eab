#pragma once

#include "core/server/QXBaseRequestHandler.h"

#include <functional>

// The two writes of the settings screens, each with its own continuation:
//
//   privacy:   PUT users/<own id>.cn.json?session=<token>
//              {"user":{"settings":{"footprint":"F","encounter":"E","system_recommend":"R"}}}
//              (the codes as decimal texts, the way the server has always taken them)
//   password:  PUT accounts.cn.json?session=<token>
//              {"account":{"oldPassword":Base64,"newPassword":Base64}}
//
// A privacy write that the server took gives the account's settings its footprint and
// encounter when the answer comes, also when the screen has gone meanwhile (the
// continuations then do not run).
//
// One write at a time: a second one while the first travels is refused (false), so a
// double tap sends nothing twice. Exactly one continuation runs per accepted write,
// never after the owner (the handler's parent) is gone.
class QXSettingsRequestHandler final : public QXBaseRequestHandler
{
    Q_OBJECT

public:
    using Finished = std::function<void(const QJsonValue& reply)>;
    using Failed = std::function<void(const QXError& error)>;

    explicit QXSettingsRequestHandler(QObject* owner);
    ~QXSettingsRequestHandler() override;

    bool updatePrivacy(
        int footprint, int encounter, int recommend, Finished finished, Failed failed);
    /// Both passwords are sent as given (Base64 of their UTF-8 bytes).
    bool modifyPassword(
        const QString& oldPassword, const QString& newPassword, Finished finished, Failed failed);

    [[nodiscard]] bool isBusy() const { return hasRequestsInFlight(); }

protected:
    void handleResponse(const QJsonValue& response) override;
    void handleError(const QXError& error) override;

private:
    bool start(RequestSpec spec, Finished finished, Failed failed);

    Finished m_finished;
    Failed m_failed;
};
