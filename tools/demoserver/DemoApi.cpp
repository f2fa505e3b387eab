#include "tools/demoserver/DemoApi.h"

#include "tools/demoserver/DemoRoutes.h"
#include "tools/demoserver/DemoUploads.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <cstdio>

namespace {

const QString kStateFile = QStringLiteral("demo.sqlite");

// Opens `gate` with `reply`, or once the reply's own gate opens, as it opens.
void settle(const std::shared_ptr<DemoReplyGate>& gate, DemoReply reply)
{
    const std::shared_ptr<DemoReplyGate> own = std::exchange(reply.gate, nullptr);
    if (!own || own->isOpen()) {
        gate->answer(reply);
        return;
    }
    own->then([gate, reply, weak = std::weak_ptr(own)] {
        const auto opened = weak.lock();
        if (opened && opened->refusal())
            gate->refuse(opened->refusal()->status, opened->refusal()->code);
        else if (opened && opened->answered())
            gate->answer(*opened->answered());
        else
            gate->answer(reply);
    });
}

} // namespace

DemoApi::DemoApi(DemoConfig config)
    : m_config(std::move(config))
    , m_images(std::make_unique<DemoImages>(m_config.mediaDir()))
    , m_pictureWork(std::make_unique<DemoPictureWork>())
{
    // Routes that take pictures store them only after every check (DemoRoutes.h).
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
    DemoUploads uploads(request.pictures);
    const DemoReply reply = m_router.dispatch(
        request, { m_store, m_users, *m_images, m_config, m_chatAccounts, uploads });
    if (!writes)
        return reply;
    if (reply.status < 200 || reply.status >= 300) {
        m_store.rollback();
        return reply;
    }
    // Passed every check: its pictures are worked, and it runs again to store them.
    if (!uploads.wanted().isEmpty()) {
        m_store.rollback();
        return workPictures(request, uploads.wanted());
    }
    if (!uploads.write(*m_images)) {
        m_store.rollback();
        return DemoReply::error(500, 500);
    }
    // What it replaces goes only once the rows that name its replacement are kept.
    if (!m_store.commit()) {
        m_store.rollback();
        uploads.removeWritten(*m_images);
        return DemoReply::error(500, 500);
    }
    uploads.removeReplaced(*m_images);
    return reply;
}

DemoReply DemoApi::workPictures(
    const DemoRequest& request, QList<DemoPictureWork::Picture> pictures)
{
    auto gate = DemoReplyGate::forAnswer();
    qint64 held = request.body.size();
    for (const DemoPictureWork::Picture& picture : std::as_const(pictures))
        held += picture.bytes.size();
    using Outcome = DemoPictureWork::Outcome;
    const quint64 job = m_pictureWork->work(std::move(pictures), held,
        [this, gate, request](Outcome outcome, const QList<QByteArray>& jpegs) {
            if (outcome == Outcome::Late) {
                gate->answer(DemoReply::error(503, 503));
            } else if (outcome == Outcome::Undecodable) {
                gate->answer(DemoReply::error(400, 400));
            } else if (!gate->awaited()) {
                gate->abandon();
            } else {
                // Stored in the step that answers, for a client still there to hear it.
                DemoRequest worked = request;
                worked.pictures = jpegs;
                settle(gate, handle(worked));
            }
        });
    // The line cannot take it in time (or has no room): told at once to come back.
    if (!job)
        return DemoReply::error(503, 503);
    // Its client gone, the picture is not worked, or what comes of it is dropped.
    gate->then([work = QPointer(m_pictureWork.get()), job, weak = std::weak_ptr(gate)] {
        const auto opened = weak.lock();
        if (work && opened && opened->abandoned())
            work->drop(job);
    });
    DemoReply reply;
    reply.gate = gate;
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
