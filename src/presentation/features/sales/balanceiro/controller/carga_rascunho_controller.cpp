/*
 * Keeps the load tab's state in one value that updateState replaces, and runs the requests that
 * tie this state to a draft group on the service. Loading fetches packaging and materials,
 * resolves the device identity and then restores a draft of this device, if there is one. Header
 * writes go through garantirGrupoRascunho, which creates the group on first need, and then send a
 * body built from the current state. The steps that wait run under guarded, whose empty or false
 * result means the controller is gone and the coroutine must end without touching members.
 * m_geracao marks which load a request belongs to, while m_cabecalhoPendente,
 * m_escrevendoCabecalho and m_descartando decide when a header may be sent.
 */
#include "presentation/features/sales/balanceiro/controller/carga_rascunho_controller.h"

#include "core/async/guarded.h"
#include "core/async/shared_run.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "core/utils/json_values.h"
#include "core/utils/machine_id.h"
#include "core/utils/user_facing_error.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/sales/balanceiro/controller/embalagens_carga_loader.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/supplies/state/supplies_providers.h"

#include <QPointer>
#include <QSysInfo>

namespace qv {

namespace {

// Unset and blank both come out as an empty string, so callers need a single isEmpty() test for
// "no value".
QString aparado(const std::optional<QString> &value) { return value.value_or(QString()).trimmed(); }

// The way back from aparado: " Ana " gives "Ana", while "" and "   " give nullopt, so blank text
// is not stored as a value.
std::optional<QString> naoVazio(const QString &text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// Restored lines: the group's records still in draft, in the service's order.
QList<ItemCargaRascunho> linhasRestauradas(const QList<QJsonObject> &registros) {
    QList<ItemCargaRascunho> linhas;
    for (const QJsonObject &registro : registros) {
        // The status is upper-cased before the comparison, so its letter case in the record does
        // not matter.
        if (jsonTextForm(registro.value(QLatin1String("status"))).toUpper() == kCargaStatusRascunho) {
            // The number passed on counts kept lines, not records: of three records whose second
            // is no longer a draft, the first and third get 1 and 2.
            linhas.append(itemCargaDeRegistro(registro, static_cast<int>(linhas.size()) + 1));
        }
    }
    return linhas;
}

}  // namespace

QJsonObject CargaDispositivo::mapa() const {
    QJsonObject out{{QStringLiteral("dispositivo_id"), id}};
    if (!nome.isEmpty()) {
        out.insert(QStringLiteral("dispositivo_nome"), nome);
    }
    return out;
}

// Fills each unset callback with the application's own source. The defaults look things up when
// called, not here, so a login that changes later is seen by the next write. The SharedRun is a
// child of this object and is deleted with it.
CargaRascunhoController::CargaRascunhoController(Dependencias deps, QObject *parent)
    : QObject(parent), m_deps(std::move(deps)), m_criacao(new SharedRun(this)) {
    if (!m_deps.machineId) {
        m_deps.machineId = [] { return resolveMachineId(); };
    }
    if (!m_deps.nomeComputador) {
        m_deps.nomeComputador = [] { return QSysInfo::machineHostName(); };
    }
    if (!m_deps.usuarioLogin) {
        m_deps.usuarioLogin = [] {
            const std::optional<UserAccount> user = AppScope::root().get<AuthController>().state().user;
            return user ? user->usuarioLogin : QStringLiteral("unknown");
        };
    }
    if (!m_deps.carregarEmbalagens) {
        m_deps.carregarEmbalagens = [] {
            return carregarEmbalagensCarga(suppliesControllerProvider(AppScope::root()));
        };
    }
    if (!m_deps.agora) {
        m_deps.agora = [] { return Clock::current().now(); };
    }
    // Has to follow the defaults above: calling an empty std::function throws.
    m_state.dataHora = m_deps.agora();
}

CargaRascunhoController::~CargaRascunhoController() = default;

// The comparison keeps an edit that changes nothing from emitting changed(). The new state is in
// place before the signal, so slots that call state() read the new values. Since m_state is
// replaced as a whole, references into its lists should not be kept across a call.
void CargaRascunhoController::updateState(const std::function<void(EntradaSaidaCargaState &)> &edit) {
    EntradaSaidaCargaState next = m_state;
    edit(next);
    if (next == m_state) {
        return;
    }
    m_state = std::move(next);
    Q_EMIT changed();
}

// Iterating the non-const list detaches it first, so writing through the pointer does not alter
// copies of the state held elsewhere. Such a write bypasses updateState and therefore emits
// nothing by itself. Look the line up again after every wait, as the list may have been replaced.
ItemCargaRascunho *CargaRascunhoController::linhaPorChave(const QString &key) {
    for (ItemCargaRascunho &item : m_state.itens) {
        if (item.key == key) {
            return &item;
        }
    }
    return nullptr;
}

QString CargaRascunhoController::usuarioLogin() const { return m_deps.usuarioLogin(); }

QDateTime CargaRascunhoController::agora() const { return m_deps.agora(); }

// ----- loading -----

QCoro::Task<> CargaRascunhoController::carregar() {
    // Clears the earlier error together with setting the progress flag, so a repeated load does
    // not show the old failure while it runs.
    updateState([](EntradaSaidaCargaState &s) {
        s.carregando = true;
        s.erroCarga.reset();
    });
    try {
        auto loadingPackaging = m_deps.carregarEmbalagens();
        const std::optional<QList<QJsonObject>> embalagens = co_await guarded(this, std::move(loadingPackaging));
        if (!embalagens) {
            co_return;
        }
        // A QPointer, because the sales controller may be destroyed during the refresh below; it
        // is tested again before its materials are read. Without a sales controller the material
        // list stays empty and loading goes on.
        const QPointer<SalesController> vendas(m_deps.vendas);
        QList<MaterialItem> materiais = vendas ? vendas->state().materials : QList<MaterialItem>{};
        if (materiais.isEmpty() && vendas) {
            auto refreshing = vendas->refreshMaterialsAndPricing();
            const bool refreshed = co_await guarded(this, std::move(refreshing));
            if (!refreshed) {
                co_return;
            }
            materiais = vendas ? vendas->state().materials : QList<MaterialItem>{};
        }
        updateState([&](EntradaSaidaCargaState &s) {
            s.embalagens = *embalagens;
            s.materiais = materiais;
        });
        // The tab stays on its progress page until the draft is back, so no
        // choice of the operator starts a second draft meanwhile.
        auto restoring = restaurarRascunhoSeHouver();
        const bool restored = co_await guarded(this, std::move(restoring));
        if (!restored) {
            co_return;
        }
        updateState([](EntradaSaidaCargaState &s) { s.carregando = false; });
    } catch (...) {
        const QString text = userFacingError(std::current_exception());
        updateState([&](EntradaSaidaCargaState &s) {
            s.carregando = false;
            s.erroCarga = text;
        });
    }
}

// ----- device identity -----

QCoro::Task<CargaDispositivo> CargaRascunhoController::identidadeDispositivo() {
    // A cached id or name wins over asking again; only the blank part is resolved. With the id
    // cached and no name, just the host name is read.
    QString id = aparado(m_state.dispositivoId);
    if (id.isEmpty()) {
        auto resolving = m_deps.machineId();
        const std::optional<QString> resolved = co_await guarded(this, std::move(resolving));
        if (!resolved) {
            co_return CargaDispositivo{};
        }
        id = resolved->trimmed();
    }
    QString nome = aparado(m_state.dispositivoNome);
    if (nome.isEmpty()) {
        nome = m_deps.nomeComputador().trimmed();
    }
    // Cached in the state because payloadDispositivo takes the identity from there. A blank name
    // is stored as unset, so the next call asks for the host name again.
    updateState([&](EntradaSaidaCargaState &s) {
        s.dispositivoId = id;
        s.dispositivoNome = naoVazio(nome);
    });
    co_return CargaDispositivo{id, nome};
}

// ----- the draft group -----

QCoro::Task<std::optional<QString>> CargaRascunhoController::garantirGrupoRascunho() {
    // The identity comes first because criarGrupo builds its body from the cached one; creating
    // the group before this would send a draft without its device.
    auto identifying = identidadeDispositivo();
    const std::optional<CargaDispositivo> identified = co_await guarded(this, std::move(identifying));
    if (!identified) {
        co_return std::nullopt;
    }
    // Read after the identity wait and compared again after the creation, so a group made for a
    // load that was reset meanwhile is not handed to the caller.
    const int geracao = m_geracao;
    if (const std::optional<QString> grupo = naoVazio(aparado(m_state.grupoId))) {
        co_return grupo;
    }
    // Nothing suspends between the group check, this test and the start of the run, so two callers
    // on the same thread cannot both start a creation: the second finds it running and joins.
    if (m_criacao->running()) {
        auto joining = m_criacao->join();
        const bool joined = co_await guarded(this, std::move(joining));
        if (!joined) {
            co_return std::nullopt;
        }
    } else {
        auto creating = m_criacao->run(criarGrupo(geracao));
        const bool created = co_await guarded(this, std::move(creating));
        if (!created) {
            co_return std::nullopt;
        }
    }
    if (geracao != m_geracao) {
        co_return std::nullopt;
    }
    // The id travels through the state, where criarGrupo left it; still blank means the service
    // answered without one.
    co_return naoVazio(aparado(m_state.grupoId));
}

// The body holds the state as it is at the start; choices made while the request is out reach the
// service through a later header write.
QCoro::Task<> CargaRascunhoController::criarGrupo(int geracao) {
    const QJsonObject body = payloadDispositivo(cargaCorpoCriacaoRascunho(m_state, usuarioLogin()));
    auto creating = m_deps.client.createSaidaCargaRascunho(body);
    // Two levels of optional: the outer is empty when the controller is gone, the inner when the
    // service gave no record.
    const std::optional<std::optional<QJsonObject>> answer = co_await guarded(this, std::move(creating));
    if (!answer || geracao != m_geracao) {
        co_return;
    }
    const QString grupo = *answer ? jsonTextForm((*answer)->value(QLatin1String("operacao_grupo_id"))).trimmed()
                                  : QString();
    if (!grupo.isEmpty()) {
        updateState([&](EntradaSaidaCargaState &s) { s.grupoId = grupo; });
    }
}

QCoro::Task<> CargaRascunhoController::persistirCabecalhoRascunho() {
    // Set before the test below, so a loop already running sees the request. If choices B and C
    // arrive while the update for A is out, the loop makes one more pass and sends a body holding
    // both: two updates, not three.
    m_cabecalhoPendente = true;
    if (m_escrevendoCabecalho) {
        co_return;  // the write on its way sends the newest header after it
    }
    m_escrevendoCabecalho = true;
    auto writing = escreverCabecalhos();
    const bool written = co_await guarded(this, std::move(writing));
    if (!written) {
        co_return;
    }
    // Lowered before the signal, so a slot that checks escrevendoCabecalho() or asks for another
    // write is not told that one is still running.
    m_escrevendoCabecalho = false;
    Q_EMIT cabecalhoGravado();
}

QCoro::Task<> CargaRascunhoController::escreverCabecalhos() {
    while (m_cabecalhoPendente && !m_descartando) {
        const int geracao = m_geracao;
        std::optional<std::optional<QString>> grupo;
        try {
            auto ensuring = garantirGrupoRascunho();
            grupo = co_await guarded(this, std::move(ensuring));
        } catch (...) {
            // A creation that failed here is not the operator's to act on; the
            // next choice tries again.
            m_cabecalhoPendente = false;
            reportUncaughtError(std::current_exception());
            // Goes back to the loop condition, which ends the loop unless a new request or a
            // discard state says otherwise; the failed creation is not repeated here.
            continue;
        }
        if (!grupo) {
            co_return;
        }
        if (m_descartando) {
            co_return;  // still pending: sent again if the discard is refused
        }
        if (!*grupo || geracao != m_geracao) {
            m_cabecalhoPendente = false;
            continue;
        }
        // Built now, from the state as it is: the newest header there is, so
        // every choice made while the group was being created goes with it.
        m_cabecalhoPendente = false;
        const QJsonObject body = payloadDispositivo(cargaCorpoCabecalhoRascunho(m_state, usuarioLogin()));
        try {
            auto updating = m_deps.client.updateSaidaCargaRascunho(**grupo, body);
            const std::optional<std::optional<QJsonObject>> updated = co_await guarded(this, std::move(updating));
            if (!updated) {
                co_return;
            }
        } catch (...) {
            // The pending flag was cleared before the request, so this body is not resent; the
            // loop goes round again only for a choice made since.
            Q_EMIT mensagem(userFacingError(std::current_exception()));
        }
    }
}

QCoro::Task<QList<QJsonObject>> CargaRascunhoController::releGrupoRascunho() {
    const QString grupo = aparado(m_state.grupoId);
    if (grupo.isEmpty()) {
        co_return QList<QJsonObject>{};
    }
    auto reading = m_deps.client.listSaidasCarga(true, grupo);
    const std::optional<QList<QJsonObject>> registros = co_await guarded(this, std::move(reading));
    co_return registros.value_or(QList<QJsonObject>{});
}

// ----- restoring -----

QCoro::Task<> CargaRascunhoController::restaurarRascunhoSeHouver() {
    auto identifying = identidadeDispositivo();
    const std::optional<CargaDispositivo> dispositivo = co_await guarded(this, std::move(identifying));
    if (!dispositivo) {
        co_return;
    }
    auto listing = m_deps.client.listSaidasCargaRascunhos(dispositivo->id);
    const std::optional<QList<QJsonObject>> rascunhos = co_await guarded(this, std::move(listing));
    if (!rascunhos || rascunhos->isEmpty()) {
        co_return;
    }
    std::optional<QJsonObject> proprio;
    std::optional<QJsonObject> outro;
    for (const QJsonObject &rascunho : *rascunhos) {
        const QString dono = jsonTextForm(rascunho.value(QLatin1String("dispositivo_id"))).trimmed();
        // The first draft of this device wins. A record without an owner never matches, so a blank
        // machine id cannot claim it.
        if (!proprio && !dono.isEmpty() && dono == dispositivo->id) {
            proprio = rascunho;
        } else if (!outro) {
            outro = rascunho;
        }
    }
    if (!proprio) {
        // outro has a value here: the list is not empty, and with no own draft its first record
        // went into outro.
        const QString nome = jsonTextForm(outro->value(QLatin1String("dispositivo_nome")));
        updateState([&](EntradaSaidaCargaState &s) { s.aviso = cargaAvisoOutroComputador(nome); });
        co_return;
    }
    const QString grupo = jsonTextForm(proprio->value(QLatin1String("operacao_grupo_id"))).trimmed();
    if (grupo.isEmpty()) {
        co_return;
    }
    auto reading = m_deps.client.listSaidasCarga(true, grupo);
    const std::optional<QList<QJsonObject>> registros = co_await guarded(this, std::move(reading));
    if (!registros) {
        co_return;
    }
    const QList<ItemCargaRascunho> linhas = linhasRestauradas(*registros);

    // The draft's own number is used when it is at least 1, otherwise the first positive one among
    // the records: a draft with 0 and records with 0 and 57 give 57. With none, the number stays
    // unset.
    std::optional<qint64> numero = cargaInteiro(proprio->value(QLatin1String("numero_operacao")));
    if (!numero || *numero < 1) {
        numero.reset();
        for (const QJsonObject &registro : *registros) {
            const std::optional<qint64> n = cargaInteiro(registro.value(QLatin1String("numero_operacao")));
            if (n && *n > 0) {
                numero = n;
                break;
            }
        }
    }
    const QString cliente = jsonTextForm(proprio->value(QLatin1String("cliente_nome"))).trimmed();
    QString sentido = jsonTextForm(proprio->value(QLatin1String("sentido"))).trimmed().toUpper();
    const QString placa = jsonTextForm(proprio->value(QLatin1String("placa"))).trimmed();
    // One edit for the whole draft, so listeners get a single changed() and never see the new
    // group id beside the old lines.
    updateState([&](EntradaSaidaCargaState &s) {
        s.aviso.reset();
        s.grupoId = grupo;
        s.numeroOperacao = numero;
        s.contadorLinhas = contadorAposRestauro(linhas, s.contadorLinhas);
        s.itens = linhas;
        // Any direction other than the entry value, a missing one included, is restored as an
        // exit.
        s.sentido = sentido == kCargaSentidoEntrada ? kCargaSentidoEntrada : kCargaSentidoSaida;
        s.caminhaoId = cargaInteiro(proprio->value(QLatin1String("caminhao_id")));
        s.placa = placa.isEmpty() ? std::nullopt : std::optional<QString>(placa.toUpper());
        s.motoristaId = cargaInteiro(proprio->value(QLatin1String("motorista_id")));
        s.motoristaNome = naoVazio(jsonTextForm(proprio->value(QLatin1String("motorista_nome"))));
        // The placeholder name turns into the flag with an empty name, and a real name clears the
        // flag. A blank name leaves both as they were.
        if (cliente == kCargaClienteNaoIdentificado) {
            s.clienteNaoIdentificado = true;
            s.clienteNome.clear();
        } else if (!cliente.isEmpty()) {
            s.clienteNaoIdentificado = false;
            s.clienteNome = cliente;
        }
    });

    // The photos follow the restored lines, one line after the other.
    if (m_deps.carregarFotosLinha) {
        // Walks the local list, since state.itens may change during the waits. Lines without an id
        // are passed over.
        for (const ItemCargaRascunho &linha : linhas) {
            if (!linha.id) {
                continue;
            }
            auto loading = m_deps.carregarFotosLinha(linha.key);
            const bool loaded = co_await guarded(this, std::move(loading));
            if (!loaded) {
                co_return;
            }
        }
    }
    auto loadingPhotos = carregarImagensOperacao(grupo);
    co_await guarded(this, std::move(loadingPhotos));
}

// ----- operation photos -----

QCoro::Task<> CargaRascunhoController::carregarImagensOperacao(QString grupoId) {
    const QString grupo = grupoId.trimmed();
    if (grupo.isEmpty()) {
        co_return;
    }
    auto listing = m_deps.client.listSaidaCargaImagensOperacao(grupo);
    const std::optional<QList<QJsonObject>> registros = co_await guarded(this, std::move(listing));
    if (!registros) {
        co_return;
    }
    QList<ImagemCargaRascunho> imagens;
    for (const QJsonObject &registro : *registros) {
        const std::optional<qint64> id = jsonIdFromText(registro.value(QLatin1String("id")));
        if (!id) {
            continue;
        }
        ImagemCargaRascunho imagem;
        imagem.id = *id;
        imagem.contentUrl = jsonTextForm(registro.value(QLatin1String("content_url")));
        // Bytes already downloaded are carried over by id: with photo 4 loaded and the service
        // listing 4 and 9, only 9 is fetched below. as_const keeps the loop from detaching the
        // shared list.
        for (const ImagemCargaRascunho &anterior : std::as_const(m_state.imagensOperacao)) {
            if (anterior.id == imagem.id) {
                imagem.bytes = anterior.bytes;
                break;
            }
        }
        imagens.append(imagem);
    }
    updateState([&](EntradaSaidaCargaState &s) { s.imagensOperacao = imagens; });

    for (const ImagemCargaRascunho &imagem : imagens) {
        if (imagem.bytes || imagem.contentUrl.isEmpty()) {
            continue;
        }
        auto fetching = m_deps.client.fetchAuthenticatedImageBytes(imagem.contentUrl);
        const std::optional<std::optional<QByteArray>> bytes = co_await guarded(this, std::move(fetching));
        if (!bytes) {
            co_return;
        }
        // A photo that could not be fetched stays in the list without bytes, so the next reload
        // tries it again and the others still load.
        if (!*bytes) {
            continue;
        }
        // Finds the photo by id in the current list, which may have been replaced during the
        // download; if it is no longer there, the bytes are dropped.
        updateState([&](EntradaSaidaCargaState &s) {
            for (ImagemCargaRascunho &atual : s.imagensOperacao) {
                if (atual.id == imagem.id) {
                    atual.bytes = **bytes;
                }
            }
        });
    }
}

// ----- discarding and clearing -----

QCoro::Task<> CargaRascunhoController::descartarRascunho() {
    // Header writes wait while the discard runs: they belong to a load that
    // is about to go.
    m_descartando = true;
    // A creation still on its way belongs to this load: wait for its group.
    if (m_criacao->running()) {
        auto joining = m_criacao->join();
        try {
            const bool joined = co_await guarded(this, std::move(joining));
            if (!joined) {
                co_return;
            }
        } catch (...) {
            // A failed creation left no draft to discard.
        }
    }
    // Read only after the wait above, so a group whose creation has just finished is discarded
    // too.
    const QString grupo = aparado(m_state.grupoId);
    if (!grupo.isEmpty()) {
        try {
            auto identifying = identidadeDispositivo();
            const std::optional<CargaDispositivo> dispositivo = co_await guarded(this, std::move(identifying));
            if (!dispositivo) {
                co_return;
            }
            // A refusal with the service's message throws: nothing is cleared.
            auto discarding = m_deps.client.descartarSaidaCargaRascunho(dispositivo->id, grupo);
            // Only the presence of an answer is tested, not its value, so false also goes on to
            // the clearing below.
            const std::optional<bool> discarded = co_await guarded(this, std::move(discarding));
            if (!discarded) {
                co_return;
            }
        } catch (...) {
            m_descartando = false;
            // Restarts the header writes held back by the discard. When a loop is still running it
            // needs no help, as it finds the flag lowered after its wait. A handler cannot
            // co_await, hence spawn, and the rethrow reaches the caller without waiting for the
            // write.
            if (m_cabecalhoPendente && !m_escrevendoCabecalho) {
                spawn(persistirCabecalhoRascunho());
            }
            throw;
        }
    }
    m_descartando = false;
    limpar(false);
}

void CargaRascunhoController::limparAposRegistro() { limpar(true); }

void CargaRascunhoController::limpar(bool manterSentido) {
    // Raised with every reset, before the state is cleared: a creation started for load 3 that
    // answers when the counter is at 4 no longer writes its group id into the emptied tab.
    // Dropping the pending flag keeps a header asked for by the old load from opening a new draft.
    ++m_geracao;
    m_cabecalhoPendente = false;
    const QDateTime agora = m_deps.agora();
    updateState([&](EntradaSaidaCargaState &s) { cargaLimparOperacao(s, manterSentido, agora); });
}

}  // namespace qv
