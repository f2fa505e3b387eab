#pragma once

#include "platform/framework/styledtext/StyledText.h"
#include "platform/framework/styledtext/TemplateFiller.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The common part of every row template (wall posts, feed notices, comments, @me):
// bundle files of type "html" under resources/templates/, read once, made compact and
// checked, then filled per row and read as styled text.
//
// A file is an XHTML fragment with named placeholders ("{body}"), filled by
// TemplateFiller: every value is escaped, so user text never becomes markup. A file
// whose placeholders are not exactly the ones its rule fills is refused at load, as
// is a missing one; a refused file gives no text and the subclass shows its fallback.
//
// Links in the filled text: the template's own <a href> may lead to app routes; text
// inside values only ever links http(s) URLs (StyledText), so a wall post saying
// "qx://..." stays text.
//
// A subclass names its files in its constructor, keeps one shared instance
// (`sharedTemplate()`) and makes its row item in `itemForObject()`.
class QXRowTemplate
{
public:
    static inline const QString kType = QStringLiteral("html");

    /// One file and the placeholders its rule fills.
    struct File
    {
        QString name; ///< without the type: "LeaveWord0", "Album"
        QStringList placeholders;
    };

    QXRowTemplate(const QXRowTemplate&) = delete;
    QXRowTemplate& operator=(const QXRowTemplate&) = delete;
    virtual ~QXRowTemplate();

    /// The name of member `index` of a numbered family: "LeaveWord" and 1 give "LeaveWord1".
    [[nodiscard]] static QString familyName(const QString& base, int index);
    /// The bundle path of template `name`.
    [[nodiscard]] static QString pathOf(const QString& name);
    /// Whitespace between two tags goes (">\s+<" becomes "><"), then the ends are trimmed.
    [[nodiscard]] static QString cleaned(const QString& text);
    /// Reads, cleans and checks `file`; nothing when it is missing, not UTF-8 or its
    /// placeholders differ from the rule's (each reason is logged).
    [[nodiscard]] static std::optional<TemplateFiller> load(const File& file);

    /// How many files the class names, loaded or not.
    [[nodiscard]] int templateCount() const { return int(m_templates.size()); }
    [[nodiscard]] bool hasTemplate(int index) const;
    /// The cleaned text of template `index`; empty when it was refused.
    [[nodiscard]] QString templateText(int index) const;

    /// Template `index` filled with `values` and read as styled text (line breaks kept,
    /// plain http(s) URLs linked). Null when that template was refused or a value is
    /// missing, so no row ever shows an unfilled placeholder.
    [[nodiscard]] StyledTextPtr styledText(int index, const TemplateFiller::Values& values) const;

protected:
    /// Loads `files` in order; a refused one keeps its index, empty.
    explicit QXRowTemplate(const QList<File>& files);

private:
    QList<std::optional<TemplateFiller>> m_templates;
    QStringList m_names;
};
