/*
 * Parses the XML property-list format with a single-use Reader that walks a QXmlStreamReader
 * recursively. run() checks for the <plist> root, reads exactly one value, and then requires that
 * only the closing tag follows. readValue() dispatches on the element name: containers go to
 * readDict or readArray, and leaves go through readText. Every error goes through fail(), which
 * keeps the first message in m_error. failure() then turns that message into a Result carrying the
 * parser's line number. readFile() opens the file and hands its bytes to parse().
 */
#include "platform/device/PropertyList.h"

#include <QDateTime>
#include <QFile>
#include <QXmlStreamReader>

namespace {

class Reader
{
public:
    explicit Reader(const QByteArray& xml)
        : m_xml(xml)
    { }

    PropertyList::Result run()
    {
        if (!nextElement() || m_xml.name() != u"plist")
            return failure(QStringLiteral("no <plist> root element"));
        if (!nextElement())
            return failure(QStringLiteral("empty <plist>"));
        // The top value sits at depth 1, so 64 nested levels pass and a 65th fails with "nesting
        // too deep".
        std::optional<QVariant> value = readValue(1);
        if (!value)
            return failure(m_error);
        // Only the closing </plist> may follow.
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            // Only the first start element after the value matters: any second one fails the read.
            if (m_xml.isStartElement())
                return failure(QStringLiteral("more than one value in <plist>"));
        }
        // This catches parse errors found after the value, such as a malformed closing tag.
        if (m_xml.hasError())
            return failure(m_xml.errorString());
        return { std::move(value), {} };
    }

private:
    // Moves to the next start element; false at an end element, the end or an error.
    bool nextElement()
    {
        while (!m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement:
                return true;
            case QXmlStreamReader::EndElement:
            // Invalid means a parse error. Callers find the reason through hasError() or m_error.
            case QXmlStreamReader::Invalid:
                return false;
            // Non-whitespace text between elements is refused, and the message quotes at most 40
            // characters of it.
            case QXmlStreamReader::Characters:
                if (!m_xml.isWhitespace()) {
                    m_error = QStringLiteral("stray text \"%1\"").arg(m_xml.text().left(40));
                    return false;
                }
                break;
            default:
                break;
            }
        }
        return false;
    }

    // Reads the value whose start element is current.
    std::optional<QVariant> readValue(int depth)
    {
        if (depth > PropertyList::kMaxDepth)
            return fail(QStringLiteral("nesting too deep"));
        const QString name = m_xml.name().toString();
        if (name == u"dict")
            return readDict(depth);
        if (name == u"array")
            return readArray(depth);
        // readText() is still called so the reader moves on to the closing tag. The text itself is
        // ignored, so "<true>x</true>" still reads as true.
        if (name == u"true" || name == u"false") {
            const bool value = name == u"true";
            if (!readText())
                return std::nullopt;
            return QVariant(value);
        }
        const std::optional<QString> text = readText();
        if (!text)
            return std::nullopt;
        if (name == u"string")
            return QVariant(*text);
        if (name == u"real") {
            bool ok = false;
            // Trimming lets " 1.5 " parse as 1.5.
            const double value = text->trimmed().toDouble(&ok);
            if (!ok)
                return fail(QStringLiteral("bad <real> \"%1\"").arg(text->left(40)));
            return QVariant(value);
        }
        if (name == u"integer") {
            bool ok = false;
            const qint64 value = text->trimmed().toLongLong(&ok);
            if (!ok)
                return fail(QStringLiteral("bad <integer> \"%1\"").arg(text->left(40)));
            return QVariant(value);
        }
        if (name == u"date") {
            QDateTime value = QDateTime::fromString(text->trimmed(), Qt::ISODate);
            if (!value.isValid())
                return fail(QStringLiteral("bad <date> \"%1\"").arg(text->left(40)));
            // Converted to UTC, so dates written with different offsets compare as equal instants.
            return QVariant(value.toUTC());
        }
        if (name == u"data") {
            QByteArray base64 = text->toLatin1();
            // Blanks and line breaks are stripped before decoding. Any other character outside
            // base64 then fails through AbortOnBase64DecodingErrors.
            base64.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
            auto decoded
                = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                return fail(QStringLiteral("bad <data>"));
            return QVariant(*decoded);
        }
        return fail(QStringLiteral("unknown element <%1>").arg(name));
    }

    std::optional<QVariant> readDict(int depth)
    {
        QVariantMap map;
        // Keys and values must alternate. A repeated key replaces the earlier value in the map.
        while (nextElement()) {
            if (m_xml.name() != u"key")
                return fail(QStringLiteral("<dict> holds <%1> where a <key> belongs")
                                .arg(m_xml.name().toString()));
            const std::optional<QString> key = readText();
            if (!key)
                return std::nullopt;
            // A key followed directly by </dict> lands here, because nextElement() is false at an
            // end element.
            if (!nextElement())
                return fail(QStringLiteral("key \"%1\" has no value").arg(key->left(40)));
            std::optional<QVariant> value = readValue(depth + 1);
            if (!value)
                return std::nullopt;
            map.insert(*key, *value);
        }
        // The loop stops at an end element, at the end of input or on an error; endOf() decides
        // which of these happened.
        return endOf(u"dict", QVariant(map));
    }

    std::optional<QVariant> readArray(int depth)
    {
        QVariantList list;
        while (nextElement()) {
            std::optional<QVariant> value = readValue(depth + 1);
            if (!value)
                return std::nullopt;
            list.append(*value);
        }
        return endOf(u"array", QVariant(list));
    }

    // The text of a leaf element; the reader ends on its end element.
    std::optional<QString> readText()
    {
        // ErrorOnUnexpectedElement makes a child element inside a leaf a parse error rather than
        // skipping it.
        const QString text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError()) {
            fail(m_xml.errorString());
            return std::nullopt;
        }
        return text;
    }

    // After the loop over a container's children: fine only at its own end element.
    std::optional<QVariant> endOf(QStringView name, QVariant value)
    {
        // Stray text sets m_error without the parser raising an error, so it has to be checked
        // here first.
        if (!m_error.isEmpty())
            return std::nullopt;
        if (m_xml.hasError())
            return fail(m_xml.errorString());
        // For example, input that ends before </dict> stops the loop without an end element and
        // fails here.
        if (!m_xml.isEndElement() || m_xml.name() != name)
            return fail(QStringLiteral("unterminated <%1>").arg(name));
        return value;
    }

    std::optional<QVariant> fail(const QString& error)
    {
        // Inner failures travel up through each enclosing container. Keeping only the first
        // message stops outer levels from overwriting the precise one.
        if (m_error.isEmpty())
            m_error = error;
        return std::nullopt;
    }

    PropertyList::Result failure(const QString& error)
    {
        // An empty message falls back to the parser's own error, then to a generic one.
        QString text = !error.isEmpty() ? error
            : m_xml.hasError()          ? m_xml.errorString()
                                        : QStringLiteral("not a property list");
        if (m_xml.lineNumber() > 0)
            text += QStringLiteral(" (line %1)").arg(m_xml.lineNumber());
        return { std::nullopt, text };
    }

    QXmlStreamReader m_xml;
    QString m_error;
};

} // namespace

PropertyList::Result PropertyList::parse(const QByteArray& xml)
{
    // A fresh Reader is used for each parse, so no error or position carries over between calls.
    return Reader(xml).run();
}

PropertyList::Result PropertyList::readFile(const QString& path)
{
    QFile file(path);
    // The message includes QFile's reason for the failure.
    if (!file.open(QIODevice::ReadOnly))
        return { std::nullopt, QStringLiteral("cannot open %1: %2").arg(path, file.errorString()) };
    return parse(file.readAll());
}
