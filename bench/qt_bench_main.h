#pragma once

// The main of a benchmark that needs a Qt application object: the
// offscreen platform, so it runs without a display, as the tests do.

#include <benchmark/benchmark.h>

#include <cstdlib>

template <class Application>
int RunQtBenchmarks(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
