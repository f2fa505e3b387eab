/*
 * Checks the list and publish styles that installShellList puts into the global style sheet. The
 * fixture installs them after the base fixture's setup. style() looks a selector up in the global
 * sheet for a state, and imageOf() pulls the image name from the result, giving an empty string
 * when there is no style or no image part. The tests check that each name resolves in the normal,
 * highlighted and selected states and survives a new default sheet being installed. They also
 * check the bottom lines' font and colour, the per-state images of the post tabs, and that every
 * image named this way loads.
 */
#include "shell/list/QXListStyles.h"

#include "platform/framework/ImageStyle.h"
#include "platform/framework/StyleSheet.h"
#include "platform/framework/TextStyle.h"
#include "platform/kit/Control.h"
#include "platform/kit/Fonts.h"
#include "shell/list/InstallShellList.h"
#include "shell/list/QXPublishStyles.h"
#include "tests/shell/ShellStyleTestSupport.h"

namespace {

class QXListStylesTest : public ShellStyleTest
{
protected:
    void SetUp() override
    {
        // The base fixture's setup runs first; the shell's styles are installed after it.
        ShellStyleTest::SetUp();
        installShellList();
    }

    static StylePtr style(const QString& name, int state = 0)
    {
        return StyleSheet::globalStyleSheet().styleWithSelector(name, state);
    }

    // An empty result means either no style or a style without an image, and the callers treat
    // both as "no image".
    static QString imageOf(const QString& name, int state = 0)
    {
        const StylePtr found = style(name, state);
        const ImageStyle* image = found ? found->part<ImageStyle>() : nullptr;
        return image ? image->params().name : QString();
    }
};

TEST_F(QXListStylesTest, EveryNameResolvesInTheGlobalSheet)
{
    const QStringList names = QXListStyles::names() + QXPublishStyles::names();
    // The counts pin both name lists, so adding or removing a name means changing these numbers
    // too.
    EXPECT_EQ(QXListStyles::names().size(), 36);
    EXPECT_EQ(QXPublishStyles::names().size(), 16);
    for (const QString& name : names) {
        for (int state :
            { ControlState::Normal, ControlState::Highlighted, ControlState::Selected }) {
            const StylePtr found = style(name, state);
            ASSERT_TRUE(found) << name.toStdString();
            EXPECT_FALSE(found->isEmpty()) << name.toStdString();
        }
    }
    // A later sheet gets them too.
    QXDefaultStyleSheet::install();
    EXPECT_TRUE(StyleSheet::globalStyleSheet().hasStyle(QStringLiteral("commentBottom")));
    EXPECT_TRUE(StyleSheet::globalStyleSheet().hasStyle(QStringLiteral("postEventTab:")));
}

TEST_F(QXListStylesTest, BottomLinesUseTheArialFace)
{
    // Each of the three bottom-line styles must use the Arial family at the 160-grey colour.
    for (const char* name : { "entityBottom", "notifyBottom", "commentBottom" }) {
        const StylePtr found = style(QString::fromLatin1(name));
        ASSERT_TRUE(found && found->part<TextStyle>()) << name;
        EXPECT_EQ(found->part<TextStyle>()->params().font.family(), Fonts::arial(10).family())
            << name;
        EXPECT_EQ(found->part<TextStyle>()->params().color, QColor(160, 160, 160)) << name;
    }
}

TEST_F(QXListStylesTest, StateTakingListStylesLookTheSameInEveryState)
{
    // For states 1, 4 and 5 the style keeps the same colour and bold font, so a pressed creator
    // name looks unchanged.
    for (int state : { 1, 4, 5 }) {
        const StylePtr pressed = style(QStringLiteral("listCreator:"), state);
        ASSERT_TRUE(pressed && pressed->part<TextStyle>());
        EXPECT_EQ(pressed->part<TextStyle>()->params().color, QColor(170, 73, 83));
        EXPECT_TRUE(pressed->part<TextStyle>()->params().font.bold());
    }
}

TEST_F(QXListStylesTest, PostTabsShowThePressedIconOnlyWhenMarked)
{
    struct Case
    {
        const char* style;
        const char* icon;
    };
    const Case cases[] = { { "postEmojiTab:", "emoji" }, { "postVoiceTab:", "voice" },
        { "postPhotoTab:", "photo" }, { "postPlaceTab:", "place" }, { "postShareTab:", "share" },
        { "postEventTab:", "event" } };
    // Each post tab shows its plain icon when normal or highlighted, and switches to the
    // "-pressed" icon only when selected.
    for (const Case& c : cases) {
        const QString plain = QStringLiteral("bundle://postbar-button-%1@2x.png").arg(c.icon);
        const QString marked
            = QStringLiteral("bundle://postbar-button-%1-pressed@2x.png").arg(c.icon);
        EXPECT_EQ(imageOf(QString::fromLatin1(c.style), ControlState::Normal), plain);
        EXPECT_EQ(imageOf(QString::fromLatin1(c.style), ControlState::Highlighted), plain);
        EXPECT_EQ(imageOf(QString::fromLatin1(c.style), ControlState::Selected), marked);
    }
    EXPECT_TRUE(QXPublishStyles::postTab(0, 6).isEmpty()) << "an unknown kind has no image";
    EXPECT_EQ(imageOf(QStringLiteral("postPhotoButton:"), ControlState::Highlighted),
        "common-button-gray-pressed.png");
    EXPECT_EQ(imageOf(QStringLiteral("optionButton:"), ControlState::Selected),
        "bundle://input-icon-clear@2x.png");
    EXPECT_EQ(imageOf(QStringLiteral("optionalButton:"), ControlState::Selected),
        "bundle://input-icon-add@2x.png");
}

TEST_F(QXListStylesTest, EveryBundleImageTheStylesNameExists)
{
    const QStringList names = QXListStyles::names() + QXPublishStyles::names();
    for (const QString& name : names) {
        for (int state :
            { ControlState::Normal, ControlState::Highlighted, ControlState::Selected }) {
            const QString image = imageOf(name, state);
            // Styles with no image part are skipped; only named images must exist.
            if (image.isEmpty())
                continue;
            EXPECT_FALSE(ImageLoader::shared().pixmap(image).isNull()) << image.toStdString();
        }
    }
    // These images are looked up by name directly, not through the listed styles, and must load as
    // well.
    for (const char* image :
        { "postbar-background.png", "postbar-icon-arrow.png", "listSectionBG.png",
            "listGenderMale.png", "profile_badge_golden.png", "profile_badge_silver.png",
            "empty_cell_arrow.png", "tablecell_green_bg.png", "tablecell_green_arrow.png" })
        EXPECT_FALSE(ImageLoader::shared().pixmap(QString::fromLatin1(image)).isNull()) << image;
}

} // namespace
