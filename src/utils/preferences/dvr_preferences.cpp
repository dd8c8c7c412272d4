#include "utils/preferences/dvr_preferences.h"

#include "core/storage/key_value_preferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <exception>

namespace qv {

QCoro::Task<QList<DvrConfig>> DvrPreferences::carregarLista() {
    QList<DvrConfig> lista;
    try {
        const QString raw = KeyValuePreferences::instance().getString(kListaKey).value_or(QStringLiteral("[]"));
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(raw.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !document.isArray()) {
            co_return QList<DvrConfig>{};
        }
        for (const QJsonValue &element : document.array()) {
            if (!element.isObject()) {
                continue;
            }
            DvrConfig config = DvrConfig::fromJson(element.toObject());
            if (!config.id.isEmpty()) {
                lista.append(std::move(config));
            }
        }
    } catch (const std::exception &) {
        co_return QList<DvrConfig>{};
    }
    co_return lista;
}

QCoro::Task<> DvrPreferences::salvarLista(QList<DvrConfig> lista) {
    QJsonArray array;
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
    co_return lista.first();
}

// The password and registration steps; until they are written they keep nothing.
QCoro::Task<std::optional<QString>> DvrPreferences::carregarUltimoIp() { co_return std::nullopt; }

QCoro::Task<> DvrPreferences::salvarUltimoIp(QString) { co_return; }

QCoro::Task<QString> DvrPreferences::carregarSenha(QString) { co_return QString(); }

QCoro::Task<> DvrPreferences::salvarSenha(QString, QString) { co_return; }

QCoro::Task<> DvrPreferences::removerSenha(QString) { co_return; }

QCoro::Task<> DvrPreferences::upsert(DvrConfig, QString) { co_return; }

QCoro::Task<> DvrPreferences::remover(QString) { co_return; }

}  // namespace qv
