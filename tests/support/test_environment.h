#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace qv::test {

// A temporary home for one test: HOME, the XDG folders and the application
// data folder all point inside it, and USERPROFILE is unset, so no test reads
// or writes the real user's files. Restores the previous values on destruction.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome &) = delete;
    TempHome &operator=(const TempHome &) = delete;

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &relative) const { return m_dir.filePath(relative); }

private:
    QTemporaryDir m_dir;
    struct Saved;
    std::unique_ptr<Saved> m_saved;
};

// The folder of the test sources (fixtures), from QV_TEST_SOURCE_DIR.
QString testSourceDir();

}  // namespace qv::test
