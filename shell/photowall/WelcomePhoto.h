#pragma once

#include "core/model/QXMedia.h"
#include "platform/framework/table/TableItem.h"

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <memory>

class WelcomePhotoSource;

// One photo of the welcome wall, or an empty frame when it has no medium (a place the
// wall keeps for a photo not loaded yet). The caption is the medium's text. The hot
// photo grid's photos are of this kind too.
class WelcomePhoto : public TableItem
{
public:
    /// The index of a photo the model has not placed yet.
    static constexpr int kNoIndex = 2147483647;
    static constexpr qreal kSide = 100;
    /// Thumbnails are asked for at this quality (under the traffic level).
    static constexpr int kThumbnailQuality = 4;

    explicit WelcomePhoto(QXMediaPtr media = nullptr);
    ~WelcomePhoto() override;

    [[nodiscard]] const QXMediaPtr& media() const { return m_media; }
    /// The model the photo belongs to (not owned; a QObject answering WelcomePhotoSource).
    [[nodiscard]] WelcomePhotoSource* photoSource() const;
    void setPhotoSource(QObject* source);
    [[nodiscard]] QSizeF size() const { return m_size; }
    [[nodiscard]] int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    [[nodiscard]] const QString& caption() const { return m_caption; }
    void setCaption(const QString& caption) { m_caption = caption; }

    /// The thumbnail's URL, the same for every version; empty for an empty frame.
    [[nodiscard]] QString urlForVersion() const;

private:
    QXMediaPtr m_media;
    QPointer<QObject> m_source; // a WelcomePhotoSource
    QSizeF m_size { kSide, kSide };
    int m_index = kNoIndex;
    QString m_caption;
};

using WelcomePhotoPtr = std::shared_ptr<WelcomePhoto>;
