#pragma once

#include "tools/demoserver/DemoChatAccounts.h"
#include "tools/demoserver/DemoConfig.h"
#include "tools/demoserver/DemoImages.h"
#include "tools/demoserver/DemoOAuth.h"
#include "tools/demoserver/DemoPictureWork.h"
#include "tools/demoserver/DemoRequest.h"
#include "tools/demoserver/DemoRouter.h"
#include "tools/demoserver/DemoSeeder.h"
#include "tools/demoserver/DemoStore.h"
#include "tools/demoserver/DemoUsers.h"

#include <memory>

// The demo world's API without the HTTP layer: opens (and on first start
// seeds) the data folder and answers requests. Each request that may change
// state runs in one transaction, rolled back when it fails. A request that uploads
// pictures is checked whole first and answered later (a reply gate that gives the
// answer): its pictures are worked off this thread (DemoPictureWork), then, while its
// client still waits, the request runs again and its pictures and rows are stored in
// one step with its answer (DemoUploads).
class DemoApi final
{
public:
    explicit DemoApi(DemoConfig config);

    // Opens the state file in the data folder; reset wipes it first. Seeds an
    // empty state. False with errorText() when the folder cannot be used.
    bool open(bool reset = false, DemoSeeder::Options seed = {});
    [[nodiscard]] QString errorText() const { return m_error; }

    [[nodiscard]] DemoReply handle(const DemoRequest& request);
    // A request of the micro-blog platforms' authorization, below "/oauth/".
    [[nodiscard]] DemoReply oauth(const DemoOAuthRequest& request);
    // GET of "/media/..." below the server's root.
    [[nodiscard]] DemoReply media(const QString& urlPath) { return m_images->serve(urlPath); }

    void setMediaHost(const QString& host) { m_config.mediaHost = host; }
    [[nodiscard]] const DemoConfig& config() const { return m_config; }
    [[nodiscard]] DemoStore& store() { return m_store; }
    [[nodiscard]] DemoImages& images() { return *m_images; }
    [[nodiscard]] DemoChatAccounts& chatAccounts() { return m_chatAccounts; }
    [[nodiscard]] DemoPictureWork& pictureWork() { return *m_pictureWork; }

private:
    [[nodiscard]] DemoReply workPictures(
        const DemoRequest& request, QList<DemoPictureWork::Picture> pictures);

    DemoConfig m_config;
    DemoStore m_store;
    DemoUsers m_users { m_store };
    DemoChatAccounts m_chatAccounts { m_config, m_store };
    std::unique_ptr<DemoImages> m_images;
    DemoRouter m_router;
    QString m_error;
    // Last: gone first, so no worked picture comes back to what is gone.
    std::unique_ptr<DemoPictureWork> m_pictureWork;
};
