/*
 * Checks QXBarButtonItem against a table of kinds: for each one, the button's selector, title,
 * size and style images. It also checks that a tap or trigger runs the action only while the
 * target object lives, that member-function and target-less actions run, and that the pressed look
 * swaps the face image. A last test renders every known kind, plain and pressed, onto a strip of
 * bar and keeps the picture. Each test runs on the ShellStyleTest fixture.
 */
#include "shell/style/QXBarButtonItem.h"

#include "platform/framework/StyledButton.h"
#include "platform/kit/NavigationBar.h"
#include "tests/platform/kit/TouchTestSupport.h"
#include "tests/shell/ShellStyleTestSupport.h"

#include <QPainter>
#include <climits>

namespace {

using QXBarButtonItemTest = ShellStyleTest;

// One expected result per kind: the selector, the title, the width (the height is always expected
// to be 44) and the icon image.
struct KindCase
{
    int kind;
    const char* style;
    const char* title; ///< empty: icon only
    int width;
    const char* icon; ///< the centred icon of the icon-only kinds
};

// Kinds 0 to 12 each have their own row. The kinds 13, -1, 99 and INT_MIN are all expected to fall
// back to the confirm style, with the same title and a width of 66.
const KindCase kKinds[] = {
    { 0, "menuBarButton:", "主菜单", 74, "" },
    { 1, "backBarButton:", "", 44, "navbar-icon-back.png" },
    { 2, "removeBarButton:", "", 44, "navbar-icon-delete.png" },
    { 3, "submitBarButton:", "完成", 66, "" },
    { 4, "confirmBarButton:", "取消", 66, "" },
    { 5, "confirmBarButton:", "确认", 66, "" },
    { 6, "submitBarButton:", "确认", 66, "" },
    { 7, "reloadBarButton:", "", 44, "navbar-icon-reload.png" },
    { 8, "confirmBarButton:", "删除好友", 74, "" },
    { 9, "confirmBarButton:", "删除", 66, "" },
    { 10, "confirmBarButton:", "报名", 74, "" },
    { 11, "listBarButton:", "", 44, "ico_9011.png" },
    { 12, "thumbsBarButton:", "", 44, "ico_9012.png" },
    // Unknown kinds, negative ones too.
    { 13, "confirmBarButton:", "确定", 66, "" },
    { -1, "confirmBarButton:", "确定", 66, "" },
    { 99, "confirmBarButton:", "确定", 66, "" },
    { INT_MIN, "confirmBarButton:", "确定", 66, "" },
};

TEST_F(QXBarButtonItemTest, EachKindHasItsStyleTitleAndSize)
{
    // SCOPED_TRACE tags every failure inside the loop with the kind being checked.
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        // The raw int is cast to QXBarButtonKind, out-of-range values included, and kind() must
        // still return it unchanged.
        QXBarButtonItem item(QXBarButtonKind(c.kind), nullptr, [] {});
        EXPECT_EQ(item.kind(), c.kind);
        EXPECT_EQ(item.size(), QSize(c.width, 44));
        EXPECT_EQ(item.sizeHint(), QSize(c.width, 44));
        EXPECT_EQ(item.button()->geometry(), QRect(0, 0, c.width, 44));
        EXPECT_EQ(item.button()->selector(), QString::fromLatin1(c.style));
        EXPECT_EQ(item.title(), QString::fromUtf8(c.title));

        const StylePtr style = item.button()->currentStyle();
        ASSERT_TRUE(style);
        // For icon kinds the icon must be the second image; value(1) yields an empty string when
        // it is absent, so a missing icon fails instead of reading out of range.
        const QStringList images = imagesOf(style);
        // Testing the first character picks the case: an empty icon string means a titled face.
        if (*c.icon) {
            EXPECT_EQ(images.value(1), QString::fromLatin1(c.icon));
        } else {
            EXPECT_EQ(images.size(), 1) << "a titled face has no icon";
        }
    }
}

TEST_F(QXBarButtonItemTest, TapRunsTheActionWhileTheTargetLives)
{
    int taps = 0;
    auto target = std::make_unique<QObject>();
    QXBarButtonItem item(QXBarButtonKindDone, target.get(), [&taps] { ++taps; });
    EXPECT_EQ(item.target(), target.get());

    touch::tap(item.button());
    EXPECT_EQ(taps, 1);
    // A finger lifted outside the button is no tap.
    touch::press(item.button(), QPointF(30, 22));
    touch::release(item.button(), QPointF(300, 22));
    EXPECT_EQ(taps, 1);
    // trigger() runs the action directly, with no touch involved.
    item.trigger();
    EXPECT_EQ(taps, 2);

    // Once the target is destroyed, neither a tap nor trigger() runs the lambda, even though the
    // lambda captures only the counter.
    target.reset();
    touch::tap(item.button());
    item.trigger();
    EXPECT_EQ(taps, 2) << "nothing reaches a destroyed target";
}

// A QObject target whose member function serves as the action.
class Submitter final : public QObject
{
public:
    void submit() { ++submitted; }
    int submitted = 0;
};

TEST_F(QXBarButtonItemTest, MemberActionsAndUnanchoredActions)
{
    Submitter submitter;
    // This overload takes a member-function pointer, so a tap calls submitter.submit().
    QXBarButtonItem item(QXBarButtonKindSave, &submitter, &Submitter::submit);
    touch::tap(item.button());
    EXPECT_EQ(submitter.submitted, 1);

    int taps = 0;
    // A null target does not block the action: an item with no target still runs it on a tap.
    QXBarButtonItem plain(QXBarButtonKindBack, nullptr, [&taps] { ++taps; });
    touch::tap(plain.button());
    EXPECT_EQ(taps, 1);
}

TEST_F(QXBarButtonItemTest, PressedLookWhileTheFingerIsDown)
{
    QXBarButtonItem item(QXBarButtonKindCancel, nullptr, [] {});
    // The press point (33, 22) is the centre of the 66 × 44 Cancel button. While it is held, the
    // style shows the "_1" image, and the release restores the plain one.
    touch::press(item.button(), QPointF(33, 22));
    EXPECT_EQ(imagesOf(item.button()->currentStyle()),
        QStringList { QStringLiteral("navbar-button-left_1.png") });
    touch::release(item.button(), QPointF(33, 22));
    EXPECT_EQ(imagesOf(item.button()->currentStyle()),
        QStringList { QStringLiteral("navbar-button-left.png") });
}

// Draws every kind, plain and pressed, on a strip of bar for looking at.
TEST_F(QXBarButtonItemTest, EveryKindDrawsOnTheBar)
{
    // The navigation style is installed first so that drawBarBackground has a bar to paint.
    QXNavigationStyle::install();
    constexpr int kRow = 52;
    constexpr int kKnownKinds = 13;
    // Two 170-wide columns, plain on the left and pressed on the right. Rows are 52 high, a
    // 44-point bar plus an 8-point gap, so 13 kinds give 676 pixels.
    QImage strip(2 * 170, kRow * kKnownKinds, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::white);
    QPainter painter(&strip);
    for (int kind = 0; kind < kKnownKinds; ++kind) {
        for (const bool pressed : { false, true }) {
            QXBarButtonItem item(QXBarButtonKind(kind), nullptr, [] {});
            // setHighlighted gives the pressed look without any touch events.
            item.button()->setHighlighted(pressed);
            const QPoint at(pressed ? 170 : 0, kind * kRow);
            QXNavigationStyle::drawBarBackground(painter, QRect(at, QSize(160, 44)));
            // Only the item's own drawing: it sits on the bar, transparent around its face.
            QImage face(item.size(), QImage::Format_ARGB32_Premultiplied);
            face.fill(Qt::transparent);
            // Only DrawChildren is passed, without DrawWindowBackground, so pixels outside the
            // face stay transparent.
            item.render(&face, {}, {}, QWidget::DrawChildren);
            // The face must be opaque at its centre at y = 30 and clear at y = 1, so it does not
            // fill the top of the bar.
            EXPECT_EQ(face.pixelColor(face.width() / 2, 30).alpha(), 255) << "kind " << kind;
            EXPECT_EQ(face.pixelColor(face.width() / 2, 1).alpha(), 0) << "kind " << kind;
            painter.drawImage(at + QPoint(8, 0), face);
        }
    }
    painter.end();
    keepPicture(strip, QStringLiteral("bar-button-kinds.png"));
}

} // namespace
