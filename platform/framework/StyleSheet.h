#pragma once

#include "platform/framework/Style.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

// A registry of named styles and values. A style is registered as a factory by name;
// a name ending in ":" takes the control state (0 normal, 1 highlighted, 2 disabled,
// 4 selected) and other names ignore it. Built styles are cached per name and state.
// The values the framework's screens read (colours, font, table settings) are virtual
// so an app's sheet can answer them; other values are registered by name.
//
// One sheet is global: installed at launch, read by every view.
class StyleSheet
{
public:
    using StyleFactory = std::function<Style(int state)>;

    enum class SeparatorStyle { None = 0, SingleLine = 1, SingleLineEtched = 2 };

    StyleSheet();
    StyleSheet(const StyleSheet&) = delete;
    StyleSheet& operator=(const StyleSheet&) = delete;
    virtual ~StyleSheet();

    /// The installed sheet; a plain StyleSheet until one is installed.
    [[nodiscard]] static StyleSheet& globalStyleSheet();
    static void setGlobalStyleSheet(std::unique_ptr<StyleSheet> sheet);
    /// Back to a plain sheet (tests).
    static void resetForTests();

    /// Registers (or replaces) the style `name`.
    void registerStyle(const QString& name, StyleFactory factory);
    [[nodiscard]] bool hasStyle(const QString& name) const;
    [[nodiscard]] QStringList styleNames() const;

    /// The style `name` for `state`; null for an unknown name, which is logged once.
    [[nodiscard]] StylePtr styleWithSelector(const QString& name, int state = 0) const;

    /// Named values. A colour may be a pattern (a brush with a texture).
    void setBrush(const QString& name, const QBrush& brush);
    void setColor(const QString& name, const QColor& color) { setBrush(name, QBrush(color)); }
    void setFont(const QString& name, const QFont& font);
    /// Also answers the typed values below by their names ("textColor", "backgroundColor", ...).
    [[nodiscard]] QBrush brushNamed(const QString& name) const;
    /// The colour of a solid value; invalid when unknown or a pattern.
    [[nodiscard]] QColor colorNamed(const QString& name) const;
    [[nodiscard]] QFont fontNamed(const QString& name) const;

    void clearCache();

    // Values the framework reads.
    [[nodiscard]] virtual QColor textColor() const;
    [[nodiscard]] virtual QColor highlightedTextColor() const;
    [[nodiscard]] virtual QColor backgroundTextColor() const;
    [[nodiscard]] virtual QFont font() const;
    [[nodiscard]] virtual QColor backgroundColor() const;
    [[nodiscard]] virtual QBrush navigationBarTintColor() const;
    [[nodiscard]] virtual QBrush toolbarTintColor() const;
    [[nodiscard]] virtual QColor searchBarTintColor() const;
    [[nodiscard]] virtual QColor tablePlainBackgroundColor() const;
    /// Invalid: no separator colour.
    [[nodiscard]] virtual QColor tablePlainSeparatorColor() const;
    [[nodiscard]] virtual SeparatorStyle tablePlainSeparatorStyle() const;
    [[nodiscard]] virtual QColor tableGroupedBackgroundColor() const;
    [[nodiscard]] virtual QColor tableGroupedSeparatorColor() const;
    [[nodiscard]] virtual SeparatorStyle tableGroupedSeparatorStyle() const;
    [[nodiscard]] virtual qreal tableBannerViewHeight() const;

    /// Whether `name` takes the control state.
    [[nodiscard]] static bool takesState(const QString& name)
    {
        return name.endsWith(QLatin1Char(':'));
    }

private:
    [[nodiscard]] bool typedValue(const QString& name, QBrush* brush) const;

    QHash<QString, StyleFactory> m_factories;
    QHash<QString, QBrush> m_brushes;
    QHash<QString, QFont> m_fonts;
    mutable QHash<QString, StylePtr> m_cache; // key: name + '#' + state
    mutable QSet<QString> m_reportedMisses;
};
