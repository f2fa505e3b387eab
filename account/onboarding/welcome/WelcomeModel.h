#pragma once

#include "shell/photowall/WelcomePhoto.h"
#include "shell/photowall/WelcomePhotoSource.h"
#include "shell/base/QXUrlRequestModel.h"

#include <QList>
#include <QString>

// The wall's photos: the server's public home-page photos, newest first, 25 a page.
// Until the first reply it claims 25 photos (indexes 0 to 24), so the wall shows a full
// screen of empty frames at once. A next page is asked for only while the server has
// more (highest index + 1 < count), and the page number moves on only when a page
// arrives: a page that fails is asked for again by the next load. An empty next page
// ends the wall.
class WelcomeModel final : public QXUrlRequestModel, public WelcomePhotoSource
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 25;

    explicit WelcomeModel(QObject* parent = nullptr);
    ~WelcomeModel() override;

    [[nodiscard]] const QList<WelcomePhotoPtr>& items() const { return m_items; }
    [[nodiscard]] int pageSize() const { return m_pageSize; }
    /// The last page that arrived (1 before the first reply).
    [[nodiscard]] int pageNumber() const { return m_pageNumber; }
    [[nodiscard]] const QString& title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }

    /// The total the server reports.
    [[nodiscard]] int numberOfPhotos() const { return m_numberOfPhotos; }
    /// The index of the last photo held.
    [[nodiscard]] int maxPhotoIndex() const { return m_maxPhotoIndex; }
    /// The photo held at `index`, else a new empty frame with that index.
    [[nodiscard]] WelcomePhotoPtr photoAtIndex(int index) override;

    [[nodiscard]] bool hasMore() const override { return m_maxPhotoIndex + 1 < m_numberOfPhotos; }

    /// A next page only while there is more; a first page always.
    void load(int cachePolicy, bool more) override;

protected:
    [[nodiscard]] std::optional<QXBaseRequestHandler::RequestSpec> requestForLoad(
        int cachePolicy, bool more) override;
    [[nodiscard]] bool didReceiveResponse(const QJsonValue& response, bool more) override;

private:
    QList<WelcomePhotoPtr> m_items;
    int m_pageSize = kPageSize;
    int m_pageNumber = 1;
    QString m_title;
    int m_numberOfPhotos = kPageSize;
    int m_maxPhotoIndex = kPageSize - 1;
};
