// The floor for start-up figures: the least a Qt Widgets app of the same size does
// before its first screen (one window, one Chinese label). tools/coldstart runs it
// next to duv and reads the same "first-screen" line.
//
//   duv-startfloor [--exit-after-first-screen]
//
// Without the flag it stays up (idle) until killed, for a memory reading.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    bool exitAfterFirstScreen = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--exit-after-first-screen") == 0)
            exitAfterFirstScreen = true;
    }
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(320, 480);
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral("你好"), &window);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    window.show();
    // Printed once the window has been laid out and shown, as duv prints its first
    // screen's route: after the event loop has started.
    QTimer::singleShot(0, &window, [&] {
        const auto epochUs = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::system_clock::now().time_since_epoch())
                                 .count();
        std::printf("first-screen floor main_ms=%.1f epoch_us=%lld\n",
            double(sinceMain.nsecsElapsed()) / 1e6, static_cast<long long>(epochUs));
        std::fflush(stdout);
        if (exitAfterFirstScreen)
            QApplication::exit(0);
    });
    return app.exec();
}
