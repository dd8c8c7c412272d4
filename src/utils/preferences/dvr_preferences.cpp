/*
 * Keeps the DVR entries as one JSON array in the key-value preferences, the active id and last
 * address under their own keys, and each password under a key built from the DVR's id. upsert and
 * remover are put together from the smaller operations: they load the whole list, change that copy
 * and write it back before they touch the password and the active id. These are separate writes,
 * so an exception in one step skips the steps after it and leaves the earlier ones in place.
 * carregarAtivo joins list and active id at reading time.
 */
#include "utils/preferences/dvr_preferences.h"

#include "core/storage/key_value_preferences.h"
#include "core/storage/secure_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <exception>

namespace qv {

QCoro::Task<QList<DvrConfig>> DvrPreferences::carregarLista() {
    QList<DvrConfig> lista;
    try {
        // An absent key reads as an empty array, so a first run takes the same path as an emptied
        // list.
        const QString raw = KeyValuePreferences::instance().getString(kListaKey).value_or(QStringLiteral("[]"));
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(raw.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !document.isArray()) {
            co_return QList<DvrConfig>{};
        }
        for (const QJsonValue &element : document.array()) {
            if (!element.isObject()) {
                // A stray element that is not an object costs only itself; the entries around it
                // are kept.
                continue;
            }
            DvrConfig config = DvrConfig::fromJson(element.toObject());
            if (!config.id.isEmpty()) {
                lista.append(std::move(config));
            }
        }
    } catch (const std::exception &) {
        // An exception halfway also discards the entries already collected, so the caller never
        // gets the part before the failure.
        co_return QList<DvrConfig>{};
    }
    co_return lista;
}

QCoro::Task<> DvrPreferences::salvarLista(QList<DvrConfig> lista) {
    QJsonArray array;
    // The stored order is the list's order, and it matters: carregarAtivo and remover fall back to
    // the first entry.
    for (const DvrConfig &config : lista) {
        array.append(config.toJson());
    }
    KeyValuePreferences::instance().setString(kListaKey,
                                              QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
    co_return;
}

QCoro::Task<std::optional<QString>> DvrPreferences::carregarIdAtivo() {
    const std::optional<QString> stored = KeyValuePreferences::instance().getString(kAtivoIdKey);
    if (!stored || stored->trimmed().isEmpty()) {
        co_return std::nullopt;
    }
    co_return stored->trimmed();
}

QCoro::Task<> DvrPreferences::salvarIdAtivo(std::optional<QString> id) {
    if (!id || id->trimmed().isEmpty()) {
        KeyValuePreferences::instance().remove(kAtivoIdKey);
    } else {
        KeyValuePreferences::instance().setString(kAtivoIdKey, id->trimmed());
    }
    co_return;
}

QCoro::Task<std::optional<DvrConfig>> DvrPreferences::carregarAtivo() {
    const QList<DvrConfig> lista = co_await carregarLista();
    if (lista.isEmpty()) {
        co_return std::nullopt;
    }
    const std::optional<QString> ativo = co_await carregarIdAtivo();
    if (ativo) {
        for (const DvrConfig &config : lista) {
            if (config.id == *ativo) {
                co_return config;
            }
        }
    }
    // Reached when no active id is stored or when the stored one is no longer listed. The fallback
    // is not written back.
    co_return lista.first();
}

QCoro::Task<std::optional<QString>> DvrPreferences::carregarUltimoIp() {
    const std::optional<QString> stored = KeyValuePreferences::instance().getString(kUltimoIpKey);
    if (!stored || stored->trimmed().isEmpty()) {
        co_return std::nullopt;
    }
    co_return stored->trimmed();
}

QCoro::Task<> DvrPreferences::salvarUltimoIp(QString ip) {
    KeyValuePreferences::instance().setString(kUltimoIpKey, ip.trimmed());
    co_return;
}

QCoro::Task<QString> DvrPreferences::carregarSenha(QString id) {
    const QString key = kSenhaPrefix + id;
    KeyValuePreferences &prefs = KeyValuePreferences::instance();
    const std::optional<QString> plain = prefs.getString(key);
    // A non-empty plain copy wins over whatever the secure store holds under the same key, and is
    // written over it.
    if (plain && !plain->isEmpty()) {
        // Left in the clear by an older installation: moved, then dropped. The
        // plain copy goes only once the secure store holds it, so a failing
        // store loses nothing.
        SecureStore::instance().write(key, *plain);
        prefs.remove(key);
        co_return QString(*plain);
    }
    co_return SecureStore::instance().read(key).value_or(QString());
}

QCoro::Task<> DvrPreferences::salvarSenha(QString id, QString senha) {
    const QString key = kSenhaPrefix + id;
    // The password is stored untrimmed, unlike ids and addresses, since blanks may belong to it.
    SecureStore::instance().write(key, senha);
    // A plain copy left here would be taken by the next carregarSenha and written over the new
    // password. It goes after the write, so a write that throws leaves it in place.
    KeyValuePreferences::instance().remove(key);
    co_return;
}

QCoro::Task<> DvrPreferences::removerSenha(QString id) {
    const QString key = kSenhaPrefix + id;
    // Both stores must be cleared: carregarSenha would move a remaining plain copy back into the
    // secure store.
    KeyValuePreferences::instance().remove(key);
    SecureStore::instance().remove(key);
    co_return;
}

QCoro::Task<> DvrPreferences::upsert(DvrConfig config, QString senha) {
    QList<DvrConfig> lista = co_await carregarLista();
    bool replaced = false;
    for (DvrConfig &entry : lista) {
        // Replacing in place keeps the entry's position, and with it which DVR comes first. Only
        // the first match is replaced.
        if (entry.id == config.id) {
            entry = config;
            replaced = true;
            break;
        }
    }
    if (!replaced) {
        // The config needs a non-empty id: carregarLista drops entries without one, so such an
        // entry would be gone at the next read.
        lista.append(config);
    }
    co_await salvarLista(lista);
    const QString id = config.id;
    co_await salvarSenha(id, senha);
    const std::optional<QString> ativo = id;
    co_await salvarIdAtivo(ativo);
    const QString ip = config.ip;
    co_await salvarUltimoIp(ip);
}

QCoro::Task<> DvrPreferences::remover(QString id) {
    QList<DvrConfig> lista = co_await carregarLista();
    // Removes every entry with this id, duplicates included; an unknown id leaves the list as it
    // was.
    lista.removeIf([&id](const DvrConfig &entry) { return entry.id == id; });
    co_await salvarLista(lista);
    co_await removerSenha(id);
    const std::optional<QString> ativo = co_await carregarIdAtivo();
    if (ativo && *ativo == id) {
        std::optional<QString> proximo;
        if (!lista.isEmpty()) {
            // Removing the active A from A, B, C makes B active. Removing the last entry leaves
            // none here, and salvarIdAtivo then deletes the key.
            proximo = lista.first().id;
        }
        co_await salvarIdAtivo(proximo);
    }
}

}  // namespace qv
