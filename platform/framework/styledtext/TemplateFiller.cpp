/*
 * Splits the template once into pieces, each a literal run followed by a placeholder name, with a
 * flag for whether that placeholder stands inside a tag. fill() then only appends literals and
 * values, so values are never scanned for placeholders. placeholders() and namesExactly() read the
 * same pieces.
 */
#include "platform/framework/styledtext/TemplateFiller.h"

#include "platform/kit/BidiIsolation.h"

#include <QSet>

namespace {

// Only ASCII letters, digits and underscore count, so "{nick name}" stays text.
bool isNameChar(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
}

} // namespace

TemplateFiller::TemplateFiller(QString templateText)
    : m_template(std::move(templateText))
{
    // Split once; filling then only appends pieces and values.
    QString literal;
    // Set by the last literal '<' or '>' before a placeholder: in "<a href=\"{u}\">{n}</a>", u is
    // in a tag and n is not.
    bool inTag = false;
    const qsizetype size = m_template.size();
    qsizetype i = 0;
    while (i < size) {
        const QChar c = m_template.at(i);
        if (c == QLatin1Char('{')) {
            qsizetype end = i + 1;
            while (end < size && isNameChar(m_template.at(end)))
                ++end;
            // Needs one or more name characters followed at once by '}': "{}" and a trailing "{x"
            // fall through and are kept as text.
            if (end > i + 1 && end < size && m_template.at(end) == QLatin1Char('}')) {
                m_pieces.append({ literal, m_template.mid(i + 1, end - i - 1), inTag });
                literal.clear();
                i = end + 1;
                continue;
            }
        }
        if (c == QLatin1Char('<'))
            inTag = true;
        else if (c == QLatin1Char('>'))
            inTag = false;
        literal.append(c);
        ++i;
    }
    // The nameless tail holds the text after the last placeholder, which may be empty.
    m_pieces.append({ literal, QString() });
}

QStringList TemplateFiller::placeholders() const
{
    QStringList names;
    for (const Piece& piece : m_pieces) {
        if (!piece.name.isEmpty() && !names.contains(piece.name))
            names.append(piece.name);
    }
    return names;
}

bool TemplateFiller::namesExactly(const QStringList& names) const
{
    const QStringList own = placeholders();
    // Compares as sets: "{a}{b}{a}" matches [b, a, a] but not [a].
    return QSet<QString>(own.begin(), own.end()) == QSet<QString>(names.begin(), names.end());
}

TemplateFiller::Result TemplateFiller::fill(const Values& values) const
{
    Result result;
    result.text.reserve(m_template.size() + 64);
    for (const Piece& piece : m_pieces) {
        result.text.append(piece.literal);
        if (piece.name.isEmpty())
            continue;
        const auto found = values.constFind(piece.name);
        // Appends nothing for the placeholder and lists the name once, however often it repeats.
        if (found == values.constEnd()) {
            if (!result.missing.contains(piece.name))
                result.missing.append(piece.name);
            continue;
        }
        // Strings inside a tag are only escaped, so an attribute value gets no bidi characters
        // added.
        if (const auto* number = std::get_if<qint64>(&*found))
            result.text.append(QString::number(*number));
        else if (piece.inTag)
            result.text.append(escape(std::get<QString>(*found)));
        else
            result.text.append(escape(BidiIsolation::isolated(std::get<QString>(*found))));
    }
    return result;
}

QString TemplateFiller::escape(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            escaped += QLatin1String("&amp;");
            break;
        case '<':
            escaped += QLatin1String("&lt;");
            break;
        case '>':
            escaped += QLatin1String("&gt;");
            break;
        case '"':
            escaped += QLatin1String("&quot;");
            break;
        case '\'':
            escaped += QLatin1String("&#39;");
            break;
        // These are kept although below 0x20; every other character below 0x20 is dropped in the
        // default branch.
        case '\t':
        case '\n':
        case '\r':
            escaped += c;
            break;
        default:
            // Characters XML forbids would spoil the whole row's markup.
            if (c.unicode() >= 0x20 && c.unicode() != 0xFFFE && c.unicode() != 0xFFFF)
                escaped += c;
            break;
        }
    }
    return escaped;
}
