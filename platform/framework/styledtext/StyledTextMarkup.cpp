#include "platform/framework/styledtext/StyledTextMarkup.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>
#include <libxml/parser.h>
#include <libxml/tree.h>

namespace {

// The wrapper gives the fragment one root and the few HTML names templates use. Most
// rows name none of them: those go without the declarations, which cost more to read
// than a row.
const char kDeclarations[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<!DOCTYPE styled [\n"
                             "<!ENTITY nbsp \"&#160;\"><!ENTITY copy \"&#169;\">"
                             "<!ENTITY middot \"&#183;\"><!ENTITY hellip \"&#8230;\">"
                             "<!ENTITY mdash \"&#8212;\"><!ENTITY ndash \"&#8211;\">"
                             "<!ENTITY ldquo \"&#8220;\"><!ENTITY rdquo \"&#8221;\">"
                             "<!ENTITY lsquo \"&#8216;\"><!ENTITY rsquo \"&#8217;\">"
                             "<!ENTITY yen \"&#165;\">\n]>\n";
const char kRootStart[] = "<styled>";
const char kRootEnd[] = "</styled>";

// Whether `markup` names an entity other than the five of XML itself (or a number).
bool namesOtherEntities(const QByteArray& markup)
{
    static const char* const kXmlOwn[] = { "amp;", "lt;", "gt;", "quot;", "apos;" };
    for (qsizetype at = markup.indexOf('&'); at >= 0; at = markup.indexOf('&', at + 1)) {
        const char* rest = markup.constData() + at + 1;
        if (*rest == '#')
            continue;
        const bool own = std::any_of(std::begin(kXmlOwn), std::end(kXmlOwn),
            [rest](const char* name) { return std::strncmp(rest, name, std::strlen(name)) == 0; });
        if (!own)
            return true;
    }
    return false;
}

} // namespace

void StyledTextMarkup::DocDeleter::operator()(_xmlDoc* doc) const
{
    xmlFreeDoc(doc);
}

StyledTextMarkup::Doc StyledTextMarkup::parse(const QString& markup)
{
    static const bool initialised = [] {
        xmlInitParser();
        return true;
    }();
    Q_UNUSED(initialised);

    const QByteArray fragment = markup.toUtf8();
    QByteArray source;
    source.reserve(fragment.size() + qsizetype(sizeof(kDeclarations)) + 32);
    if (namesOtherEntities(fragment))
        source.append(kDeclarations);
    source.append(kRootStart).append(fragment).append(kRootEnd);
    const int options = XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_NOERROR | XML_PARSE_NOWARNING
        | XML_PARSE_NOCDATA | XML_PARSE_NOBLANKS;
    // A parser per thread, reset for each text: setting one up costs more than a row.
    thread_local const std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> parser(
        xmlNewParserCtxt(), xmlFreeParserCtxt);
    if (!parser)
        return nullptr;
    Doc doc(xmlCtxtReadMemory(
        parser.get(), source.constData(), int(source.size()), nullptr, "UTF-8", options));
    if (doc && xmlDocGetRootElement(doc.get()) == nullptr)
        doc.reset();
    return doc;
}

_xmlNode* StyledTextMarkup::content(const Doc& doc)
{
    return doc ? xmlDocGetRootElement(doc.get())->children : nullptr;
}

bool StyledTextMarkup::isNamed(const _xmlNode* node, const char* name)
{
    return xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

QString StyledTextMarkup::attribute(_xmlNode* node, const char* name)
{
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (value == nullptr)
        return {};
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}
