#include "platform/framework/styledtext/StyledTextBuilder.h"

#include "platform/framework/ImageLoader.h"
#include "platform/framework/InertTextDocument.h"
#include "platform/framework/StyleSheet.h"
#include "platform/framework/TextStyle.h"
#include "platform/framework/styledtext/StyledText.h"
#include "platform/framework/styledtext/StyledTextImageHandler.h"
#include "platform/kit/AppIdentity.h"

#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>
#include <libxml/parser.h>
#include <libxml/tree.h>

namespace {

constexpr int kMaxDepth = 64; // deeper markup is read as flat text
constexpr qreal kMaxImageSide = 2048;

// The wrapper gives the fragment one root and the few HTML names templates use.
const char kPrologue[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<!DOCTYPE styled [\n"
                         "<!ENTITY nbsp \"&#160;\"><!ENTITY copy \"&#169;\">"
                         "<!ENTITY middot \"&#183;\"><!ENTITY hellip \"&#8230;\">"
                         "<!ENTITY mdash \"&#8212;\"><!ENTITY ndash \"&#8211;\">"
                         "<!ENTITY ldquo \"&#8220;\"><!ENTITY rdquo \"&#8221;\">"
                         "<!ENTITY lsquo \"&#8216;\"><!ENTITY rsquo \"&#8217;\">"
                         "<!ENTITY yen \"&#165;\">\n]>\n<styled>";
const char kEpilogue[] = "</styled>";

QString nameOf(const xmlNode* node)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(node->name)).toLower();
}

QString attribute(xmlNode* node, const char* name)
{
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (value == nullptr)
        return {};
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

// Links open the app's own routes or web pages; anything else (javascript:, file:,
// data:) stays plain text.
bool isOpenableUrl(const QString& url)
{
    const QString scheme = QUrl(url.trimmed()).scheme().toLower();
    if (scheme.isEmpty())
        return false;
    return scheme == AppIdentity::linkScheme() || scheme == QLatin1String("http")
        || scheme == QLatin1String("https");
}

qreal dimension(const QString& text)
{
    QString value = text.trimmed();
    if (value.endsWith(QLatin1String("px"), Qt::CaseInsensitive))
        value.chop(2);
    bool ok = false;
    const qreal number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number) || number < 0)
        return -1;
    return std::min(number, kMaxImageSide);
}

const QRegularExpression& urlPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("https?://[^\\s<>\"'\\x{3000}-\\x{303F}\\x{FF00}-\\x{FFEF}]+"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

} // namespace

StyledTextBuilder::StyledTextBuilder(StyledText& text)
    : m_text(text)
{ }

std::shared_ptr<StyledText> StyledTextBuilder::build(const QString& markup)
{
    std::shared_ptr<StyledText> text(new StyledText());
    StyledTextBuilder builder(*text);
    builder.begin();
    if (!builder.readMarkup(markup)) {
        // Start again from nothing: a half-read tree must not leak into the result.
        text.reset(new StyledText());
        StyledTextBuilder plain(*text);
        plain.begin();
        plain.addText(markup, plain.m_cursor.charFormat(), false);
        text->m_wellFormed = false;
    }
    return text;
}

std::shared_ptr<StyledText> StyledTextBuilder::buildPlain(const QString& text)
{
    std::shared_ptr<StyledText> result(new StyledText());
    StyledTextBuilder builder(*result);
    builder.begin();
    builder.addText(text, builder.m_cursor.charFormat(), false);
    return result;
}

void StyledTextBuilder::begin()
{
    auto document = std::make_unique<InertTextDocument>();
    document->setUndoRedoEnabled(false);
    document->setDocumentMargin(0);
    const StyleSheet& sheet = StyleSheet::globalStyleSheet();
    document->setDefaultFont(sheet.font());
    m_text.m_images = new StyledTextImageHandler(document.get());
    document->documentLayout()->registerHandler(
        StyledTextImageHandler::kObjectType, m_text.m_images);
    m_text.m_document = std::move(document);

    m_cursor = QTextCursor(m_text.m_document.get());
    QTextCharFormat base;
    base.setFont(sheet.font());
    base.setForeground(sheet.textColor());
    m_cursor.setCharFormat(base);
    m_cursor.setBlockCharFormat(base);
}

bool StyledTextBuilder::readMarkup(const QString& markup)
{
    static const bool initialised = [] {
        xmlInitParser();
        return true;
    }();
    Q_UNUSED(initialised);

    const QByteArray source = QByteArray(kPrologue) + markup.toUtf8() + QByteArray(kEpilogue);
    const int options = XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_NOERROR | XML_PARSE_NOWARNING
        | XML_PARSE_NOCDATA | XML_PARSE_NOBLANKS;
    xmlDocPtr doc
        = xmlReadMemory(source.constData(), int(source.size()), nullptr, "UTF-8", options);
    if (doc == nullptr)
        return false;
    xmlNodePtr root = xmlDocGetRootElement(doc);
    if (root == nullptr) {
        xmlFreeDoc(doc);
        return false;
    }
    walk(root->children, m_cursor.charFormat(), false, 0);
    xmlFreeDoc(doc);
    return true;
}

void StyledTextBuilder::walk(xmlNode* node, const QTextCharFormat& format, bool inLink, int depth)
{
    for (; node != nullptr; node = node->next) {
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            addText(
                QString::fromUtf8(reinterpret_cast<const char*>(node->content)), format, inLink);
        } else if (node->type == XML_ELEMENT_NODE) {
            element(node, format, inLink, depth + 1);
        }
        // Comments, processing instructions and the rest show nothing.
    }
}

void StyledTextBuilder::element(
    xmlNode* node, const QTextCharFormat& format, bool inLink, int depth)
{
    const QString name = nameOf(node);
    if (name == QLatin1String("script") || name == QLatin1String("style"))
        return;
    if (depth > kMaxDepth) {
        walk(node->children, format, inLink, depth);
        return;
    }
    const QString className = attribute(node, "class").trimmed();
    if (name == QLatin1String("br")) {
        addRun(QString(QChar::LineSeparator), format);
    } else if (name == QLatin1String("img")) {
        addImage(node, format);
    } else if (name == QLatin1String("span")) {
        walk(node->children, withClass(format, className), inLink, depth);
    } else if (name == QLatin1String("div") || name == QLatin1String("p")) {
        if (m_cursor.block().length() > 1)
            m_cursor.insertBlock();
        m_pendingBlock = false;
        walk(node->children, withClass(format, className), inLink, depth);
        m_pendingBlock = true;
    } else if (name == QLatin1String("a")) {
        const QString href = attribute(node, "href").trimmed();
        QTextCharFormat linkFormat = withClass(format, className);
        if (inLink || href.isEmpty() || !isOpenableUrl(href)) {
            walk(node->children, linkFormat, inLink, depth);
            return;
        }
        if (className.isEmpty()) {
            const QColor linkColor
                = StyleSheet::globalStyleSheet().colorNamed(QStringLiteral("linkColor"));
            if (linkColor.isValid())
                linkFormat.setForeground(linkColor);
        }
        linkFormat.setAnchor(true);
        linkFormat.setAnchorHref(href);
        const int start = m_cursor.position();
        walk(node->children, linkFormat, true, depth);
        if (m_cursor.position() > start)
            m_text.m_linkRanges.append({ href, start, m_cursor.position() });
    } else {
        // Unknown element: its text stays, its tag goes.
        walk(node->children, withClass(format, className), inLink, depth);
    }
}

void StyledTextBuilder::addText(const QString& text, const QTextCharFormat& format, bool inLink)
{
    QString clean = text;
    clean.remove(QLatin1Char('\r'));
    clean.replace(QLatin1Char('\t'), QLatin1Char(' '));
    clean.replace(QLatin1Char('\n'), QChar::LineSeparator);
    clean.replace(QChar::ObjectReplacementCharacter, QChar::ReplacementCharacter);
    if (clean.isEmpty())
        return;
    if (inLink) {
        addRun(clean, format);
        return;
    }
    qsizetype at = 0;
    auto matches = urlPattern().globalMatch(clean);
    while (matches.hasNext()) {
        const auto match = matches.next();
        if (match.capturedStart() > at)
            addRun(clean.mid(at, match.capturedStart() - at), format);
        addLink(match.captured(), match.captured(), format);
        at = match.capturedEnd();
    }
    if (at < clean.size())
        addRun(clean.mid(at), format);
}

void StyledTextBuilder::addRun(const QString& run, const QTextCharFormat& format)
{
    breakBlockIfNeeded();
    m_cursor.insertText(run, format);
}

void StyledTextBuilder::addLink(
    const QString& text, const QString& url, const QTextCharFormat& format)
{
    QTextCharFormat linkFormat = format;
    const QColor linkColor = StyleSheet::globalStyleSheet().colorNamed(QStringLiteral("linkColor"));
    if (linkColor.isValid())
        linkFormat.setForeground(linkColor);
    linkFormat.setAnchor(true);
    linkFormat.setAnchorHref(url);
    breakBlockIfNeeded();
    const int start = m_cursor.position();
    m_cursor.insertText(text, linkFormat);
    m_text.m_linkRanges.append({ url, start, m_cursor.position() });
}

void StyledTextBuilder::addImage(xmlNode* node, const QTextCharFormat& textFormat)
{
    const QString src = attribute(node, "src").trimmed();
    qreal width = dimension(attribute(node, "width"));
    qreal height = dimension(attribute(node, "height"));
    const bool bundled = !src.isEmpty()
        && (src.startsWith(QLatin1String(ImageLoader::kBundleScheme))
            || !src.contains(QLatin1String("://")));
    if (bundled && (width < 0 || height < 0) && ImageLoader::shared().contains(src)) {
        const QSizeF own = ImageLoader::shared().pointSize(src);
        if (width < 0)
            width = own.width();
        if (height < 0)
            height = own.height();
    }
    width = std::max<qreal>(width, 0);
    height = std::max<qreal>(height, 0);

    QTextCharFormat format = textFormat;
    format.setObjectType(StyledTextImageHandler::kObjectType);
    format.setProperty(StyledTextImageHandler::kSourceProperty, src);
    format.setProperty(StyledTextImageHandler::kWidthProperty, width);
    format.setProperty(StyledTextImageHandler::kHeightProperty, height);
    breakBlockIfNeeded();
    m_text.m_imageBoxes.append({ src, m_cursor.position(), QSizeF(width, height) });
    m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
    if (!src.isEmpty() && !m_text.m_imageSources.contains(src))
        m_text.m_imageSources.append(src);
    // Bundle pictures are local: shown at once.
    if (bundled && ImageLoader::shared().contains(src))
        m_text.m_images->setPixmap(src, ImageLoader::shared().pixmap(src, QSizeF(width, height)));
}

void StyledTextBuilder::breakBlockIfNeeded()
{
    if (!m_pendingBlock)
        return;
    m_pendingBlock = false;
    if (m_cursor.block().length() > 1)
        m_cursor.insertBlock();
}

QTextCharFormat StyledTextBuilder::withClass(QTextCharFormat format, const QString& name)
{
    if (name.isEmpty())
        return format;
    const StylePtr style = StyleSheet::globalStyleSheet().styleWithSelector(name, 0);
    if (!style)
        return format;
    if (const auto* text = style->part<TextStyle>()) {
        format.setFont(text->params().font, QTextCharFormat::FontPropertiesAll);
        format.setForeground(text->params().color);
    }
    return format;
}
