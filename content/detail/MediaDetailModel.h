#pragma once

#include "content/detail/MediaDetailCommentList.h"
#include "core/model/QXMedia.h"
#include "core/server/QXBaseRequestHandler.h"
#include "core/server/QXError.h"
#include "platform/framework/table/RequestModel.h"
#include "shell/base/QXRequestSlot.h"

// One medium and its comments, read from the server for the medium's detail screen.
//
// A full load (load() with `more` false: the first one, pull-to-refresh, the screen's
// reload) reads the medium, then the first page of its comments. The load is reported
// finished as soon as the medium is in, so the screen shows it with a loading row in
// place of the comments; reading the comments is then reported as a load of more, and
// ends with their page. A load with `more` reads the next page of comments (25 asked a
// page; the server's pages may be shorter or longer), one page a load. It may read a
// page again when comments were deleted (MediaDetailCommentList); when that page adds
// nothing, the same load reads the next one.
//
// A reply that is not a medium with its creator fails the load. A failed load leaves
// what was shown: a failed refresh keeps the previous medium and comments, a failed page
// is asked for again by the next load, and a failed first page of comments leaves no
// loading row behind.
class MediaDetailModel final : public RequestModel
{
    Q_OBJECT

public:
    static constexpr int kPageSize = MediaDetailCommentList::kPageSize;

    explicit MediaDetailModel(qint64 mediaId, QObject* parent = nullptr);
    ~MediaDetailModel() override;

    [[nodiscard]] qint64 mediaId() const { return m_mediaId; }
    /// The medium of the last medium reply; null before the first.
    [[nodiscard]] const QXMediaPtr& media() const { return m_media; }
    /// The comments read so far, newest first, each once.
    [[nodiscard]] const QList<QXCommentPtr>& comments() const { return m_comments.comments(); }
    /// The medium is in and the first page of its comments is on its way.
    [[nodiscard]] bool isWaitingForComments() const { return m_waitingForComments; }
    /// The comment page last read; 1 before any. A page that failed is asked for again.
    [[nodiscard]] int pageNumber() const { return m_pageNumber; }
    /// The number of comments the medium has, as the last comment page said (moved by
    /// the comments added or deleted here since); kept across a refresh until the next.
    [[nodiscard]] int maxCommentCount() const { return int(m_comments.total()); }
    /// Comments remain to be read.
    [[nodiscard]] bool hasMore() const override;

    void load(int cachePolicy, bool more) override;
    void cancel() override;

    /// Reads the next page of comments (the first after the medium arrived); the cache
    /// never answers it.
    void loadComments(bool more);

    /// A comment posted on this screen: shown at the top, counted, never read twice.
    void commentWasAdded(const QXCommentPtr& comment);
    /// A comment deleted on this screen; returns where it was (-1: not shown). The next
    /// page is the one that now holds the first comment not read.
    qsizetype commentWasRemoved(qint64 commentId);

    /// The failure of the last load as the server reported it.
    [[nodiscard]] const QXError& error() const { return m_error; }

    /// The requests the model sends.
    [[nodiscard]] static QXBaseRequestHandler::RequestSpec mediumRequest(
        qint64 mediaId, int cachePolicy);
    [[nodiscard]] static QXBaseRequestHandler::RequestSpec commentPageRequest(
        qint64 mediaId, int pageNumber);
    /// The medium of a medium reply; null when the reply is not a medium with a creator.
    [[nodiscard]] static QXMediaPtr mediumFromReply(const QJsonValue& reply);

private:
    enum class Step { None, Medium, Comments };

    void send(const QXBaseRequestHandler::RequestSpec& spec, Step step);
    void sendCommentPage();
    void arrived(const QJsonValue& reply);
    void failed(const QXError& error);
    void cancelled();
    void mediumArrived(const QJsonValue& reply);
    void commentsArrived(const QJsonValue& reply);
    /// Whether the comment load reads another page after one that added `added`.
    [[nodiscard]] bool shouldReadOn(qsizetype added) const;

    qint64 m_mediaId;
    QXMediaPtr m_media;
    MediaDetailCommentList m_comments;
    int m_pageNumber = 1;
    bool m_waitingForComments = false;
    QXRequestSlot m_slot;
    Step m_step = Step::None;
    int m_askedPage = 0;
    // The requests the comment load sent.
    int m_loadRequests = 0;
    QXError m_error;
};
