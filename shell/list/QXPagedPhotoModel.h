#pragma once

#include "core/model/QXJson.h"
#include "core/model/QXMedia.h"
#include "shell/base/QXUrlRequestModel.h"
#include "shell/list/QXPageCursor.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <limits>
#include <memory>

// A grid of photos read page by page from a media list reply {"@count", "medium"}.
// Until the first reply it claims a page of photos, so the grid shows a screen of
// empty frames at once. A next page is asked for only while the server has more
// (highest index + 1 < count); a page that fails is asked for again by the next load
// and the grid keeps what it shows. Each medium with an id shows once: a page may
// repeat media held (photos added or moved between pages push the pages down), and
// only those not held join the grid. A next page that adds nothing ends the grid,
// whatever the count still says.
//
// Photo is made from a QXMediaPtr (null: an empty frame) and has setIndex(int) and
// media(). Subclasses say which request a page sends and make the photos (giving them
// their source); they may leave media of a reply out.
template <class Photo> class QXPagedPhotoModel : public QXUrlRequestModel
{
public:
    using PhotoPtr = std::shared_ptr<Photo>;

    explicit QXPagedPhotoModel(int pageSize, QObject* parent = nullptr)
        : QXUrlRequestModel(parent)
        , m_pageSize(pageSize)
        , m_numberOfPhotos(pageSize)
        , m_maxPhotoIndex(pageSize - 1)
    { }

    [[nodiscard]] const QList<PhotoPtr>& items() const { return m_items; }
    [[nodiscard]] int pageSize() const { return m_pageSize; }
    /// The last page that arrived (1 before the first reply).
    [[nodiscard]] int pageNumber() const { return int(m_cursor.page()); }
    [[nodiscard]] const QString& title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    /// The total the server reports.
    [[nodiscard]] int numberOfPhotos() const { return m_numberOfPhotos; }
    /// The index of the last photo held.
    [[nodiscard]] int maxPhotoIndex() const { return m_maxPhotoIndex; }

    [[nodiscard]] bool hasMore() const override { return m_maxPhotoIndex + 1 < m_numberOfPhotos; }

    /// A next page only while there is more; a first page always.
    void load(int cachePolicy, bool more) override
    {
        if (more && !hasMore())
            return;
        QXUrlRequestModel::load(cachePolicy, more);
    }

protected:
    /// The request of page `pageNumber` (from 1).
    [[nodiscard]] virtual QXBaseRequestHandler::RequestSpec pageRequest(int pageNumber) const = 0;
    /// A photo of the grid's for `media` (null: an empty frame).
    [[nodiscard]] virtual PhotoPtr makePhoto(const QXMediaPtr& media) = 0;
    /// Whether a medium of a reply may join the grid at all: all of them here.
    [[nodiscard]] virtual bool mayJoin(const QXMedia& media) const
    {
        Q_UNUSED(media);
        return true;
    }
    /// The photo held at `index`, else a new empty frame with that index.
    [[nodiscard]] PhotoPtr photoOrFrameAtIndex(int index)
    {
        if (index >= 0 && index < m_items.size())
            return m_items.at(index);
        PhotoPtr frame = makePhoto(nullptr);
        frame->setIndex(index);
        return frame;
    }

    [[nodiscard]] std::optional<QXBaseRequestHandler::RequestSpec> requestForLoad(
        int, bool more) override
    {
        return pageRequest(int(m_cursor.pageFor(more)));
    }

    [[nodiscard]] bool didReceiveResponse(const QJsonValue& response, bool more) override
    {
        if (!response.isObject())
            return false;
        const QJsonObject reply = response.toObject();
        if (m_cursor.arrived(more))
            m_items.clear();
        QSet<qint64> held;
        for (const PhotoPtr& photo : std::as_const(m_items))
            held.insert(photo->media()->id());
        const qsizetype before = m_items.size();
        // A lone object counts as a list of one.
        for (const QJsonObject& entry : QXJson::listItems(reply, u"medium")) {
            const QXMediaPtr media = QXMedia::objectWithDictionary(entry);
            if (!mayJoin(*media))
                continue;
            if (media->id() > 0) {
                if (held.contains(media->id()))
                    continue;
                held.insert(media->id());
            }
            PhotoPtr photo = makePhoto(media);
            photo->setIndex(int(m_items.size()));
            m_items.append(std::move(photo));
        }
        m_numberOfPhotos = int(qMin<qint64>(QXJson::count(reply), std::numeric_limits<int>::max()));
        if (more && m_items.size() == before)
            m_numberOfPhotos = int(m_items.size());
        m_maxPhotoIndex = int(m_items.size()) - 1;
        return true;
    }

private:
    QList<PhotoPtr> m_items;
    QXPageCursor m_cursor;
    int m_pageSize;
    QString m_title;
    int m_numberOfPhotos;
    int m_maxPhotoIndex;
};
