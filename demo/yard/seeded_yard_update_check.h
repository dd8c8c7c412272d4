#pragma once

#include "fake_service.h"

namespace qv::test {

// The service's update check, answered as for a program already at the
// latest version: the version asked about comes back as the latest, with no
// update waiting and nothing to download.
//   GET /app/version             {"version": current_version}
//   GET /api/app/update-check    {"latest_version": current_version, "has_update": false}
// Without a current version both answer 400.
void seedYardUpdateCheck(FakeService &service);

}  // namespace qv::test
