#include "services/ponto/ponto_dispositivo_service.h"

#include "core/logging/logger.h"
#include "core/utils/json_values.h"
#include "infrastructure/sales/sales_local_data_source_time_clock.h"
#include "utils/preferences/ponto_dispositivo_preferences.h"

#include <QUuid>

#include <algorithm>
#include <exception>

namespace qv {
namespace {

using Prefs = PontoDispositivoPreferences;

Logger pontoStoreLogger() { return Logger(QStringLiteral("PontoDispositivoService")); }

bool pontoStoreTemChave(const QJsonObject &map, std::initializer_list<const char *> keys) {
    return jsonIsPresent(jsonFirstOf(map, keys));
}

// A service record read with the passwords the service left out taken from
// the record this computer holds (a service that does not echo them must not
// turn the typed passwords into the defaults).
PontoDispositivoConfig pontoStoreLerDoServico(const QJsonObject &map, const PontoDispositivoConfig *conhecido) {
    PontoDispositivoConfig record = PontoDispositivoConfig::fromJson(map);
    if (conhecido) {
        if (!pontoStoreTemChave(map, {"senha_login", "senhaLogin"})) {
            record.senhaLogin = conhecido->senhaLogin;
        }
        if (!pontoStoreTemChave(map, {"senha_web", "senhaWeb"})) {
            record.senhaWeb = conhecido->senhaWeb;
        }
    }
    return record;
}

const PontoDispositivoConfig *pontoStorePorId(const QList<PontoDispositivoConfig> &lista, const QString &id) {
    for (const PontoDispositivoConfig &record : lista) {
        if (record.id == id) {
            return &record;
        }
    }
    return nullptr;
}

bool pontoStoreMesmoEndereco(const PontoDispositivoConfig &a, const PontoDispositivoConfig &b) {
    return a.host.trimmed() == b.host.trimmed() && a.porta == b.porta;
}

QCoro::Task<PontoDispositivoConfig> pontoStoreSalvar(SalesLocalDataSource client, PontoDispositivoConfig record,
                                                     bool definirPadrao) {
    const bool novo = record.naoSalvo();
    if (novo) {
        record.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
    if (definirPadrao) {
        record.padrao = true;
    }
    PontoDispositivoConfig result = record;
    try {
        const std::optional<QJsonObject> stored = co_await client.upsertPontoDispositivo(record.toJson());
        if (stored) {
            PontoDispositivoConfig fromService = pontoStoreLerDoServico(*stored, &record);
            if (!novo || fromService.id.isEmpty()) {
                // A new record whose answer names no id keeps its fresh UUID.
                fromService.id = record.id;
            }
            // fromJson already took the stored "id", as a number or a text of digits, as apiId.
            result = fromService;
        }
    } catch (const std::exception &) {
        pontoStoreLogger().warning(QStringLiteral("saving a time clock on the service failed; kept on this computer"));
    }
    co_await Prefs::upsert(result);
    if (definirPadrao || result.padrao) {
        co_await Prefs::salvarIdAtivo(result.id);
    }
    co_return result;
}

QCoro::Task<QList<PontoDispositivoConfig>> pontoStoreCarregarLista(SalesLocalDataSource client) {
    QList<QJsonObject> remotos;
    try {
        remotos = co_await client.fetchPontoDispositivos();
    } catch (const std::exception &) {
        remotos.clear();
    }
    const QList<PontoDispositivoConfig> cache = co_await Prefs::carregarLista();
    if (remotos.isEmpty()) {
        co_return cache;
    }

    QList<PontoDispositivoConfig> doServico;
    QList<PontoDispositivoConfig> todosDoServico;
    for (const QJsonObject &map : remotos) {
        const PontoDispositivoConfig lido = PontoDispositivoConfig::fromJson(map);
        const PontoDispositivoConfig record = pontoStoreLerDoServico(map, pontoStorePorId(cache, lido.id));
        todosDoServico.append(record);
        if (!record.nome.isEmpty()) {
            doServico.append(record);
        }
    }
    // Saved here while the service was out of reach: kept unless the service
    // now lists a clock at the same address.
    QList<PontoDispositivoConfig> soLocais;
    for (const PontoDispositivoConfig &record : cache) {
        if (record.apiId || pontoStorePorId(doServico, record.id)) {
            continue;
        }
        const bool noServico = std::any_of(todosDoServico.cbegin(), todosDoServico.cend(),
                                           [&record](const PontoDispositivoConfig &remoto) {
                                               return pontoStoreMesmoEndereco(remoto, record);
                                           });
        if (!noServico) {
            soLocais.append(record);
        }
    }

    QList<PontoDispositivoConfig> lista = doServico + soLocais;
    co_await Prefs::salvarLista(lista);
    for (const PontoDispositivoConfig &record : doServico) {
        if (record.padrao) {
            co_await Prefs::salvarIdAtivo(record.id);
            break;
        }
    }
    if (soLocais.isEmpty()) {
        co_return lista;
    }
    // Sent again; a save makes its record active, which a background repair
    // must not do, so the active clock is put back afterwards.
    const std::optional<QString> ativo = co_await Prefs::carregarIdAtivo();
    for (qsizetype i = doServico.size(); i < lista.size(); ++i) {
        lista[i] = co_await pontoStoreSalvar(client, lista.at(i), false);
    }
    co_await Prefs::salvarIdAtivo(ativo);
    co_return lista;
}

QCoro::Task<std::optional<PontoDispositivoConfig>> pontoStoreCarregarAtivo(SalesLocalDataSource client) {
    const QList<PontoDispositivoConfig> lista = co_await pontoStoreCarregarLista(std::move(client));
    if (lista.isEmpty()) {
        co_return std::nullopt;
    }
    const std::optional<QString> ativo = co_await Prefs::carregarIdAtivo();
    if (ativo) {
        if (const PontoDispositivoConfig *record = pontoStorePorId(lista, *ativo)) {
            co_return *record;
        }
    }
    for (const PontoDispositivoConfig &record : lista) {
        if (record.padrao) {
            co_return record;
        }
    }
    co_return lista.first();
}

QCoro::Task<> pontoStoreRemover(SalesLocalDataSource client, PontoDispositivoConfig record) {
    if (const std::optional<qint64> apiId = record.dispositivoApiId()) {
        try {
            co_await client.deletePontoDispositivo(*apiId);
        } catch (const std::exception &) {
            pontoStoreLogger().warning(QStringLiteral("deleting a time clock on the service failed"));
        }
    }
    co_await Prefs::remover(record.id);
}

}  // namespace

QCoro::Task<QList<PontoDispositivoConfig>> PontoDispositivoService::carregarLista() {
    return pontoStoreCarregarLista(m_client);
}

QCoro::Task<std::optional<PontoDispositivoConfig>> PontoDispositivoService::carregarAtivo() {
    return pontoStoreCarregarAtivo(m_client);
}

QCoro::Task<PontoDispositivoConfig> PontoDispositivoService::salvar(PontoDispositivoConfig record, bool definirPadrao) {
    return pontoStoreSalvar(m_client, std::move(record), definirPadrao);
}

QCoro::Task<PontoDispositivoConfig> PontoDispositivoService::definirPadrao(PontoDispositivoConfig record) {
    // One default per company: a clock still marked would take the mark back
    // at the next load (the first marked one wins there), so the others lose
    // it first; the chosen one goes last and becomes this terminal's active one.
    auto lendo = Prefs::carregarLista();
    const QList<PontoDispositivoConfig> guardados = co_await lendo;
    for (const PontoDispositivoConfig &outro : guardados) {
        if (outro.id == record.id || !outro.padrao) {
            continue;
        }
        auto desmarcando = pontoStoreSalvar(m_client, outro.copyWith({.padrao = false}), false);
        co_await desmarcando;
    }
    record.padrao = true;
    auto salvando = pontoStoreSalvar(m_client, std::move(record), true);
    co_return co_await salvando;
}

QCoro::Task<> PontoDispositivoService::remover(PontoDispositivoConfig record) {
    return pontoStoreRemover(m_client, std::move(record));
}

}  // namespace qv
