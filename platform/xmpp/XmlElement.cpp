/*
 * Keeps an XML element as a tree and writes it out as UTF-8. Each element holds a name, a
 * namespace, ordered attributes and ordered children; a child is either an owned element or a run
 * of text. A child without a namespace takes its parent's when appended, and write() declares a
 * default namespace only where it differs from the one in scope. Text and attribute values pass
 * through one shared filter that drops characters XML 1.0 forbids, and are then escaped. Copies
 * are deep, and equality compares the whole tree in order.
 */
#include "platform/xmpp/XmlElement.h"

#include <QStringView>

namespace {

// Calls `sink(codePoint)` for every character XML 1.0 allows, skipping the rest.
template <typename Fn> void forEachXmlCharacter(QStringView text, Fn&& sink)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text[i].unicode();
        char32_t code = unit;
        if (QChar::isHighSurrogate(unit)) {
            if (i + 1 < size && QChar::isLowSurrogate(text[i + 1].unicode())) {
                code = QChar::surrogateToUcs4(unit, text[i + 1].unicode());
                ++i;
            } else {
                continue; // lone high surrogate
            }
        } else if (QChar::isLowSurrogate(unit)) {
            continue; // lone low surrogate
        }
        const bool allowed = code == 0x9 || code == 0xA || code == 0xD
            || (code >= 0x20 && code <= 0xD7FF) || (code >= 0xE000 && code <= 0xFFFD)
            || (code >= 0x10000 && code <= 0x10FFFF);
        if (allowed)
            sink(code);
    }
}

void appendUtf8(QByteArray& out, char32_t code)
{
    // Only code points that passed the filter arrive here, so none are surrogates or above
    // U+10FFFF. U+00E9 takes the two-byte branch: 0xC0|3 gives 0xC3, and 0x80|0x29 gives 0xA9.
    if (code < 0x80) {
        out.append(char(code));
    } else if (code < 0x800) {
        out.append(char(0xC0 | (code >> 6)));
        out.append(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.append(char(0xE0 | (code >> 12)));
        out.append(char(0x80 | ((code >> 6) & 0x3F)));
        out.append(char(0x80 | (code & 0x3F)));
    } else {
        out.append(char(0xF0 | (code >> 18)));
        out.append(char(0x80 | ((code >> 12) & 0x3F)));
        out.append(char(0x80 | ((code >> 6) & 0x3F)));
        out.append(char(0x80 | (code & 0x3F)));
    }
}

bool sameNamespace(QStringView wanted, const QString& actual)
{
    // An empty wanted namespace matches any namespace.
    return wanted.isEmpty() || wanted == actual;
}

} // namespace

XmlElement::XmlElement(QString name, QString namespaceUri)
    : m_name(std::move(name))
    , m_namespaceUri(std::move(namespaceUri))
{ }

XmlElement::XmlElement(const XmlElement& other)
    : m_name(other.m_name)
    , m_namespaceUri(other.m_namespaceUri)
    , m_attributes(other.m_attributes)
{
    // Each child element is cloned recursively into its own allocation, so the copy shares no
    // nodes with the original.
    m_children.reserve(other.m_children.size());
    for (const Node& node : other.m_children) {
        Node copy;
        if (node.element)
            copy.element = std::make_unique<XmlElement>(*node.element);
        copy.text = node.text;
        m_children.push_back(std::move(copy));
    }
}

XmlElement& XmlElement::operator=(const XmlElement& other)
{
    if (this != &other) {
        // The copy is built before this element changes, then moved in.
        XmlElement copy(other);
        *this = std::move(copy);
    }
    return *this;
}

XmlElement::~XmlElement() = default;

bool XmlElement::is(QStringView name, QStringView namespaceUri) const
{
    // Namespaces compare exactly here, unlike in firstChild: an empty namespaceUri matches only
    // elements that have none.
    return m_name == name && m_namespaceUri == namespaceUri;
}

QString XmlElement::attribute(QStringView name, QStringView namespaceUri) const
{
    // Gives a null string when the attribute is absent; hasAttribute tells that apart from an
    // empty value.
    for (const XmlAttribute& attribute : m_attributes) {
        if (attribute.name == name && attribute.namespaceUri == namespaceUri)
            return attribute.value;
    }
    return {};
}

bool XmlElement::hasAttribute(QStringView name, QStringView namespaceUri) const
{
    for (const XmlAttribute& attribute : m_attributes) {
        if (attribute.name == name && attribute.namespaceUri == namespaceUri)
            return true;
    }
    return false;
}

XmlElement& XmlElement::setAttribute(
    const QString& name, const QString& value, const QString& namespaceUri)
{
    // An existing name and namespace keeps its position and takes the new value, so attributes are
    // written in the order they were first set.
    for (XmlAttribute& attribute : m_attributes) {
        if (attribute.name == name && attribute.namespaceUri == namespaceUri) {
            attribute.value = value;
            return *this;
        }
    }
    m_attributes.append({ name, value, namespaceUri });
    return *this;
}

void XmlElement::removeAttribute(QStringView name, QStringView namespaceUri)
{
    // Removes every attribute that matches both name and namespace.
    m_attributes.removeIf([&](const XmlAttribute& attribute) {
        return attribute.name == name && attribute.namespaceUri == namespaceUri;
    });
}

XmlElement& XmlElement::appendChild(XmlElement child)
{
    // A namespace-less child takes the parent's namespace now, together with its namespace-less
    // descendants. Changes made to the parent later are not passed on.
    if (child.m_namespaceUri.isEmpty() && !m_namespaceUri.isEmpty())
        child.inheritNamespace(m_namespaceUri);
    Node node;
    // The child lives in its own heap allocation, so the returned reference stays valid when
    // m_children grows.
    node.element = std::make_unique<XmlElement>(std::move(child));
    m_children.push_back(std::move(node));
    return *m_children.back().element;
}

XmlElement& XmlElement::appendText(const QString& text)
{
    if (text.isEmpty())
        return *this;
    // Adjacent text merges into one run, so appendText("a") then appendText("b") gives the same
    // children as appendText("ab").
    if (!m_children.empty() && !m_children.back().element) {
        m_children.back().text += text;
    } else {
        Node node;
        node.text = text;
        m_children.push_back(std::move(node));
    }
    return *this;
}

XmlElement& XmlElement::appendTextChild(const QString& name, const QString& text)
{
    // Returns the new child, not this element. The child has no namespace of its own, so it takes
    // this one.
    XmlElement& child = appendChild(XmlElement(name));
    child.appendText(text);
    return child;
}

void XmlElement::inheritNamespace(const QString& namespaceUri)
{
    m_namespaceUri = namespaceUri;
    for (Node& node : m_children) {
        // A descendant that already has a namespace keeps it, and its subtree is left as it is.
        if (node.element && node.element->m_namespaceUri.isEmpty())
            node.element->inheritNamespace(namespaceUri);
    }
}

const XmlElement* XmlElement::firstChild(QStringView name, QStringView namespaceUri) const
{
    for (const Node& node : m_children) {
        // The first match in document order wins.
        if (node.element && node.element->m_name == name
            && sameNamespace(namespaceUri, node.element->m_namespaceUri))
            return node.element.get();
    }
    return nullptr;
}

QList<const XmlElement*> XmlElement::childElements() const
{
    QList<const XmlElement*> result;
    for (const Node& node : m_children) {
        if (node.element)
            result.append(node.element.get());
    }
    return result;
}

int XmlElement::childElementCount() const
{
    int count = 0;
    for (const Node& node : m_children)
        count += node.element ? 1 : 0;
    return count;
}

QString XmlElement::text() const
{
    QString result;
    // Only this element's own text runs count: <a>x<b>y</b>z</a> gives "xz".
    for (const Node& node : m_children) {
        if (!node.element)
            result += node.text;
    }
    return result;
}

QString XmlElement::childText(QStringView name, QStringView namespaceUri) const
{
    const XmlElement* child = firstChild(name, namespaceUri);
    // A missing child and a child without text both give a null string.
    return child ? child->text() : QString();
}

QByteArray XmlElement::toXml(const QString& parentNamespace) const
{
    QByteArray out;
    // parentNamespace is the default namespace already in scope where the bytes will go; an
    // element in that namespace then writes no xmlns.
    write(out, parentNamespace);
    return out;
}

void XmlElement::write(QByteArray& out, const QString& parentNamespace) const
{
    Q_ASSERT(!m_name.isEmpty());
    // The XML namespace has its fixed prefix and may never be declared as a default.
    const bool inXmlNamespace = m_namespaceUri == QLatin1String(kXmlNamespace);
    // An element in the XML namespace is written with the fixed xml: prefix.
    const QByteArray tag = (inXmlNamespace ? QByteArray("xml:") : QByteArray()) + m_name.toUtf8();
    out.append('<').append(tag);
    const bool declareNamespace
        = !inXmlNamespace && !m_namespaceUri.isEmpty() && m_namespaceUri != parentNamespace;
    if (declareNamespace)
        out.append(" xmlns='").append(escapeAttribute(m_namespaceUri)).append('\'');
    int prefixCounter = 0;
    for (const XmlAttribute& attribute : m_attributes) {
        out.append(' ');
        if (attribute.namespaceUri == QLatin1String(kXmlNamespace)) {
            out.append("xml:");
        } else if (!attribute.namespaceUri.isEmpty()) {
            // Rare in practice; give each such attribute its own prefix declaration.
            const QByteArray prefix = "a" + QByteArray::number(prefixCounter++);
            out.append("xmlns:").append(prefix).append("='");
            out.append(escapeAttribute(attribute.namespaceUri)).append("' ");
            out.append(prefix).append(':');
        }
        out.append(attribute.name.toUtf8()).append("='");
        out.append(escapeAttribute(attribute.value)).append('\'');
    }
    // appendText skips empty text, so an element given only empty text still writes <name/>.
    if (m_children.empty()) {
        out.append("/>");
        return;
    }
    out.append('>');
    const QString& inScope
        = m_namespaceUri.isEmpty() || inXmlNamespace ? parentNamespace : m_namespaceUri;
    for (const Node& node : m_children) {
        if (node.element)
            node.element->write(out, inScope);
        else
            out.append(escapeText(node.text));
    }
    out.append("</").append(tag).append('>');
}

QByteArray XmlElement::escapeText(QStringView text)
{
    QByteArray out;
    out.reserve(text.size() + 16);
    forEachXmlCharacter(text, [&out](char32_t code) {
        // '>' is escaped as well, so "]]>" can never appear in the output.
        switch (code) {
        case '&':
            out.append("&amp;");
            break;
        case '<':
            out.append("&lt;");
            break;
        case '>':
            out.append("&gt;");
            break;
        case '\r':
            out.append("&#13;");
            break; // would become \n on reading
        default:
            appendUtf8(out, code);
        }
    });
    return out;
}

QByteArray XmlElement::escapeAttribute(QStringView value)
{
    QByteArray out;
    out.reserve(value.size() + 16);
    forEachXmlCharacter(value, [&out](char32_t code) {
        // Both quote characters are escaped, so the value stays valid inside either kind of quote;
        // write() uses single quotes.
        switch (code) {
        case '&':
            out.append("&amp;");
            break;
        case '<':
            out.append("&lt;");
            break;
        case '>':
            out.append("&gt;");
            break;
        case '\'':
            out.append("&apos;");
            break;
        case '"':
            out.append("&quot;");
            break;
        // Attribute-value normalisation would turn these into spaces.
        case '\t':
            out.append("&#9;");
            break;
        case '\n':
            out.append("&#10;");
            break;
        case '\r':
            out.append("&#13;");
            break;
        default:
            appendUtf8(out, code);
        }
    });
    return out;
}

QString XmlElement::stripInvalidCharacters(QStringView text)
{
    QString out;
    out.reserve(text.size());
    // Applies the same filter as the escapers but returns UTF-16, rebuilding a surrogate pair for
    // each code point above U+FFFF.
    forEachXmlCharacter(text, [&out](char32_t code) {
        if (code >= 0x10000) {
            out.append(QChar(QChar::highSurrogate(code)));
            out.append(QChar(QChar::lowSurrogate(code)));
        } else {
            out.append(QChar(char16_t(code)));
        }
    });
    return out;
}

bool operator==(const XmlElement& a, const XmlElement& b)
{
    // Attributes and children compare in order, so the same attributes set in a different order
    // make two elements unequal. Text runs compare as whole strings, which the merging in
    // appendText keeps consistent.
    if (a.m_name != b.m_name || a.m_namespaceUri != b.m_namespaceUri
        || a.m_children.size() != b.m_children.size())
        return false;
    if (a.m_attributes.size() != b.m_attributes.size())
        return false;
    for (qsizetype i = 0; i < a.m_attributes.size(); ++i) {
        const XmlAttribute& x = a.m_attributes[i];
        const XmlAttribute& y = b.m_attributes[i];
        if (x.name != y.name || x.value != y.value || x.namespaceUri != y.namespaceUri)
            return false;
    }
    for (size_t i = 0; i < a.m_children.size(); ++i) {
        const auto& x = a.m_children[i];
        const auto& y = b.m_children[i];
        if (bool(x.element) != bool(y.element))
            return false;
        if (x.element ? !(*x.element == *y.element) : x.text != y.text)
            return false;
    }
    return true;
}
