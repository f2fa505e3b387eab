#pragma once

#include "shell/photowall/WelcomePhotoSource.h"
#include "content/hotmedia/MediaGongGePhoto.h"
#include "shell/base/QXUrlRequestModel.h"

#include <QList>
#include <QString>

// The hot photos as a grid, most popular first, 25 a page. Until the first reply it
// claims 25 photos, so the grid shows a screen of empty frames at once. A next page is
// asked for only while the server has more and none is loading; the page number moves
// on only when a page arrives (a failed page is asked for again, and the grid keeps
// what it shows). A photo already held is not added twice (the order of hot photos
// moves between pages); an empty next page ends the grid.
class MediaGongGeModel final : public QXUrlRequestModel, public WelcomePhotoSource
{
    Q_OBJECT

public:
    static constexpr unsigned kPageSize = 25;

    explicit MediaGongGeModel(QObject* parent = nullptr);
    ~MediaGongGeModel() override;

    [[nodiscard]] const QList<MediaGongGePhotoPtr>& items() const { return m_items; }
    [[nodiscard]] unsigned pageSize() const { return m_pageSize; }
    [[nodiscard]] unsigned pageNumber() const { return m_pageNumber; }
    [[nodiscard]] const QString& title() const { return m_title; }
    [[nodiscard]] int numberOfPhotos() const { return m_numberOfPhotos; }
    [[nodiscard]] int maxPhotoIndex() const { return m_maxPhotoIndex; }

    /// The held photo at `index`, else a new empty frame with that index.
    [[nodiscard]] WelcomePhotoPtr photoAtIndex(int index) override;

    [[nodiscard]] bool hasMore() const override { return m_maxPhotoIndex + 1 < m_numberOfPhotos; }
    void load(int cachePolicy, bool more) override;

protected:
    [[nodiscard]] std::optional<QXBaseRequestHandler::RequestSpec> requestForLoad(
        int cachePolicy, bool more) override;
    [[nodiscard]] bool didReceiveResponse(const QJsonValue& response, bool more) override;

private:
    QList<MediaGongGePhotoPtr> m_items;
    unsigned m_pageSize = kPageSize;
    unsigned m_pageNumber = 1;
    QString m_title;
    int m_numberOfPhotos = int(kPageSize);
    int m_maxPhotoIndex = int(kPageSize) - 1;
};
