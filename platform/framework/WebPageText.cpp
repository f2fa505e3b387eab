/*
 * Splits a fetched page's Content-Type header and turns the page's bytes into text, with the
 * charset from the first feeding the second.
 */
#include "platform/framework/WebPageText.h"

#include <QList>
#include <QStringDecoder>

namespace WebPageText {

std::pair<QByteArray, QByteArray> splitContentType(const QByteArray& header)
{
    const QList<QByteArray> parts = header.split(';');
    QByteArray type = parts.value(0).trimmed().toLower();
    QByteArray charset;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray part = parts.at(i).trimmed();
        if (part.toLower().startsWith("charset="))
            charset = part.mid(8).trimmed().replace('"', QByteArray());
    }
    return { type, charset };
}

QString decode(const QByteArray& data, const QByteArray& charset, bool html)
{
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        // An unknown charset name falls back to detection.
        if (decoder.isValid())
            return decoder.decode(data);
    }
    if (html)
        return QStringDecoder::decoderForHtml(data).decode(data);
    return QString::fromUtf8(data);
}

} // namespace WebPageText
