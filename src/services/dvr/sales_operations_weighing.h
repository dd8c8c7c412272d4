#pragma once

#include "utils/preferences/sales_mobile_special_preferences.h"

#include <qcoro/qcorotask.h>

namespace qv {

// Whether operations weigh on the scale and photograph with the DVR, derived
// from the quantity input mode of the operation preferences.
class SalesOperationsWeighing {
public:
    static SalesQuantityInputMode effectiveQuantityInputMode();
    // True when the quantity input mode is not manual.
    static bool operacoesUsamBalanca();
    // The live camera preview is shown exactly when operations use the scale.
    static bool operacoesExibemPreviewDvr();
    // After loading the preferences: false in manual mode, else whether the
    // operation's capture session resolves a camera channel.
    static QCoro::Task<bool> deveCapturarImagensDvr();
};

}  // namespace qv
