/*
 * Runs the loads and actions behind the finished and locked operation lists, as coroutines that
 * work on the section's state. Each one holds the section through a QPointer and tests it after a
 * wait before touching it again, since the section can be destroyed meanwhile. The two loaders
 * number their runs so that late answers are dropped, and the actions call these loaders once the
 * service has answered. Actions that change something mark the section busy around the request and
 * must clear that mark on success and on failure. preencherOperacoesFinalizadas hands the entry
 * points to the section as function pointers.
 */
#include "presentation/features/sales/balanceiro/widgets/balanceiro_operacoes_finalizadas_flow.h"

#include "core/async/error_boundary.h"
#include "core/errors/user_facing_exception.h"
#include "core/utils/machine_id.h"
#include "presentation/features/sales/balanceiro/controller/balanceiro_fotos_pendentes.h"
#include "presentation/features/sales/balanceiro/controller/balanceiro_lista_pesagens_print.h"
#include "presentation/features/sales/balanceiro/state/balanceiro_carga_operacoes.h"
#include "presentation/features/sales/balanceiro/state/balanceiro_operacoes_finalizadas_rules.h"
#include "presentation/features/sales/balanceiro/view/balanceiro_operacoes_finalizadas_tab.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "utils/access/permission_service.h"

#include <QPointer>
#include <QTabBar>

#include <exception>

namespace qv {

using namespace Qt::StringLiterals;
namespace rules = balanceiro_finalizadas;
using Texts = BalanceiroOperacoesFinalizadasTexts;

namespace {

// The serial of the newest load of each list, kept on the section: a load
// applies its answer only while it is still the newest.
constexpr char kSerialFinalizadas[] = "qvBalanceiroLoadFinalizadas";
constexpr char kSerialTrancadas[] = "qvBalanceiroLoadTrancadas";

// A property that was never set reads as 0, so the first load gets serial 1. If loads 4 and 5
// overlap, the property holds 5, and load 4 finds on its return that it is no longer the newest.
int nextSerial(QObject *section, const char *name) {
    const int serial = section->property(name).toInt() + 1;
    section->setProperty(name, serial);
    return serial;
}

bool isNewest(const QObject *section, const char *name, int serial) { return section->property(name).toInt() == serial; }

bool temPermissao(const QString &code) { return permissionServiceProvider().has(code); }

}  // namespace

QCoro::Task<> carregarOperacoesFinalizadas(BalanceiroSection &sectionRef) {
    // The reference would dangle if the section were destroyed during a wait; the QPointer becomes
    // null instead. The data source is held as a local value for the same reason, so the calls
    // after a wait do not go through the section.
    QPointer<BalanceiroSection> section(&sectionRef);
    const int serial = nextSerial(section, kSerialFinalizadas);
    SalesLocalDataSource source = section->dataSource();
    section->updateState([](BalanceiroSectionState &s) { s.loadingOperacoes = true; });
    try {
        auto resolving = resolveMachineId();
        const QString machineId = co_await std::move(resolving);
        if (!section) {
            co_return;
        }
        auto fetching = source.fetchBalanceiroOperacoes(true, 100);
        QList<QJsonObject> operacoes = co_await std::move(fetching);
        if (!section) {
            co_return;
        }
        auto listing = source.listSaidasCarga();
        const QList<QJsonObject> saidas = co_await std::move(listing);
        // A newer load may have started during any of the three waits. One test of the serial
        // after the last wait is enough, because nothing suspends between it and the state update.
        // An overtaken load also leaves the loading flag alone, as that flag now belongs to the
        // newer one.
        if (!section || !isNewest(section, kSerialFinalizadas, serial)) {
            co_return;
        }
        // The grouped load exits are appended before sorting, so both kinds of entry end up mixed
        // in one order.
        operacoes.append(balanceiro_carga::agruparSaidasCargaComoOperacoes(saidas));
        QList<QJsonObject> ordenadas = rules::ordenarMaisRecentesPrimeiro(std::move(operacoes));
        section->updateState([&](BalanceiroSectionState &s) {
            s.dispositivoId = machineId;
            s.operacoesFinalizadas = std::move(ordenadas);
            s.loadingOperacoes = false;
        });
    } catch (...) {
        // On failure the list already on screen stays as it was and just the flag is cleared.
        if (section && isNewest(section, kSerialFinalizadas, serial)) {
            section->updateState([](BalanceiroSectionState &s) { s.loadingOperacoes = false; });
        }
    }
}

QCoro::Task<> carregarOperacoesTrancadas(BalanceiroSection &sectionRef) {
    QPointer<BalanceiroSection> section(&sectionRef);
    // The serial is taken before the permission test on purpose: a load still waiting from before
    // becomes outdated and cannot refill the list that is cleared below.
    const int serial = nextSerial(section, kSerialTrancadas);
    if (!temPermissao(Texts::kPermissaoListarTrancadas)) {
        section->updateState([](BalanceiroSectionState &s) { s.operacoesTrancadas.clear(); });
        co_return;
    }
    SalesLocalDataSource source = section->dataSource();
    QList<QJsonObject> trancadas;
    try {
        auto fetching = source.fetchBalanceiroOperacoesTrancadas();
        trancadas = co_await std::move(fetching);
    } catch (...) {
        // A failure counts as an empty list and goes on to the same checks and update, so old
        // locked entries do not linger.
        trancadas.clear();
    }
    if (!section || !isNewest(section, kSerialTrancadas, serial)) {
        co_return;
    }
    section->updateState([&](BalanceiroSectionState &s) { s.operacoesTrancadas = std::move(trancadas); });
}

// The result tells whether the service deleted the operation, not whether the section lived to
// show it. Once the deletion is confirmed, the later exits return true even when the section has
// gone during the reload.
QCoro::Task<bool> excluirOperacaoPorCodigo(BalanceiroSection &sectionRef, QString codigo, bool skipConfirmation) {
    QPointer<BalanceiroSection> section(&sectionRef);
    const QString code = rules::normalizarCodigo(codigo);
    if (code.isEmpty()) {
        co_return false;
    }
    if (!skipConfirmation) {
        auto asking = showConfirmActionDialog(section, Texts::kTituloExcluir, rules::perguntaExclusao(code),
                                              Texts::kExcluir,
                                              {.cancelLabel = Texts::kVoltar, .destructive = true});
        const bool confirmed = co_await std::move(asking);
        if (!confirmed || !section) {
            co_return false;
        }
    }
    // Busy starts after the question, so a refused confirmation has nothing to undo. Success and
    // failure meet again below the try block, where it is cleared.
    section->setBusy(true);
    SalesLocalDataSource source = section->dataSource();
    bool deleted = false;
    QString message;
    try {
        auto deleting = source.deleteBalanceiroOperacao(code);
        const std::optional<QJsonObject> answer = co_await std::move(deleting);
        if (!section) {
            co_return false;
        }
        // A missing answer is turned into an exception so that it takes the same path to the
        // notice as a failed request.
        if (!answer) {
            throw UserFacingException(Texts::kFalhaExcluir);
        }
        // Set as soon as the answer is there, so an exception in a later step does not change the
        // result returned.
        deleted = true;
        // Pictures still waiting for this operation have nowhere to go.
        descartarFotosPendentesDaOperacao(code);
        // The entry leaves the list at once, without waiting for the reload that follows.
        section->updateState([&](BalanceiroSectionState &s) {
            s.operacoesFinalizadas = rules::semOperacaoDeCodigo(s.operacoesFinalizadas, code);
            if (rules::normalizarCodigo(s.codigoOperacao) == code) {
                // The new generation is worked out before the state is moved away, then written
                // over the one in the emptied state. Going from 7 to 8, for instance, makes
                // uploads begun under 7 recognisable as outdated; without the last assignment the
                // number would be whatever the reset gives.
                const int generation = s.uploadGeneration + 1;
                s = semOperacaoBalanceiro(std::move(s));
                s.uploadGeneration = generation;
            }
        });
        auto reloading = carregarOperacoesFinalizadas(*section);
        co_await std::move(reloading);
        if (!section) {
            co_return true;
        }
        message = rules::mensagemExclusao(code, *answer);
    } catch (...) {
        message = screenErrorText(std::current_exception(), Texts::kFalhaExcluir);
    }
    if (!section) {
        co_return deleted;
    }
    section->setBusy(false);
    section->showMessage(message);
    co_return deleted;
}

QCoro::Task<> imprimirListaPesagensOperacaoPorCodigo(BalanceiroSection &sectionRef, QString codigo) {
    QPointer<BalanceiroSection> section(&sectionRef);
    const QString code = rules::normalizarCodigo(codigo);
    if (code.isEmpty()) {
        co_return;
    }
    SalesLocalDataSource source = section->dataSource();
    QString message;
    try {
        // The operation is fetched again by its code rather than taken from the list entry, and
        // nothing is printed when no answer comes.
        auto fetching = source.fetchBalanceiroOperacao(code, true);
        const std::optional<QJsonObject> operacao = co_await std::move(fetching);
        if (!section) {
            co_return;
        }
        if (!operacao) {
            section->showMessage(Texts::kFalhaCarregarImpressao);
            co_return;
        }
        auto printing = imprimirListaPesagensOperacao(*operacao, section->materiais());
        const bool sent = co_await std::move(printing);
        // False from the printing is an ordinary outcome with its own text; exceptions get the
        // error text below instead.
        message = sent ? Texts::kListaEnviada : Texts::kSemImpressora;
    } catch (...) {
        message = screenErrorText(std::current_exception(), Texts::kFalhaImprimir);
    }
    if (section) {
        section->showMessage(message);
    }
}

namespace {

// Both lists read again: after a finish, and after a request whose answer was
// lost (it may still have been carried out, so a card the service finished or
// reopened moves).
QCoro::Task<> relerAsListas(BalanceiroSection &sectionRef) {
    QPointer<BalanceiroSection> section(&sectionRef);
    auto relendoTrancadas = carregarOperacoesTrancadas(*section);
    co_await std::move(relendoTrancadas);
    // The section must be tested between the two loads, because the second dereferences the
    // pointer again.
    if (!section) {
        co_return;
    }
    auto relendoFinalizadas = carregarOperacoesFinalizadas(*section);
    co_await std::move(relendoFinalizadas);
}

}  // namespace

QCoro::Task<> finalizarPesagemTrancadaDaLista(BalanceiroSection &sectionRef, QJsonObject operacao) {
    QPointer<BalanceiroSection> section(&sectionRef);
    const QString code = rules::normalizarCodigo(operacao.value(u"codigo_operacao"_s).toVariant().toString());
    // The busy test keeps a second action from starting while another request is under way.
    if (code.isEmpty() || section->isBusy()) {
        co_return;
    }
    auto choosing = section->escolherFuncionarioCadastrado(Texts::kQuemFinaliza + code);
    const std::optional<QJsonObject> funcionario = co_await std::move(choosing);
    if (!funcionario || !section) {
        co_return;
    }
    const qint64 numero = BalanceiroSection::codigoFuncionario(*funcionario);
    const QString nome = funcionario->value(u"nome"_s).toVariant().toString().trimmed();
    if (numero <= 0) {
        co_return;
    }
    auto asking = showConfirmActionDialog(
        section, Texts::kTituloFinalizarTrancada,
        nome + u" vai finalizar "_s + code + u" sem reabrir.\nApós finalizar, não será possível reabrir nem editar."_s,
        Texts::kSimFinalizar, {.cancelLabel = Texts::kVoltar, .destructive = false, .icon = QuarvGlyph::checkCircle});
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !section) {
        co_return;
    }
    section->setBusy(true);
    const qint64 clienteId = rules::toInt(operacao.value(u"cliente_id"_s));
    // Ids below 1 mean that no client is linked: 0 is sent as no value, 12 as 12. The client's
    // name is sent in both cases.
    const std::optional<qint64> cliente = clienteId >= 1 ? std::optional<qint64>(clienteId) : std::nullopt;
    const QString clienteNome = operacao.value(u"cliente_nome"_s).toVariant().toString();
    SalesLocalDataSource source = section->dataSource();
    // The exception is kept and handled after the try block because C++ does not allow co_await
    // inside a catch handler, and this failure path has to wait for the lists.
    std::exception_ptr failure;
    try {
        auto finishing = source.finalizeBalanceiroOperacao(code, cliente, clienteNome, numero);
        const std::optional<QJsonObject> answer = co_await std::move(finishing);
        if (!section) {
            co_return;
        }
        if (!answer) {
            throw UserFacingException(Texts::kFalhaFinalizarResposta);
        }
        // Busy ends with the service's answer, not with the reloads, so the section is usable
        // while the lists are read again.
        section->setBusy(false);
        auto reloading = relerAsListas(*section);
        co_await std::move(reloading);
        if (!section) {
            co_return;
        }
        section->showMessage(u"Pesagem "_s + code + u" finalizada."_s);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && section) {
        section->setBusy(false);
        auto relendo = relerAsListas(*section);
        co_await std::move(relendo);
        // Reading the lists suspends again, so the section is tested once more before the notice.
        if (section) {
            section->showMessage(screenErrorText(failure, Texts::kFalhaFinalizar));
        }
    }
}

QCoro::Task<> solicitarReabrirPesagem(BalanceiroSection &sectionRef, QJsonObject operacao) {
    QPointer<BalanceiroSection> section(&sectionRef);
    if (section->isBusy()) {
        co_return;
    }
    // Lacking the permission is told to the user, unlike an empty code or a cancelled choice,
    // which end without a notice.
    if (!temPermissao(Texts::kPermissaoReabrir)) {
        section->showMessage(Texts::kSemPermissaoReabrir);
        co_return;
    }
    const QString code = rules::normalizarCodigo(operacao.value(u"codigo_operacao"_s).toVariant().toString());
    if (code.isEmpty()) {
        co_return;
    }
    std::exception_ptr failure;
    try {
        auto choosing = section->escolherFuncionarioCadastrado(Texts::kQuemReabre + code);
        const std::optional<QJsonObject> funcionario = co_await std::move(choosing);
        if (!funcionario || !section) {
            co_return;
        }
        const qint64 numero = BalanceiroSection::codigoFuncionario(*funcionario);
        const QString nome = funcionario->value(u"nome"_s).toVariant().toString().trimmed();
        // An employee without a positive number, or with a name shorter than two characters after
        // trimming, cannot reopen: number 5 with the name "A" stops here.
        if (numero < 1 || nome.size() < 2) {
            co_return;
        }
        // One drawn value serves both as the code the dialog expects and as the one sent with the
        // request, so it must not be drawn again in between.
        const QString confirmacao = rules::sortearCodigoReabertura();
        auto asking = showQuarvCodeConfirmDialog(
            section, Texts::kTituloReabrir,
            nome + u" vai reabrir a marcação "_s + code + u".\nDigite o código abaixo para confirmar."_s,
            Texts::kReabrir, {.codeHintLabel = Texts::kCodigoConfirmacao, .expectedCode = confirmacao});
        const bool confirmed = co_await std::move(asking);
        if (!confirmed || !section) {
            co_return;
        }
        section->setBusy(true);
        SalesLocalDataSource source = section->dataSource();
        auto reopening = source.reabrirBalanceiroOperacao(confirmacao, code, numero);
        const std::optional<QJsonObject> answer = co_await std::move(reopening);
        if (!section) {
            co_return;
        }
        if (!answer) {
            throw UserFacingException(Texts::kFalhaReabrirResposta);
        }
        // The reopened operation is applied while the section is still busy, before the locked
        // list is read again.
        section->applyOperacaoPayload(*answer);
        section->setBusy(false);
        auto reloading = carregarOperacoesTrancadas(*section);
        co_await std::move(reloading);
        if (!section) {
            co_return;
        }
        // The tab bar may be null, and an index that is already 0 is left untouched.
        if (section->tabBar() && section->tabBar()->currentIndex() != 0) {
            section->tabBar()->setCurrentIndex(0);
        }
        section->showMessage(u"Pesagem "_s + code + u" reaberta."_s);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && section) {
        // Busy is set just before the request, so its value here tells how far the action came. A
        // failure while choosing or confirming finds it false and skips the reload; one from the
        // request finds it true, and both lists are read again. It has to be read before the next
        // line clears it.
        const bool pediuAoServico = section->isBusy();
        section->setBusy(false);
        if (pediuAoServico) {
            auto relendo = relerAsListas(*section);
            co_await std::move(relendo);
        }
        if (section) {
            section->showMessage(screenErrorText(failure, Texts::kFalhaReabrir));
        }
    }
}

namespace {

QWidget *construirAbaOperacoes(BalanceiroSection &section) { return new BalanceiroOperacoesFinalizadasTab(section); }

QCoro::Task<> recarregarFinalizadas(BalanceiroSection &section) { return carregarOperacoesFinalizadas(section); }

QCoro::Task<> recarregarTrancadas(BalanceiroSection &section) { return carregarOperacoesTrancadas(section); }

// Deletes without asking and drops the result, to fit the signature the section's content expects.
QCoro::Task<> excluirOperacaoAtual(BalanceiroSection &section, QString codigo) {
    auto deleting = excluirOperacaoPorCodigo(section, std::move(codigo), true);
    co_await std::move(deleting);
}

// Not a coroutine itself: it passes on the task of the printing function. The section is not
// needed, but the parameter is part of the signature.
QCoro::Task<bool> imprimirLista(BalanceiroSection &, QJsonObject operacao, QList<MaterialItem> materiais) {
    return imprimirListaPesagensOperacao(std::move(operacao), std::move(materiais));
}

}  // namespace

void preencherOperacoesFinalizadas(BalanceiroSection::Content &content) {
    content.operacoesTab = &construirAbaOperacoes;
    content.recarregarFinalizadas = &recarregarFinalizadas;
    content.recarregarTrancadas = &recarregarTrancadas;
    content.excluirOperacaoAtual = &excluirOperacaoAtual;
    content.imprimirListaPesagens = &imprimirLista;
}

}  // namespace qv
