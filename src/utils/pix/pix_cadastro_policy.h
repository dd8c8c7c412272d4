#pragma once

// The tenant's rules on what a "Conta/PIX" registration must hold before a
// purchase paid to it may be finalised (a main address, a photo of the holder,
// a document file), and the last copy read from the service.
#include "core/state/scope_lifetime.h"

#include <QJsonObject>
#include <QJsonValue>

#include <optional>

namespace qv {

// One item of the policy.
struct PixCadastroFieldPolicy {
    // A purchase may be finalised without the item; false makes it mandatory.
    bool aceitarSem = true;
    // Warn the operator at finalisation when the item is missing.
    bool avisar = false;

    // {"aceitar_sem" (or "aceitarSem"), "avisar"}; the default item when absent.
    static PixCadastroFieldPolicy fromJson(const std::optional<QJsonObject> &map);
    QJsonObject toJson() const;

    // Lenient boolean: booleans as they are, numbers true unless 0, the words
    // "true"/"1"/"sim"/"yes" and "false"/"0"/"nao"/"não"/"no"; anything else
    // gives the default.
    static bool toBool(const QJsonValue &value, bool defaultValue);

    bool operator==(const PixCadastroFieldPolicy &) const = default;
};

struct PixCadastroPolicy {
    PixCadastroFieldPolicy endereco;
    PixCadastroFieldPolicy foto;
    PixCadastroFieldPolicy documento;

    // Every item accepted without, and no warning.
    static PixCadastroPolicy defaults() { return {}; }

    // Reads the nested form ({"endereco": {...}, ...}) or the flat one of the
    // service ("pix_cad_aceitar_sem_endereco", "aceitar_sem_endereco", ...).
    // A map that names no address rule is not a policy: the defaults.
    static PixCadastroPolicy fromJson(const std::optional<QJsonObject> &map);
    QJsonObject toJson() const;
    // The six flat booleans the service takes, in its order.
    QJsonObject toApiPayload() const;

    PixCadastroPolicy copyWith(std::optional<PixCadastroFieldPolicy> endereco,
                               std::optional<PixCadastroFieldPolicy> foto = std::nullopt,
                               std::optional<PixCadastroFieldPolicy> documento = std::nullopt) const;

    bool operator==(const PixCadastroPolicy &) const = default;
};

// The last policy read from the service or saved to it, for this session (a
// unit switch or a new login reads it again). Only a successful read or save
// stores one: a failed read leaves the last known policy in force.
class PixCadastroPolicyCache {
public:
    static constexpr ScopeLifetime kScopeLifetime = ScopeLifetime::session;

    // The stored policy, or the defaults when none was read yet.
    static PixCadastroPolicy cached();
    // The stored policy; none until a read or a save succeeded.
    static std::optional<PixCadastroPolicy> lastKnown();
    static bool isLoaded();
    static void store(const PixCadastroPolicy &policy);

    std::optional<PixCadastroPolicy> policy;
};

}  // namespace qv
