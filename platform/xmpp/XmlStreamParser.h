#pragma once

#include "platform/xmpp/XmlElement.h"

#include <QByteArrayView>
#include <memory>
#include <vector>

// Incremental parser of one XML stream (libxml2 push parser, SAX2): the stream's root
// element opens the stream, and every element directly inside it becomes one complete
// tree (a stanza). Fed with whatever bytes the socket produced, in any split.
//
// Restricted XML only: a DTD, entity declarations, entity references other than the
// five predefined ones, comments and processing instructions are errors. Nothing is
// ever loaded from outside. A stanza larger than maxStanzaBytes or nested deeper than
// maxDepth is an error too. After an error the parser reports nothing until reset().
class XmlStreamParser final
{
public:
    enum class Error {
        None,
        NotWellFormed,
        RestrictedXml,
        StanzaTooLarge,
        TooDeep,
    };

    struct Limits
    {
        qsizetype maxStanzaBytes = 256 * 1024;
        int maxDepth = 32; // levels inside a stanza, the stanza itself being 1
    };

    struct Event
    {
        enum class Kind { StreamOpened, Stanza, StreamClosed, Failed };
        Kind kind = Kind::Stanza;
        // StreamOpened: the root element with its attributes; Stanza: the stanza.
        XmlElement element;
        Error error = Error::None;
        QString errorText;
    };

    XmlStreamParser();
    explicit XmlStreamParser(const Limits& limits);
    ~XmlStreamParser();
    XmlStreamParser(const XmlStreamParser&) = delete;
    XmlStreamParser& operator=(const XmlStreamParser&) = delete;

    // Parses as far as the bytes allow and answers what completed, in order.
    [[nodiscard]] std::vector<Event> feed(QByteArrayView data);
    // Starts a new stream (after TLS or authentication the stream restarts).
    void reset();

    [[nodiscard]] bool hasFailed() const;
    [[nodiscard]] Error error() const;
    [[nodiscard]] const Limits& limits() const;

    [[nodiscard]] static QString errorName(Error error);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
