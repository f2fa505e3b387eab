/*
 * Turns text into chat addresses and back. fromString splits the text at the first '/' and then at
 * the first '@' before it. fromParts runs each part through prepare() with its stringprep profile,
 * and runs the domain through isAcceptableDomain() as well. Any refused part gives a default Jid,
 * whose empty domain makes it invalid, and the formatting methods then give empty text.
 */
#include "platform/xmpp/Jid.h"

#include <QByteArray>
#include <QStringList>
#include <cstring>
#include <stringprep.h>

namespace {

// Each part of an address is at most 1023 bytes once prepared.
constexpr qsizetype kMaxPartBytes = 1023;

// Runs libidn's stringprep in place on a NUL-terminated UTF-8 copy. A null result means refused:
// empty input, an embedded NUL (it would cut the C string short), a profile error, or a result
// that is empty or over 1023 bytes.
QString prepare(const QString& text, const Stringprep_profile* profile)
{
    if (text.isEmpty())
        return {};
    QByteArray utf8 = text.toUtf8();
    // The cap of four times the limit only bounds the buffer; the 1023-byte limit is checked after
    // preparation.
    if (utf8.size() > kMaxPartBytes * 4 || utf8.contains('\0'))
        return {};
    // Mapping can grow the text (case folding, compatibility forms); leave room for it.
    QByteArray buffer(utf8.size() * 4 + 64, '\0');
    std::memcpy(buffer.data(), utf8.constData(), utf8.size());
    if (stringprep(buffer.data(), size_t(buffer.size()), Stringprep_profile_flags(0), profile)
        != STRINGPREP_OK)
        return {};
    // The result is NUL-terminated inside the buffer, so its length is found by scanning. Text
    // made only of characters that map to nothing has length 0 and is refused.
    const qsizetype length = qstrnlen(buffer.constData(), buffer.size());
    if (length == 0 || length > kMaxPartBytes)
        return {};
    return QString::fromUtf8(buffer.constData(), length);
}

// Plain host names keep to letters, digits and hyphens per label; non-ASCII labels
// (internationalised names) and IP literals in brackets are accepted as they are.
bool isAcceptableDomain(const QString& domain)
{
    // An IP literal needs at least one character between the brackets, and only hex digits, ':'
    // and '.': "[::1]" passes, "[]" does not.
    if (domain.startsWith(u'[')) {
        if (!domain.endsWith(u']') || domain.size() < 3)
            return false;
        for (QChar c : QStringView(domain).mid(1, domain.size() - 2)) {
            if (!(c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f') || c == u':'
                    || c == u'.'))
                return false;
        }
        return true;
    }
    // Each label must hold 1 to 63 characters, so "a..b" or a leading dot fails.
    const QStringList labels = domain.split(u'.');
    for (const QString& label : labels) {
        if (label.isEmpty() || label.size() > 63)
            return false;
        for (QChar c : label) {
            if (c.unicode() >= 0x80)
                continue;
            if (!(c.isLetterOrNumber() || c == u'-'))
                return false;
        }
    }
    return true;
}

} // namespace

QString Jid::prepareNode(const QString& node)
{
    return prepare(node, stringprep_xmpp_nodeprep);
}

QString Jid::prepareResource(const QString& resource)
{
    return prepare(resource, stringprep_xmpp_resourceprep);
}

QString Jid::prepareDomain(const QString& domain)
{
    QString text = domain;
    // Only one trailing dot is dropped: "example.com.." keeps one, and its empty last label is
    // refused.
    if (text.endsWith(u'.')) // a fully qualified name's final dot is not part of the address
        text.chop(1);
    const QString prepared = prepare(text, stringprep_nameprep);
    if (prepared.isEmpty() || !isAcceptableDomain(prepared))
        return {};
    return prepared;
}

Jid Jid::fromParts(const QString& node, const QString& domain, const QString& resource)
{
    Jid jid;
    const QString preparedDomain = prepareDomain(domain);
    if (preparedDomain.isEmpty())
        return {};
    QString preparedNode;
    if (!node.isEmpty()) {
        preparedNode = prepareNode(node);
        if (preparedNode.isEmpty())
            return {};
    }
    QString preparedResource;
    if (!resource.isEmpty()) {
        preparedResource = prepareResource(resource);
        if (preparedResource.isEmpty())
            return {};
    }
    jid.m_node = preparedNode;
    jid.m_domain = preparedDomain;
    jid.m_resource = preparedResource;
    return jid;
}

Jid Jid::fromString(const QString& text)
{
    // The resource is everything after the first '/', so it may hold '@' and '/'.
    const qsizetype slash = text.indexOf(u'/');
    const QString beforeResource = slash < 0 ? text : text.left(slash);
    const QString resource = slash < 0 ? QString() : text.mid(slash + 1);
    if (slash >= 0 && resource.isEmpty())
        return {};
    const qsizetype at = beforeResource.indexOf(u'@');
    const QString node = at < 0 ? QString() : beforeResource.left(at);
    const QString domain = at < 0 ? beforeResource : beforeResource.mid(at + 1);
    // "@example.com" is refused the same way, rather than read as a domain-only address.
    if (at >= 0 && node.isEmpty())
        return {};
    return fromParts(node, domain, resource);
}

Jid Jid::bare() const
{
    Jid jid = *this;
    jid.m_resource.clear();
    return jid;
}

Jid Jid::withResource(const QString& resource) const
{
    if (!isValid())
        return {};
    // An empty resource gives the bare address, because fromParts reads an empty resource as none.
    return fromParts(m_node, m_domain, resource);
}

QString Jid::bareString() const
{
    if (!isValid())
        return {};
    // A node-less address formats as the domain alone.
    return m_node.isEmpty() ? m_domain : m_node + u'@' + m_domain;
}

QString Jid::toString() const
{
    QString text = bareString();
    if (isValid() && !m_resource.isEmpty())
        text += u'/' + m_resource;
    return text;
}
