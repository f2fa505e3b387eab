#pragma once

#include "people/friends/QXDelegatedUserItem.h"
#include "shell/base/QXUrlRequestModel.h"

#include <QList>
#include <QString>

// Users whose nickname holds the search text, 25 a page. A new text cancels the
// request in flight and starts again from page 1; its first page replaces the results.
// An empty text sends nothing and keeps the results shown.
//
// The text goes to the server as the value of one filter clause: the characters that
// separate clauses and values (";", "=", ",") are taken out of it, so no text can add
// a clause, and the value is percent-encoded with the rest of the query. A failed next
// page is asked for again by the next "更多".
class SearchFriendsModel final : public QXUrlRequestModel
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 25;

    explicit SearchFriendsModel(QObject* parent = nullptr);
    ~SearchFriendsModel() override;

    /// The text as one filter value: the server's filter syntax taken out, trimmed.
    [[nodiscard]] static QString filterValue(const QString& text);

    /// Searches for `text` (see above).
    void search(const QString& text);

    [[nodiscard]] const QString& text() const { return m_text; }
    [[nodiscard]] int pageNumber() const { return m_pageNumber; }
    [[nodiscard]] const QList<std::shared_ptr<QXDelegatedUserItem>>& resultArray() const
    {
        return m_resultArray;
    }
    [[nodiscard]] bool hasNoMore() const { return m_hasNoMore; }
    [[nodiscard]] bool hasMore() const override { return !m_hasNoMore; }
    [[nodiscard]] bool isEmpty() const { return m_resultArray.isEmpty(); }
    [[nodiscard]] bool isLoadingMore() const override { return false; }
    [[nodiscard]] bool isOutdated() const override { return false; }

protected:
    [[nodiscard]] std::optional<QXBaseRequestHandler::RequestSpec> requestForLoad(
        int cachePolicy, bool more) override;
    [[nodiscard]] bool didReceiveResponse(const QJsonValue& response, bool more) override;

private:
    QString m_text;
    int m_pageNumber = 1;
    int m_askedPage = 1;
    QList<std::shared_ptr<QXDelegatedUserItem>> m_resultArray;
    bool m_hasNoMore = true;
};
