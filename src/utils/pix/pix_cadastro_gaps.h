#pragma once

// What one payee registration ("Conta/PIX") lacks under the tenant's
// registration policy: a main address, a photo of the holder, a photo
// document. Each missing item either blocks (the policy does not accept its
// absence) or warns (accepted, and the policy asks to warn).
#include "utils/pix/pix_cadastro_policy.h"

#include <QJsonObject>

#include <optional>

namespace qv {

struct PixCadastroGaps {
    bool enderecoBloqueia = false;
    bool fotoBloqueia = false;
    bool documentoBloqueia = false;
    bool enderecoAviso = false;
    bool fotoAviso = false;
    bool documentoAviso = false;

    bool hasAny() const {
        return enderecoBloqueia || fotoBloqueia || documentoBloqueia || enderecoAviso || fotoAviso || documentoAviso;
    }
    bool hasBlocking() const { return enderecoBloqueia || fotoBloqueia || documentoBloqueia; }
    bool hasEnderecoGap() const { return enderecoBloqueia || enderecoAviso; }
    bool hasFotoGap() const { return fotoBloqueia || fotoAviso; }
    bool hasDocumentoGap() const { return documentoBloqueia || documentoAviso; }

    // The gaps of a payee record as the service answers it; a record that could
    // not be read (none) lacks all three items.
    static PixCadastroGaps evaluate(const PixCadastroPolicy &policy, const std::optional<QJsonObject> &record);

    // "documentos_count" (or "documentosCount") reads as a whole number above
    // 0, or "documentos" is a non-empty list.
    static bool documentoPresente(const std::optional<QJsonObject> &record);
    // "tem_foto"/"temFoto" is true, or "foto_url"/"fotoUrl" or
    // "foto_path"/"fotoPath" is not blank.
    static bool fotoPresente(const std::optional<QJsonObject> &record);
    // "endereco" is a map with a city ("cidade", else "city") or a street
    // ("logradouro", else "rua", else "street") that is not blank, or a "cep"
    // of exactly 8 digits once everything else is removed.
    static bool enderecoPresente(const std::optional<QJsonObject> &record);

    bool operator==(const PixCadastroGaps &) const = default;
};

}  // namespace qv
