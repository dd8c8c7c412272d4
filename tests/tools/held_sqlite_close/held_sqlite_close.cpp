// Put before SQLite into a program a test starts (LD_PRELOAD): once the file
// named by QV_HELD_CLOSE_FLAG exists, the program's next SQLite close never
// returns, as a store or a device that never closes would hold its teardown.
// It says so on standard error once. Until then every close is SQLite's own.

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

struct sqlite3;

namespace {

using Close = int (*)(sqlite3 *);

bool holding() {
    const char *flag = std::getenv("QV_HELD_CLOSE_FLAG");
    struct stat seen {};
    return flag && *flag && ::stat(flag, &seen) == 0;
}

[[noreturn]] void holdForever() {
    static const char note[] = "[HeldClose] a SQLite close is held\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, note, sizeof note - 1);
    // Signals still reach the program's handlers meanwhile.
    for (;;) {
        ::pause();
    }
}

int forward(const char *name, sqlite3 *db) {
    if (holding()) {
        holdForever();
    }
    const auto real = reinterpret_cast<Close>(::dlsym(RTLD_NEXT, name));
    return real ? real(db) : 1;
}

}  // namespace

extern "C" int sqlite3_close(sqlite3 *db) { return forward("sqlite3_close", db); }
extern "C" int sqlite3_close_v2(sqlite3 *db) { return forward("sqlite3_close_v2", db); }
