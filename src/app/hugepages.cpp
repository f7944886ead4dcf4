// hugepages.cpp — large documents in transparent huge pages.
#include "app/hugepages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Sets a malloc option in the environment and executes the program again, because glibc reads its
// tunables only at process start. A marker variable carries the caller's value across, so the
// second pass restores it and goes on.
const char kTunables[] = "GLIBC_TUNABLES";
const char kHugeTlb[] = "glibc.malloc.hugetlb=1";
const char kSaved[] = "WOX_SAVED_TUNABLES";  // set across the restart: "-" none, "+VALUE"

bool KernelOffersHugePages()
{
    FILE *f = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
    if (!f)
        return false;
    char line[128] = {};
    const bool read = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    // The kernel brackets the active mode: "always [madvise] never" passes, "always madvise
    // [never]" does not.
    return read && !std::strstr(line, "[never]");
}

void Restore(const char *saved)
{
    if (saved[0] == '+')
        setenv(kTunables, saved + 1, 1);
    else
        unsetenv(kTunables);
    unsetenv(kSaved);
}

}  // namespace

void UseHugePages(char **argv)
{
    if (const char *saved = std::getenv(kSaved)) {  // the restarted program
        // Copied because changing the environment may invalidate getenv's pointer.
        const std::string copy = saved;
        Restore(copy.c_str());
        return;
    }
    const char *old = std::getenv(kTunables);
    if ((old && std::strstr(old, "glibc.malloc.hugetlb")) || !KernelOffersHugePages())
        return;
    // An empty value is saved as "+", which keeps it distinct from an unset one.
    const std::string saved = old ? std::string("+") + old : std::string("-");
    const std::string tunables = old && *old ? std::string(old) + ":" + kHugeTlb : std::string(kHugeTlb);
    setenv(kSaved, saved.c_str(), 1);
    setenv(kTunables, tunables.c_str(), 1);
    execv("/proc/self/exe", argv);
    Restore(saved.c_str());  // no restart: go on as we are
}
