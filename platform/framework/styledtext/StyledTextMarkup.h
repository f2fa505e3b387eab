#pragma once

#include <QString>
#include <memory>

struct _xmlDoc;
struct _xmlNode;

// The XHTML side of styled text: reads a markup fragment into a libxml2 tree (no
// network, no external entities, only the XML entities and a few HTML names), and
// answers what the builder asks of its nodes.
class StyledTextMarkup final
{
public:
    struct DocDeleter
    {
        void operator()(_xmlDoc* doc) const;
    };
    using Doc = std::unique_ptr<_xmlDoc, DocDeleter>;

    /// The fragment under one root element; null when it is not well formed.
    [[nodiscard]] static Doc parse(const QString& markup);
    /// The children of the root of `doc`.
    [[nodiscard]] static _xmlNode* content(const Doc& doc);

    /// Whether the element is named `name` (ASCII, any case).
    [[nodiscard]] static bool isNamed(const _xmlNode* node, const char* name);
    /// The attribute's value, or empty.
    [[nodiscard]] static QString attribute(_xmlNode* node, const char* name);
};
