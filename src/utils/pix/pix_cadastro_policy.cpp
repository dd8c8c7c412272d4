/*
 * Converts the registration policy between JSON and three pairs of booleans, and keeps the last
 * known policy in the application scope. Reading accepts a nested or a flat map and falls back to
 * the permissive defaults for whatever it cannot read. Both written forms use keys that the reader
 * recognises, so a policy survives a round trip through either. The cache's static methods all go
 * through the one instance held by the root scope, so what store writes is what later reads
 * return.
 */
#include "utils/pix/pix_cadastro_policy.h"

#include "core/state/app_scope.h"

#include <initializer_list>

namespace qv {
namespace {

constexpr const char *kAceitarSem = "aceitar_sem";
constexpr const char *kAvisar = "avisar";

// The first key whose value is present and not null.
QJsonValue policyFirstPresent(const QJsonObject &map, std::initializer_list<const char *> keys) {
    // Order is priority, and null counts as missing: {"aceitar_sem": null, "aceitarSem": false}
    // yields false. A present value that makes no sense still wins, and toBool then turns it into
    // the default.
    for (const char *key : keys) {
        const QJsonValue value = map.value(QLatin1String(key));
        if (!value.isUndefined() && !value.isNull()) {
            return value;
        }
    }
    return QJsonValue(QJsonValue::Undefined);
}

// An empty object still counts as found; a string, list, number or null does not.
std::optional<QJsonObject> policyObjectAt(const QJsonObject &map, const char *key) {
    const QJsonValue value = map.value(QLatin1String(key));
    if (value.isObject()) {
        return value.toObject();
    }
    return std::nullopt;
}

}  // namespace

bool PixCadastroFieldPolicy::toBool(const QJsonValue &value, bool defaultValue) {
    if (value.isBool()) {
        return value.toBool();
    }
    if (value.isDouble()) {
        return value.toDouble() != 0;
    }
    // Null, missing values, lists and objects become empty text, which matches neither word list
    // and so ends at the default. Trimming and lower-casing let " SIM " read as true.
    const QString text = value.isString() ? value.toString().trimmed().toLower() : QString();
    if (text == u"true" || text == u"1" || text == u"sim" || text == u"yes") {
        return true;
    }
    if (text == u"false" || text == u"0" || text == u"nao" || text == QStringLiteral("não") || text == u"no") {
        return false;
    }
    return defaultValue;
}

PixCadastroFieldPolicy PixCadastroFieldPolicy::fromJson(const std::optional<QJsonObject> &map) {
    if (!map) {
        return {};
    }
    // The defaults match the member initialisers: an item whose keys are missing is accepted
    // without and gives no warning.
    return {.aceitarSem = toBool(policyFirstPresent(*map, {kAceitarSem, "aceitarSem"}), true),
            .avisar = toBool(map->value(QLatin1String(kAvisar)), false)};
}

QJsonObject PixCadastroFieldPolicy::toJson() const {
    return {{QLatin1String(kAceitarSem), aceitarSem}, {QLatin1String(kAvisar), avisar}};
}

PixCadastroPolicy PixCadastroPolicy::fromJson(const std::optional<QJsonObject> &map) {
    if (!map || map->isEmpty()) {
        return defaults();
    }
    // Only address keys are tested, so both writers must keep emitting theirs; a map holding just
    // photo or document rules is read as the defaults. The flat keys need only exist, even with a
    // null value, but the nested one must be an object.
    const bool recognised = map->contains(QLatin1String("pix_cad_aceitar_sem_endereco")) ||
                            map->contains(QLatin1String("aceitar_sem_endereco")) || policyObjectAt(*map, "endereco");
    if (!recognised) {
        return defaults();
    }
    const auto endereco = policyObjectAt(*map, "endereco");
    const auto foto = policyObjectAt(*map, "foto");
    const auto documento = policyObjectAt(*map, "documento");
    // One nested object is enough to choose the nested form for the whole policy. The flat keys
    // are then not consulted, and an item without its own object takes the default rule.
    if (endereco || foto || documento) {
        return {.endereco = PixCadastroFieldPolicy::fromJson(endereco),
                .foto = PixCadastroFieldPolicy::fromJson(foto),
                .documento = PixCadastroFieldPolicy::fromJson(documento)};
    }
    // Within each list the earlier name wins, so a "pix_cad_" key overrides the short one when
    // both carry a value.
    const auto flat = [&map](std::initializer_list<const char *> accept, std::initializer_list<const char *> warn) {
        return PixCadastroFieldPolicy{.aceitarSem = PixCadastroFieldPolicy::toBool(policyFirstPresent(*map, accept), true),
                                      .avisar = PixCadastroFieldPolicy::toBool(policyFirstPresent(*map, warn), false)};
    };
    return {.endereco = flat({"pix_cad_aceitar_sem_endereco", "aceitar_sem_endereco"},
                             {"pix_cad_avisar_endereco", "avisar_endereco"}),
            .foto = flat({"pix_cad_aceitar_sem_foto", "aceitar_sem_foto"}, {"pix_cad_avisar_foto", "avisar_foto"}),
            .documento = flat({"pix_cad_aceitar_sem_doc", "aceitar_sem_doc", "aceitar_sem_documento"},
                              {"pix_cad_avisar_doc", "avisar_doc", "avisar_documento"})};
}

QJsonObject PixCadastroPolicy::toJson() const {
    return {{QStringLiteral("endereco"), endereco.toJson()},
            {QStringLiteral("foto"), foto.toJson()},
            {QStringLiteral("documento"), documento.toJson()}};
}

// These names are among the flat keys fromJson looks up, so renaming one here without adding it
// there would make that rule read back as its default.
QJsonObject PixCadastroPolicy::toApiPayload() const {
    return {{QStringLiteral("aceitar_sem_endereco"), endereco.aceitarSem},
            {QStringLiteral("avisar_endereco"), endereco.avisar},
            {QStringLiteral("aceitar_sem_foto"), foto.aceitarSem},
            {QStringLiteral("avisar_foto"), foto.avisar},
            {QStringLiteral("aceitar_sem_doc"), documento.aceitarSem},
            {QStringLiteral("avisar_doc"), documento.avisar}};
}

PixCadastroPolicy PixCadastroPolicy::copyWith(std::optional<PixCadastroFieldPolicy> newEndereco,
                                              std::optional<PixCadastroFieldPolicy> newFoto,
                                              std::optional<PixCadastroFieldPolicy> newDocumento) const {
    // An empty argument keeps the current rule, and a given one replaces both of its booleans
    // together.
    return {.endereco = newEndereco.value_or(endereco),
            .foto = newFoto.value_or(foto),
            .documento = newDocumento.value_or(documento)};
}

// The result does not tell a stored permissive policy from none at all; lastKnown and isLoaded do.
PixCadastroPolicy PixCadastroPolicyCache::cached() { return lastKnown().value_or(PixCadastroPolicy::defaults()); }

std::optional<PixCadastroPolicy> PixCadastroPolicyCache::lastKnown() {
    return AppScope::root().get<PixCadastroPolicyCache>().policy;
}

bool PixCadastroPolicyCache::isLoaded() { return lastKnown().has_value(); }

void PixCadastroPolicyCache::store(const PixCadastroPolicy &policy) {
    AppScope::root().get<PixCadastroPolicyCache>().policy = policy;
}

}  // namespace qv
