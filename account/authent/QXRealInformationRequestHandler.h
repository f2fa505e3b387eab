#pragma once

#include "core/server/QXBaseRequestHandler.h"

#include <QString>
#include <functional>
#include <optional>

// Saves the member's real information (home city, work type, real name), which the
// server uses only to match recommended friends:
//   PUT accounts/realInformation?session=T
//       {"credential":{"realHomeAddress":s?, "realWork":n?, "realName":s?}}
// A value that is not given is left out. One save at a time; the reply body is not read.
class QXRealInformationRequestHandler final : public QXBaseRequestHandler
{
    Q_OBJECT

public:
    struct Values
    {
        QString homeAddress; // empty: left out
        std::optional<int> work; // the work type's row
        QString realName; // empty: left out
    };
    using Finished = std::function<void()>;
    using Failed = std::function<void(const QXError& error)>;

    explicit QXRealInformationRequestHandler(QObject* parent = nullptr);

    /// Sends `values`; exactly one of the callbacks runs, unless the handler goes first.
    /// False (nothing sent) while a save is on its way.
    bool save(const Values& values, Finished finished, Failed failed);

    [[nodiscard]] static QJsonObject bodyFor(const Values& values);

protected:
    void handleResponse(const QJsonValue& response) override;
    void handleError(const QXError& error) override;

private:
    Finished m_finished;
    Failed m_failed;
};
