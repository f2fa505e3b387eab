#pragma once

#include "core/model/QXMedia.h"
#include "shell/base/QXUrlRequestModel.h"
#include "shell/list/QXPageCursor.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>

// The hot media of one kind (0 feelings, 1 photos), most popular first, 25 a page,
// each medium once.
//
// The page number moves on only when a page arrives: a "more" load that fails is asked
// for again by the next one, so no page is skipped. The media shown are replaced only
// when a first page arrives: a failed refresh leaves them as they were.
class MediaModel final : public QXUrlRequestModel
{
    Q_OBJECT

public:
    static constexpr unsigned kPageSize = 25;

    explicit MediaModel(int type, QObject* parent = nullptr);
    ~MediaModel() override;

    /// The server's word of a list type: "emotions", "photos"; empty for others.
    [[nodiscard]] static QString typeString(int type);
    /// The request of one page of hot media of `word` ("photos", "emotions").
    [[nodiscard]] static QXBaseRequestHandler::RequestSpec hotPageRequest(
        const QString& word, unsigned pageNumber, unsigned pageSize);

    [[nodiscard]] int type() const { return m_type; }
    [[nodiscard]] unsigned pageSize() const { return m_pageSize; }
    /// The last page that arrived.
    [[nodiscard]] unsigned pageNumber() const { return m_cursor.page(); }
    [[nodiscard]] const QList<QXMediaPtr>& items() const { return m_items; }
    void setItems(const QList<QXMediaPtr>& items) { m_items = items; }
    [[nodiscard]] bool hasNoMore() const { return m_hasNoMore; }
    [[nodiscard]] bool hasMore() const override { return !m_hasNoMore; }

protected:
    [[nodiscard]] std::optional<QXBaseRequestHandler::RequestSpec> requestForLoad(
        int cachePolicy, bool more) override;
    [[nodiscard]] bool didReceiveResponse(const QJsonValue& response, bool more) override;

private:
    int m_type;
    unsigned m_pageSize = kPageSize;
    QXPageCursor m_cursor;
    QList<QXMediaPtr> m_items;
    bool m_hasNoMore = true;
};
