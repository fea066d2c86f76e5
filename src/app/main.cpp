// The editor's entry point: the one application object run on the Qt host.
#include "app/gessoapp.h"
#include "host/qt/qthost.h"

namespace {
CGessoApp theApp;
}

int main(int argc, char** argv)
{
    return AfxWinMain(theApp, argc, argv);
}
