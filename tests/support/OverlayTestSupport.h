#pragma once

#include "platform/kit/Animator.h"
#include "platform/kit/Screen.h"
#include "platform/kit/ScreenDriver.h"
#include "platform/kit/Window.h"

#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

// For tests of overlays (alerts, sheets, the alert stack): a key, shown phone window
// whose root screen is one big button counting the taps that get through, a screen
// driver on it, and instant animations.
class OverlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Animator::setTimeScale(0);
        auto* root = new Screen;
        m_behind = new QPushButton(QStringLiteral("下面的按钮"), root);
        m_behind->setGeometry(0, 0, Window::kWidth, Window::kHeight - Window::kStatusBarHeight);
        QObject::connect(m_behind, &QPushButton::clicked, [this] { ++m_behindTaps; });
        m_window.setRootScreen(root);
        m_window.makeKeyAndVisible();
        m_driver = std::make_unique<ScreenDriver>(&m_window);
    }

    void TearDown() override
    {
        settle();
        Animator::setTimeScale(1);
    }

    /// Runs queued animation ends and deferred deletions.
    static void settle()
    {
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    /// Runs a script line ("alert BUTTON" answers the alert on top) and waits for its end.
    DriverResult runLine(const QString& line)
    {
        std::optional<DriverResult> result;
        m_driver->run(line, [&](const DriverResult& r) { result = r; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 8000)) << qPrintable(line);
        return result.value_or(DriverResult::failure(QStringLiteral("no answer")));
    }

    /// Saves the window for a person to look at when DUV_SCREENSHOT_DIR is set.
    void keepScreenshot(const QString& name)
    {
        const QString dir = qEnvironmentVariable("DUV_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            EXPECT_TRUE(m_window.grabPng(QDir(dir).filePath(name)));
        }
    }

    Window m_window;
    std::unique_ptr<ScreenDriver> m_driver;
    QPushButton* m_behind = nullptr;
    int m_behindTaps = 0;
};
