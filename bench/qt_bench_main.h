#pragma once

// The main of a benchmark that needs a Qt application object: the
// offscreen platform, so it runs without a display, as the tests do, and
// the C library's numbers in the C form after the application took the
// desktop's, as the programs keep them: the plain references write and read
// their texts with printf and strtod.

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdlib>

template <class Application>
int RunQtBenchmarks(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Application app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
