#pragma once

// The recovered products store: reusable items taken out of the scrap (or
// bought for resale) and sold by the piece or by weight. The catalogue with
// its pictures, products and their pictures, resale stock entries, sales and
// their cancellation, and the search of openly licensed pictures.
//
// Only the sale throws (with the service's words, for the cart to show); the
// other members answer an empty list, none or false when anything goes wrong.
// Catalogue rows carry picture addresses with the machine id and the client
// code; their bytes are loaded with fetchAuthenticatedImageBytes.
#include "core/errors/user_facing_exception.h"
#include "infrastructure/sales/sales_local_data_source.h"

namespace qv {

// The service answered a store sale and did not register it (its error below
// a 5xx, or an error in a 200): nothing stands under the sale's key.
class RecuperadoVendaRecusada : public UserFacingException {
public:
    using UserFacingException::UserFacingException;
};

struct SalesLocalDataSource::ProdutoRecuperadoImagemUpload {
    qint64 productId = 0;
    QString category;                 // "geral" when blank
    QString source;                   // where the picture came from ("upload", "openverse", ...)
    QString sourceId;                 // the picture's id at its source; sent when not blank
    QString sourceUrl;                // the picture's address at its source; sent when not blank
    QString title;                    // sent when not blank
    QString licence;                  // sent when not blank
    QByteArray bytes;                 // none: the form goes without a file
    QString fileName;                 // "img.jpg" when blank
    QString contentType;              // "image/jpeg" when blank
};

}  // namespace qv
