#pragma once

#include "fake_service.h"

namespace qv::test {

// The seeded yard's time clocks, kept as the service keeps them: the device
// list (GET /api/ponto/dispositivos), saving a device (POST, matched by its
// "id", else by its "local_id"; a new one gets the next id) and removing one
// (DELETE /api/ponto/dispositivos/{id}); and the punches uploaded from them
// (POST /api/ponto/registros answers how many were new: a punch repeats
// another of the same device with the same "nsr", or, without one, the same
// employee and "data_hora"), listed back by GET /api/ponto/registros; a
// punch's invalidation, reactivation and HR confirmation with its history,
// HR's summary of the period's invalidations, manual punches, and the
// company's working day (none until one is saved). Two
// seeded clocks on 127.0.0.1: the default at port 3000, where a stand-in
// clock can listen, and one at port 3001, where nothing does. Every write
// changes what the next read answers.
// `host` is where both clocks are: 127.0.0.1 for a person trying the program
// beside a stand-in clock; a test program gives an address of its own
// loopback block, so its screens never reach another program's clock.
void seedYardTimeClocks(FakeService &service, const QString &host = QStringLiteral("127.0.0.1"));

}  // namespace qv::test
