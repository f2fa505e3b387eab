#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>

// The main() of a benchmark that draws widgets: offscreen unless a platform is named,
// one QApplication around the whole run. `setup` runs once the application exists.
inline int runWidgetBenchmarks(int argc, char** argv, void (*setup)() = nullptr)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (setup)
        setup();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
