/*
 * Tests the pure layout function that turns a panel size and a request of face, shift state and
 * return-key title into a list of keys, each with a rectangle, a kind and a name. No widgets are
 * made, so each test only calls KeyboardLayout::keys and looks at the list. The first test checks
 * the geometry of every face. The others check which names each face offers, the order of the
 * letters, where the return key sits and what it is titled, and the blank corner of the number
 * pad.
 */
#include "platform/kit/KeyboardLayout.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

using Face = KeyboardLayout::Face;
using Kind = KeyboardKey::Kind;

// The panel size used throughout: 320 wide and 216 tall, the same frame the keyboard widget tests
// expect the panel to fill.
const QSizeF kPanel(320, 216);

// Collects each key's name(), the string the tests look keys up by, in the order the layout
// returns them.
QStringList names(const QList<KeyboardKey>& keys)
{
    QStringList list;
    for (const KeyboardKey& key : keys)
        list << key.name();
    return list;
}

TEST(KeyboardLayout, EveryFaceFitsThePanelWithoutOverlapsAndNamesEachKeyOnce)
{
    // Each face is laid out unshifted with a non-empty return title, so any face that adds a
    // return key is measured with its label in place.
    for (const Face face : { Face::Letters, Face::EmailLetters, Face::Signs, Face::NumberPad }) {
        const QList<KeyboardKey> keys
            = KeyboardLayout::keys(kPanel, { face, false, QStringLiteral("完成") });
        ASSERT_FALSE(keys.isEmpty()) << int(face);
        for (int i = 0; i < keys.size(); ++i) {
            const KeyboardKey& key = keys.at(i);
            EXPECT_TRUE(QRectF(QPointF(0, 0), kPanel).contains(key.rect))
                << int(face) << " " << qPrintable(key.name());
            // Twenty points is the narrowest key this test accepts on any face.
            EXPECT_GE(key.rect.width(), 20) << qPrintable(key.name()) << ": a finger fits";
            for (int j = i + 1; j < keys.size(); ++j) {
                EXPECT_FALSE(key.rect.intersects(keys.at(j).rect))
                    << qPrintable(key.name()) << " / " << qPrintable(keys.at(j).name());
                // Blank keys only fill space and may share a name; every other key's name must
                // differ from those of all later keys, so a lookup by name finds one key.
                if (key.kind != Kind::Blank) {
                    EXPECT_NE(key.name(), keys.at(j).name()) << int(face);
                }
            }
        }
    }
}

TEST(KeyboardLayout, WhatEachFaceOffers)
{
    struct Case
    {
        Face face;
        bool shifted;
        QStringList has;
        QStringList lacks;
    };
    // Each case lists names that must appear and names that must not, so shifted letters swap
    // lowercase for capitals and the number pad drops everything but digits and delete.
    const QList<Case> cases {
        { Face::Letters, false, { "q", "a", "z", "m", "shift", "delete", "space", "return", "123" },
            { "Q", "@", "1" } },
        { Face::Letters, true, { "Q", "A", "Z", "shift" }, { "q", "a" } },
        { Face::EmailLetters, false, { "q", "@", ".", "space", "return", "123" }, { "Q" } },
        { Face::Signs, false,
            { "1", "0", "@", "。", "，", "?", "delete", "space", "return", "ABC" },
            { "q", "shift", "123" } },
        { Face::NumberPad, false, { "0", "1", "5", "9", "delete" },
            { "q", "shift", "space", "return", "123", "@" } },
    };
    for (const Case& c : cases) {
        // An empty return title is passed here because these cases look only at names, not labels.
        const QStringList shown = names(KeyboardLayout::keys(kPanel, { c.face, c.shifted, {} }));
        for (const QString& name : c.has)
            EXPECT_TRUE(shown.contains(name)) << int(c.face) << " lacks " << qPrintable(name);
        for (const QString& name : c.lacks)
            EXPECT_FALSE(shown.contains(name)) << int(c.face) << " has " << qPrintable(name);
    }
}

TEST(KeyboardLayout, TheLettersAreTheTwentySixOfTheUsualRows)
{
    QString typed;
    // Only Character keys are joined, in list order, so the expected string also fixes the order:
    // three rows, each from left to right, top row first.
    for (const KeyboardKey& key : KeyboardLayout::keys(kPanel, { Face::Letters, false, {} })) {
        if (key.kind == Kind::Character)
            typed += key.text;
    }
    EXPECT_EQ(typed, QStringLiteral("qwertyuiopasdfghjklzxcvbnm"));
}

TEST(KeyboardLayout, TheReturnKeyCarriesTheFieldsTitle)
{
    for (const QString& title : { QStringLiteral("完成"), QStringLiteral("发送") }) {
        for (const Face face : { Face::Letters, Face::EmailLetters, Face::Signs }) {
            const QList<KeyboardKey> keys = KeyboardLayout::keys(kPanel, { face, false, title });
            // Every face but the number pad must carry exactly the title passed in on its Return
            // key.
            const auto it = std::find_if(keys.cbegin(), keys.cend(),
                [](const KeyboardKey& key) { return key.kind == Kind::Return; });
            ASSERT_NE(it, keys.cend());
            EXPECT_EQ(it->label, title);
            // Within ten points of the bottom and right edges means the key sits in the
            // bottom-right corner, whatever the title.
            EXPECT_GE(it->rect.bottom(), kPanel.height() - 10) << "it sits on the bottom row";
            EXPECT_GE(it->rect.right(), kPanel.width() - 10) << "at the right";
        }
    }
}

TEST(KeyboardLayout, TheNumberPadLeavesItsBottomLeftCornerForAFieldsDoneButton)
{
    const QList<KeyboardKey> keys = KeyboardLayout::keys(kPanel, { Face::NumberPad, false, {} });
    // Where a number field puts its own "完成" button.
    const QRect doneButton(0, 163, 106, 53);
    // Exactly one key may touch that corner; it must be a Blank key that covers the button inset
    // by one point on each side, so no typing key lies under the field's own button.
    int covered = 0;
    for (const KeyboardKey& key : keys) {
        if (!key.rect.intersects(doneButton))
            continue;
        ++covered;
        EXPECT_EQ(key.kind, Kind::Blank) << qPrintable(key.name());
        EXPECT_TRUE(key.rect.contains(QRectF(doneButton).adjusted(1, 1, -1, -1)));
    }
    EXPECT_EQ(covered, 1);
    const auto two = std::find_if(keys.cbegin(), keys.cend(),
        [](const KeyboardKey& key) { return key.text == QLatin1String("2"); });
    ASSERT_NE(two, keys.cend());
    // The digit key 2 carries the letters hint shown under it.
    EXPECT_EQ(two->hint, QStringLiteral("ABC"));
}

} // namespace
