// Who and where: the user and computer names that new data objects record.
#include "io/identity.h"

#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

// Every data object asks at construction; a loaded character set makes thousands of them, so the
// host is asked once and the answer kept. Names are cut as a 300-byte buffer would cut them.
constexpr size_t kNameBuffer = 300;

std::string Cut(std::string s)
{
    if (s.size() >= kNameBuffer)
        s.resize(kNameBuffer - 1);
    return s;
}

std::string AskUserName()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name &&
        found->pw_name[0])
        return Cut(found->pw_name);
    const char* user = std::getenv("USER");
    return user ? Cut(user) : std::string();
}

std::string AskComputerName()
{
    char name[kNameBuffer] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

}  // namespace

std::string CurrentUserName()
{
    static const std::string name = AskUserName();
    return name;
}

std::string CurrentComputerName()
{
    static const std::string name = AskComputerName();
    return name;
}
