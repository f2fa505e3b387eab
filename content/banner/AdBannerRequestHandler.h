#pragma once

#include "core/server/QXBaseRequestHandler.h"

#include <QUrl>
#include <functional>

// Sends the banner's request ("systems/adBanners.cn.json?&session=...") and hands the
// reply or the failure to the banner. The banner owns it; a request in flight goes
// with it.
class AdBannerRequestHandler final : public QXBaseRequestHandler
{
    Q_OBJECT

public:
    using Finished = std::function<void(const QJsonValue& reply)>;
    using Failed = std::function<void(const QXError& error)>;

    AdBannerRequestHandler(Finished finished, Failed failed, QObject* parent = nullptr);
    ~AdBannerRequestHandler() override;

    /// The request's URL for the signed-in account (also its key in the reply cache).
    [[nodiscard]] static QUrl requestUrl();
    /// Sends it; a stored reply may answer unless `reload`.
    void send(bool reload);
    /// Forgets the stored reply, in memory and on disk.
    static void removeCachedReply();

protected:
    void handleResponse(const QJsonValue& response) override;
    void handleError(const QXError& error) override;

private:
    [[nodiscard]] static RequestSpec spec();

    Finished m_finished;
    Failed m_failed;
};
