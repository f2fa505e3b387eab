/*
 * Checks two functions of BidiIsolation. isolated wraps text in first-strong isolates and closes
 * any directional opening left open, and withoutIsolates removes the isolate marks again. Hostile
 * names, once isolated, must also draw like their plain twins next to fixed words.
 */
#include "platform/kit/BidiIsolation.h"

#include "tests/support/BidiTestSupport.h"

#include <gtest/gtest.h>

namespace {

const QString FSI = QStringLiteral("\u2068");
const QString PDI = QStringLiteral("\u2069");
const QString PDF = QStringLiteral("\u202C");

// Each rule of the header, by the text it makes.
TEST(BidiIsolationTest, IsolatesAndBalancesTheRun)
{
    struct Case
    {
        const char* what;
        QString text;
        QString isolated;
    };
    // In the nested case the openings are closed from the innermost out: a PDF, a PDI, then a PDF,
    // before the outer PDI. A PDF inside an open isolate is dropped rather than allowed to close
    // it, and that isolate gets an added PDI before the outer one.
    const Case cases[] = {
        { "empty stays empty", QString(), QString() },
        { "plain text", QStringLiteral("小明"), FSI + QStringLiteral("小明") + PDI },
        { "override left open is closed", QStringLiteral("\u202E小明"),
            FSI + QStringLiteral("\u202E小明") + PDF + PDI },
        { "nested openings close innermost first", QStringLiteral("\u202B\u2067a\u202Db"),
            FSI + QStringLiteral("\u202B\u2067a\u202Db") + PDF + PDI + PDF + PDI },
        { "a pop isolate closes what opened inside its isolate",
            QStringLiteral("\u2066\u202Ea\u2069b"),
            FSI + QStringLiteral("\u2066\u202Ea") + PDF + PDI + QStringLiteral("b") + PDI },
        { "stray pops are dropped", QStringLiteral("\u2069\u202Ca\u2069"),
            FSI + QStringLiteral("a") + PDI },
        { "a pop formatting does not close an isolate", QStringLiteral("\u2067a\u202Cb"),
            FSI + QStringLiteral("\u2067ab") + PDI + PDI },
        { "balanced text is kept", QStringLiteral("\u202Ea\u202C b"),
            FSI + QStringLiteral("\u202Ea\u202C b") + PDI },
        { "a paragraph separator ends the run", QStringLiteral("\u202Ea\nb"),
            FSI + QStringLiteral("\u202Ea") + PDF + PDI + QStringLiteral("\n") + FSI
                + QStringLiteral("b") + PDI },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BidiIsolation::isolated(c.text), c.isolated);
    }
    // A reader's text drops the isolate marks and keeps every other control.
    EXPECT_EQ(BidiIsolation::withoutIsolates(BidiIsolation::isolated(QStringLiteral("\u202Ea"))),
        QStringLiteral("\u202Ea\u202C"));
}

// Drawn beside our words, every hostile name looks like its plain twin, and the words
// after it keep their order.
TEST(BidiIsolationTest, HostileNamesKeepOurWordsInOrder)
{
    const QString words = QStringLiteral(" 发表了心情");
    for (const BidiTestSupport::HostileName& name : BidiTestSupport::hostileNames()) {
        SCOPED_TRACE(name.what);
        // drawnLabel compares how the strings are drawn, so the isolated name plus our words must
        // look exactly like the plain reading plus the same words.
        EXPECT_TRUE(BidiTestSupport::drawnLabel(BidiIsolation::isolated(name.text) + words)
            == BidiTestSupport::drawnLabel(name.readsAs + words));
    }
}

} // namespace
