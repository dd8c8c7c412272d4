// The weigher's marking tab's items: adding and correcting them from the form,
// and correcting and deleting them from the rows.
#include "presentation/features/sales/balanceiro/view/balanceiro_marcacao_tab.h"
#include "presentation/features/sales/balanceiro/view/balanceiro_marcacao_tab_parts.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/errors/user_facing_exception.h"
#include "core/http/api_failure.h"
#include "core/storage/key_value_preferences.h"
#include "core/utils/idempotency_key.h"
#include "core/utils/user_facing_error.h"
#include "infrastructure/sales/sales_local_data_source_balanceiro.h"
#include "presentation/features/sales/balanceiro/state/balanceiro_marcacao_rules.h"
#include "presentation/features/sales/balanceiro/view/balanceiro_section.h"
#include "presentation/features/sales/balanceiro/widgets/balanceiro_item_imagens_dialog.h"
#include "presentation/features/sales/widgets/material_live_typeahead.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/input/scanner_enter_guard.h"
#include "services/dvr/balanca_dvr_operacao_sessao.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/preferences/balanca_dvr_perfis_preferences.h"
#include "utils/preferences/balanceiro_printer_preferences.h"

#include <QFile>
#include <QLineEdit>

namespace qv {

namespace {

using namespace balanceiro_marcacao;
using balanceiro_marcacao_tab_parts::apagarArquivo;

// Gives nullopt when the key is missing, null or holds anything but an object, so callers can tell
// "not sent" from an object that is merely empty.
std::optional<QJsonObject> objetoSob(const QJsonObject &answer, const char *key) {
    const QJsonValue value = answer.value(QLatin1String(key));
    return value.isObject() ? std::optional<QJsonObject>(value.toObject()) : std::nullopt;
}

}  // namespace

// ----- adding and correcting -----

QCoro::Task<> BalanceiroMarcacaoTab::adicionarItemEmTempoReal() {
    // The tab can be destroyed while a co_await is suspended. The guarded pointer then turns null,
    // which is why it is tested after each wait before any member is touched.
    const QPointer<BalanceiroMarcacaoTab> self(this);
    if (!m_section || m_section->state().busy) {
        co_return;
    }
    // Without an operation there is no code to file the item under, so one is opened before the
    // form is even validated.
    if (!m_section->state().hasOperacao()) {
        auto abrindo = m_section->inicializarOperacao(true);
        co_await std::move(abrindo);
        if (!self || !self->m_section) {
            co_return;
        }
    }
    auto validando = self->validarFormularioAdicionarItem();
    const bool valido = co_await std::move(validando);
    // Busy is tested a second time because another action may have started while the validation
    // was waiting.
    if (!self || !self->m_section || !valido || self->m_section->state().busy) {
        co_return;
    }
    // Material, weight and code are copied out here, since the state can change during the waits
    // that follow. Reading the selected material without a test relies on the validation having
    // returned true.
    const BalanceiroSectionState &state = self->m_section->state();
    const MaterialItem material = *state.materialSelecionado;
    const double peso = pesoDigitado(self->m_quantidade->text()).value_or(0);
    // The code is normalised the same way in conferirAddEmCurso and excluirItemBalanceiro: " ab12
    // " becomes "AB12". The record kept on disk is looked up by this form, so the two must not
    // drift apart.
    const QString codigo = state.codigoOperacao.trimmed().toUpper();
    // An id of 1 or more means the form holds an existing item and the press corrects it. No id,
    // or 0, adds a new one.
    if (state.editingItemId && *state.editingItemId >= 1) {
        auto corrigindo = self->corrigirItem(*state.editingItemId, material, peso, codigo);
        co_await std::move(corrigindo);
    } else {
        auto adicionando = self->adicionarNovoItem(material, peso, codigo);
        co_await std::move(adicionando);
    }
    // Both branches deal with their own failures and return normally, so the signal is also sent
    // after a refused add or a cancelled capture.
    if (self) {
        Q_EMIT self->acaoConcluida();
    }
}

// Gives up an unanswered add in all three places it lives: the picture files, the record on disk
// and the memory. The reset comes last because the paths and the code are read from m_pendente.
void BalanceiroMarcacaoTab::descartarPendente() {
    if (m_pendente) {
        apagarArquivo(m_pendente->fotoPainel);
        apagarArquivo(m_pendente->fotoPlataforma);
        addsEmCurso().descartar(tenant(), m_pendente->codigo);
        m_pendente.reset();
    }
}

// Built anew on each call over the shared preferences, so the records outlive both this object and
// the tab.
BalanceiroAddsEmCurso BalanceiroMarcacaoTab::addsEmCurso() const {
    return BalanceiroAddsEmCurso(KeyValuePreferences::instance());
}

// Settles which pending add to send (a retry or a new one), records it on disk, sends it, and then
// takes one of three ways: finish the stored item, look for it after a missing answer, or drop it
// after a refusal.
QCoro::Task<> BalanceiroMarcacaoTab::adicionarNovoItem(MaterialItem material, double peso, QString codigo) {
    const QPointer<BalanceiroMarcacaoTab> self(this);
    const qint64 materialId = balanceiroInteiro(QJsonValue(material.id));
    const QString ticketNome = nomeMaterialImpressao(material);

    // The same weighing after an add left without an answer is its retry:
    // same key, same pictures, no new capture.
    const bool retentativa = m_pendente && m_pendente->codigo == codigo && m_pendente->materialId == materialId &&
                             m_pendente->peso == peso;
    // The weight is compared exactly. After an unanswered 12.5, another 12.5 of the same material
    // and code is a retry, while 12.6 is a new weighing and drops the old key and pictures.
    if (!retentativa) {
        descartarPendente();
        // The highest item id is noted before anything is sent. itemGuardadoPeloAdd needs it later
        // to tell an item that was already in the operation from the one this add stored.
        AddPendente novo{.codigo = codigo, .materialId = materialId, .peso = peso,
                         .idempotencyKey = IdempotencyKey::create(),
                         .maiorIdAntes = maiorIdItem(m_section->state().itens)};
        auto carregando = BalanceiroPrinterPreferences::ensureLoaded();
        co_await std::move(carregando);
        if (!self || !self->m_section) {
            co_return;
        }
        if (BalanceiroPrinterPreferences::useDvr() && self->m_deps.capturarFotos) {
            auto capturando = self->m_deps.capturarFotos(self);
            const std::optional<BalanceiroDvrPerfilCapturaResult> captura = co_await std::move(capturando);
            // The tab went away during the capture, and the pending add does not hold these files
            // yet, so they are deleted here or they would stay on disk.
            if (!self || !self->m_section) {
                if (captura) {
                    apagarArquivo(captura->arquivoPainel);
                    apagarArquivo(captura->arquivoPlataforma);
                }
                co_return;
            }
            if (!captura) {
                co_return;  // cancelled or impossible: nothing is stored
            }
            BalancaDvrOperacaoSessao::selecionarPerfil(captura->perfil.id);
            novo.fotoPainel = captura->arquivoPainel;
            novo.fotoPlataforma = captura->arquivoPlataforma;
        }
        // The add becomes pending only once the capture is through. A cancelled capture therefore
        // leaves m_pendente empty, and the next press starts over with a new key.
        self->m_pendente = novo;
    }
    // A copy, because m_pendente is reset as soon as the answer arrives while the paths are still
    // needed for the upload.
    const AddPendente pendente = *self->m_pendente;
    // Pictures go as a pair. If one path is empty or one file has vanished, which can happen
    // before a retry, the add is sent without either.
    const bool comFotos = !pendente.fotoPainel.isEmpty() && !pendente.fotoPlataforma.isEmpty() &&
                          QFile::exists(pendente.fotoPainel) && QFile::exists(pendente.fotoPlataforma);
    // Busy is raised before the first wait of the sending, so a second press returns at once in
    // adicionarItemEmTempoReal instead of sending the item twice.
    self->m_section->updateState([&](BalanceiroSectionState &s) {
        s.busy = true;
        s.fotoPainel = comFotos ? std::optional<QString>(pendente.fotoPainel) : std::nullopt;
        s.fotoPlataforma = comFotos ? std::optional<QString>(pendente.fotoPlataforma) : std::nullopt;
    });
    // Kept on disk until the ticket is out: a restart before the answer still
    // finds what was sent.
    self->addsEmCurso().guardar({.tenant = self->tenant(),
                                 .codigo = codigo,
                                 .materialId = materialId,
                                 .materialNome = ticketNome,
                                 .peso = peso,
                                 .maiorIdAntes = pendente.maiorIdAntes,
                                 .fotoPainel = comFotos ? pendente.fotoPainel : QString(),
                                 .fotoPlataforma = comFotos ? pendente.fotoPlataforma : QString()});

    SalesLocalDataSource::BalanceiroItemInput input;
    input.clienteId = self->m_section->state().clienteId;
    input.clienteNome = self->m_section->clienteNomeParaApi();
    input.codigoOperacao = codigo;
    input.materialId = materialId;
    input.peso = peso;
    // The key belongs to the pending add and not to this attempt, so a retry carries the same key
    // as the first sending.
    input.idempotencyKey = pendente.idempotencyKey;

    // C++ does not allow co_await inside a catch block. The failure is kept here and handled after
    // the try, where the reload can be awaited.
    std::exception_ptr falha;
    bool semResposta = false;
    qint64 novoId = 0;
    try {
        SalesLocalDataSource dataSource = self->m_section->dataSource();
        auto adicionando = dataSource.addBalanceiroItem(std::move(input));
        const std::optional<QJsonObject> resposta = co_await std::move(adicionando);
        if (!self || !self->m_section) {
            co_return;
        }
        // No content counts as no answer, just like a lost connection. The flag is set before the
        // throw so that the code after the try takes the checking path and not the dropping one.
        if (!resposta) {
            semResposta = true;
            throw UserFacingException(kMsgFalhaInserir);
        }
        const std::optional<QJsonObject> item = objetoSob(*resposta, "item");
        // Without an item object the id is 0, which the next check turns into a failure.
        novoId = item ? balanceiroInteiro(item->value(QStringLiteral("id"))) : 0;
        if (novoId < 1) {
            throw UserFacingException(kMsgSemId);  // the pictures go with the pending add below
        }
        // Answered: the key and the pictures no longer belong to a pending add.
        self->m_pendente.reset();
        // The item list has to be up to date before the add is finished, because
        // concluirAddGuardado looks up the item's number in it. When the answer brings no
        // operation, the list is fetched again.
        if (const std::optional<QJsonObject> operacao = objetoSob(*resposta, "operacao")) {
            self->m_section->applyOperacaoPayload(*operacao);
        } else {
            auto recarregando = self->m_section->atualizarOperacaoPorCodigo();
            co_await std::move(recarregando);
            if (!self || !self->m_section) {
                co_return;
            }
        }
    } catch (const ApiFailure &failure) {
        // A lost connection or a time-out is no answer: the item may be stored.
        semResposta = semResposta || SalesLocalDataSource::isConnectionError(failure);
        falha = std::current_exception();
    } catch (...) {
        falha = std::current_exception();
    }
    if (!self || !self->m_section) {
        co_return;
    }
    if (!falha) {
        auto concluindo = self->concluirAddGuardado(codigo, novoId, pendente, comFotos, ticketNome, peso);
        co_await std::move(concluindo);
        co_return;
    }
    self->m_section->setBusy(false);
    if (semResposta) {
        // The service may have stored it: show what it has. An item of this
        // weighing the operation did not hold before is the stored add;
        // otherwise the key and the pictures stay for the retry.
        auto recarregando = self->m_section->atualizarOperacaoPorCodigo();
        co_await std::move(recarregando);
        if (!self || !self->m_section) {
            co_return;
        }
        // A result above 0 is the id of the stored item, and the add is then finished as if the
        // answer had arrived.
        const qint64 guardado =
            itemGuardadoPeloAdd(self->m_section->state().itens, pendente.maiorIdAntes, materialId, peso);
        // Busy was down during the reload, so m_pendente may have been emptied or replaced
        // meanwhile. Comparing the keys makes sure that this add, and no later one, is settled.
        if (guardado > 0 && self->m_pendente && self->m_pendente->idempotencyKey == pendente.idempotencyKey) {
            self->m_pendente.reset();
            // Busy was lowered before the reload and is raised again for the upload.
            // concluirAddGuardado lowers it when the upload is over.
            self->m_section->setBusy(true);
            auto concluindo = self->concluirAddGuardado(codigo, guardado, pendente, comFotos, ticketNome, peso);
            co_await std::move(concluindo);
            co_return;
        }
    } else {
        // Nothing is kept for a retry on this path: key, files and record go, and the next press
        // is a new weighing with its own capture.
        self->descartarPendente();
        self->m_section->updateState([](BalanceiroSectionState &s) {
            s.fotoPainel.reset();
            s.fotoPlataforma.reset();
        });
    }
    // The form keeps its values. After a missing answer m_pendente is still set too, so pressing
    // again unchanged sends the same add with the same key.
    self->mensagem(userFacingError(falha, kMsgNaoAdicionou));
}

// Finishes an add whose id is known, whether from the answer or from the reload. It expects busy
// to be set and lowers it itself. The arguments are taken by value because they must survive the
// wait for the upload.
QCoro::Task<> BalanceiroMarcacaoTab::concluirAddGuardado(QString codigo, qint64 itemId, AddPendente pendente,
                                                         bool comFotos, QString ticketNome, double peso) {
    const QPointer<BalanceiroMarcacaoTab> self(this);
    // The outcome of the upload only chooses the message at the end. The item itself is already
    // stored.
    EnvioFotos envio = EnvioFotos::semFotos;
    if (comFotos) {
        auto enviando = enviarFotosDoItem(codigo, itemId, pendente.fotoPainel, pendente.fotoPlataforma);
        envio = co_await std::move(enviando);
        if (!self || !self->m_section) {
            co_return;
        }
    }
    // Looked up after the upload and not before, so that the number matches the list as it stands
    // when the ticket is printed.
    const int numero = numeroItem(self->m_section->state().itens, itemId);
    self->m_section->setBusy(false);
    // The item is stored: the form is cleared whatever became of its pictures.
    self->m_section->limparCamposItemAtual();
    self->agendarFoco(self->m_material->lineEdit());
    self->imprimirCupomItem(numero, ticketNome, peso, false);
    // The record goes once the ticket has been handed to printing. Left behind, it would make
    // conferirAddEmCurso offer the same ticket again; dropped earlier, an exit during the upload
    // would lose track of the pictures.
    self->addsEmCurso().descartar(self->tenant(), codigo);
    switch (envio) {
    case EnvioFotos::enviadas:
        self->mensagem(kMsgSalvoComFotos);
        break;
    case EnvioFotos::naoEnviadas:
        self->mensagem(kMsgSalvoSemEnvio);
        break;
    case EnvioFotos::semFotos:
        self->mensagem(kMsgSalvo);
        break;
    }
    self->render();
}

// Picks up an add whose record outlived the tab or the program: it finds the stored item, queues
// its pictures and offers the ticket. The operation's items must be loaded by then, since an add
// not found among them counts as never stored and loses its pictures.
QCoro::Task<> BalanceiroMarcacaoTab::conferirAddEmCurso() {
    const QPointer<BalanceiroMarcacaoTab> self(this);
    // A pending add still belongs to adicionarNovoItem and its retry, so it is left alone.
    // m_conferindoAdd keeps a second question from opening over the first.
    if (!m_section || m_section->state().busy || m_pendente || m_conferindoAdd) {
        co_return;
    }
    const QString codigo = m_section->state().codigoOperacao.trimmed().toUpper();
    if (codigo.isEmpty()) {
        co_return;
    }
    const std::optional<BalanceiroAddEmCurso> add = addsEmCurso().daOperacao(tenant(), codigo);
    if (!add) {
        co_return;
    }
    // Dropped before the question is asked, so a record is examined once and answering no does not
    // bring it back. The copy in add serves the rest of the method.
    addsEmCurso().descartar(tenant(), codigo);
    const QList<QJsonObject> itens = m_section->state().itens;
    const qint64 itemId = itemGuardadoPeloAdd(itens, add->maiorIdAntes, add->materialId, add->peso);
    if (itemId < 1) {
        // Never stored: what was captured for it has nowhere to go.
        apagarArquivo(add->fotoPainel);
        apagarArquivo(add->fotoPlataforma);
        co_return;
    }
    // Both files are needed here as well. An empty platform path needs no test of its own, because
    // exists is false for it.
    if (!add->fotoPainel.isEmpty() && QFile::exists(add->fotoPainel) && QFile::exists(add->fotoPlataforma)) {
        m_fila.enfileirar(codigo, itemId, tenant(), add->fotoPainel, add->fotoPlataforma);
        spawn(reenviarFotosPendentes());
    }
    const int numero = numeroItem(itens, itemId);
    m_conferindoAdd = true;
    QuarvConfirmActionOptions options;
    options.cancelLabel = kAgoraNao;
    options.icon = QuarvIcon(QuarvGlyph::print);
    // Name and weight go in through one arg call, so a percent sign followed by a digit inside a
    // material name is not taken for another placeholder.
    const QString message = kMsgTicketNaoImpresso.arg(numero).arg(add->materialNome, pesoItemTexto(add->peso));
    auto asking = showConfirmActionDialog(this, kTituloTicketNaoImpresso, message, kImprimirTicket, options);
    const bool imprimir = co_await std::move(asking);
    if (!self) {
        co_return;
    }
    self->m_conferindoAdd = false;
    if (imprimir) {
        self->imprimirCupomItem(numero, add->materialNome, add->peso, false);
    }
    self->render();
}

// Sends the correction and prints a ticket marked as one. No pictures and no pending record are
// involved: after a failure the form and editingItemId stay as they are, and pressing again
// repeats the correction.
QCoro::Task<> BalanceiroMarcacaoTab::corrigirItem(qint64 itemId, MaterialItem material, double peso,
                                                  QString codigo) {
    const QPointer<BalanceiroMarcacaoTab> self(this);
    const qint64 materialId = balanceiroInteiro(QJsonValue(material.id));
    const QString ticketNome = nomeMaterialImpressao(material);
    m_section->setBusy(true);
    std::exception_ptr falha;
    try {
        SalesLocalDataSource dataSource = m_section->dataSource();
        auto atualizando = dataSource.updateBalanceiroItem(codigo, itemId, materialId, peso);
        const std::optional<QJsonObject> resposta = co_await std::move(atualizando);
        if (!self || !self->m_section) {
            co_return;
        }
        if (!resposta) {
            throw UserFacingException(kMsgFalhaAtualizar);
        }
        if (const std::optional<QJsonObject> operacao = objetoSob(*resposta, "operacao")) {
            self->m_section->applyOperacaoPayload(*operacao);
        } else {
            auto recarregando = self->m_section->atualizarOperacaoPorCodigo();
            co_await std::move(recarregando);
            if (!self || !self->m_section) {
                co_return;
            }
        }
        const int numero = numeroItem(self->m_section->state().itens, itemId);
        self->m_section->setBusy(false);
        self->m_section->limparCamposItemAtual();
        self->agendarFoco(self->m_material->lineEdit());
        self->imprimirCupomItem(numero, ticketNome, peso, true);
        self->mensagem(kMsgAtualizado);
        co_return;
    } catch (...) {
        falha = std::current_exception();
    }
    // The failure may have arrived after the tab was gone, so the test is needed outside the try
    // as well.
    if (!self || !self->m_section) {
        co_return;
    }
    self->m_section->setBusy(false);
    self->mensagem(userFacingError(falha, kMsgNaoAtualizou));
}

// Starts the printing and returns without waiting for it, so a slow printer does not hold up the
// form. Without a print callback nothing happens.
void BalanceiroMarcacaoTab::imprimirCupomItem(int numero, QString materialNome, double peso, bool correcao) {
    if (!m_deps.imprimirItem) {
        return;
    }
    // The lambda captures nothing on purpose: its parameters are copied into the coroutine and
    // live as long as it does, whereas captures would vanish with the lambda when this method
    // returns.
    auto imprimir = [](std::function<QCoro::Task<bool>(bool, QDateTime, QString, int, double)> print, bool corr,
                       QString nome, int num, double kg) -> QCoro::Task<> {
        try {
            auto imprimindo = print(corr, Clock::current().now().toLocalTime(), std::move(nome), num, kg);
            co_await std::move(imprimindo);
        } catch (...) {
            // A ticket that cannot be printed changes nothing.
        }
    };
    spawn(imprimir(m_deps.imprimirItem, correcao, std::move(materialNome), numero, peso));
}

// ----- correcting and deleting from the rows -----

void BalanceiroMarcacaoTab::carregarItemParaEdicao(const QJsonObject &item) {
    if (!m_section) {
        return;
    }
    const std::optional<MaterialItem> material = materialDoItem(item, m_section->materiais());
    const qint64 id = balanceiroInteiro(item.value(QStringLiteral("id")));
    const QString peso = pesoParaEdicao(balanceiroPeso(item.value(QStringLiteral("peso"))));
    m_section->updateState([&](BalanceiroSectionState &s) {
        // This id is what turns the next press in adicionarItemEmTempoReal into a correction. The
        // pictures are cleared because they belong to another weighing and a correction sends
        // none.
        s.editingItemId = id;
        s.materialSelecionado = material;
        s.fotoPainel.reset();
        s.fotoPlataforma.reset();
        if (material) {
            s.materialText = material->displayLabel();
        }
        s.quantidadeText = peso;
    });
    agendarFoco(m_quantidade);
}

QCoro::Task<> BalanceiroMarcacaoTab::excluirItemBalanceiro(qint64 itemId) {
    const QPointer<BalanceiroMarcacaoTab> self(this);
    // These refusals are silent and do not send acaoConcluida. Once busy is raised below, both
    // success and failure send it, as long as the tab still exists.
    if (!m_section || itemId < 1 || m_section->state().busy || !m_section->state().hasOperacao()) {
        co_return;
    }
    const QString codigo = m_section->state().codigoOperacao.trimmed().toUpper();
    m_section->setBusy(true);
    std::exception_ptr falha;
    try {
        SalesLocalDataSource dataSource = m_section->dataSource();
        auto excluindo = dataSource.deleteBalanceiroItem(codigo, itemId);
        const std::optional<QJsonObject> resposta = co_await std::move(excluindo);
        if (!self || !self->m_section) {
            co_return;
        }
        if (!resposta) {
            throw UserFacingException(kMsgFalhaExcluir);
        }
        if (const std::optional<QJsonObject> operacao = objetoSob(*resposta, "operacao")) {
            self->m_section->applyOperacaoPayload(*operacao);
        } else {
            auto recarregando = self->m_section->atualizarOperacaoPorCodigo();
            co_await std::move(recarregando);
            if (!self || !self->m_section) {
                co_return;
            }
        }
        // If the deleted item was loaded in the form, the form is cleared; otherwise the next
        // press would try to correct an item that is gone. An empty editingItemId never equals an
        // id.
        if (self->m_section->state().editingItemId == itemId) {
            self->m_section->limparCamposItemAtual();
        }
        // The item's queued pictures have nothing left to belong to.
        self->m_fila.remover(self->tenant(), codigo, itemId);
        self->m_section->setBusy(false);
        self->mensagem(kMsgExcluido);
        Q_EMIT self->acaoConcluida();
        co_return;
    } catch (...) {
        falha = std::current_exception();
    }
    if (!self || !self->m_section) {
        co_return;
    }
    self->m_section->setBusy(false);
    self->mensagem(userFacingError(falha, kMsgNaoExcluiu));
    Q_EMIT self->acaoConcluida();
}

}  // namespace qv
