/*
 * Loads a subclass's template files once into parallel lists: a TemplateFiller or nothing for each
 * file, plus its name. load() refuses a file with a bad name, an unreadable file, bad UTF-8 or a
 * placeholder mismatch. A refused file keeps its slot, empty, so indexes stay those of the file
 * list. styledText() checks the slot, fills it, and rejects any fill that reports missing values
 * before parsing the XHTML.
 */
#include "shell/list/QXRowTemplate.h"

#include "platform/framework/ImageLoader.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

QXRowTemplate::QXRowTemplate(const QList<File>& files)
{
    // m_templates and m_names grow together, so index i names the same file in both. styledText()
    // relies on this for its warning.
    m_templates.reserve(files.size());
    for (const File& file : files) {
        m_templates.append(load(file));
        m_names.append(file.name);
    }
}

QXRowTemplate::~QXRowTemplate() = default;

QString QXRowTemplate::familyName(const QString& base, int index)
{
    return base + QString::number(index);
}

QString QXRowTemplate::pathOf(const QString& name)
{
    return ImageLoader::resourceRoot() + QStringLiteral("/templates/") + name + u'.' + kType;
}

QString QXRowTemplate::cleaned(const QString& text)
{
    // Static, so the pattern is compiled once. For example, "<b>\n  <i>" becomes "<b><i>", while
    // whitespace inside text between tags is kept.
    static const QRegularExpression betweenTags(QStringLiteral(">\\s+<"));
    QString compact = text;
    compact.replace(betweenTags, QStringLiteral("><"));
    return compact.trimmed();
}

std::optional<TemplateFiller> QXRowTemplate::load(const File& file)
{
    // Names come from code, but keep them inside the folder all the same.
    if (file.name.isEmpty() || file.name.contains(u'/') || file.name.contains(u'\\')
        || file.name.contains(QLatin1String(".."))) {
        qWarning("row template: refused name \"%s\"", qPrintable(file.name));
        return std::nullopt;
    }
    QFile source(pathOf(file.name));
    if (!source.open(QIODevice::ReadOnly)) {
        qWarning("row template: %s.%s is missing", qPrintable(file.name), qPrintable(kType));
        return std::nullopt;
    }
    // A decoder object, so invalid UTF-8 is reported through hasError() rather than passing
    // unnoticed.
    QStringDecoder decode(QStringDecoder::Utf8);
    const QString text = decode(source.readAll());
    if (decode.hasError()) {
        qWarning("row template: %s.%s is not UTF-8", qPrintable(file.name), qPrintable(kType));
        return std::nullopt;
    }
    TemplateFiller filler(cleaned(text));
    // Both sets must match: an extra placeholder in the file refuses it, and so does one the rule
    // fills but the file lacks.
    if (!filler.namesExactly(file.placeholders)) {
        qWarning("row template: %s.%s names {%s}, its rule fills {%s}", qPrintable(file.name),
            qPrintable(kType), qPrintable(filler.placeholders().join(u',')),
            qPrintable(file.placeholders.join(u',')));
        return std::nullopt;
    }
    return filler;
}

bool QXRowTemplate::hasTemplate(int index) const
{
    // An out-of-range index and a refused template both count as no template.
    return index >= 0 && index < m_templates.size() && m_templates.at(index).has_value();
}

QString QXRowTemplate::templateText(int index) const
{
    return hasTemplate(index) ? m_templates.at(index)->templateText() : QString();
}

StyledTextPtr QXRowTemplate::styledText(int index, const TemplateFiller::Values& values) const
{
    if (!hasTemplate(index))
        return nullptr;
    const TemplateFiller::Result filled = m_templates.at(index)->fill(values);
    // Gives null rather than partly filled text whenever any placeholder had no value.
    if (!filled.missing.isEmpty()) {
        qWarning("row template: %s filled without {%s}", qPrintable(m_names.at(index)),
            qPrintable(filled.missing.join(u',')));
        return nullptr;
    }
    return StyledText::fromXhtml(filled.text);
}
