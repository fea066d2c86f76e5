// Loading the Qt canvas text module, so that only a drawing with labels pays for starting Qt.
#include "cli/canvastext.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include "canvas/canvas.h"

namespace {

// The directory of the running executable, with its trailing '/'; empty when unknown.
std::string ExecutableDirectory()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    std::string dir(path, size_t(n));
    return dir.substr(0, dir.rfind('/') + 1);
}

}  // namespace

bool LoadCanvasText(std::string* error)
{
    if (GetCanvasTextRenderer())
        return true;
    const std::string dir = ExecutableDirectory();
    if (dir.empty()) {
        *error = "the tool's own directory is unknown";
        return false;
    }
    // Only the module beside the tool (as built) or in the program's own folder of an installed
    // tree (bin/../lib/gesso): never one found through the library search path.
    std::string file = dir + kCanvasTextModule;
    if (access(file.c_str(), F_OK) != 0)
        file = dir + "../lib/gesso/" + kCanvasTextModule;
    void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* why = dlerror();
        *error = why ? why : "cannot load " + file;
        return false;
    }
    using StartFunction = int (*)();
    auto start = reinterpret_cast<StartFunction>(dlsym(module, "GessoStartQtCanvasText"));
    if (!start) {
        *error = file + " is not the canvas text module";
        dlclose(module);
        return false;
    }
    // Once Qt has started inside it the module must stay, whatever start says.
    if (start() != 0 || !GetCanvasTextRenderer()) {
        *error = file + " did not start the canvas text";
        return false;
    }
    return true;  // the module stays loaded: the renderer lives in it
}
