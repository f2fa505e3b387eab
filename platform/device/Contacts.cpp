/*
 * Reads the address book from a vCard file and turns it into ContactCard values. allPeople()
 * checks the configured path and the file size, reads the whole file and hands the bytes to
 * parseVCards(). parseVCards() decodes them as UTF-8, unfolds continued lines and splits each line
 * into property name, parameters and value. It fills one card between each BEGIN:VCARD and END.
 * shared() returns the instance installed with setShared() when there is one, else a static
 * created on first use.
 */
#include "platform/device/Contacts.h"

#include <QFile>
#include <QStringDecoder>

namespace {

Contacts* g_shared = nullptr;

// Long lines are folded: a line break followed by a blank continues the line (and in
// 2.1's quoted-printable, a "=" at the end does).
QStringList unfoldedLines(const QString& text)
{
    QStringList lines;
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Only the first blank or tab is dropped, so "TEL:+1 555" followed by " 0100" becomes
        // "TEL:+1 5550100". This test runs before the quoted-printable one, so a continuation
        // starting with a blank is always treated as folding.
        if (!lines.isEmpty() && (line.startsWith(u' ') || line.startsWith(u'\t'))) {
            lines.last() += line.mid(1);
            continue;
        }
        // A soft line break: the trailing "=" is removed and the next line is appended unchanged.
        // The parameter test reads the joined line, which still holds its head.
        if (!lines.isEmpty() && lines.last().endsWith(u'=')
            && lines.last().contains(QLatin1String("QUOTED-PRINTABLE"), Qt::CaseInsensitive)) {
            lines.last().chop(1);
            lines.last() += line;
            continue;
        }
        lines.append(line);
    }
    return lines;
}

QString unescaped(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash escapes the next character: "\n" or "\N" becomes a newline and any other,
        // such as "\,", stands for itself. A backslash at the very end is kept as it is.
        if (c == u'\\' && i + 1 < value.size()) {
            const QChar next = value.at(++i);
            out += (next == u'n' || next == u'N') ? QChar(u'\n') : next;
        } else {
            out += c;
        }
    }
    return out.trimmed();
}

// Splits a structured value at the ";" not escaped by a backslash.
QStringList components(const QString& value)
{
    // Starts with one empty part, so an empty value gives one empty part and "Doe;John;;;" gives
    // Doe, John and three empty parts. Escaped pairs are copied whole so "\;" never splits, and
    // they are only unescaped afterwards.
    QStringList parts { QString() };
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'\\' && i + 1 < value.size()) {
            parts.last() += c;
            parts.last() += value.at(++i);
        } else if (c == u';') {
            parts.append(QString());
        } else {
            parts.last() += c;
        }
    }
    for (QString& part : parts)
        part = unescaped(part);
    return parts;
}

QString quotedPrintable(const QString& value)
{
    QByteArray bytes;
    const QByteArray raw = value.toLatin1();
    for (qsizetype i = 0; i < raw.size(); ++i) {
        // An "=" followed by two hex digits becomes that byte, as "=3D" gives "=". The bytes are
        // then read as UTF-8, so a character written as several =XX pairs comes back whole.
        if (raw.at(i) == '=' && i + 2 < raw.size()) {
            bool ok = false;
            const int code = raw.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                bytes.append(char(code));
                i += 2;
                continue;
            }
        }
        bytes.append(raw.at(i));
    }
    return QString::fromUtf8(bytes);
}

} // namespace

Contacts::Contacts() = default;
Contacts::~Contacts() = default;

Contacts& Contacts::shared()
{
    if (g_shared)
        return *g_shared;
    static Contacts instance;
    return instance;
}

void Contacts::setShared(Contacts* contacts)
{
    g_shared = contacts;
}

QList<ContactCard> Contacts::allPeople() const
{
    if (m_bookFile.isEmpty())
        return {};
    QFile file(m_bookFile);
    // A missing, oversized or unopenable file gives the same empty list as an unset path.
    if (!file.exists() || file.size() > kMaxBookBytes || !file.open(QIODevice::ReadOnly))
        return {};
    return parseVCards(file.readAll());
}

QList<ContactCard> Contacts::parseVCards(const QByteArray& text)
{
    QList<ContactCard> cards;
    bool inCard = false;
    ContactCard card;
    QString formattedName;
    for (const QString& line : unfoldedLines(QString::fromUtf8(text))) {
        const qsizetype colon = line.indexOf(u':');
        // Skips lines without a colon and lines whose colon comes first, since they carry no
        // property name.
        if (colon <= 0)
            continue;
        QString head = line.left(colon);
        QString value = line.mid(colon + 1);
        QStringList params = head.split(u';');
        QString name = params.takeFirst().toUpper();
        // "item1.TEL": a grouped property.
        if (const qsizetype dot = name.lastIndexOf(u'.'); dot >= 0)
            name = name.mid(dot + 1);
        if (params.join(u';').contains(QLatin1String("QUOTED-PRINTABLE"), Qt::CaseInsensitive))
            value = quotedPrintable(value);
        // A second BEGIN before END drops the card being built and starts over. Lines outside a
        // card are ignored, and a card without END is never appended.
        if (name == QLatin1String("BEGIN") && value.trimmed().toUpper() == QLatin1String("VCARD")) {
            inCard = true;
            card = ContactCard();
            formattedName.clear();
        } else if (!inCard) {
            continue;
        } else if (name == QLatin1String("END")) {
            if (card.firstName.isEmpty() && card.lastName.isEmpty())
                card.firstName = formattedName;
            cards.append(card);
            inCard = false;
        } else if (name == QLatin1String("N")) {
            const QStringList parts = components(value);
            // N lists the family name first, then the given name; parts that are absent read as
            // empty.
            card.lastName = parts.value(0);
            card.firstName = parts.value(1);
        } else if (name == QLatin1String("FN")) {
            formattedName = unescaped(value);
        } else if (name == QLatin1String("TEL")) {
            QString number = unescaped(value);
            // Strips the URI form, so "tel:+15550100" is stored as "+15550100".
            if (number.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
                number = number.mid(4);
            if (!number.isEmpty())
                card.phones.append(number);
        } else if (name == QLatin1String("EMAIL")) {
            const QString address = unescaped(value);
            if (!address.isEmpty())
                card.emails.append(address);
        }
    }
    return cards;
}
