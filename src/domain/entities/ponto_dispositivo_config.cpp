#include "domain/entities/ponto_dispositivo_config.h"

#include "core/storage/key_value_preferences.h"
#include "core/storage/secure_store.h"
#include "core/utils/json_values.h"

#include <QDateTime>

#include <climits>
#include <exception>

namespace qv {
namespace {

const QString kPontoProtocoloHenryEvoId = QStringLiteral("henry_evo");

// A plain setting, or the factory value when it is absent or blank.
QString pontoPadraoTexto(const QString &key, const QString &fabrica) {
    try {
        const QString stored = KeyValuePreferences::instance().getString(key).value_or(QString());
        return stored.trimmed().isEmpty() ? fabrica : stored;
    } catch (const std::exception &) {
        return fabrica;
    }
}

// A secret setting, or the factory value when it is absent, blank or the
// store cannot be read.
QString pontoPadraoSegredo(const QString &key, const QString &fabrica) {
    try {
        const QString stored = SecureStore::instance().read(key).value_or(QString());
        return stored.trimmed().isEmpty() ? fabrica : stored;
    } catch (const std::exception &) {
        return fabrica;
    }
}

void pontoDefinirTexto(const QString &key, const QString &value) {
    if (value.trimmed().isEmpty()) {
        KeyValuePreferences::instance().remove(key);
    } else {
        KeyValuePreferences::instance().setString(key, value);
    }
}

void pontoDefinirSegredo(const QString &key, const QString &value) {
    if (value.trimmed().isEmpty()) {
        SecureStore::instance().remove(key);
    } else {
        SecureStore::instance().write(key, value);
    }
}

// The text of the first present key, or the default when none is present (a
// blank text is present and stays blank).
QString pontoConfigText(const QJsonObject &map, std::initializer_list<const char *> keys, const QString &fallback) {
    const QJsonValue value = jsonFirstOf(map, keys);
    return jsonIsPresent(value) ? jsonTextForm(value) : fallback;
}

int pontoConfigPorta(const QJsonValue &value) {
    const std::optional<qint64> parsed = jsonIdFromText(value);
    return parsed && *parsed >= INT_MIN && *parsed <= INT_MAX ? static_cast<int>(*parsed) : 3000;
}

// A calendar date from "2024-03-05" or an ISO date-time such as
// "2024-03-05T18:30:00" (its own date, whatever its offset); none otherwise.
std::optional<QDate> pontoConfigDate(const QJsonValue &value) {
    if (!jsonIsPresent(value)) {
        return std::nullopt;
    }
    const QString text = jsonTextForm(value).trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (date.isValid()) {
        return date;
    }
    const QDateTime dateTime = QDateTime::fromString(text, Qt::ISODate);
    if (dateTime.isValid()) {
        return dateTime.date();
    }
    return std::nullopt;
}

QString pontoConfigDateText(const QDate &date) {
    return QStringLiteral("%1-%2-%3")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

}  // namespace

QString pontoProtocoloId(PontoProtocolo protocolo) {
    switch (protocolo) {
    case PontoProtocolo::henryEvo:
        break;
    }
    return kPontoProtocoloHenryEvoId;
}

PontoProtocolo pontoProtocoloFromId(const QString &) { return PontoProtocolo::henryEvo; }

QString PontoCredenciaisPadrao::usuarioLogin() { return pontoPadraoTexto(kUsuarioLoginKey, kFabricaUsuarioLogin); }
QString PontoCredenciaisPadrao::senhaLogin() { return pontoPadraoSegredo(kSenhaLoginKey, kFabricaSenhaLogin); }
QString PontoCredenciaisPadrao::usuarioWeb() { return pontoPadraoTexto(kUsuarioWebKey, kFabricaUsuarioWeb); }
QString PontoCredenciaisPadrao::senhaWeb() { return pontoPadraoSegredo(kSenhaWebKey, kFabricaSenhaWeb); }
QString PontoCredenciaisPadrao::senhaTeclado() { return pontoPadraoSegredo(kSenhaTecladoKey, QString()); }

bool PontoCredenciaisPadrao::usaSenhaDeFabrica(const QString &senhaDoLogin, const QString &senhaDoWeb) {
    const QString web = senhaDoWeb.trimmed().isEmpty() ? senhaWeb() : senhaDoWeb;
    return senhaDoLogin == kFabricaSenhaLogin || web == kFabricaSenhaWeb;
}

void PontoCredenciaisPadrao::definirUsuarioLogin(const QString &value) { pontoDefinirTexto(kUsuarioLoginKey, value); }
void PontoCredenciaisPadrao::definirSenhaLogin(const QString &value) { pontoDefinirSegredo(kSenhaLoginKey, value); }
void PontoCredenciaisPadrao::definirUsuarioWeb(const QString &value) { pontoDefinirTexto(kUsuarioWebKey, value); }
void PontoCredenciaisPadrao::definirSenhaWeb(const QString &value) { pontoDefinirSegredo(kSenhaWebKey, value); }
void PontoCredenciaisPadrao::definirSenhaTeclado(const QString &value) {
    pontoDefinirSegredo(kSenhaTecladoKey, value);
}

PontoDispositivoConfig PontoDispositivoConfig::fromJson(const QJsonObject &map) {
    PontoDispositivoConfig config;
    config.apiId = jsonIdFromText(map.value(QStringLiteral("id")));
    const QString localId = pontoConfigText(map, {"local_id", "localId"}, QString());
    config.id = !localId.isEmpty() ? localId : (config.apiId ? QString::number(*config.apiId) : QString());
    config.nome = pontoConfigText(map, {"nome"}, QString());
    config.host = pontoConfigText(map, {"host"}, QStringLiteral("192.168.0.1"));
    config.porta = pontoConfigPorta(map.value(QStringLiteral("porta")));
    config.protocolo = pontoProtocoloFromId(pontoConfigText(map, {"protocolo"}, QString()));
    config.numeroSerie = pontoConfigText(map, {"numero_serie", "numeroSerie"}, QString());
    // The configured defaults are read only for a missing value.
    const QJsonValue usuario = jsonFirstOf(map, {"usuario_login", "usuarioLogin"});
    config.usuarioLogin = jsonIsPresent(usuario) ? jsonTextForm(usuario) : PontoCredenciaisPadrao::usuarioLogin();
    const QJsonValue senha = jsonFirstOf(map, {"senha_login", "senhaLogin"});
    config.senhaLogin = jsonIsPresent(senha) ? jsonTextForm(senha) : PontoCredenciaisPadrao::senhaLogin();
    config.usuarioWeb = pontoConfigText(map, {"usuario_web", "usuarioWeb"}, QString());
    config.senhaWeb = pontoConfigText(map, {"senha_web", "senhaWeb"}, QString());
    const QJsonValue padrao = map.value(QStringLiteral("padrao"));
    config.padrao = jsonIsTrue(padrao) || (padrao.isDouble() && padrao.toDouble() == 1.0);
    const QJsonValue ativo = map.value(QStringLiteral("ativo"));
    config.ativo = !((ativo.isBool() && !ativo.toBool()) || (ativo.isDouble() && ativo.toDouble() == 0.0));
    config.observacao = pontoConfigText(map, {"observacao"}, QString());
    const QJsonValue modo = jsonFirstOf(map, {"modo_registro_rep", "modoRegistroRep"});
    if (jsonIsPresent(modo)) {
        config.modoRegistroRep = jsonTextForm(modo);
    }
    config.importarRegistrosDesde =
        pontoConfigDate(jsonFirstOf(map, {"importar_registros_desde", "importarRegistrosDesde"}));
    return config;
}

QJsonObject PontoDispositivoConfig::toJson() const {
    QJsonObject json;
    if (apiId) {
        json.insert(QStringLiteral("id"), *apiId);
    }
    json.insert(QStringLiteral("local_id"), id);
    json.insert(QStringLiteral("nome"), nome);
    json.insert(QStringLiteral("host"), host);
    json.insert(QStringLiteral("porta"), porta);
    json.insert(QStringLiteral("protocolo"), pontoProtocoloId(protocolo));
    json.insert(QStringLiteral("numero_serie"), numeroSerie);
    json.insert(QStringLiteral("usuario_login"), usuarioLogin);
    json.insert(QStringLiteral("senha_login"), senhaLogin);
    if (!usuarioWeb.isEmpty()) {
        json.insert(QStringLiteral("usuario_web"), usuarioWeb);
    }
    if (!senhaWeb.isEmpty()) {
        json.insert(QStringLiteral("senha_web"), senhaWeb);
    }
    json.insert(QStringLiteral("padrao"), padrao);
    json.insert(QStringLiteral("ativo"), ativo);
    json.insert(QStringLiteral("observacao"), observacao);
    if (modoRegistroRep && !modoRegistroRep->isEmpty()) {
        json.insert(QStringLiteral("modo_registro_rep"), *modoRegistroRep);
    }
    if (importarRegistrosDesde && importarRegistrosDesde->isValid()) {
        json.insert(QStringLiteral("importar_registros_desde"), pontoConfigDateText(*importarRegistrosDesde));
    }
    return json;
}

PontoDispositivoConfig PontoDispositivoConfig::copyWith(const Changes &changes) const {
    PontoDispositivoConfig copy = *this;
    copy.id = changes.id.value_or(id);
    if (changes.apiId) {
        copy.apiId = changes.apiId;
    }
    copy.numeroSerie = changes.numeroSerie.value_or(numeroSerie);
    copy.padrao = changes.padrao.value_or(padrao);
    if (changes.importarRegistrosDesde) {
        copy.importarRegistrosDesde = changes.importarRegistrosDesde;
    }
    return copy;
}

QString PontoDispositivoConfig::rotuloConexao() const { return host + QLatin1Char(':') + QString::number(porta); }

std::optional<qint64> PontoDispositivoConfig::dispositivoApiId() const {
    if (apiId) {
        return apiId;
    }
    bool ok = false;
    const qint64 value = id.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

bool PontoDispositivoConfig::naoSalvo() const { return id.isEmpty() || id == kIdNaoSalvo; }

}  // namespace qv
