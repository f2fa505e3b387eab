/*
 * Keeps the global style sheet and each sheet's registries of style factories, brushes and fonts.
 * styleWithSelector builds a style from its factory once per name and used state, then caches it,
 * and registerStyle drops the cached builds of that name. Named values are looked up through
 * typedValue first, so the virtual getters, and any override in an app's sheet, answer their own
 * names before the registered brushes and fonts do.
 */
#include "platform/framework/StyleSheet.h"

#include "platform/kit/Fonts.h"
#include "platform/base/SingletonResets.h"

#include <QCoreApplication>

namespace {

std::unique_ptr<StyleSheet>& globalSheet()
{
    // Registers resetForTests with SingletonResets on every call; the lambda below runs only on
    // the first call.
    SingletonResets::addOnce<&StyleSheet::resetForTests>();
    static std::unique_ptr<StyleSheet> sheet;
    static const bool hooked = [] {
        // Styles hold fonts and brushes: let them go with the application.
        qAddPostRoutine([] { globalSheet().reset(); });
        return true;
    }();
    Q_UNUSED(hooked);
    return sheet;
}

const QString kTextColor = QStringLiteral("textColor");
const QString kHighlightedTextColor = QStringLiteral("highlightedTextColor");
const QString kBackgroundTextColor = QStringLiteral("backgroundTextColor");
const QString kFont = QStringLiteral("font");
const QString kBackgroundColor = QStringLiteral("backgroundColor");
const QString kNavigationBarTintColor = QStringLiteral("navigationBarTintColor");
const QString kToolbarTintColor = QStringLiteral("toolbarTintColor");
const QString kSearchBarTintColor = QStringLiteral("searchBarTintColor");
const QString kTablePlainBackgroundColor = QStringLiteral("tablePlainBackgroundColor");
const QString kTablePlainSeparatorColor = QStringLiteral("tablePlainSeparatorColor");
const QString kTableGroupedBackgroundColor = QStringLiteral("tableGroupedBackgroundColor");
const QString kTableGroupedSeparatorColor = QStringLiteral("tableGroupedSeparatorColor");

} // namespace

StyleSheet::StyleSheet() = default;

StyleSheet::~StyleSheet() = default;

StyleSheet& StyleSheet::globalStyleSheet()
{
    auto& sheet = globalSheet();
    // Built lazily, and built again after resetForTests, the post-routine reset or
    // setGlobalStyleSheet(nullptr).
    if (!sheet)
        sheet = std::make_unique<StyleSheet>();
    return *sheet;
}

void StyleSheet::setGlobalStyleSheet(std::unique_ptr<StyleSheet> sheet)
{
    // Destroys the previous sheet, so references taken earlier from globalStyleSheet() must not be
    // used after this.
    globalSheet() = std::move(sheet);
}

void StyleSheet::resetForTests()
{
    globalSheet().reset();
}

void StyleSheet::registerStyle(const QString& name, StyleFactory factory)
{
    m_factories.insert(name, std::move(factory));
    // Drop what was built from an earlier factory of this name.
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        // section(..., 0, -2) keeps everything before the last '#', so "button:#4" gives
        // "button:", and a name that itself contains '#' still matches its own keys.
        if (it.key().section(QLatin1Char('#'), 0, -2) == name)
            it = m_cache.erase(it);
        else
            ++it;
    }
}

bool StyleSheet::hasStyle(const QString& name) const
{
    return m_factories.contains(name);
}

QStringList StyleSheet::styleNames() const
{
    QStringList names = m_factories.keys();
    names.sort();
    return names;
}

StylePtr StyleSheet::styleWithSelector(const QString& name, int state) const
{
    // A copy: a factory may build from other styles of this sheet.
    const StyleFactory factory = m_factories.value(name);
    if (!factory) {
        // A misspelt or unregistered name shows as an unstyled view: say which, once.
        if (!m_reportedMisses.contains(name)) {
            m_reportedMisses.insert(name);
            qWarning("StyleSheet: no style named \"%s\"", qPrintable(name));
        }
        return nullptr;
    }
    // Only names ending in ':' keep the state, and all other names share one build under state 0.
    // For example, "label" asked with state 1 uses key "label#0", while "button:" asked with state
    // 1 uses "button:#1".
    const int used = takesState(name) ? state : 0;
    const QString key = name + QLatin1Char('#') + QString::number(used);
    // The lookup finishes before the factory runs, so a factory that asks this sheet for other
    // styles, and so inserts into m_cache, does not disturb an iterator held here.
    if (const auto cached = m_cache.constFind(key); cached != m_cache.cend())
        return *cached;
    auto style = std::make_shared<const Style>(factory(used));
    m_cache.insert(key, style);
    return style;
}

void StyleSheet::setBrush(const QString& name, const QBrush& brush)
{
    m_brushes.insert(name, brush);
}

void StyleSheet::setFont(const QString& name, const QFont& font)
{
    m_fonts.insert(name, font);
}

// Answers the names of the typed getters by calling the virtual getter, so an overriding sheet's
// value wins over a registered brush. It returns false for any other name and leaves *brush
// untouched.
bool StyleSheet::typedValue(const QString& name, QBrush* brush) const
{
    using Getter = QColor (StyleSheet::*)() const;
    static const QHash<QString, Getter> colours = {
        { kTextColor, &StyleSheet::textColor },
        { kHighlightedTextColor, &StyleSheet::highlightedTextColor },
        { kBackgroundTextColor, &StyleSheet::backgroundTextColor },
        { kBackgroundColor, &StyleSheet::backgroundColor },
        { kSearchBarTintColor, &StyleSheet::searchBarTintColor },
        { kTablePlainBackgroundColor, &StyleSheet::tablePlainBackgroundColor },
        { kTablePlainSeparatorColor, &StyleSheet::tablePlainSeparatorColor },
        { kTableGroupedBackgroundColor, &StyleSheet::tableGroupedBackgroundColor },
        { kTableGroupedSeparatorColor, &StyleSheet::tableGroupedSeparatorColor },
    };
    if (const auto it = colours.constFind(name); it != colours.cend()) {
        const QColor colour = (this->**it)();
        *brush = colour.isValid() ? QBrush(colour) : QBrush();
        return true;
    }
    // These two getters return brushes, so a pattern passes through unchanged.
    if (name == kNavigationBarTintColor) {
        *brush = navigationBarTintColor();
        return true;
    }
    if (name == kToolbarTintColor) {
        *brush = toolbarTintColor();
        return true;
    }
    return false;
}

QBrush StyleSheet::brushNamed(const QString& name) const
{
    QBrush brush;
    if (typedValue(name, &brush))
        return brush;
    // Any other name comes from the registered brushes, or an empty brush when it is unknown.
    return m_brushes.value(name);
}

QColor StyleSheet::colorNamed(const QString& name) const
{
    const QBrush brush = brushNamed(name);
    // A gradient or texture brush has no single colour, so only a solid pattern yields one.
    return brush.style() == Qt::SolidPattern ? brush.color() : QColor();
}

QFont StyleSheet::fontNamed(const QString& name) const
{
    // "font" goes through the virtual font() so that an override answers it, and other unknown
    // names also fall back to font().
    if (name == kFont)
        return font();
    return m_fonts.value(name, font());
}

void StyleSheet::clearCache()
{
    m_cache.clear();
}

// Defaults of a plain sheet; a registered value of the same name takes precedence.
namespace {

QColor registered(
    const QHash<QString, QBrush>& brushes, const QString& name, const QColor& fallback)
{
    const auto it = brushes.constFind(name);
    // Only a solid brush counts, so a pattern registered under one of these colour names is
    // ignored. That holds for brushNamed too, since it answers these names through the getters.
    return it != brushes.cend() && it->style() == Qt::SolidPattern ? it->color() : fallback;
}

} // namespace

QColor StyleSheet::textColor() const
{
    return registered(m_brushes, kTextColor, Qt::black);
}

QColor StyleSheet::highlightedTextColor() const
{
    return registered(m_brushes, kHighlightedTextColor, Qt::white);
}

QColor StyleSheet::backgroundTextColor() const
{
    return registered(m_brushes, kBackgroundTextColor, Qt::white);
}

QFont StyleSheet::font() const
{
    return m_fonts.value(kFont, Fonts::system(14));
}

QColor StyleSheet::backgroundColor() const
{
    return registered(m_brushes, kBackgroundColor, Qt::white);
}

QBrush StyleSheet::navigationBarTintColor() const
{
    // Returns the registered brush as it is, so a pattern tint is kept, unlike with the colour
    // getters.
    return m_brushes.value(kNavigationBarTintColor, QBrush(QColor(109, 132, 162)));
}

QBrush StyleSheet::toolbarTintColor() const
{
    return m_brushes.value(kToolbarTintColor, QBrush(QColor(109, 132, 162)));
}

QColor StyleSheet::searchBarTintColor() const
{
    return registered(m_brushes, kSearchBarTintColor, QColor(200, 200, 200));
}

QColor StyleSheet::tablePlainBackgroundColor() const
{
    // Falls back through the virtual backgroundColor(), so a sheet that overrides it also changes
    // plain tables unless this name is registered.
    return registered(m_brushes, kTablePlainBackgroundColor, backgroundColor());
}

QColor StyleSheet::tablePlainSeparatorColor() const
{
    return registered(m_brushes, kTablePlainSeparatorColor, QColor(224, 224, 224));
}

StyleSheet::SeparatorStyle StyleSheet::tablePlainSeparatorStyle() const
{
    // Fixed whatever is registered; only a subclass override changes the separator styles and the
    // banner height.
    return SeparatorStyle::SingleLine;
}

QColor StyleSheet::tableGroupedBackgroundColor() const
{
    return registered(m_brushes, kTableGroupedBackgroundColor, QColor(231, 234, 238));
}

QColor StyleSheet::tableGroupedSeparatorColor() const
{
    return registered(m_brushes, kTableGroupedSeparatorColor, QColor(200, 200, 200));
}

StyleSheet::SeparatorStyle StyleSheet::tableGroupedSeparatorStyle() const
{
    return SeparatorStyle::SingleLineEtched;
}

qreal StyleSheet::tableBannerViewHeight() const
{
    return 22;
}
