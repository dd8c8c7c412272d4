/*
 * Awaits one device reading held to the given limit and hands back its latitude and longitude, or
 * an empty position for any other ending.
 */
#include "presentation/features/coletas/controller/coletas_posicao_leitura.h"

#include "utils/address/device_location_reading.h"

namespace qv {

QCoro::Task<ColetasPosicao> lerPosicaoColeta(std::shared_ptr<DeviceLocationSource> source,
                                            std::chrono::milliseconds limite) {
    auto lendo = readDeviceLocation(std::move(source), {.limit = limite, .serviceFirst = false});
    const DeviceLocationReading leitura = co_await std::move(lendo);
    // The optional is dereferenced below, so an end of "position" is not enough without a value in
    // it.
    if (leitura.end != DeviceLocationEnd::position || !leitura.position) {
        co_return ColetasPosicao{};
    }
    co_return ColetasPosicao{leitura.position->latitude, leitura.position->longitude};
}

}  // namespace qv
