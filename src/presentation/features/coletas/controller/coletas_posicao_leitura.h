#pragma once

// The device position of the collection wizard: the permission asked once
// when denied, one reading of medium accuracy, and never more than 20 s on
// the program's clock (a location service that never answers would otherwise
// keep the creation or the finish busy for good). Never fails: a denied
// permission, a service switched off, a platform error or the time limit give
// no position.
#include "presentation/features/coletas/state/coletas_wizard_rules.h"
#include "utils/address/device_region_hint.h"

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>

namespace qv {

inline constexpr std::chrono::milliseconds kColetasPosicaoLimite{20000};

// The position, or none of its halves. A null source gives none.
QCoro::Task<ColetasPosicao> lerPosicaoColeta(std::shared_ptr<DeviceLocationSource> source,
                                            std::chrono::milliseconds limite = kColetasPosicaoLimite);

}  // namespace qv
