#pragma once

#include "platform/kit/TextPainter.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QString>

// Names whose bidi controls or invisible characters could reorder the words around
// them, each with a plain name that reads the same on its own (what the hostile name
// must look like wherever it is shown beside our own words).
namespace BidiTestSupport {

struct HostileName
{
    const char* what;
    QString text;
    QString readsAs;
};

inline QList<HostileName> hostileNames()
{
    return {
        { "right-to-left override", QStringLiteral("\u202E小明"), QStringLiteral("明小") },
        { "right-to-left embedding", QStringLiteral("\u202B小明"), QStringLiteral("小明") },
        { "right-to-left mark first", QStringLiteral("\u200F小明"), QStringLiteral("小明") },
        { "left-to-right isolate left open", QStringLiteral("\u2066小明"), QStringLiteral("小明") },
        { "right-to-left isolate left open", QStringLiteral("\u2067小明"), QStringLiteral("小明") },
        { "zero-width space", QStringLiteral("\u200B小明"), QStringLiteral("小明") },
        { "stray pop isolate, then an override", QStringLiteral("\u2069\u202E小明"),
            QStringLiteral("明小") },
        { "override closed early", QStringLiteral("\u202E小明\u202C\u202C"),
            QStringLiteral("明小") },
    };
}

/// `text` drawn as a label draws it, black on white, `width` points wide.
inline QImage drawnLabel(const QString& text, int width = 300, int lines = 1)
{
    TextPainter::Attributes attributes;
    attributes.font = QFont(QStringLiteral("Noto Sans CJK SC"));
    attributes.font.setPixelSize(14);
    attributes.numberOfLines = lines;
    attributes.lineBreakMode = lines == 1 ? LineBreakMode::TruncateTail : LineBreakMode::WordWrap;
    QImage image(width, 20 * lines, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    TextPainter::draw(painter, QRectF(image.rect()), text, attributes, Qt::black);
    return image;
}

} // namespace BidiTestSupport
