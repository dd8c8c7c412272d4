#pragma once

#include <qcoro/qcorotask.h>

namespace qv {

// The user's chosen start screen.
class HomeScreenPreferences {
public:
    // Loads the stored choice so the first screens can read it synchronously.
    static QCoro::Task<> ensureLoaded();
};

}  // namespace qv
