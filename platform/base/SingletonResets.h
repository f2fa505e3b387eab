#pragma once

#include <QList>

// The resets of the process-wide objects, for tests: each object registers its reset
// the first time it is made or reached, and the test runner calls resetAll() after
// every test, so no test depends on what an earlier one left behind and no test has
// to know which objects another part of the app touched.
//
//   AppMap* AppMap::map()
//   {
//       SingletonResets::addOnce<&AppMap::resetForTests>();
//       ...
//
// Header only, so every platform library can register without linking another.
// Main thread only.
class SingletonResets final
{
public:
    using Reset = void (*)();

    SingletonResets() = delete;

    /// Registers `reset` once, however often it is called.
    template <Reset reset> static void addOnce()
    {
        static const bool added = (add(reset), true);
        (void)added;
    }

    static void add(Reset reset)
    {
        if (!resets().contains(reset))
            resets().append(reset);
    }

    /// Runs every registered reset, the last registered first (an object made later may
    /// lean on one made before it).
    static void resetAll()
    {
        const QList<Reset> all = resets();
        for (auto it = all.crbegin(); it != all.crend(); ++it)
            (*it)();
    }

private:
    static QList<Reset>& resets()
    {
        static QList<Reset> list;
        return list;
    }
};
