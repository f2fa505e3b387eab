/*
 * Builds a StyledText from markup or plain text, inserting runs, images and blocks through one
 * QTextCursor. As it goes, it fills the StyledText's tables of links, pressed runs, image boxes
 * and block boxes with the cursor positions where each lands. The order is fixed: begin() creates
 * the document and opens one edit block, readMarkup or addText fills it, and finish() closes the
 * edit and moves outer margins to the root frame. Block structure is deferred: block() only sets
 * m_pendingBlock and accumulates m_pendingTop and m_indent, and startBlockIfNeeded applies them
 * when text or an image actually arrives. That is also when open block boxes learn where they
 * start.
 */
#include "platform/framework/styledtext/StyledTextBuilder.h"

#include "platform/framework/ImageLoader.h"
#include "platform/framework/InertTextDocument.h"
#include "platform/framework/StyleSheet.h"
#include "platform/framework/styledtext/StyledText.h"
#include "platform/framework/styledtext/StyledTextClass.h"
#include "platform/framework/styledtext/StyledTextImageHandler.h"
#include "platform/framework/styledtext/StyledTextMarkup.h"
#include "platform/kit/AppIdentity.h"

#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>
#include <libxml/tree.h>

namespace {

using Markup = StyledTextMarkup;

// Past this depth, elements keep only their text; script and style are still dropped whole, since
// that check comes first.
constexpr int kMaxDepth = 64; // deeper markup is read as flat text
// The largest side accepted from a width or height attribute, in points.
constexpr qreal kMaxImageSide = 2048;

// Links open the app's own routes or web pages; anything else (javascript:, file:,
// data:) stays plain text.
bool isOpenableUrl(const QString& url)
{
    // The scheme is compared trimmed and lowercased; a URL without a scheme, such as a relative
    // path, never becomes a link.
    const QString scheme = QUrl(url.trimmed()).scheme().toLower();
    if (scheme.isEmpty())
        return false;
    return scheme == AppIdentity::linkScheme() || scheme == QLatin1String("http")
        || scheme == QLatin1String("https");
}

qreal dimension(const QString& text)
{
    QString value = text.trimmed();
    // Both "64px" and "64" give 64. Unparsable text, negative values, infinities and NaN give -1,
    // meaning undeclared, and 5000 is clamped to 2048.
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
    // Compiled once. A match stops at whitespace, angle brackets, quotes, the bidi mark, embedding
    // and isolate characters, and the CJK punctuation and fullwidth ranges listed.
    static const QRegularExpression pattern(
        QStringLiteral("https?://[^\\s<>\"'\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-"
                       "\\x{2069}\\x{3000}-\\x{303F}\\x{FF00}-\\x{FFEF}]+"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

QTextFrameFormat::Position floatOf(BoxStyle::Position position)
{
    switch (position) {
    case BoxStyle::Position::FloatLeft:
        return QTextFrameFormat::FloatLeft;
    case BoxStyle::Position::FloatRight:
        return QTextFrameFormat::FloatRight;
    case BoxStyle::Position::Normal:
        break;
    }
    // Normal, or any other value, keeps the image in the flow.
    return QTextFrameFormat::InFlow;
}

// A block's direction comes from its first strong character outside isolates, as the
// bidi algorithm says: the document's own guess looks inside them, so a right-to-left
// name isolated at the start of a row would turn the whole row around.
void keepIsolatesOutOfDirection(QTextDocument& document)
{
    // These are the three isolate openers; a block holding none cannot be affected.
    const auto isolates = [](QChar c) { return c.unicode() >= 0x2066 && c.unicode() <= 0x2068; };
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        const QString text = block.text();
        // Only blocks still on automatic direction that contain an isolate opener are changed.
        if (format.layoutDirection() != Qt::LayoutDirectionAuto
            || std::none_of(text.begin(), text.end(), isolates))
            continue;
        // The direction is fixed explicitly, so the document's own guess no longer applies to this
        // block.
        format.setLayoutDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        QTextCursor(block).setBlockFormat(format);
    }
}

QColor linkColor()
{
    // May be invalid when the sheet lacks the name; every caller checks isValid before using it.
    return StyleSheet::globalStyleSheet().colorNamed(QStringLiteral("linkColor"));
}

} // namespace

StyledTextBuilder::StyledTextBuilder(StyledText& text)
    : m_text(text)
{ }

std::shared_ptr<StyledText> StyledTextBuilder::build(const QString& markup)
{
    // The constructor is private to this friend, so the object is created with new rather than
    // make_shared.
    std::shared_ptr<StyledText> text(new StyledText());
    StyledTextBuilder builder(*text);
    builder.begin();
    // A tree that fails to parse produces nothing here, and the text falls back to plain.
    if (builder.readMarkup(markup)) {
        builder.finish();
        return text;
    }
    // Start again from nothing: a half-read tree must not leak into the result.
    text.reset(new StyledText());
    StyledTextBuilder plain(*text);
    plain.begin();
    // The whole markup, tags included, becomes the shown text, with its URLs still linked.
    plain.addText(markup, { plain.m_cursor.charFormat() });
    plain.finish();
    text->m_wellFormed = false;
    return text;
}

std::shared_ptr<StyledText> StyledTextBuilder::buildPlain(const QString& text)
{
    std::shared_ptr<StyledText> result(new StyledText());
    StyledTextBuilder builder(*result);
    builder.begin();
    builder.addText(text, { builder.m_cursor.charFormat() });
    builder.finish();
    return result;
}

void StyledTextBuilder::begin()
{
    auto document = std::make_unique<InertTextDocument>();
    // No undo history is kept for the build's edits.
    document->setUndoRedoEnabled(false);
    // A zero margin puts the text's top left at the draw origin.
    document->setDocumentMargin(0);
    const StyleSheet& sheet = StyleSheet::globalStyleSheet();
    document->setDefaultFont(sheet.font());
    // The handler is parented to the document, which owns it; the pointer is kept for setImage.
    m_text.m_images = new StyledTextImageHandler(document.get());
    m_text.m_document = std::move(document);

    m_cursor = QTextCursor(m_text.m_document.get());
    QTextCharFormat base;
    base.setFont(sheet.font());
    base.setForeground(sheet.textColor());
    m_cursor.setCharFormat(base);
    // The block format gets the base too, so empty blocks take the base font's height.
    m_cursor.setBlockCharFormat(base);
    // One edit for the whole text: the document reports its change once.
    m_cursor.beginEditBlock();
}

void StyledTextBuilder::finish()
{
    m_cursor.endEditBlock();
    QTextDocument& document = *m_text.m_document;
    keepIsolatesOutOfDirection(document);
    // The first block's top margin and what the last boxes leave below belong to the
    // whole text: the layout would drop a first block's top margin.
    const QTextBlock first = document.firstBlock();
    const qreal top = first.blockFormat().topMargin();
    // For example, a first block with top margin 12 and 6 left pending at the end gives the root
    // frame a top of 12 and a bottom of 6, and the first block a top of 0.
    if (top > 0 || m_pendingTop > 0) {
        if (top > 0) {
            QTextCursor cursor(first);
            QTextBlockFormat format = first.blockFormat();
            format.setTopMargin(0);
            cursor.setBlockFormat(format);
        }
        QTextFrameFormat root = document.rootFrame()->frameFormat();
        root.setTopMargin(top);
        // What is left pending is the bottom spacing of closing blocks that no text followed.
        root.setBottomMargin(m_pendingTop);
        document.rootFrame()->setFrameFormat(root);
    }
    // No page size yet: the layout made now lays nothing out until a width is given.
    document.setPageSize(QSizeF(0, 0));
    // The handler is registered on the layout that the page size just set up; it answers for the
    // custom image objects.
    document.documentLayout()->registerHandler(
        StyledTextImageHandler::kObjectType, m_text.m_images);
}

bool StyledTextBuilder::readMarkup(const QString& markup)
{
    const StyledTextMarkup::Doc doc = StyledTextMarkup::parse(markup);
    // A null doc means the markup did not parse.
    if (!doc)
        return false;
    walk(StyledTextMarkup::content(doc), { m_cursor.charFormat() }, 0);
    return true;
}

void StyledTextBuilder::walk(xmlNode* node, const Context& context, int depth)
{
    for (; node != nullptr; node = node->next) {
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            // libxml stores node content as UTF-8.
            addText(QString::fromUtf8(reinterpret_cast<const char*>(node->content)), context);
        } else if (node->type == XML_ELEMENT_NODE) {
            // The depth counts element nesting only.
            element(node, context, depth + 1);
        }
        // Comments, processing instructions and the rest show nothing.
    }
}

void StyledTextBuilder::element(xmlNode* node, const Context& context, int depth)
{
    if (Markup::isNamed(node, "script") || Markup::isNamed(node, "style"))
        return;
    if (depth > kMaxDepth) {
        walk(node->children, context, depth);
        return;
    }
    const QString className = Markup::attribute(node, "class").trimmed();
    const StyledTextClass& style = StyledTextClass::lookUp(className);
    if (Markup::isNamed(node, "br")) {
        // A br breaks the line inside the same block, so it neither opens a block nor starts a
        // box.
        addRun(QString(QChar::LineSeparator), context);
    } else if (Markup::isNamed(node, "img")) {
        addImage(node, context, style);
    } else if (Markup::isNamed(node, "div") || Markup::isNamed(node, "p")) {
        // p and div are read the same way.
        block(node, context, style, depth);
    } else if (Markup::isNamed(node, "a")) {
        // The class name is passed on so that only an unclassed link takes the link colour.
        link(node, withClass(context, style), className, depth);
    } else {
        // A span, or an unknown element: its text stays, its tag goes.
        walk(node->children, withClass(context, style), depth);
    }
}

void StyledTextBuilder::block(
    xmlNode* node, const Context& context, const StyledTextClass& style, int depth)
{
    Context inner = withClass(context, style);
    if (style.floats()) {
        // A floating box carries its images beside the text; its text stays in the flow.
        inner.floatPosition = floatOf(style.position);
        inner.floatMargin = style.margin;
        walk(node->children, inner, depth);
        return;
    }
    // The div's first content starts a new block, even after inline text.
    m_pendingBlock = true;
    const QMarginsF spacing = style.hasBox ? style.spacing() : QMarginsF();
    const QMarginsF outer = m_indent;
    // A box is recorded only when it draws something or needs a minimum height.
    const bool boxed = style.decoration || style.minHeight > 0;
    if (boxed) {
        StyledText::BlockBox blockBox;
        blockBox.style = style.decoration;
        if (style.minHeight > 0)
            blockBox.minHeight = style.minHeight + style.margin.top() + style.margin.bottom();
        blockBox.left = outer.left();
        blockBox.right = outer.right();
        // The box is remembered by index, together with the spacing pending when it opened;
        // startBlockIfNeeded uses both to set its start and its own top spacing.
        m_openBoxes.append(int(m_text.m_blockBoxes.size()));
        m_boxTops.append(m_pendingTop);
        m_text.m_blockBoxes.append(blockBox);
    }
    // The spacing is pending, not applied: it becomes the top margin of the next block created.
    m_pendingTop += spacing.top();
    // Horizontal indents accumulate through nested blocks; vertical spacing goes through
    // m_pendingTop instead.
    m_indent = QMarginsF(outer.left() + spacing.left(), 0, outer.right() + spacing.right(), 0);
    walk(node->children, inner, depth);
    m_indent = outer;
    // The bottom spacing waits for the next block's top margin, or for the root frame in finish().
    m_pendingTop += spacing.bottom();
    // Content after the div starts a new block.
    m_pendingBlock = true;
    if (boxed) {
        StyledText::BlockBox& blockBox = m_text.m_blockBoxes[m_openBoxes.takeLast()];
        m_boxTops.removeLast();
        blockBox.end = m_cursor.position();
        // The bottom also includes spacing still pending from nested blocks that closed just
        // before.
        blockBox.bottom = m_pendingTop;
        // Any text sets the start of every open box, so an empty outer box can only hold nested
        // boxes that were empty too and already removed; this box is therefore the last entry.
        if (blockBox.start < 0)
            m_text.m_blockBoxes.removeLast(); // an empty box draws nothing
    }
}

void StyledTextBuilder::link(xmlNode* node, Context context, const QString& className, int depth)
{
    const QString href = Markup::attribute(node, "href").trimmed();
    // An href inside another link adds its text to the outer link. An empty or non-openable href
    // leaves plain text.
    if (!context.link.isEmpty() || href.isEmpty() || !isOpenableUrl(href)) {
        walk(node->children, context, depth);
        return;
    }
    // A classed link keeps its class's colour.
    if (className.isEmpty()) {
        const QColor color = linkColor();
        if (color.isValid())
            context.format.setForeground(color);
    }
    context.format.setAnchor(true);
    context.format.setAnchorHref(href);
    context.link = href;
    const int start = m_cursor.position();
    walk(node->children, context, depth);
    // A link without text records no range.
    if (m_cursor.position() > start)
        m_text.m_linkRanges.append({ href, start, m_cursor.position() });
}

void StyledTextBuilder::addText(const QString& text, const Context& context)
{
    QString clean = text;
    // Carriage returns are dropped and tabs become spaces. Newlines become line separators,
    // breaking the line without starting a block. U+FFFC is replaced, so that character only ever
    // marks images.
    clean.remove(QLatin1Char('\r'));
    clean.replace(QLatin1Char('\t'), QLatin1Char(' '));
    clean.replace(QLatin1Char('\n'), QChar::LineSeparator);
    clean.replace(QChar::ObjectReplacementCharacter, QChar::ReplacementCharacter);
    if (clean.isEmpty())
        return;
    // Inside a link, or without "://", the text is one run with no URL scan.
    if (!context.link.isEmpty() || !clean.contains(QLatin1String("://"))) {
        addRun(clean, context);
        return;
    }
    qsizetype at = 0;
    auto matches = urlPattern().globalMatch(clean);
    while (matches.hasNext()) {
        const auto match = matches.next();
        if (match.capturedStart() > at)
            addRun(clean.mid(at, match.capturedStart() - at), context);
        addLink(match.captured(), match.captured(), context);
        at = match.capturedEnd();
    }
    if (at < clean.size())
        addRun(clean.mid(at), context);
}

void StyledTextBuilder::addRun(const QString& run, const Context& context)
{
    // Any pending block or spacing is applied before the text lands.
    startBlockIfNeeded();
    const int start = m_cursor.position();
    m_cursor.insertText(run, context.format);
    // Only links whose class gives a pressed colour record a run; addLink clears that colour, so
    // URLs found in text get none.
    if (!context.link.isEmpty() && context.pressedColor.isValid())
        m_text.m_pressedRuns.append(
            { context.link, start, m_cursor.position(), context.pressedColor });
}

void StyledTextBuilder::addLink(const QString& text, const QString& url, const Context& context)
{
    Context linked = context;
    const QColor color = linkColor();
    if (color.isValid())
        linked.format.setForeground(color);
    linked.format.setAnchor(true);
    linked.format.setAnchorHref(url);
    linked.link = url;
    linked.pressedColor = QColor();
    const int start = m_cursor.position();
    addRun(text, linked);
    m_text.m_linkRanges.append({ url, start, m_cursor.position() });
}

void StyledTextBuilder::addImage(
    xmlNode* node, const Context& context, const StyledTextClass& style)
{
    const QString src = Markup::attribute(node, "src").trimmed();
    qreal width = dimension(Markup::attribute(node, "width"));
    qreal height = dimension(Markup::attribute(node, "height"));
    // A source counts as bundled when it uses the bundle scheme or has no scheme separator at all.
    const bool bundled = !src.isEmpty()
        && (src.startsWith(QLatin1String(ImageLoader::kBundleScheme))
            || !src.contains(QLatin1String("://")));
    // Missing sides take the bundle image's point size each on its own. For example, width="30" on
    // a 60×40 image gives 30×40, not a scaled height.
    if (bundled && (width < 0 || height < 0) && ImageLoader::shared().contains(src)) {
        const QSizeF own = ImageLoader::shared().pointSize(src);
        if (width < 0)
            width = own.width();
        if (height < 0)
            height = own.height();
    }
    // Sides still undeclared become 0.
    width = std::max<qreal>(width, 0);
    height = std::max<qreal>(height, 0);

    QTextFrameFormat::Position position = context.floatPosition;
    QMarginsF margin = context.floatMargin;
    const QString align = Markup::attribute(node, "align").trimmed().toLower();
    // Precedence: the image's own floating class, then its align attribute, then the enclosing
    // floating div's context.
    if (style.floats()) {
        position = floatOf(style.position);
        margin = style.margin;
    } else if (align == QLatin1String("left")) {
        position = QTextFrameFormat::FloatLeft;
    } else if (align == QLatin1String("right")) {
        position = QTextFrameFormat::FloatRight;
    }
    const bool floating = position != QTextFrameFormat::InFlow;

    // The image format starts from the surrounding character format.
    QTextImageFormat format = context.format.toImageFormat();
    format.setObjectType(StyledTextImageHandler::kObjectType);
    format.setProperty(StyledTextImageHandler::kSourceProperty, src);
    format.setProperty(StyledTextImageHandler::kWidthProperty, width);
    format.setProperty(StyledTextImageHandler::kHeightProperty, height);
    if (style.cornerRadius > 0)
        format.setProperty(StyledTextImageHandler::kRadiusProperty, style.cornerRadius);
    // The margin is stored only for floating images.
    if (floating && !margin.isNull())
        format.setProperty(StyledTextImageHandler::kMarginProperty, QVariant::fromValue(margin));
    // The block starts before the position is taken, so the recorded position is the inserted
    // character's.
    startBlockIfNeeded();
    const int start = m_cursor.position();
    m_text.m_imageBoxes.append(
        { src, start, QSizeF(width, height), floating, floating ? margin : QMarginsF() });
    // A float is inserted as a positioned frame; an inline image is a U+FFFC carrying the object
    // format.
    if (floating)
        m_cursor.insertImage(format, position);
    else
        m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
    // Sources are kept once each, in the order first seen.
    if (!src.isEmpty() && !m_text.m_imageSources.contains(src))
        m_text.m_imageSources.append(src);
    // Bundle pictures are local: shown at once.
    if (bundled && ImageLoader::shared().contains(src))
        m_text.m_images->setPixmap(src, ImageLoader::shared().pixmap(src, QSizeF(width, height)));
}

void StyledTextBuilder::startBlockIfNeeded()
{
    // A length of 1 or less means the block holds only its terminator.
    const bool empty = m_cursor.block().length() <= 1;
    if (!empty && !m_pendingBlock)
        return;
    m_pendingBlock = false;
    QTextBlockFormat format;
    format.setLeftMargin(m_indent.left());
    format.setRightMargin(m_indent.right());
    // The pending spacing becomes this block's top margin.
    format.setTopMargin(m_pendingTop);
    // An empty block, such as the document's first, is reused instead of leaving an empty line
    // above.
    if (empty)
        m_cursor.setBlockFormat(format);
    else
        m_cursor.insertBlock(format);
    // The boxes opened since the last text start here.
    for (qsizetype i = 0; i < m_openBoxes.size(); ++i) {
        StyledText::BlockBox& blockBox = m_text.m_blockBoxes[m_openBoxes.at(i)];
        // Only boxes not yet started are set. For example, a box opened with 10 pending that is
        // now at 22 gets a top of 12.
        if (blockBox.start < 0) {
            blockBox.start = m_cursor.position();
            blockBox.top = m_pendingTop - m_boxTops.at(i);
        }
    }
    // The spacing is used up by this block.
    m_pendingTop = 0;
}

StyledTextBuilder::Context StyledTextBuilder::withClass(
    Context context, const StyledTextClass& style)
{
    // A class without a text part changes neither the format nor the pressed colour.
    if (!style.hasText)
        return context;
    // Only the font properties the style specifies override the inherited ones.
    context.format.setFont(style.font, QTextCharFormat::FontPropertiesSpecifiedOnly);
    context.format.setForeground(style.color);
    context.pressedColor = style.pressedColor;
    return context;
}
