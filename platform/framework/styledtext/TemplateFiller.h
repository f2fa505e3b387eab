#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <variant>

// Fills a markup template's named placeholders, "{name}", in one pass over the
// template: every value is HTML-escaped (text and attribute safe) and inserted
// once, so a value holding "{other}", "%2" or markup is shown as it is and never
// read again. A text value that lands in the text (not inside a tag, where URLs go) is
// also laid out as its own bidi run (BidiIsolation::isolated), so it never reorders the
// template's words. Ids go in as 64-bit decimal numbers. A placeholder without a value
// becomes empty and is reported. "{" not followed by a name and "}" stays as text.
//
//   TemplateFiller filler(QStringLiteral("<a href=\"qx://user/{id}\">{nick}</a>"));
//   const auto filled = filler.fill({{"id", qint64(7)}, {"nick", nickname}});
class TemplateFiller final
{
public:
    using Value = std::variant<QString, qint64>;
    using Values = QHash<QString, Value>;

    struct Result
    {
        QString text;
        QStringList missing; ///< placeholders that had no value, in template order
    };

    explicit TemplateFiller(QString templateText);

    [[nodiscard]] const QString& templateText() const { return m_template; }
    /// Placeholder names in template order, each once (to check a template on load).
    [[nodiscard]] QStringList placeholders() const;
    /// Whether the template names exactly `names` (in any order).
    [[nodiscard]] bool namesExactly(const QStringList& names) const;

    [[nodiscard]] Result fill(const Values& values) const;

    /// `& < > " '` as entities, characters XML forbids dropped: safe in text and quoted attributes.
    [[nodiscard]] static QString escape(const QString& text);

private:
    struct Piece
    {
        QString literal; // text before the placeholder
        QString name; // empty for the tail
        bool inTag = false; // the placeholder stands inside a tag (an attribute value)
    };

    QString m_template;
    QList<Piece> m_pieces;
};
