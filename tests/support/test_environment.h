#pragma once

#include "core/state/app_scope.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <utility>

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

// The folder of the test sources (fixtures): QV_TEST_SOURCE_DIR, else the
// source tree the program was built from.
QString testSourceDir();

// Empties the state container and starts it again over the same stores, as the
// next run of the program would find them: every cache reads the stores anew.
// Entries taken from the container before the call are gone.
void restartApplicationState();

// A secret a test hands to the code under test (a DVR password, say) that no
// logged line may carry: from this call to the end of the test program, a Qt
// message holding it fails the running test, and the message is passed on
// with the secret masked. Use distinctive values ("Dvr#Segredo-91"), not words
// that ordinary lines hold.
void registrarSenhaSecretaDeTeste(const QString &senha);
// Whether the text (a status line, an error message) carries one of those
// secrets; for widget tests: EXPECT_FALSE(carregaSenhaSecretaDeTeste(label->text())).
bool carregaSenhaSecretaDeTeste(const QString &texto);
// Installs the message handler of that check (once, by the test main).
void instalarGuardaDeSenhasNoLog();

// Puts a new T in the state container in place of Interface (before anything
// used that entry) and gives it to the test. The container owns it, so it
// stays valid until the container is emptied at the end of the test.
template <typename Interface, typename T = Interface, typename... Args>
T &putInScope(Args &&...args) {
    auto object = std::make_shared<T>(std::forward<Args>(args)...);
    T &held = *object;
    AppScope::root().overrideInstance<Interface>(std::move(object));
    return held;
}

}  // namespace qv::test
