/*
 * Tests StyleSheet's lookup of named styles and values through AppSheet, a subclass that registers
 * style builders and overrides one typed colour. A name that ends in a colon is built once for
 * each state, while a name without one is built once and shared by every state. Built styles are
 * cached until clearCache is called or a new builder is registered under the same name. Unknown
 * names give null and log a warning only once. The global sheet is swapped in with
 * setGlobalStyleSheet and restored with resetForTests.
 */
#include "platform/framework/StyleSheet.h"

#include "platform/framework/ImageStyle.h"
#include "platform/framework/SolidFillStyle.h"
#include "platform/framework/TextStyle.h"
#include "support/WarningLog.h"

#include <gtest/gtest.h>

namespace {

// A sheet as an app would write one: values by override, styles registered by name.
class AppSheet final : public StyleSheet
{
public:
    AppSheet()
    {
        // Each build increments built, so tests can tell a cache hit from a fresh build; state 1
        // picks the _1 image and every other state the plain one.
        registerStyle(QStringLiteral("backBarButton:"), [this](int state) {
            ++built;
            return Style()
                .then(ImageStyle::stretchable(
                    state == 1 ? "navbar-button-left_1.png" : "navbar-button-left.png", 19, 22))
                .then(ImageStyle::placed("navbar-icon-back.png"));
        });
        // Builds through the tab helper, passing 1 so the left image is chosen.
        registerStyle(
            QStringLiteral("tabBarTabLeft:"), [this](int state) { return tab(state, 1); });
        registerStyle(QStringLiteral("listTitle"), [this](int) {
            ++built;
            return Style().then(TextStyle({ .color = QColor(160, 160, 160) }));
        });
        setColor(QStringLiteral("menuBackgroundColor"), QColor(66, 66, 66));
    }

    QColor backgroundColor() const override { return { 242, 242, 242 }; }

    // Only state 4 picks the pressed image; any other state, 0 and 1 included, gives the plain
    // one, as the cases below check.
    Style tab(int state, int corner)
    {
        const QString image = corner == 1 ? QStringLiteral("tabbar-button-left")
                                          : QStringLiteral("tabbar-button-center");
        return Style().then(
            ImageStyle::stretchable(image + (state == 4 ? "-pressed.png" : ".png"), 4, 4));
    }

    // Counts the builder calls made by the backBarButton: and listTitle builders.
    int built = 0;
};

// Returns the image name of the part at index, or an empty string when the style is null, has too
// few parts, or that part is not an ImageStyle.
QString imageOf(const StylePtr& style, size_t index = 0)
{
    if (!style || style->parts().size() <= index)
        return {};
    const auto* image = dynamic_cast<const ImageStyle*>(style->parts()[index].get());
    return image ? image->params().name : QString();
}

class StyleSheetTest : public ::testing::Test
{
protected:
};

} // namespace

TEST_F(StyleSheetTest, NamesWithAColonTakeTheState)
{
    AppSheet sheet;
    const struct
    {
        const char* name;
        int state;
        const char* background;
    } cases[] = {
        { "backBarButton:", 0, "navbar-button-left.png" },
        { "backBarButton:", 1, "navbar-button-left_1.png" },
        { "tabBarTabLeft:", 4, "tabbar-button-left-pressed.png" },
        { "tabBarTabLeft:", 1, "tabbar-button-left.png" },
        { "tabBarTabLeft:", 0, "tabbar-button-left.png" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(imageOf(sheet.styleWithSelector(QString::fromLatin1(c.name), c.state)),
            QString::fromLatin1(c.background))
            << c.name << " state " << c.state;
    }
    // Index 1 reads the second part of the same style, the placed back icon.
    EXPECT_EQ(imageOf(sheet.styleWithSelector(QStringLiteral("backBarButton:"), 1), 1),
        QStringLiteral("navbar-icon-back.png"));
}

TEST_F(StyleSheetTest, NamesWithoutAColonIgnoreTheState)
{
    AppSheet sheet;
    const StylePtr normal = sheet.styleWithSelector(QStringLiteral("listTitle"), 0);
    const StylePtr selected = sheet.styleWithSelector(QStringLiteral("listTitle"), 4);
    ASSERT_TRUE(normal);
    // States 0 and 4 return the same pointer, because a name without a colon is cached once.
    EXPECT_EQ(normal, selected);
    EXPECT_EQ(normal->part<TextStyle>()->params().color, QColor(160, 160, 160));
}

TEST_F(StyleSheetTest, UnknownNamesGiveNull)
{
    AppSheet sheet;
    EXPECT_EQ(sheet.styleWithSelector(QStringLiteral("swtichBarTab:"), 0), nullptr);
    // Without its colon this name is not the registered one, so it is unknown.
    EXPECT_EQ(sheet.styleWithSelector(QStringLiteral("backBarButton"), 0), nullptr)
        << "the colon is part of the name";
}

TEST_F(StyleSheetTest, AnUnknownNameIsLoggedOnceWithItsName)
{
    AppSheet sheet;
    WarningLog log;
    // Three lookups across two states still log one warning, with the name in quotes.
    for (int state : { 0, 1, 0 })
        EXPECT_EQ(sheet.styleWithSelector(QStringLiteral("swtichBarTab:"), state), nullptr);
    EXPECT_EQ(log.messages(), QStringList({ "StyleSheet: no style named \"swtichBarTab:\"" }));
}

TEST_F(StyleSheetTest, BuiltStylesAreCachedPerState)
{
    AppSheet sheet;
    const StylePtr first = sheet.styleWithSelector(QStringLiteral("backBarButton:"), 1);
    const StylePtr again = sheet.styleWithSelector(QStringLiteral("backBarButton:"), 1);
    EXPECT_EQ(first, again);
    EXPECT_EQ(sheet.built, 1);
    // Another state builds its own style, so the count rises to 2.
    EXPECT_NE(sheet.styleWithSelector(QStringLiteral("backBarButton:"), 0), first);
    EXPECT_EQ(sheet.built, 2);

    sheet.clearCache();
    EXPECT_NE(sheet.styleWithSelector(QStringLiteral("backBarButton:"), 1), first);
    EXPECT_EQ(sheet.built, 3);
    // The pointer handed out earlier still holds its style after the cache is cleared.
    EXPECT_TRUE(first) << "a style handed out outlives the cache";
}

TEST_F(StyleSheetTest, RegisteringAgainReplacesTheCachedStyle)
{
    AppSheet sheet;
    const StylePtr old = sheet.styleWithSelector(QStringLiteral("listTitle"));
    // Registering under a cached name must drop the cached listTitle, or the next lookup would
    // return old.
    sheet.registerStyle(
        QStringLiteral("listTitle"), [](int) { return Style().then(SolidFillStyle(Qt::red)); });
    const StylePtr replaced = sheet.styleWithSelector(QStringLiteral("listTitle"));
    ASSERT_TRUE(replaced);
    EXPECT_NE(replaced, old);
    EXPECT_TRUE(replaced->part<SolidFillStyle>());
    EXPECT_TRUE(sheet.styleWithSelector(QStringLiteral("backBarButton:"), 0)) << "others stay";
}

TEST_F(StyleSheetTest, ValuesByNameAndByOverride)
{
    AppSheet sheet;
    EXPECT_EQ(sheet.colorNamed(QStringLiteral("menuBackgroundColor")), QColor(66, 66, 66));
    // backgroundColor was never set with setColor; it answers through the override, and
    // tablePlainBackgroundColor gives the same value.
    EXPECT_EQ(sheet.colorNamed(QStringLiteral("backgroundColor")), QColor(242, 242, 242))
        << "typed values answer by name through the override";
    EXPECT_EQ(sheet.tablePlainBackgroundColor(), QColor(242, 242, 242));
    // An unknown colour name gives an invalid QColor.
    EXPECT_FALSE(sheet.colorNamed(QStringLiteral("noSuchColour")).isValid());

    sheet.setColor(QStringLiteral("textColor"), QColor(1, 2, 3));
    EXPECT_EQ(sheet.textColor(), QColor(1, 2, 3));
    sheet.setFont(QStringLiteral("titleFont"), Fonts::boldSystem(16));
    EXPECT_TRUE(sheet.fontNamed(QStringLiteral("titleFont")).bold());
    // "font" is not set on AppSheet, yet it answers with a pixel size of 14.
    EXPECT_EQ(sheet.fontNamed(QStringLiteral("font")).pixelSize(), 14);
}

TEST_F(StyleSheetTest, GlobalSheetIsInstalledOnce)
{
    // Before any install, the global sheet lacks AppSheet's styles.
    EXPECT_FALSE(StyleSheet::globalStyleSheet().hasStyle(QStringLiteral("listTitle")));
    StyleSheet::setGlobalStyleSheet(std::make_unique<AppSheet>());
    EXPECT_TRUE(StyleSheet::globalStyleSheet().hasStyle(QStringLiteral("listTitle")));
    // Repeated calls return the same sheet instance.
    EXPECT_EQ(&StyleSheet::globalStyleSheet(), &StyleSheet::globalStyleSheet());
    // resetForTests puts back a sheet without AppSheet's styles, so other tests do not inherit
    // this one.
    StyleSheet::resetForTests();
    EXPECT_FALSE(StyleSheet::globalStyleSheet().hasStyle(QStringLiteral("listTitle")));
}
