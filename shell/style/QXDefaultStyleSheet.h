#pragma once

#include "platform/framework/StyleSheet.h"

#include <QDateTime>
#include <QString>
#include <functional>

// The app's global style sheet: the colours, font and table settings every screen reads,
// and the named styles that code and styled-text markup ask for by name (buttons, bars,
// tabs, tool bars: see QXBarStyles for the navigation and tool-bar ones).
//
// Later parts of the app add their own named styles as categories: a category is a
// function that registers styles on a sheet. It is applied to the installed sheet at
// once and to every sheet made later, so the order of the install calls at start-up
// does not matter.
//
//   QXDefaultStyleSheet::addCategory("QXMenu", [](StyleSheet& sheet) {
//       sheet.registerStyle("menuHeader", ...);
//   });
class QXDefaultStyleSheet final : public StyleSheet
{
public:
    using Category = std::function<void(StyleSheet& sheet)>;

    static constexpr int kTableBannerHeight = 44;
    static constexpr const char* kNavigationBarPattern = "nav-bar.png";

    QXDefaultStyleSheet();
    ~QXDefaultStyleSheet() override;

    /// Makes a new sheet the global one.
    static void install();

    /// Registers (or replaces) the category `name`; see above.
    static void addCategory(const QString& name, Category category);
    /// Forgets every category (tests).
    static void removeCategoriesForTests();

    /// The pull-to-refresh header's last-update line for `date`; an invalid date means
    /// the list never loaded.
    [[nodiscard]] static QString lastUpdatedText(const QDateTime& date);

    [[nodiscard]] QColor textColor() const override;
    [[nodiscard]] QColor highlightedTextColor() const override;
    [[nodiscard]] QColor backgroundTextColor() const override;
    [[nodiscard]] QFont font() const override;
    [[nodiscard]] QColor backgroundColor() const override;
    [[nodiscard]] QBrush navigationBarTintColor() const override;
    [[nodiscard]] QBrush toolbarTintColor() const override;
    [[nodiscard]] QColor searchBarTintColor() const override;
    [[nodiscard]] QColor tablePlainBackgroundColor() const override;
    [[nodiscard]] QColor tablePlainSeparatorColor() const override;
    [[nodiscard]] SeparatorStyle tablePlainSeparatorStyle() const override;
    [[nodiscard]] QColor tableGroupedBackgroundColor() const override;
    [[nodiscard]] QColor tableGroupedSeparatorColor() const override;
    [[nodiscard]] SeparatorStyle tableGroupedSeparatorStyle() const override;
    [[nodiscard]] qreal tableBannerViewHeight() const override;

private:
    void registerButtonStyles();
    void registerTextStyles();
};
