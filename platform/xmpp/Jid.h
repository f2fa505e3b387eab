#pragma once

#include <QHashFunctions>
#include <QString>

// A chat address, node@domain/resource, with each part in its stringprep canonical
// form (nodeprep, nameprep, resourceprep). Text that is not a valid address gives an
// invalid Jid, never a crash; an invalid Jid formats as an empty string.
class Jid final
{
public:
    Jid() = default;

    // Parses "node@domain/resource" (node and resource optional).
    [[nodiscard]] static Jid fromString(const QString& text);
    // Builds an address from its parts; empty node or resource means none.
    [[nodiscard]] static Jid fromParts(
        const QString& node, const QString& domain, const QString& resource = {});

    [[nodiscard]] bool isValid() const { return !m_domain.isEmpty(); }
    [[nodiscard]] bool isBare() const { return m_resource.isEmpty(); }
    [[nodiscard]] const QString& node() const { return m_node; }
    [[nodiscard]] const QString& domain() const { return m_domain; }
    [[nodiscard]] const QString& resource() const { return m_resource; }

    [[nodiscard]] Jid bare() const;
    [[nodiscard]] Jid withResource(const QString& resource) const;
    [[nodiscard]] QString toString() const;
    [[nodiscard]] QString bareString() const;

    // Each part on its own, canonical form or a null string when the text is not valid.
    [[nodiscard]] static QString prepareNode(const QString& node);
    [[nodiscard]] static QString prepareDomain(const QString& domain);
    [[nodiscard]] static QString prepareResource(const QString& resource);

    friend bool operator==(const Jid& a, const Jid& b)
    {
        return a.m_node == b.m_node && a.m_domain == b.m_domain && a.m_resource == b.m_resource;
    }
    friend size_t qHash(const Jid& jid, size_t seed = 0)
    {
        return qHashMulti(seed, jid.m_node, jid.m_domain, jid.m_resource);
    }

private:
    QString m_node;
    QString m_domain;
    QString m_resource;
};
