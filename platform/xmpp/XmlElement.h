#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

// One attribute of an element. `namespaceUri` is empty for the usual unqualified
// attributes; "xml:lang" is stored with name "lang" and the XML namespace.
struct XmlAttribute
{
    QString name;
    QString value;
    QString namespaceUri;
};

// A small XML element tree: a stanza as parsed from the stream or as built for sending.
// Copies are deep. An empty namespace means "the parent's namespace": children built
// without one inherit it when appended, and the serializer writes no xmlns for them.
class XmlElement final
{
public:
    static constexpr const char* kXmlNamespace = "http://www.w3.org/XML/1998/namespace";

    XmlElement() = default;
    explicit XmlElement(QString name, QString namespaceUri = {});
    XmlElement(const XmlElement& other);
    XmlElement& operator=(const XmlElement& other);
    XmlElement(XmlElement&&) noexcept = default;
    XmlElement& operator=(XmlElement&&) noexcept = default;
    ~XmlElement();

    [[nodiscard]] bool isNull() const { return m_name.isEmpty(); }
    [[nodiscard]] const QString& name() const { return m_name; }
    [[nodiscard]] const QString& namespaceUri() const { return m_namespaceUri; }
    [[nodiscard]] bool is(QStringView name, QStringView namespaceUri) const;

    // Attributes keep the order they were set in; setting an existing name replaces it.
    [[nodiscard]] QString attribute(QStringView name, QStringView namespaceUri = {}) const;
    [[nodiscard]] bool hasAttribute(QStringView name, QStringView namespaceUri = {}) const;
    XmlElement& setAttribute(
        const QString& name, const QString& value, const QString& namespaceUri = {});
    void removeAttribute(QStringView name, QStringView namespaceUri = {});
    [[nodiscard]] const QList<XmlAttribute>& attributes() const { return m_attributes; }

    // Appends and answers the stored child, so builders can keep filling it.
    XmlElement& appendChild(XmlElement child);
    XmlElement& appendText(const QString& text);
    // A new child holding only the text: <name>text</name>.
    XmlElement& appendTextChild(const QString& name, const QString& text);

    // First child element with this name and namespace; an empty namespace matches any.
    [[nodiscard]] const XmlElement* firstChild(
        QStringView name, QStringView namespaceUri = {}) const;
    [[nodiscard]] QList<const XmlElement*> childElements() const;
    [[nodiscard]] int childElementCount() const;
    // The concatenated text directly inside this element (not in its children).
    [[nodiscard]] QString text() const;
    // Text of the first matching child, or a null string when there is none.
    [[nodiscard]] QString childText(QStringView name, QStringView namespaceUri = {}) const;

    // Serialized form. `parentNamespace` is the default namespace in force where the
    // element is written; for stanzas on a client stream it is "jabber:client".
    [[nodiscard]] QByteArray toXml(const QString& parentNamespace = {}) const;

    // Escaping used by toXml, also for hand-written stream headers. Characters XML
    // cannot carry (most controls, lone surrogates, U+FFFE/U+FFFF) are dropped.
    [[nodiscard]] static QByteArray escapeText(QStringView text);
    [[nodiscard]] static QByteArray escapeAttribute(QStringView value);
    // The text with every character XML cannot carry removed.
    [[nodiscard]] static QString stripInvalidCharacters(QStringView text);

    friend bool operator==(const XmlElement& a, const XmlElement& b);

private:
    struct Node
    {
        std::unique_ptr<XmlElement> element;
        QString text;
    };

    void inheritNamespace(const QString& namespaceUri);
    void write(QByteArray& out, const QString& parentNamespace) const;

    QString m_name;
    QString m_namespaceUri;
    QList<XmlAttribute> m_attributes;
    std::vector<Node> m_children;
};
