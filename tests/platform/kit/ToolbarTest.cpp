/*
 * Checks Toolbar's horizontal layout and the removal of its items during a button's own tap.
 * Flexible spaces share the leftover width, so the label between them centres on 160 of a 320-wide
 * bar, and the outer items sit kMargin in from each edge; spaces are not listed among the items.
 * The second test empties the bar from a touchUpInside handler. The button is hidden at once and
 * deleted only on deferred delete, and the lone new label stretches to the bar's width less both
 * margins.
 */
#include "platform/kit/Toolbar.h"

#include "TouchTestSupport.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

TEST(Toolbar, FlexibleSpacesPutTheMiddleItemInTheMiddle)
{
    Toolbar bar;
    bar.resize(320, 53);
    Button* left = bar.addButton(QStringLiteral("取消"), Toolbar::ButtonStyle::Bordered);
    bar.addFlexibleSpace();
    auto* label = new Label(QStringLiteral("移动和缩放"));
    label->sizeToFit();
    bar.addView(label);
    bar.addFlexibleSpace();
    Button* right = bar.addButton(QStringLiteral("完成"), Toolbar::ButtonStyle::Done);
    bar.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.items(), (QList<QWidget*> { left, label, right }));
    EXPECT_EQ(left->x(), Toolbar::kMargin);
    // geometry().right() is inclusive, hence the extra -1.
    EXPECT_EQ(right->geometry().right(), 320 - Toolbar::kMargin - 1);
    EXPECT_NEAR(label->geometry().center().x(), 160, 1);
    EXPECT_NEAR(label->geometry().center().y(), 26, 1);
    EXPECT_EQ(left->height(), Toolbar::kButtonHeight);
}

TEST(Toolbar, AButtonMayEmptyTheBarFromItsOwnTap)
{
    Toolbar bar;
    bar.resize(320, 53);
    Button* button = bar.addButton(QStringLiteral("完成"), Toolbar::ButtonStyle::Done);
    QObject::connect(button, &Button::touchUpInside, &bar, [&bar] {
        bar.removeItems();
        bar.addView(new Label(QStringLiteral("正在处理，请稍等...")), 1);
    });
    bar.show();
    QCoreApplication::processEvents();
    QPointer<Button> watched(button);
    touch::tap(button);
    EXPECT_TRUE(button->isHidden());
    // The tapped button outlives the handler that emitted its signal and is gone only once
    // deferred deletes run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    ASSERT_EQ(bar.items().size(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.items().first()->width(), 320 - 2 * Toolbar::kMargin);
}

} // namespace
