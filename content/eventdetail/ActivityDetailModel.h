#pragma once

#include "content/detail/MediaDetailCommentList.h"
#include "core/model/QXActivity.h"
#include "core/server/QXBaseRequestHandler.h"
#include "core/server/QXError.h"
#include "platform/framework/table/RequestModel.h"
#include "shell/base/QXRequestSlot.h"

// One event and its comments, read from the server for the event's detail screen.
//
// A full load (load() with `more` false: the first one, pull-to-refresh, a reload)
// reads the event, shows it at once (the model says it changed) and reads the first
// page of comments; the load ends with that page, so no second load can start while
// the comments travel. A load with `more` reads the next page (25 asked a page; the
// server's pages may be shorter or longer), until the comments held reach the count
// (MediaDetailCommentList). Comments are held once each by id, so a page that repeats
// one after a local change adds nothing. A "more" load asked while a deletion sent from
// here waits for its answer shows as loading, and sends its page once every deletion
// has been answered; a cancel or a refresh drops it.
//
// A reply that is not an event fails the load; a failed refresh keeps what was shown.
// The event is never null: before the first reply it holds only its id.
class ActivityDetailModel final : public RequestModel
{
    Q_OBJECT

public:
    static constexpr int kPageSize = MediaDetailCommentList::kPageSize;

    explicit ActivityDetailModel(qint64 activityId, QObject* parent = nullptr);
    ~ActivityDetailModel() override;

    [[nodiscard]] qint64 activityId() const { return m_activityId; }
    /// The event; its comments() are those read so far, newest first.
    [[nodiscard]] const QXActivityPtr& activity() const { return m_activity; }
    /// The server's event has arrived (at least once).
    [[nodiscard]] bool isActivityLoaded() const { return m_activityLoaded; }
    /// The comment page last read; 1 before any.
    [[nodiscard]] int pageNumber() const { return m_pageNumber; }
    /// The number of comments the server announced, moved by those added or removed here.
    [[nodiscard]] int maxCommentCount() const { return int(m_comments.total()); }
    /// Comments remain on the server.
    [[nodiscard]] bool hasMore() const override;

    void load(int cachePolicy, bool more) override;
    void cancel() override;

    /// A comment posted from this screen: first in the list, counted, no request sent.
    void fetchComment(const QXCommentPtr& comment);
    /// The deletion of a comment was sent from this screen: a "more" load asked until
    /// it is answered sends its page only then.
    void commentRemovalSent(qint64 commentId);
    /// A comment deleted from this screen; counts drop only when it was shown. The rows
    /// are rebuilt either way.
    void removeComment(qint64 commentId);
    /// The server refused to delete a comment: its row stays.
    void commentRemovalRefused(qint64 commentId);
    /// A "more" load held back for deletions ends, cancelled; nothing else changes.
    void dropHeldPage();

    /// The event was changed in place (a sign-up); the rows are rebuilt.
    void activityDidChange() { didChange(); }

    /// The failure of the last load as the server reported it.
    [[nodiscard]] const QXError& error() const { return m_error; }

    [[nodiscard]] static QXBaseRequestHandler::RequestSpec activityRequest(qint64 activityId);
    [[nodiscard]] static QXBaseRequestHandler::RequestSpec commentPageRequest(
        qint64 activityId, int pageNumber);
    /// The event of a reply; null when the reply is no event.
    [[nodiscard]] static QXActivityPtr activityFromReply(const QJsonValue& reply);

private:
    enum class Step { None, Activity, Comments };

    void send(const QXBaseRequestHandler::RequestSpec& spec, Step step);
    void sendCommentPage();
    void sendHeldPage();
    void arrived(const QJsonValue& reply);
    void failed(const QXError& error);
    void cancelled();
    void activityArrived(const QJsonValue& reply);
    void commentsArrived(const QJsonValue& reply);
    void syncComments();

    qint64 m_activityId;
    QXActivityPtr m_activity;
    bool m_activityLoaded = false;
    MediaDetailCommentList m_comments;
    int m_pageNumber = 1;
    int m_askedPage = 0;
    QXRequestSlot m_slot;
    Step m_step = Step::None;
    QXError m_error;
    bool m_pageHeld = false; ///< a "more" load waits for deletions' answers
};
