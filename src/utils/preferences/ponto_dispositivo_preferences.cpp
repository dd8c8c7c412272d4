#include "utils/preferences/ponto_dispositivo_preferences.h"

#include "core/logging/logger.h"
#include "core/storage/key_value_preferences.h"
#include "core/storage/secure_store.h"
#include "utils/preferences/company_preferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSet>

#include <exception>

namespace qv {
namespace {

Logger pontoPrefsLogger() { return Logger(QStringLiteral("PontoDispositivoPreferences")); }

// The password keys a record's JSON may carry, both spellings.
const char *const kPontoPrefsSenhaLoginKeys[] = {"senha_login", "senhaLogin"};
const char *const kPontoPrefsSenhaWebKeys[] = {"senha_web", "senhaWeb"};

bool pontoPrefsCarregaSenhas(const QJsonObject &object) {
    for (const char *key : kPontoPrefsSenhaLoginKeys) {
        if (object.contains(QLatin1String(key))) {
            return true;
        }
    }
    for (const char *key : kPontoPrefsSenhaWebKeys) {
        if (object.contains(QLatin1String(key))) {
            return true;
        }
    }
    return false;
}

QJsonObject pontoPrefsSemSenhas(QJsonObject object) {
    for (const char *key : kPontoPrefsSenhaLoginKeys) {
        object.remove(QLatin1String(key));
    }
    for (const char *key : kPontoPrefsSenhaWebKeys) {
        object.remove(QLatin1String(key));
    }
    return object;
}

// The array of a list text; none when it is not JSON or not an array.
std::optional<QJsonArray> pontoPrefsArray(const QString &raw) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(raw.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        return std::nullopt;
    }
    return document.array();
}

// The ids of the records of a list text (unreadable text: none).
QStringList pontoPrefsIds(const QString &raw) {
    QStringList ids;
    if (const std::optional<QJsonArray> array = pontoPrefsArray(raw)) {
        for (const QJsonValue &element : *array) {
            if (element.isObject()) {
                const QString id = PontoDispositivoConfig::fromJson(element.toObject()).id;
                if (!id.isEmpty()) {
                    ids.append(id);
                }
            }
        }
    }
    return ids;
}

// The stored passwords of a clock: {"senha_login": …, "senha_web": …}; empty
// when there is no entry or the store cannot be read.
QJsonObject pontoPrefsLerSenhas(const QString &id) {
    try {
        const QString key = PontoDispositivoPreferences::chaveSenhas(id);
        const std::optional<QString> stored = SecureStore::instance().read(key);
        if (!stored) {
            return {};
        }
        const QJsonDocument document = QJsonDocument::fromJson(stored->toUtf8());
        return document.isObject() ? document.object() : QJsonObject{};
    } catch (const std::exception &) {
        pontoPrefsLogger().warning(QStringLiteral("secure store unreadable; a cached clock reads with the defaults"));
        return {};
    }
}

// Writes a clock's passwords (only when they changed). Throws when the store fails.
void pontoPrefsGravarSenhas(const PontoDispositivoConfig &record) {
    const QString key = PontoDispositivoPreferences::chaveSenhas(record.id);
    const QJsonObject senhas{{QStringLiteral("senha_login"), record.senhaLogin},
                             {QStringLiteral("senha_web"), record.senhaWeb}};
    const QString text = QString::fromUtf8(QJsonDocument(senhas).toJson(QJsonDocument::Compact));
    SecureStore &store = SecureStore::instance();
    if (store.read(key) != text) {
        store.write(key, text);
    }
}

void pontoPrefsApagarSenhas(const QString &key) {
    try {
        SecureStore::instance().remove(key);
    } catch (const std::exception &) {
        pontoPrefsLogger().warning(QStringLiteral("secure store unwritable; a removed clock's entry stays"));
    }
}

// Writes the list text of these records and their passwords. The passwords go
// first: a record whose passwords could not be stored keeps them in memory
// only, never in the list text.
void pontoPrefsGravarLista(const QList<PontoDispositivoConfig> &lista) {
    KeyValuePreferences &prefs = KeyValuePreferences::instance();
    const QString listKey = PontoDispositivoPreferences::chaveLista();
    const QStringList antigos = pontoPrefsIds(prefs.getString(listKey).value_or(QString()));
    QJsonArray array;
    QSet<QString> ids;
    bool falhou = false;
    for (const PontoDispositivoConfig &record : lista) {
        array.append(pontoPrefsSemSenhas(record.toJson()));
        if (record.id.isEmpty()) {
            continue;
        }
        ids.insert(record.id);
        try {
            pontoPrefsGravarSenhas(record);
        } catch (const std::exception &) {
            falhou = true;
        }
    }
    if (falhou) {
        pontoPrefsLogger().warning(QStringLiteral("secure store unwritable; cached clocks keep the default passwords"));
    }
    prefs.setString(listKey, QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
    for (const QString &id : antigos) {
        if (!ids.contains(id)) {
            pontoPrefsApagarSenhas(PontoDispositivoPreferences::chaveSenhas(id));
        }
    }
}

// The pair an older version kept for the whole computer: the first tenant that
// opens the store takes it over (list, active id and password entries) when it
// has none of its own; then it is removed.
void pontoPrefsAdotarLegado() {
    const QString listKey = PontoDispositivoPreferences::chaveLista();
    const QString ativoKey = PontoDispositivoPreferences::chaveIdAtivo();
    if (listKey == PontoDispositivoPreferences::kListaKey) {
        return;  // no tenant: the bare keys are this store's own
    }
    KeyValuePreferences &prefs = KeyValuePreferences::instance();
    const std::optional<QString> lista = prefs.getString(PontoDispositivoPreferences::kListaKey);
    const std::optional<QString> ativo = prefs.getString(PontoDispositivoPreferences::kAtivoIdKey);
    if (!lista && !ativo) {
        return;
    }
    if (!prefs.contains(listKey) && !prefs.contains(ativoKey)) {
        if (lista) {
            prefs.setString(listKey, *lista);
            for (const QString &id : pontoPrefsIds(*lista)) {
                const QString bare = PontoDispositivoPreferences::kSenhasPrefix + id;
                try {
                    SecureStore &store = SecureStore::instance();
                    if (const std::optional<QString> senhas = store.read(bare)) {
                        store.write(PontoDispositivoPreferences::chaveSenhas(id), *senhas);
                        store.remove(bare);
                    }
                } catch (const std::exception &) {
                    pontoPrefsLogger().warning(
                        QStringLiteral("secure store unusable; an adopted clock keeps no passwords"));
                }
            }
        }
        if (ativo) {
            prefs.setString(ativoKey, *ativo);
        }
        pontoPrefsLogger().info(QStringLiteral("time clocks of this computer taken over by the signed-in tenant"));
    }
    prefs.remove(PontoDispositivoPreferences::kListaKey);
    prefs.remove(PontoDispositivoPreferences::kAtivoIdKey);
}

QList<PontoDispositivoConfig> pontoPrefsLerLista() {
    pontoPrefsAdotarLegado();
    QList<PontoDispositivoConfig> lista;
    bool carregaSenhas = false;
    try {
        const QString raw =
            KeyValuePreferences::instance().getString(PontoDispositivoPreferences::chaveLista()).value_or(
                QStringLiteral("[]"));
        const std::optional<QJsonArray> array = pontoPrefsArray(raw);
        if (!array) {
            return {};
        }
        for (const QJsonValue &element : *array) {
            if (!element.isObject()) {
                continue;
            }
            QJsonObject object = element.toObject();
            if (pontoPrefsCarregaSenhas(object)) {
                // Left in the text by an older version: read as it is.
                carregaSenhas = true;
            } else {
                const PontoDispositivoConfig semSenhas = PontoDispositivoConfig::fromJson(object);
                const QJsonObject senhas = pontoPrefsLerSenhas(semSenhas.id);
                for (auto it = senhas.begin(); it != senhas.end(); ++it) {
                    object.insert(it.key(), it.value());
                }
            }
            PontoDispositivoConfig record = PontoDispositivoConfig::fromJson(object);
            if (!record.id.isEmpty()) {
                lista.append(std::move(record));
            }
        }
    } catch (const std::exception &) {
        return {};
    }
    if (carregaSenhas) {
        try {
            // Nothing is lost: the text keeps its passwords unless every one of
            // them reached the secure store.
            for (const PontoDispositivoConfig &record : lista) {
                pontoPrefsGravarSenhas(record);
            }
            pontoPrefsGravarLista(lista);
            pontoPrefsLogger().info(QStringLiteral("cached clock passwords moved to the secure store"));
        } catch (const std::exception &) {
            pontoPrefsLogger().warning(QStringLiteral("secure store unwritable; cached clock passwords not moved yet"));
        }
    }
    return lista;
}

std::optional<QString> pontoPrefsLerIdAtivo() {
    pontoPrefsAdotarLegado();
    const std::optional<QString> stored =
        KeyValuePreferences::instance().getString(PontoDispositivoPreferences::chaveIdAtivo());
    if (!stored || stored->trimmed().isEmpty()) {
        return std::nullopt;
    }
    return stored->trimmed();
}

void pontoPrefsGravarIdAtivo(const std::optional<QString> &id) {
    pontoPrefsAdotarLegado();
    KeyValuePreferences &prefs = KeyValuePreferences::instance();
    if (!id || id->trimmed().isEmpty()) {
        prefs.remove(PontoDispositivoPreferences::chaveIdAtivo());
    } else {
        prefs.setString(PontoDispositivoPreferences::chaveIdAtivo(), id->trimmed());
    }
}

}  // namespace

QString PontoDispositivoPreferences::chaveLista() { return CompanyPreferences::scopedStorageKey(kListaKey); }

QString PontoDispositivoPreferences::chaveIdAtivo() { return CompanyPreferences::scopedStorageKey(kAtivoIdKey); }

QString PontoDispositivoPreferences::chaveSenhas(const QString &id) {
    return CompanyPreferences::scopedStorageKey(kSenhasPrefix + id);
}

QCoro::Task<QList<PontoDispositivoConfig>> PontoDispositivoPreferences::carregarLista() {
    co_return pontoPrefsLerLista();
}

QCoro::Task<> PontoDispositivoPreferences::salvarLista(QList<PontoDispositivoConfig> lista) {
    pontoPrefsAdotarLegado();
    pontoPrefsGravarLista(lista);
    co_return;
}

QCoro::Task<> PontoDispositivoPreferences::upsert(PontoDispositivoConfig record) {
    QList<PontoDispositivoConfig> lista = pontoPrefsLerLista();
    bool substituido = false;
    for (PontoDispositivoConfig &entry : lista) {
        if (entry.id == record.id) {
            entry = record;
            substituido = true;
            break;
        }
    }
    if (!substituido) {
        lista.append(record);
    }
    pontoPrefsGravarLista(lista);
    pontoPrefsGravarIdAtivo(record.id);
    co_return;
}

QCoro::Task<> PontoDispositivoPreferences::remover(QString id) {
    QList<PontoDispositivoConfig> lista = pontoPrefsLerLista();
    lista.removeIf([&id](const PontoDispositivoConfig &entry) { return entry.id == id; });
    pontoPrefsGravarLista(lista);
    const std::optional<QString> ativo = pontoPrefsLerIdAtivo();
    if (ativo && *ativo == id.trimmed()) {
        pontoPrefsGravarIdAtivo(lista.isEmpty() ? std::nullopt : std::optional<QString>(lista.first().id));
    }
    co_return;
}

QCoro::Task<std::optional<QString>> PontoDispositivoPreferences::carregarIdAtivo() { co_return pontoPrefsLerIdAtivo(); }

QCoro::Task<> PontoDispositivoPreferences::salvarIdAtivo(std::optional<QString> id) {
    pontoPrefsGravarIdAtivo(id);
    co_return;
}

}  // namespace qv
