#pragma once

#include "core/model/QXMedia.h"
#include "core/model/QXUser.h"
#include "platform/framework/table/RequestModelDelegate.h"
#include "shell/base/QXUrlRequestModel.h"
#include "shell/list/QXPagedEntries.h"
#include "shell/list/QXReadPosition.h"

#include <QList>
#include <algorithm>

// A user's profile and the pages of wall posts others left on it. A first load (and
// every refresh) asks for the profile, shows it with a "Loading..." wall, then asks for
// wall page 1; a "more" load asks for the page after the last one read. Each reply
// ends a load of its own, so the screen shows the profile before the wall arrives.
//
// For the signed-in member's own id the user is the account itself, so the reply
// updates the account in place. A profile reply for another id is refused (the load
// fails), and one without an id keeps the user's, so no reply can change who the
// profile (or the account) is.
//
// A wall page on its way does not count as loading, so a refresh (pull-to-refresh, the
// screen's reload after a relation change) is never held up by it: the refresh drops
// that page's reply. A wall page that fails leaves the pages read as they were, so the
// next "more" asks for the same page again.
//
// The wall is paged as the other lists are (QXPagedEntries, QXReadPosition): a page is
// read whole, each post shows once (a post added on top between pages pushes the next
// page down, and the post it repeats is not added again), one without an id is left out
// and counted once, and the wall ends when the posts held and left out reach the count
// or a later page comes back empty.
class ProfileViewModel final : public QXUrlRequestModel, private RequestModelDelegate
{
    Q_OBJECT

public:
    static constexpr int kWallPageSize = 25;

    explicit ProfileViewModel(qint64 userId, QObject* parent = nullptr);
    ~ProfileViewModel() override;

    [[nodiscard]] qint64 userId() const { return m_userId; }
    /// The shown user; for the own id the account object.
    [[nodiscard]] const QXUserPtr& user() const { return m_user; }
    /// The wall posts read, in server order.
    [[nodiscard]] const QList<QXMediaPtr>& wallMessageList() const { return m_wall.entries(); }
    /// The last wall page read; 1 while none is.
    [[nodiscard]] int pageNumber() const { return int(std::max(1u, m_position.page())); }
    /// The wall's total ("@count") from the last wall reply.
    [[nodiscard]] int maxWallMessageCount() const { return m_maxWallMessageCount; }
    /// The profile has been refreshed and its first wall page is on the way.
    [[nodiscard]] bool isWaitingForWall() const { return m_waitingForWall; }

    /// A wall page (the first after a refresh, or a "more" one) is on its way.
    [[nodiscard]] bool isLoadingWallPage() const;

    [[nodiscard]] bool isLoading() const override;
    [[nodiscard]] bool hasMore() const override;
    void load(int cachePolicy, bool more) override;

protected:
    [[nodiscard]] std::optional<QXBaseRequestHandler::RequestSpec> requestForLoad(
        int cachePolicy, bool more) override;
    [[nodiscard]] bool didReceiveResponse(const QJsonValue& response, bool more) override;

private:
    enum class Step { Profile, FirstWallPage, NextWallPage };

    // The model watches its own loads, after every other delegate, to follow a profile
    // with its first wall page and to take the "Loading..." row away when that fails.
    void modelDidFinishLoad(RequestModel* model) override;
    void modelDidFailLoadWithError(RequestModel* model, const ModelError& error) override;
    void watchLast();

    [[nodiscard]] bool applyProfile(const QJsonValue& response);
    [[nodiscard]] bool applyWallPage(const QJsonValue& response);
    [[nodiscard]] UrlQuery withSession(UrlQuery query) const;

    qint64 m_userId;
    bool m_isOwn;
    QXUserPtr m_user;
    QXPagedEntries<QXMediaPtr> m_wall;
    QXReadPosition m_position;
    int m_maxWallMessageCount = 0;
    bool m_waitingForWall = false;
    Step m_step = Step::Profile;
};
