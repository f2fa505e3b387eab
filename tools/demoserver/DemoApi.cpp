#include "tools/demoserver/DemoApi.h"

#include "tools/demoserver/DemoRoutes.h"

#include <QDir>
#include <QFile>
#include <cstdio>

namespace {
const QString kStateFile = QStringLiteral("demo.sqlite");
}

DemoApi::DemoApi(DemoConfig config)
    : m_config(std::move(config))
    , m_images(std::make_unique<DemoImages>(m_config.mediaDir()))
{
    installSessionRoutes(m_router);
    installAccountRoutes(m_router);
    installUserRoutes(m_router);
    installRelationRoutes(m_router);
    installMediaRoutes(m_router);
    installCommentRoutes(m_router);
    installSystemRoutes(m_router);
    installPublishRoutes(m_router);
    installVisitRoutes(m_router);
    installEncounterRoutes(m_router);
    installSquareRoutes(m_router);
    installFeedRoutes(m_router);
    installFriendFinderRoutes(m_router);
    installEventRoutes(m_router);
    installEventListRoutes(m_router);
    installApplicationRoutes(m_router);
    installAlbumRoutes(m_router);
    installAtMeRoutes(m_router);
    installEventDetailRoutes(m_router);
}

bool DemoApi::open(bool reset, DemoSeeder::Options seed)
{
    QDir dir(m_config.dataDir);
    if (!dir.mkpath(QStringLiteral("."))) {
        m_error = QStringLiteral("cannot create %1").arg(m_config.dataDir);
        return false;
    }
    if (reset) {
        for (const QString& suffix : { QString(), QStringLiteral("-wal"), QStringLiteral("-shm") })
            QFile::remove(dir.filePath(kStateFile + suffix));
        QDir(m_config.mediaDir()).removeRecursively();
    }
    m_images = std::make_unique<DemoImages>(m_config.mediaDir());
    if (!m_store.open(dir.filePath(kStateFile))) {
        m_error = m_store.errorText();
        return false;
    }
    // An empty world is seeded. The nicknames get their folded forms here, once, so
    // that a request whose own work is rolled back folds only those written since.
    try {
        m_store.begin();
        if (m_store.isEmpty())
            DemoSeeder(m_store, *m_images, seed).seed();
        m_users.fillNicknameKeys();
        m_store.commit();
    } catch (const DemoFailure&) {
        m_store.rollback();
        m_error = QStringLiteral("preparing the demo world failed");
        return false;
    }
    return true;
}

DemoReply DemoApi::handle(const DemoRequest& request)
{
    const bool writes = request.method != "GET";
    if (writes)
        m_store.begin();
    const DemoReply reply
        = m_router.dispatch(request, { m_store, m_users, *m_images, m_config, m_chatAccounts });
    if (writes) {
        if (reply.status >= 200 && reply.status < 300)
            m_store.commit();
        else
            m_store.rollback();
    }
    return reply;
}

DemoReply DemoApi::oauth(const DemoOAuthRequest& request)
{
    m_store.begin();
    const DemoReply reply = DemoOAuth(m_store).handle(request);
    if (reply.status < 400)
        m_store.commit();
    else
        m_store.rollback();
    return reply;
}
