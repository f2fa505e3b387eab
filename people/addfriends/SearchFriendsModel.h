#pragma once

#include "people/friends/QXDelegatedUserItem.h"
#include "shell/list/QXPagedList.h"

#include <QList>
#include <QString>

// Users whose nickname holds the search text, 25 a page. A new text cancels the
// request in flight and starts again from page 1. The pages belong to their text: until
// the new text's first page has come, every load asks for that page (one that failed is
// asked again by "更多" or the search key), and it replaces the old text's results, which
// stay shown till then. An empty text sends nothing and keeps the results. Any other text
// with nothing to look for (an empty filter value) sends nothing either: the results are
// emptied and end there.
//
// The text goes to the server as the value of one filter clause: the characters that
// separate clauses and values (";", "=", ",") are taken out of it, so no text can add
// a clause, and the value is percent-encoded with the rest of the query. Paging and the
// end of the results: QXPagedList.
class SearchFriendsModel final : public QXPagedList<std::shared_ptr<QXDelegatedUserItem>>
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 25;

    explicit SearchFriendsModel(QObject* parent = nullptr);
    ~SearchFriendsModel() override;

    /// The text as one filter value: the server's filter syntax taken out, trimmed.
    [[nodiscard]] static QString filterValue(const QString& text);

    /// Searches for `text` (see above). The text searched already asks again only for a
    /// first page that has not come, and only when no load is running.
    void search(const QString& text);

    [[nodiscard]] const QString& text() const { return m_text; }
    /// The page of the text's results that arrived last (1 before any).
    [[nodiscard]] int pageNumber() const;
    [[nodiscard]] const QList<std::shared_ptr<QXDelegatedUserItem>>& resultArray() const
    {
        return entries();
    }
    [[nodiscard]] bool isEmpty() const { return entries().isEmpty(); }
    [[nodiscard]] bool isLoadingMore() const override { return false; }
    [[nodiscard]] bool isOutdated() const override { return false; }

signals:
    /// A first page has replaced the results: a new list, read from its top.
    void resultsReplaced();

protected:
    [[nodiscard]] std::optional<QXBaseRequestHandler::RequestSpec> requestForLoad(
        int cachePolicy, bool more) override;
    [[nodiscard]] bool didReceiveResponse(const QJsonValue& response, bool more) override;
    [[nodiscard]] QXBaseRequestHandler::RequestSpec pageRequest(unsigned pageNumber) const override;
    [[nodiscard]] std::shared_ptr<QXDelegatedUserItem> read(
        const QJsonObject& entry) const override;
    [[nodiscard]] qint64 idOf(const std::shared_ptr<QXDelegatedUserItem>& item) const override
    {
        return item->id();
    }

private:
    [[nodiscard]] bool holdsResultsOfText() const { return m_resultsText == m_text; }
    /// A text's later pages follow its own first page, never another text's pages.
    [[nodiscard]] bool asksFirstPage(bool more) const { return !more || !holdsResultsOfText(); }

    QString m_text;
    QString m_resultsText; ///< the text whose first page the results come from
};
