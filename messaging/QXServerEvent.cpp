/*
 * Turns a chat-server event body into a type and a user id. It first undoes HTML escaping, then
 * reads the result as XML with QXmlStreamReader, tracking element depth. The single root must be
 * named "o". Only its direct children "type" and "userId" collect text, each into a ChildText
 * slot. A child that is missing, repeated or not numeric reads as 0. A DTD, an entity reference, a
 * reader error or a missing root gives nullopt.
 */
#include "messaging/QXServerEvent.h"

#include <QHash>
#include <QXmlStreamReader>

namespace {

// The text of a direct child of the root, or null when missing or repeated.
struct ChildText
{
    // Collects Characters events only while exactly one element of this name has been seen.
    QString text;
    // Counts start tags of this name directly under the root; 2 or more makes integerOf give 0.
    int seen = 0;
};

// Gives 0 unless the element appeared exactly once and its trimmed text parses as a 64-bit
// integer: " 42 " gives 42, "4x" gives 0.
qint64 integerOf(const ChildText& child)
{
    if (child.seen != 1)
        return 0;
    bool ok = false;
    const qint64 value = child.text.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

} // namespace

QString QXServerEvent::unescapeHtml(const QString& text)
{
    // Names are matched case-sensitively as QHash keys, so "&AMP;" is left as it is.
    static const QHash<QString, QChar> named = {
        { QStringLiteral("amp"), u'&' },
        { QStringLiteral("lt"), u'<' },
        { QStringLiteral("gt"), u'>' },
        { QStringLiteral("quot"), u'"' },
        { QStringLiteral("apos"), u'\'' },
        { QStringLiteral("nbsp"), QChar(0x00A0) },
    };
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The first ';' after an '&', or -1 for any other character or an '&' with no later ';'.
        const qsizetype end = c == u'&' ? text.indexOf(u';', i + 1) : -1;
        // More than 11 characters between '&' and ';' is not treated as a reference: the '&' is
        // copied and scanning resumes at the next character.
        if (end < 0 || end - i > 12) {
            out += c;
            continue;
        }
        const QString name = text.mid(i + 1, end - i - 1);
        if (name.startsWith(u'#')) {
            bool ok = false;
            // "#x41" or "#X41" is read as hex and "#65" as decimal; both give 'A'.
            const uint code = (name.size() > 1 && (name.at(1) == u'x' || name.at(1) == u'X'))
                ? name.mid(2).toUInt(&ok, 16)
                : name.mid(1).toUInt(&ok, 10);
            // Zero, code points above U+10FFFF and surrogate code points are rejected and fall
            // through to be copied literally.
            if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
                // One UCS-4 code point; a value above 0xFFFF becomes a surrogate pair, so
                // "&#x1F600;" adds two QChars. Setting i to end skips past the ';'.
                out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
                i = end;
                continue;
            }
        } else if (const auto it = named.constFind(name); it != named.constEnd()) {
            out += *it;
            i = end;
            continue;
        }
        // An unknown reference keeps its '&', and the rest of its text is copied by the following
        // iterations.
        out += c;
    }
    return out;
}

std::optional<QXServerEvent> QXServerEvent::parse(const QString& body)
{
    // Unescaping comes first, so an escaped "&lt;o&gt;" in the body becomes real markup for the
    // reader.
    QXmlStreamReader reader(unescapeHtml(body));
    int depth = 0;
    bool sawRoot = false;
    ChildText type;
    ChildText userId;
    ChildText* current = nullptr;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return std::nullopt; // no declarations or entities from a message
        case QXmlStreamReader::StartElement:
            ++depth;
            if (depth == 1) {
                // A second top-level element, or a root not named "o", rejects the whole body.
                if (sawRoot || reader.name() != u"o")
                    return std::nullopt;
                sawRoot = true;
            } else if (depth == 2) {
                current = reader.name() == u"type" ? &type
                    : reader.name() == u"userId"   ? &userId
                                                   : nullptr;
                // A repeat clears what was collected, and because seen stays above 1, the
                // Characters case adds nothing more.
                if (current && ++current->seen > 1)
                    current->text.clear();
            }
            break;
        case QXmlStreamReader::Characters:
            // Text of deeper elements arrives at depth 3 and is ignored, so
            // "<type><b>1</b></type>" reads as 0.
            if (depth == 2 && current && current->seen == 1)
                current->text += reader.text();
            break;
        case QXmlStreamReader::EndElement:
            if (depth == 2)
                current = nullptr;
            --depth;
            break;
        default:
            break;
        }
    }
    // Truncated input leaves the reader with a premature-end error, which also gives nullopt.
    if (reader.hasError() || !sawRoot)
        return std::nullopt;
    // The type is narrowed to int with static_cast.
    return QXServerEvent { static_cast<int>(integerOf(type)), integerOf(userId) };
}
