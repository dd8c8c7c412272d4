#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace qv {

class AppScope;

// The operating system's process list, by executable image name.
// Windows asks "tasklist"/"taskkill" (argument lists, never a shell); Linux
// reads /proc. Commands or listings that cannot be run raise a StateError.
class ProcessTable {
public:
    virtual ~ProcessTable() = default;

    // True when a running process (this one included) has the image name;
    // names compare without letter case.
    virtual QCoro::Task<bool> hasProcessWithImageName(QString imageName) = 0;
    // Forcibly ends every process with the image name, except this process.
    virtual QCoro::Task<> killByImageName(QString imageName) = 0;

    // The table of the state container's root (the platform's own unless a
    // test put another in its place).
    static ProcessTable &instance();
    static std::shared_ptr<ProcessTable> createDefault(AppScope &scope);
};

// The table of the platform this build runs on.
std::unique_ptr<ProcessTable> createPlatformProcessTable();

}  // namespace qv
