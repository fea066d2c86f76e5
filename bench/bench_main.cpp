// The benchmark program: the Qt host offscreen, so that labels are drawn as the editor draws them.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "host/qt/qthost.h"

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    AfxQtInitialize();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
