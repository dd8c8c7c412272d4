/*
 * Stores the configured scales as one JSON array, with the active id and the last address under
 * keys of their own. A change reads the whole list, edits that copy and writes all of it back. The
 * active id is only a reference into the list: it may name a scale that is gone, and carregarAtivo
 * then falls back to the first one.
 */
#include "utils/preferences/balanca_preferences.h"

#include "core/storage/key_value_preferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <limits>

namespace qv {
namespace {

KeyValuePreferences &balancaPrefsStore() { return KeyValuePreferences::instance(); }

// Text that does not parse and JSON that is not an array both give an empty list. Inside an array,
// bad elements are skipped one by one, so a damaged record does not cost the others.
QList<BalancaConfig> balancaListaFromText(const QString &raw) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(raw.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray()) {
        return {};
    }
    QList<BalancaConfig> lista;
    for (const QJsonValue &element : doc.array()) {
        if (!element.isObject()) {
            continue;
        }
        BalancaConfig config = BalancaConfig::fromJson(element.toObject());
        if (!config.id.isEmpty()) {
            lista.append(std::move(config));
        }
    }
    return lista;
}

}  // namespace

QCoro::Task<QList<BalancaConfig>> BalancaPreferences::carregarLista() {
    const QString raw = balancaPrefsStore().getString(kListaKey).value_or(QStringLiteral("[]"));
    co_return balancaListaFromText(raw);
}

// Replaces the stored list as a whole: a scale missing from lista is gone afterwards, and an empty
// list is written as [] instead of removing the key.
QCoro::Task<> BalancaPreferences::salvarLista(QList<BalancaConfig> lista) {
    QJsonArray array;
    for (const BalancaConfig &config : lista) {
        array.append(config.toJson());
    }
    balancaPrefsStore().setString(kListaKey, QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
    co_return;
}

QCoro::Task<std::optional<QString>> BalancaPreferences::carregarIdAtivo() {
    const QString id = balancaPrefsStore().getString(kAtivoIdKey).value_or(QString()).trimmed();
    if (id.isEmpty()) {
        co_return std::nullopt;
    }
    co_return id;
}

QCoro::Task<> BalancaPreferences::salvarIdAtivo(std::optional<QString> id) {
    const QString trimmed = id.value_or(QString()).trimmed();
    if (trimmed.isEmpty()) {
        balancaPrefsStore().remove(kAtivoIdKey);
    } else {
        balancaPrefsStore().setString(kAtivoIdKey, trimmed);
    }
    co_return;
}

QCoro::Task<std::optional<BalancaConfig>> BalancaPreferences::carregarAtivo() {
    const QList<BalancaConfig> lista = co_await carregarLista();
    if (lista.isEmpty()) {
        co_return std::nullopt;
    }
    const std::optional<QString> ativoId = co_await carregarIdAtivo();
    if (ativoId) {
        for (const BalancaConfig &config : lista) {
            if (config.id == *ativoId) {
                co_return config;
            }
        }
    }
    // Reached with no active id as well as with one that matches no saved scale. The stored id is
    // not corrected here.
    co_return lista.first();
}

QCoro::Task<> BalancaPreferences::upsert(BalancaConfig config) {
    QList<BalancaConfig> lista = co_await carregarLista();
    bool replaced = false;
    for (BalancaConfig &existing : lista) {
        if (existing.id == config.id) {
            existing = config;
            replaced = true;
            break;
        }
    }
    if (!replaced) {
        lista.append(config);
    }
    // The list goes first, so a failure to write it leaves the previous active id and last address
    // in place.
    co_await salvarLista(lista);
    std::optional<QString> ativo = config.id;
    co_await salvarIdAtivo(std::move(ativo));
    co_await salvarUltimoEndereco(config);
}

QCoro::Task<> BalancaPreferences::remover(QString id) {
    QList<BalancaConfig> lista = co_await carregarLista();
    lista.removeIf([&id](const BalancaConfig &config) { return config.id == id; });
    co_await salvarLista(lista);
    const std::optional<QString> ativoId = co_await carregarIdAtivo();
    // With A, B and C saved and A active, removing A makes B active, while removing C leaves the
    // id alone. Removing the last scale passes none, which deletes the key.
    if (ativoId && *ativoId == id) {
        // Built before the await: GCC 12 mishandles a conditional temporary
        // inside one.
        std::optional<QString> proximo;
        if (!lista.isEmpty()) {
            proximo = lista.first().id;
        }
        co_await salvarIdAtivo(std::move(proximo));
    }
}

// One key serves both kinds: it holds 9600 after a serial scale at that baud rate and 4001 after a
// TCP scale on that port. Saving a TCP scale leaves the last serial port name as it was.
QCoro::Task<> BalancaPreferences::salvarUltimoEndereco(BalancaConfig config) {
    if (config.isSerial()) {
        balancaPrefsStore().setString(kUltimaComKey, config.portaSerial.trimmed());
        balancaPrefsStore().setInt(kUltimaPortaKey, config.baudRate);
    } else {
        balancaPrefsStore().setInt(kUltimaPortaKey, config.porta);
    }
    co_return;
}

QCoro::Task<std::optional<QString>> BalancaPreferences::carregarUltimaCom() {
    const QString porta = balancaPrefsStore().getString(kUltimaComKey).value_or(QString()).trimmed();
    if (porta.isEmpty()) {
        co_return std::nullopt;
    }
    co_return porta;
}

QCoro::Task<std::optional<int>> BalancaPreferences::carregarUltimaPorta() {
    const std::optional<qint64> porta = balancaPrefsStore().getInt(kUltimaPortaKey);
    // The store holds 64-bit integers. A value outside the range of int counts as not saved;
    // without this test the cast would turn 4294967297 into 1.
    if (!porta || *porta < std::numeric_limits<int>::min() || *porta > std::numeric_limits<int>::max()) {
        co_return std::nullopt;
    }
    co_return static_cast<int>(*porta);
}

}  // namespace qv
