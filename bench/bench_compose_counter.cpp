// Keystroke to counter on a compose screen holding a 300-character text: one key
// press and release sent to the text view (typing at the end, then erasing it, so the
// text stays near 300 characters) until the counter shows the new number, alone and
// with the counter drawn again.
#include "bench/support/WidgetBenchMain.h"
#include "platform/kit/Animator.h"
#include "platform/kit/NavigationStack.h"
#include "platform/kit/Window.h"
#include "platform/store/AppPaths.h"
#include "publishing/InstallPublishing.h"
#include "publishing/compose/QXPostController.h"
#include "shell/compose/QXPostHintLabel.h"
#include "shell/list/InstallShellList.h"
#include "shell/style/QXDefaultStyleSheet.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

class ComposeScene
{
public:
    // Builds a compose screen inside a shown window, holding 300 characters with the text view
    // focused, so keystrokes go straight to it.
    ComposeScene()
    {
        // Data goes to the temporary folder; the destructor resets the paths.
        AppPaths::setDataDirectory(m_dir.path());
        // Time scale zero for the scene's lifetime, set back to 1 in the destructor.
        Animator::setTimeScale(0);
        QXDefaultStyleSheet::install();
        installShellList();
        installPublishing();
        // Created raw; the stack takes ownership when the screen is pushed below.
        m_screen = new QXPostController;
        m_screen->setType(QXPostTypeEvent);
        m_screen->setMaxCharacters(300);
        m_stack = new NavigationStack(std::make_unique<Screen>());
        m_window.setRootScreen(m_stack);
        m_window.makeKeyAndVisible();
        // The window is made active so that setting focus on the text view takes effect.
        QApplication::setActiveWindow(&m_window);
        m_stack->push(std::unique_ptr<Screen>(m_screen), false);
        settle();
        // Sets 300 copies of one character against a 300-character limit.
        m_screen->setText(QString(300, QChar(0x5b57)));
        m_screen->textView()->setFocus();
        // Lets queued updates from the text and focus change run before the first measured
        // keystroke.
        settle();
    }

    ~ComposeScene()
    {
        Animator::setTimeScale(1);
        AppPaths::resetForTests();
    }

    /// One keystroke; true when the counter followed it.
    bool keystroke(bool erase)
    {
        // The counter is read before and after two synchronous sendEvent calls with no event loop
        // in between, so only an update made during event handling counts as followed.
        const int before = m_screen->hintLabel()->remaining();
        const int key = erase ? Qt::Key_Backspace : Qt::Key_A;
        // Backspace carries no text; the typed key carries "a".
        const QString text = erase ? QString() : QStringLiteral("a");
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(m_screen->textView(), &press);
        QApplication::sendEvent(m_screen->textView(), &release);
        return m_screen->hintLabel()->remaining() != before;
    }

    void drawCounter()
    {
        QXPostHintLabel* counter = m_screen->hintLabel();
        // The image is reallocated only when the counter's size changes, so steady iterations only
        // render.
        if (m_image.size() != counter->size())
            m_image = QImage(counter->size(), QImage::Format_ARGB32_Premultiplied);
        counter->render(&m_image);
    }

    static void settle()
    {
        // Ten passes of processEvents.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    }

private:
    QTemporaryDir m_dir;
    Window m_window;
    NavigationStack* m_stack = nullptr;
    QXPostController* m_screen = nullptr;
    QImage m_image;
};

void keystrokes(benchmark::State& state, bool draw)
{
    ComposeScene scene;
    // Alternating typing and erasing keeps the text at 300 or 301 characters for the whole run.
    bool erase = false;
    for (auto _ : state) {
        if (!scene.keystroke(erase)) {
            state.SkipWithError("the counter did not follow the keystroke");
            break;
        }
        if (draw)
            scene.drawCounter();
        erase = !erase;
    }
    // One item per keystroke.
    state.SetItemsProcessed(state.iterations());
}

void BM_KeystrokeToCounter300(benchmark::State& state)
{
    keystrokes(state, false);
}
BENCHMARK(BM_KeystrokeToCounter300)->Unit(benchmark::kMicrosecond);

void BM_KeystrokeToCounterDrawn300(benchmark::State& state)
{
    keystrokes(state, true);
}
BENCHMARK(BM_KeystrokeToCounterDrawn300)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv);
}
