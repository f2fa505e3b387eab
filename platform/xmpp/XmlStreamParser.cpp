/*
 * Turns stream bytes into events by driving a libxml2 push parser whose SAX2 callbacks build
 * element trees. feed() passes the input in pieces to xmlParseChunk. After each piece it checks
 * for a recorded error, for libxml2's own failure status, and for the stanza size limit. The
 * callbacks share Impl's state. depth counts open elements, and 1 means inside the stream root.
 * stanza holds the tree being built, stack points at its open elements, and pendingText gathers
 * character data until the next tag. Every failure goes through fail(), which keeps only the first
 * error, queues a Failed event and stops libxml2. Every callback then returns early until reset()
 * runs destroy() and then create().
 */
#include "platform/xmpp/XmlStreamParser.h"

#include <cstring>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <mutex>

namespace {

// Bytes handed to libxml2 at a time, so the size checks between pieces stay close.
constexpr qsizetype kPieceSize = 4096;
// Rough cost of the markup around a name or an attribute, for the stanza size count.
constexpr qsizetype kMarkupOverhead = 4;

// Converts a nul-terminated libxml2 string. A null pointer, such as the URI of an unqualified
// name, gives a null QString, so the element or attribute ends up with an empty namespace.
QString fromXmlChars(const xmlChar* text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
}

// Converts a range that is not nul-terminated, because SAX2 hands each attribute value as begin
// and end pointers into its own buffer.
QString fromXmlChars(const xmlChar* begin, const xmlChar* end)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(begin), end - begin);
}

} // namespace

// All parse state lives here, and create() passes this object to libxml2 as the context's user
// data; every static callback casts ctx back to it.
struct XmlStreamParser::Impl
{
    Limits limits;
    xmlParserCtxtPtr context = nullptr;
    // Filled by the callbacks during one feed() call and moved out at its end.
    std::vector<Event> events;
    Error error = Error::None;

    int depth = 0; // open elements, the stream root included
    // The stanza under construction. stack[0] points at it and the later entries point at its
    // descendants. Appended children are held through unique_ptr, so these pointers stay put while
    // the children lists grow.
    XmlElement stanza;
    std::vector<XmlElement*> stack;
    // Text is kept as raw UTF-8 so that text arriving in several callbacks is joined and decoded
    // into one text node.
    QByteArray pendingText;
    // Approximate size of the current stanza, counted by addCost and reset when a new stanza
    // starts.
    qsizetype stanzaCost = 0;

    explicit Impl(const Limits& l)
        : limits(l)
    {
        create();
    }

    ~Impl() { destroy(); }

    void create();
    void destroy();
    void fail(Error kind, const QString& text);
    bool addCost(qsizetype amount);
    void flushText();

    static void onStartElement(void* ctx, const xmlChar* localname, const xmlChar* prefix,
        const xmlChar* uri, int namespaceCount, const xmlChar** namespaces, int attributeCount,
        int defaultedCount, const xmlChar** attributes);
    static void onEndElement(
        void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri);
    static void onCharacters(void* ctx, const xmlChar* text, int length);
    static void onInternalSubset(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*);
    static void onEntityDeclaration(
        void* ctx, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*);
    static xmlEntityPtr onGetEntity(void* ctx, const xmlChar* name);
    static xmlEntityPtr onGetParameterEntity(void* ctx, const xmlChar* name);
    static xmlParserInputPtr onResolveEntity(void* ctx, const xmlChar*, const xmlChar*);
    static void onComment(void* ctx, const xmlChar*);
    static void onProcessingInstruction(void* ctx, const xmlChar*, const xmlChar*);
    static void onStructuredError(void* ctx, xmlErrorPtr error);
};

void XmlStreamParser::Impl::create()
{
    // xmlInitParser sets up libxml2's global state, so it runs once per process however many
    // parsers are made.
    static std::once_flag initialised;
    std::call_once(initialised, [] { xmlInitParser(); });

    xmlSAXHandler handler;
    // Zeroing leaves every callback not set below as null, so libxml2 has no handler for those
    // events.
    std::memset(&handler, 0, sizeof handler);
    // The SAX2 magic makes libxml2 call the namespace-aware startElementNs and endElementNs
    // handlers.
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = &Impl::onStartElement;
    handler.endElementNs = &Impl::onEndElement;
    handler.characters = &Impl::onCharacters;
    // CDATA sections are delivered as ordinary text, together with XML_PARSE_NOCDATA.
    handler.cdataBlock = &Impl::onCharacters;
    handler.internalSubset = &Impl::onInternalSubset;
    // The external subset goes to the same handler, so a DOCTYPE of either kind fails as
    // restricted XML.
    handler.externalSubset = &Impl::onInternalSubset;
    handler.entityDecl = &Impl::onEntityDeclaration;
    handler.getEntity = &Impl::onGetEntity;
    handler.getParameterEntity = &Impl::onGetParameterEntity;
    handler.resolveEntity = &Impl::onResolveEntity;
    handler.comment = &Impl::onComment;
    handler.processingInstruction = &Impl::onProcessingInstruction;
    handler.serror = &Impl::onStructuredError;

    // No file name and no initial bytes are given; all input comes later through xmlParseChunk.
    context = xmlCreatePushParserCtxt(&handler, this, nullptr, 0, nullptr);
    Q_ASSERT(context);
    // NOENT only replaces the predefined entities here: nothing else can be declared,
    // since a DTD stops the parser. Without it libxml2 hands attribute values over
    // with "&#38;" in place of "&".
    xmlCtxtUseOptions(
        context, XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_IGNORE_ENC | XML_PARSE_NOCDATA);
    // With XML_PARSE_IGNORE_ENC, input is always decoded as UTF-8, whatever encoding the stream's
    // XML declaration names.
    xmlSwitchEncoding(context, XML_CHAR_ENCODING_UTF8);

    // Clears all state, so a context made by reset() starts as a new stream with no stanza, text
    // or error left over.
    events.clear();
    error = Error::None;
    depth = 0;
    stanza = XmlElement();
    stack.clear();
    pendingText.clear();
    stanzaCost = 0;
}

// Frees any document libxml2 attached to the context, then the context itself. Clearing the
// pointer makes a second call do nothing.
void XmlStreamParser::Impl::destroy()
{
    if (context) {
        if (context->myDoc)
            xmlFreeDoc(context->myDoc);
        xmlFreeParserCtxt(context);
        context = nullptr;
    }
}

void XmlStreamParser::Impl::fail(Error kind, const QString& text)
{
    // Only the first error counts, so a stream produces at most one Failed event.
    if (error != Error::None)
        return;
    error = kind;
    Event event;
    event.kind = Event::Kind::Failed;
    event.error = kind;
    event.errorText = text;
    events.push_back(std::move(event));
    // Stops libxml2 so the rest of the current chunk is not parsed.
    if (context)
        xmlStopParser(context);
}

// Adds to the running stanza count and fails once it passes the limit. With maxStanzaBytes 262144,
// a count of 262144 passes and 262145 fails. Callers stop building on false.
bool XmlStreamParser::Impl::addCost(qsizetype amount)
{
    stanzaCost += amount;
    if (stanzaCost > limits.maxStanzaBytes) {
        fail(Error::StanzaTooLarge,
            QStringLiteral("stanza larger than %1 bytes").arg(limits.maxStanzaBytes));
        return false;
    }
    return true;
}

// Moves gathered text into the innermost open element as one text node. It is called before a
// child is appended and before an element closes, so text and children keep document order. With
// no open element the text is dropped.
void XmlStreamParser::Impl::flushText()
{
    if (pendingText.isEmpty())
        return;
    if (!stack.empty())
        stack.back()->appendText(QString::fromUtf8(pendingText));
    pendingText.clear();
}

void XmlStreamParser::Impl::onStartElement(void* ctx, const xmlChar* localname, const xmlChar*,
    const xmlChar* uri, int, const xmlChar**, int attributeCount, int, const xmlChar** attributes)
{
    auto* self = static_cast<Impl*>(ctx);
    if (self->error != Error::None)
        return;

    XmlElement element(fromXmlChars(localname), fromXmlChars(uri));
    // The cost is the local name's length plus the markup overhead; the prefix is not counted.
    qsizetype cost = std::strlen(reinterpret_cast<const char*>(localname)) + kMarkupOverhead;
    for (int i = 0; i < attributeCount; ++i) {
        // libxml2 passes five pointers per attribute: local name, prefix, namespace URI, value
        // start and value end.
        const xmlChar** attribute = attributes + i * 5;
        const QString name = fromXmlChars(attribute[0]);
        const QString value = fromXmlChars(attribute[3], attribute[4]);
        element.setAttribute(name, value, fromXmlChars(attribute[2]));
        // Example: <message to='a@b'> costs 7+4 for the name plus 3+2+4 for the attribute, 20 in
        // all.
        cost += (attribute[4] - attribute[3]) + name.size() + kMarkupOverhead;
    }

    // The first element is the stream root. It is neither counted nor kept on the stack; it goes
    // out with its attributes in StreamOpened.
    if (self->depth == 0) {
        self->depth = 1;
        Event event;
        event.kind = Event::Kind::StreamOpened;
        event.element = std::move(element);
        self->events.push_back(std::move(event));
        return;
    }
    // A direct child of the root starts a new stanza. The count and any stray text are reset, and
    // the element becomes the stack's only entry.
    if (self->depth == 1) {
        self->stanzaCost = 0;
        self->pendingText.clear();
        if (!self->addCost(cost))
            return;
        self->stanza = std::move(element);
        self->stack.assign(1, &self->stanza);
        self->depth = 2;
        return;
    }
    // The new element would sit at level depth of the stanza. With maxDepth 32, level 32 is
    // accepted and level 33 fails.
    if (self->depth - 1 >= self->limits.maxDepth) {
        self->fail(Error::TooDeep,
            QStringLiteral("stanza nested deeper than %1").arg(self->limits.maxDepth));
        return;
    }
    if (!self->addCost(cost))
        return;
    // Flushing first keeps text that came before this child ahead of it.
    self->flushText();
    // appendChild answers the stored child, so the stack points into the tree and not at the local
    // that was moved from.
    XmlElement& child = self->stack.back()->appendChild(std::move(element));
    self->stack.push_back(&child);
    ++self->depth;
}

void XmlStreamParser::Impl::onEndElement(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*)
{
    auto* self = static_cast<Impl*>(ctx);
    if (self->error != Error::None)
        return;
    // The root is closing. Depth returns to 0, so a later start tag would be taken as a new root.
    if (self->depth == 1) {
        self->depth = 0;
        Event event;
        event.kind = Event::Kind::StreamClosed;
        self->events.push_back(std::move(event));
        return;
    }
    // Text still pending belongs to the element that is closing, so it is flushed before the pop.
    self->flushText();
    self->stack.pop_back();
    --self->depth;
    // Back at depth 1, the stanza is complete. It is moved into the event and replaced by an empty
    // element, so the next stanza starts clean.
    if (self->depth == 1) {
        Event event;
        event.kind = Event::Kind::Stanza;
        event.element = std::move(self->stanza);
        self->stanza = XmlElement();
        self->stanzaCost = 0;
        self->events.push_back(std::move(event));
    }
}

void XmlStreamParser::Impl::onCharacters(void* ctx, const xmlChar* text, int length)
{
    auto* self = static_cast<Impl*>(ctx);
    // Text between stanzas (keep-alive whitespace) carries nothing.
    if (self->error != Error::None || self->depth < 2)
        return;
    // Text bytes count one for one toward the stanza limit.
    if (!self->addCost(length))
        return;
    self->pendingText.append(reinterpret_cast<const char*>(text), length);
}

void XmlStreamParser::Impl::onInternalSubset(
    void* ctx, const xmlChar*, const xmlChar*, const xmlChar*)
{
    static_cast<Impl*>(ctx)->fail(Error::RestrictedXml, QStringLiteral("DTD not allowed"));
}

void XmlStreamParser::Impl::onEntityDeclaration(
    void* ctx, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*)
{
    static_cast<Impl*>(ctx)->fail(
        Error::RestrictedXml, QStringLiteral("entity declaration not allowed"));
}

// Only the five predefined entities resolve; any other name fails the stream.
xmlEntityPtr XmlStreamParser::Impl::onGetEntity(void* ctx, const xmlChar* name)
{
    if (xmlEntityPtr predefined = xmlGetPredefinedEntity(name))
        return predefined;
    static_cast<Impl*>(ctx)->fail(
        Error::RestrictedXml, QStringLiteral("undeclared entity &%1;").arg(fromXmlChars(name)));
    return nullptr;
}

xmlEntityPtr XmlStreamParser::Impl::onGetParameterEntity(void* ctx, const xmlChar*)
{
    static_cast<Impl*>(ctx)->fail(
        Error::RestrictedXml, QStringLiteral("parameter entity not allowed"));
    return nullptr;
}

xmlParserInputPtr XmlStreamParser::Impl::onResolveEntity(void* ctx, const xmlChar*, const xmlChar*)
{
    static_cast<Impl*>(ctx)->fail(
        Error::RestrictedXml, QStringLiteral("external entity not allowed"));
    return nullptr;
}

void XmlStreamParser::Impl::onComment(void* ctx, const xmlChar*)
{
    static_cast<Impl*>(ctx)->fail(Error::RestrictedXml, QStringLiteral("comment not allowed"));
}

void XmlStreamParser::Impl::onProcessingInstruction(void* ctx, const xmlChar*, const xmlChar*)
{
    static_cast<Impl*>(ctx)->fail(
        Error::RestrictedXml, QStringLiteral("processing instruction not allowed"));
}

void XmlStreamParser::Impl::onStructuredError(void* ctx, xmlErrorPtr error)
{
    // Warnings, below XML_ERR_ERROR, are ignored. Errors and fatal errors end the stream as
    // NotWellFormed, with libxml2's message trimmed of surrounding whitespace.
    if (!error || error->level < XML_ERR_ERROR)
        return;
    QString message = error->message ? QString::fromUtf8(error->message).trimmed()
                                     : QStringLiteral("XML error %1").arg(error->code);
    // The structured handler receives the parser context's user data: our Impl.
    static_cast<Impl*>(ctx)->fail(Error::NotWellFormed, message);
}

XmlStreamParser::XmlStreamParser()
    : XmlStreamParser(Limits {})
{ }

XmlStreamParser::XmlStreamParser(const Limits& limits)
    : d(std::make_unique<Impl>(limits))
{ }

XmlStreamParser::~XmlStreamParser() = default;

// Parses data in pieces and answers the events completed by this call only.
std::vector<XmlStreamParser::Event> XmlStreamParser::feed(QByteArrayView data)
{
    d->events.clear();
    qsizetype offset = 0;
    // Once an error is recorded, the remaining bytes are not parsed.
    while (d->error == Error::None && offset < data.size()) {
        // Example: 10000 bytes go in as pieces of 4096, 4096 and 1808.
        const qsizetype piece = std::min(kPieceSize, data.size() - offset);
        // The terminate flag stays 0, because the end of input is never signalled from here.
        const int status = xmlParseChunk(d->context, data.data() + offset, int(piece), 0);
        offset += piece;
        if (d->error != Error::None)
            break;
        // Catches a failure libxml2 reports through its status or its wellFormed flag without
        // having called onStructuredError.
        if (status != 0 || !d->context->wellFormed) {
            d->fail(Error::NotWellFormed, QStringLiteral("malformed XML"));
            break;
        }
        // Bytes libxml2 holds but has not turned into events yet (a half-read tag or
        // a long text run) count toward the stanza too.
        const xmlParserInputPtr input = d->context->input;
        const qsizetype unparsed = input && input->end && input->cur ? input->end - input->cur : 0;
        // Example: with 262000 counted and 200 bytes still held, the total 262200 passes 262144
        // and fails.
        if (d->stanzaCost + unparsed > d->limits.maxStanzaBytes)
            d->fail(Error::StanzaTooLarge,
                QStringLiteral("stanza larger than %1 bytes").arg(d->limits.maxStanzaBytes));
    }
    // Events are moved out. The next feed() clears the moved-from vector before use.
    return std::move(d->events);
}

void XmlStreamParser::reset()
{
    // A fresh context is needed because a restarted stream begins with a new root element.
    d->destroy();
    d->create();
}

bool XmlStreamParser::hasFailed() const
{
    return d->error != Error::None;
}

XmlStreamParser::Error XmlStreamParser::error() const
{
    return d->error;
}

const XmlStreamParser::Limits& XmlStreamParser::limits() const
{
    return d->limits;
}

QString XmlStreamParser::errorName(Error error)
{
    switch (error) {
    case Error::None:
        return QStringLiteral("none");
    case Error::NotWellFormed:
        return QStringLiteral("not-well-formed");
    case Error::RestrictedXml:
        return QStringLiteral("restricted-xml");
    case Error::StanzaTooLarge:
        return QStringLiteral("stanza-too-large");
    case Error::TooDeep:
        return QStringLiteral("too-deep");
    }
    // Reached only for a value outside the enum; it gives an empty string.
    return {};
}
