#pragma once

#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QTextObjectInterface>

// Draws the image boxes of a styled text. A box has the size its markup declared and
// shows a grey placeholder until a picture is handed in; pictures fill the box
// (aspect fill, clipped, corners rounded where the format asks). Nothing is ever read
// from a URL here.
class StyledTextImageHandler final : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    static constexpr int kObjectType = QTextFormat::UserObject + 11;
    static constexpr int kSourceProperty = QTextFormat::UserProperty + 11;
    static constexpr int kWidthProperty = QTextFormat::UserProperty + 12;
    static constexpr int kHeightProperty = QTextFormat::UserProperty + 13;
    /// A floating box's margin (QMarginsF), kept free around its picture.
    static constexpr int kMarginProperty = QTextFormat::UserProperty + 14;
    /// The radius of the picture's rounded corners (none when absent).
    static constexpr int kRadiusProperty = QTextFormat::UserProperty + 15;

    explicit StyledTextImageHandler(QObject* parent = nullptr);

    void setPixmap(const QString& src, const QPixmap& pixmap);
    [[nodiscard]] bool hasPixmap(const QString& src) const { return m_pixmaps.contains(src); }
    /// The margin around the picture of an image `format` (none for an image in the line).
    [[nodiscard]] static QMarginsF marginOf(const QTextFormat& format);

    QSizeF intrinsicSize(QTextDocument* doc, int posInDocument, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int posInDocument,
        const QTextFormat& format) override;

private:
    QHash<QString, QPixmap> m_pixmaps;
};
