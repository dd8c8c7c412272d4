#pragma once

// The contact headers the OpenStreetMap-family geocoders (Nominatim, Photon and
// the fallback search) ask every client to send: the product token with the
// support address, and Brazilian Portuguese answers. The free-text address
// search and the dumpster map's address search both send them.
#include "core/http/http_headers.h"

#include <QString>

namespace qv::address {

// "QuarvexApp/2.0 (<support e-mail>)".
QString geocoderUserAgent();

// User-Agent (geocoderUserAgent) and Accept-Language "pt-BR".
HttpHeaders geocoderHeaders();

}  // namespace qv::address
