/*
 * Holds the state of the current weighing operation and runs its steps: open, choose client, lock,
 * finalize, print, cancel. The state changes through updateState, which compares, stores, picks
 * the frame page and emits stateChanged. The steps are coroutines that set busy, call a copy of
 * the data source, and look at a QPointer to the section before touching it again after a wait.
 * Pages, list reloads and printing come from the callbacks in Content, with a fallback or a plain
 * return where one is absent. Locking and finalizing both end by opening a new operation.
 */
#include "presentation/features/sales/balanceiro/view/balanceiro_section.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/errors/user_facing_exception.h"
#include "core/http/api_failure.h"
#include "core/state/app_scope.h"
#include "core/utils/user_facing_error.h"
#include "infrastructure/sales/sales_local_data_source_employees.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/sales/balanceiro/widgets/balanceiro_codigo_finalizado_dialog.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/shell/feature_unavailable_page.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/selection/selection_dialog.h"
#include "services/dvr/balanca_dvr_operacao_sessao.h"
#include "utils/access/permission_service.h"
#include "utils/preferences/counterparty_usage_preferences.h"

#include <QLabel>
#include <QProgressBar>
#include <QStackedLayout>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// Must match the position of kTabFinalizadas in build() and of buildOperacoesPage in buildBody():
// 0 is marcação, 1 is carga, 2 is this one. Reordering the tabs without this number would reload
// the lists on the wrong tab.
constexpr int kBalanceiroTabOperacoes = 2;
constexpr int kBalanceiroEmployeesLimit = 300;
const QString kBalanceiroClientContext = u"client"_s;

// An id of zero or less counts as no user, so callers have one case to test: 0 gives nullopt, 7
// gives 7.
std::optional<qint64> balanceiroUserId() {
    const std::optional<UserAccount> user = AppScope::root().get<AuthController>().state().user;
    if (!user || user->userId <= 0) {
        return std::nullopt;
    }
    return user->userId;
}

QWidget *balanceiroPlaceholderPage(const QString &title) {
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *label = new QLabel(title, page);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return page;
}

// showSelectionDialog takes a task for its items; these two wrap a list that is already loaded.
// The parameter is by value so that the coroutine frame owns the list.
QCoro::Task<QList<QString>> balanceiroReadyNames(QList<QString> list) { co_return list; }
QCoro::Task<QList<QJsonObject>> balanceiroReadyEmployees(QList<QJsonObject> list) { co_return list; }

// A free coroutine with its arguments by value, so the frame keeps them alive even when the lambda
// that called it is gone. The QPointer turns a reprint asked for after the section was destroyed
// into a plain false.
QCoro::Task<bool> balanceiroReimprimirLista(QPointer<BalanceiroSection> section, QJsonObject operacao,
                                            QList<MaterialItem> materiais) {
    if (!section) {
        co_return false;
    }
    auto printing = section->imprimirListaPesagensOperacao(std::move(operacao), std::move(materiais));
    co_return co_await std::move(printing);
}

}  // namespace

// Delegates with a default data source; the other constructor lets the caller supply one.
BalanceiroSection::BalanceiroSection(SalesController *controller, Content content, QWidget *parent)
    : BalanceiroSection(controller, std::move(content), SalesLocalDataSource(), parent) {}

BalanceiroSection::BalanceiroSection(SalesController *controller, Content content, SalesLocalDataSource dataSource,
                                     QWidget *parent)
    : QWidget(parent),
      TabResetOnActivateMixin(this),
      m_controller(controller),
      m_content(std::move(content)),
      m_dataSource(std::move(dataSource)) {
    setObjectName(u"balanceiroSection"_s);
    // Has to come before everything below: it creates m_tabs, which the connections use, and
    // m_frame, which syncFrame touches on a state change. The operation opening further down
    // changes the state before its first wait.
    build();
    initTabResetOnActivate(m_tabs);
    // Connected after build(), because QTabBar already emits currentChanged when its first tab is
    // added. The lists are loaded by the calls at the end of this constructor instead.
    connect(m_tabs, &QTabBar::currentChanged, this, &BalanceiroSection::onTabChanged);
    // The controller may be null; materiais() is then empty and selecionarClienteBalanceiro
    // returns without a dialog.
    if (m_controller) {
        connect(m_controller, &NotifierBase::changed, this, &BalanceiroSection::materiaisChanged);
    }
    // Opening: the capture session, the current operation, then both lists.
    spawn(BalancaDvrOperacaoSessao::prepararParaOperacao());
    // The three calls run side by side, so neither list waits for the operation to open, and a
    // slow list does not hold back the scale.
    spawn(inicializarOperacao());
    spawn(recarregarOperacoesFinalizadas());
    spawn(recarregarOperacoesTrancadas());
}

BalanceiroSection::~BalanceiroSection() = default;

// ----- frame -----

void BalanceiroSection::build() {
    m_frame = new QStackedLayout(this);
    m_frame->setContentsMargins(0, 0, 0, 0);

    m_progressPage = new QWidget(this);
    m_progressPage->setObjectName(u"balanceiroAbrindo"_s);
    auto *progressLayout = new QVBoxLayout(m_progressPage);
    auto *progress = new QProgressBar(m_progressPage);
    // A range of 0 to 0 makes QProgressBar show a running animation without a percentage, as the
    // length of the opening is unknown.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setMaximumWidth(240);
    progressLayout->addStretch(1);
    progressLayout->addWidget(progress, 0, Qt::AlignHCenter);
    progressLayout->addStretch(1);

    m_tabsPage = new QWidget(this);
    auto *tabsLayout = new QVBoxLayout(m_tabsPage);
    tabsLayout->setContentsMargins(0, 0, 0, 0);
    tabsLayout->setSpacing(0);
    m_tabs = new QTabBar(m_tabsPage);
    m_tabs->setObjectName(u"balanceiroTabs"_s);
    m_tabs->setDocumentMode(true);
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(true);
    m_tabs->addTab(kTabMarcacao);
    m_tabs->addTab(kTabCarga);
    m_tabs->addTab(kTabFinalizadas);
    tabsLayout->addWidget(m_tabs);

    m_frame->addWidget(m_tabsPage);
    m_frame->addWidget(m_progressPage);
    // Needs m_tabs and the layout of m_tabsPage, so it comes after both. syncFrame follows to
    // choose the page by m_state.opening, whatever order the pages were added in.
    buildBody();
    syncFrame();
}

void BalanceiroSection::buildBody() {
    // The builders are in the order of the addTab calls: the index of the tab selects the builder.
    QList<TabIndexedStackBody::Builder> builders{
        [this]() -> QWidget * { return buildMarcacaoPage(); },
        [this]() -> QWidget * { return buildCargaPage(); },
        [this]() -> QWidget * { return buildOperacoesPage(); },
    };
    // The old body is hidden at once, so it takes no room in the layout beside the new one. It is
    // deleted only when control returns to the event loop, so a rebuild started from one of its
    // own widgets does not destroy that widget during its handler.
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = new TabIndexedStackBody(m_tabs, std::move(builders), tabBodyResetKey(), m_tabsPage);
    m_body->setObjectName(u"balanceiroBody"_s);
    static_cast<QVBoxLayout *>(m_tabsPage->layout())->addWidget(m_body, 1);
}

void BalanceiroSection::rebuildTabs() { buildBody(); }

QWidget *BalanceiroSection::buildMarcacaoPage() {
    if (m_content.marcacaoTab) {
        return m_content.marcacaoTab(*this);
    }
    return balanceiroPlaceholderPage(kTabMarcacao);
}

QWidget *BalanceiroSection::buildCargaPage() {
    if (m_content.cargaTab) {
        // The page keeps this callback and may call it late, so it holds a QPointer instead of
        // this; once the section is gone the call does nothing.
        const QPointer<BalanceiroSection> self(this);
        return m_content.cargaTab(*this, [self] {
            if (self) {
                spawn(self->recarregarOperacoesFinalizadas());
            }
        });
    }
    return new FeatureUnavailablePage(kTabCarga);
}

QWidget *BalanceiroSection::buildOperacoesPage() {
    if (m_content.operacoesTab) {
        return m_content.operacoesTab(*this);
    }
    return balanceiroPlaceholderPage(kTabFinalizadas);
}

QWidget *BalanceiroSection::tabPage(int index) const { return m_body ? m_body->bodyAt(index) : nullptr; }

// The progress page covers the whole section, tab bar included, while an operation is opening.
// Runs after each stored state change and does nothing when the right page is already up.
void BalanceiroSection::syncFrame() {
    QWidget *shown = m_state.opening ? m_progressPage : m_tabsPage;
    if (m_frame->currentWidget() != shown) {
        m_frame->setCurrentWidget(shown);
    }
}

void BalanceiroSection::onTabChanged(int index) {
    // Counted for every change, also to the other tabs, so that leaving the tab makes a pending
    // reload stale. Example: going to tab 2 takes serial 5 and on to tab 0 takes 6; the timer of 5
    // then finds 6 and returns. Going 2, 0, 2 quickly reloads once, for the last serial.
    const int serial = ++m_tabChangeSerial;
    if (index != kBalanceiroTabOperacoes) {
        return;
    }
    // Once the change has settled: a quick pass over the tab loads nothing.
    const QPointer<BalanceiroSection> self(this);
    QTimer::singleShot(0, this, [self, serial] {
        if (!self || serial != self->m_tabChangeSerial || self->m_tabs->currentIndex() != kBalanceiroTabOperacoes) {
            return;
        }
        spawn(self->recarregarOperacoesFinalizadas());
        spawn(self->recarregarOperacoesTrancadas());
    });
}

void BalanceiroSection::showMessage(const QString &text) { QuarvFeedback::showInfoSnack(this, text); }

// ----- state -----

void BalanceiroSection::updateState(const std::function<void(BalanceiroSectionState &)> &edit) {
    // The edit works on a copy, which allows edits that move the state out and back in, and leaves
    // m_state as it was if the edit throws. An edit that changes nothing ends here without a
    // signal, so setting busy to false twice redraws once. Put changes that belong together in one
    // edit: listeners are told once per call and would otherwise see the state in between.
    BalanceiroSectionState next = m_state;
    edit(next);
    if (next == m_state) {
        return;
    }
    m_state = std::move(next);
    // The frame is switched before the signal, so a listener finds the right page already shown.
    syncFrame();
    Q_EMIT stateChanged();
}

void BalanceiroSection::setBusy(bool busy) {
    updateState([busy](BalanceiroSectionState &s) { s.busy = busy; });
}

QList<MaterialItem> BalanceiroSection::materiais() const {
    // Returns the controller's list as it is now; finalizarPesagem takes its own copy before
    // waiting.
    return m_controller ? m_controller->state().materials : QList<MaterialItem>();
}

// ----- the current operation -----

QCoro::Task<> BalanceiroSection::inicializarOperacao(bool forceNew) {
    // Resumes the user's open operation or, when there is none, opens one. With forceNew the
    // lookup is skipped and a new one is requested directly, as after a lock or a finalize.
    // Without a signed-in user it returns before the progress page is shown.
    const QPointer<BalanceiroSection> self(this);
    const std::optional<qint64> userId = balanceiroUserId();
    if (!userId) {
        co_return;
    }
    updateState([](BalanceiroSectionState &s) { s.opening = true; });
    // A local copy, because the section and its m_dataSource can be destroyed while the request is
    // running. The other coroutines that call the service copy it for the same reason.
    SalesLocalDataSource dataSource = m_dataSource;
    std::optional<QJsonObject> record;
    std::exception_ptr failure;
    try {
        if (!forceNew) {
            auto fetching = dataSource.fetchOpenBalanceiroOperacao(*userId);
            record = co_await std::move(fetching);
        }
        // self is tested here too: the lookup above may have waited, and clienteNomeParaApi reads
        // the section.
        if (!record && self) {
            auto opening = dataSource.openBalanceiroOperacao(*userId, self->clienteNomeParaApi());
            record = co_await std::move(opening);
        }
    } catch (...) {
        // Kept for after the try block, where the section is checked once for both outcomes before
        // the progress page is taken down and the message shown.
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        self->updateState([](BalanceiroSectionState &s) { s.opening = false; });
        self->showMessage(userFacingError(failure, kMsgFalhaIniciar));
        co_return;
    }
    // A record without a code is no usable operation: a missing, empty or blank codigo_operacao
    // falls through to kMsgNaoAbriu. Going through QVariant accepts a number as well as a string,
    // so 15 and "15" both pass.
    if (record && !record->value(u"codigo_operacao"_s).toVariant().toString().trimmed().isEmpty()) {
        const QJsonObject applied = *record;
        // The record and the end of opening go in one edit, so the tabs appear with the operation
        // already in place.
        self->updateState([&applied](BalanceiroSectionState &s) {
            s = applyBalanceiroOperacaoPayload(std::move(s), applied);
            s.opening = false;
        });
        co_return;
    }
    self->updateState([](BalanceiroSectionState &s) { s.opening = false; });
    self->showMessage(kMsgNaoAbriu);
}

void BalanceiroSection::applyOperacaoPayload(const QJsonObject &record) {
    // Merges a service record into the state. The rules of the merge are in
    // applyBalanceiroOperacaoPayload; since updateState compares the result, a record that brings
    // nothing new emits no signal.
    updateState([&record](BalanceiroSectionState &s) { s = applyBalanceiroOperacaoPayload(std::move(s), record); });
}

QCoro::Task<> BalanceiroSection::atualizarOperacaoPorCodigo() {
    // A silent refresh: a failed read or an unknown code leaves the state untouched and shows no
    // message.
    const QPointer<BalanceiroSection> self(this);
    const QString codigo = m_state.codigoOperacao;
    if (codigo.isEmpty()) {
        co_return;
    }
    SalesLocalDataSource dataSource = m_dataSource;
    std::optional<QJsonObject> record;
    try {
        auto fetching = dataSource.fetchBalanceiroOperacao(codigo);
        record = co_await std::move(fetching);
    } catch (...) {
        record.reset();
    }
    if (!self || !record) {
        co_return;
    }
    self->applyOperacaoPayload(*record);
}

QCoro::Task<> BalanceiroSection::iniciarNovaOperacao() {
    const QPointer<BalanceiroSection> self(this);
    if (m_state.busy) {
        co_return;
    }
    // An unfinished operation that holds items is not dropped: with 3 items and finalizado false
    // the operator gets kMsgFinalizeAntes, with 0 items the method goes on.
    if (!m_state.finalizado && !m_state.itens.isEmpty()) {
        showMessage(kMsgFinalizeAntes);
        co_return;
    }
    // The old operation leaves the state first. If opening the new one fails, the section stays
    // without an operation instead of showing the previous one.
    esquecerOperacaoAtual();
    auto opening = inicializarOperacao(true);
    co_await std::move(opening);
    if (!self) {
        co_return;
    }
    // Emitted from the event loop, after the work already under way, so that the focus request
    // comes once the tabs have replaced the progress page. With self as context, the timer is
    // dropped if the section is destroyed.
    QTimer::singleShot(0, self, [self] {
        if (self) {
            Q_EMIT self->focoMaterialSolicitado();
        }
    });
}

void BalanceiroSection::limparCamposItemAtual() {
    updateState([](BalanceiroSectionState &s) { s = limparCamposItemBalanceiro(std::move(s)); });
}

void BalanceiroSection::limparFormularioAtual() {
    updateState([](BalanceiroSectionState &s) { s = limparFormularioBalanceiro(std::move(s)); });
}

void BalanceiroSection::esquecerOperacaoAtual() {
    // Leaves the section without an operation but keeps whatever semOperacaoBalanceiro keeps.
    // Nothing is sent to the service.
    updateState([](BalanceiroSectionState &s) { s = semOperacaoBalanceiro(std::move(s)); });
}

// ----- the client of the operation -----

QCoro::Task<> BalanceiroSection::selecionarClienteBalanceiro() {
    const QPointer<BalanceiroSection> self(this);
    // A finalized operation keeps its client, and a running step must not have it changed
    // underneath.
    if (m_state.finalizado || m_state.busy || !m_controller) {
        co_return;
    }
    const QPointer<SalesController> controller(m_controller);
    QStringList nomes;
    try {
        auto fetching = controller->fetchClients();
        nomes = co_await std::move(fetching);
    } catch (...) {
        nomes.clear();  // the dialog still offers the unidentified client
    }
    if (!self) {
        co_return;
    }
    // The unidentified client goes first and is filtered out of the fetched names, so it appears
    // once. Example: fetched A, unidentified, B becomes unidentified, A, B; a failed fetch leaves
    // the unidentified entry alone.
    QList<QString> escolhas{kBalanceiroClienteNaoIdentificado};
    for (const QString &nome : std::as_const(nomes)) {
        if (nome != kBalanceiroClienteNaoIdentificado) {
            escolhas.append(nome);
        }
    }
    // The shortcut items follow the same rule: unidentified first, then the most used names
    // without a second copy of it.
    QList<QString> top{kBalanceiroClienteNaoIdentificado};
    const QStringList maisUsados = CounterpartyUsagePreferences::resolveTop(
        escolhas, CounterpartyUsageScope::operations, kBalanceiroClientContext);
    for (const QString &nome : maisUsados) {
        if (nome != kBalanceiroClienteNaoIdentificado) {
            top.append(nome);
        }
    }
    SelectionDialogOptions<QString> options;
    options.pageSize = 50;
    options.topItems = top;
    options.topItemsLabel = kMaisSelecionados;
    options.compactTopItems = true;
    auto picking = showSelectionDialog<QString>(self, balanceiroReadyNames(escolhas), kTituloSelecionarCliente,
                                                std::move(options));
    const std::optional<QString> escolhido = co_await std::move(picking);
    if (!self || !escolhido) {
        co_return;
    }
    const QString nome = *escolhido;
    self->updateState([&nome](BalanceiroSectionState &s) {
        // The three client fields change together. The unidentified choice is a flag with an empty
        // name, not a name of its own. The id is dropped because the dialog returns only a name,
        // and the id of the previous client would no longer belong to it.
        s.clienteNaoIdentificado = nome == kBalanceiroClienteNaoIdentificado;
        s.clienteNomeText = s.clienteNaoIdentificado ? QString() : nome;
        s.clienteId.reset();
    });
    // The choice is already on the screen; storing it runs on its own and, if it fails, does not
    // undo it.
    spawn(self->persistirClienteBalanceiro());
}

QCoro::Task<> BalanceiroSection::persistirClienteBalanceiro(bool limpar) {
    const QPointer<BalanceiroSection> self(this);
    const QString codigo = m_state.codigoOperacao;
    // Without a code there is nothing to store against; the choice then stays in the state only.
    if (codigo.isEmpty() || m_state.finalizado) {
        co_return;
    }
    // Clearing sends no id and an empty name whatever the state holds. Both values are read before
    // the wait, so the request carries the client of this change.
    const std::optional<qint64> clienteId = limpar ? std::nullopt : m_state.clienteId;
    const QString clienteNome = limpar ? QString() : clienteNomeParaApi();
    // Only the answer to the latest change is applied: an earlier answer that
    // comes late would bring back a client the operator already replaced.
    const int serial = ++m_clienteSerial;
    SalesLocalDataSource dataSource = m_dataSource;
    std::optional<QJsonObject> record;
    try {
        auto storing = dataSource.updateBalanceiroOperacaoCliente(limpar, clienteId, clienteNome, codigo);
        record = co_await std::move(storing);
    } catch (...) {
        record.reset();  // the fields keep the operator's choice
    }
    // Example: choosing A takes serial 1 and choosing B takes 2. If the answer for A arrives last,
    // 1 differs from 2 and it is dropped, so B stays.
    if (!self || !record || serial != self->m_clienteSerial) {
        co_return;
    }
    self->applyOperacaoPayload(*record);
}

void BalanceiroSection::limparClienteBalanceiro() {
    updateState([](BalanceiroSectionState &s) {
        s.clienteNaoIdentificado = false;
        s.clienteId.reset();
        s.clienteNomeText.clear();
    });
    spawn(persistirClienteBalanceiro(true));
}

// ----- the panel's lists -----

QCoro::Task<> BalanceiroSection::recarregarOperacoesFinalizadas() {
    // Both reloads are optional callbacks of Content; without one the method finishes at once and
    // callers can await it all the same.
    if (!m_content.recarregarFinalizadas) {
        co_return;
    }
    auto loading = m_content.recarregarFinalizadas(*this);
    co_await guarded(this, std::move(loading));
}

QCoro::Task<> BalanceiroSection::recarregarOperacoesTrancadas() {
    if (!m_content.recarregarTrancadas) {
        co_return;
    }
    auto loading = m_content.recarregarTrancadas(*this);
    co_await guarded(this, std::move(loading));
}

QCoro::Task<> BalanceiroSection::excluirOperacaoAtual(QString codigo) {
    // The panel's own delete replaces everything below, including the busy handling and the
    // clearing of the state.
    if (m_content.excluirOperacaoAtual) {
        auto deleting = m_content.excluirOperacaoAtual(*this, codigo);
        co_await guarded(this, std::move(deleting));
        co_return;
    }
    // Without the panel's delete: the service deletes the operation and the
    // section is left without one.
    const QPointer<BalanceiroSection> self(this);
    const QString normalizado = normalizarCodigoBalanceiro(codigo);
    if (normalizado.isEmpty() || m_state.busy) {
        co_return;
    }
    setBusy(true);
    SalesLocalDataSource dataSource = m_dataSource;
    std::optional<QJsonObject> answer;
    std::exception_ptr failure;
    try {
        auto deleting = dataSource.deleteBalanceiroOperacao(normalizado);
        answer = co_await std::move(deleting);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    self->setBusy(false);
    // Two outcomes count as failure: an exception, or an answer without a record. In the second
    // case failure is null and the fixed text is what describes it.
    if (failure || !answer) {
        self->showMessage(userFacingError(failure, u"Nao foi possivel excluir a operacao."_s));
        co_return;
    }
    // Only the operation still on the screen is cleared. When another code was deleted, or the
    // section moved on during the request, the current state stays.
    if (self->m_state.codigoOperacao == normalizado) {
        self->updateState([](BalanceiroSectionState &s) {
            s = semOperacaoBalanceiro(std::move(s));
            ++s.uploadGeneration;
        });
    }
}

QCoro::Task<bool> BalanceiroSection::imprimirListaPesagensOperacao(QJsonObject operacao,
                                                                   QList<MaterialItem> materiais) {
    // Ends in true only if the callback reports a print. No callback, an exception or an empty
    // result from guarded all become false, so callers need no handling of their own.
    if (!m_content.imprimirListaPesagens) {
        co_return false;
    }
    bool printed = false;
    try {
        auto printing = m_content.imprimirListaPesagens(*this, std::move(operacao), std::move(materiais));
        const std::optional<bool> result = co_await guarded(this, std::move(printing));
        printed = result.value_or(false);
    } catch (...) {
        printed = false;
    }
    co_return printed;
}

// ----- employees -----

QCoro::Task<std::optional<QJsonObject>> BalanceiroSection::escolherFuncionarioCadastrado(QString titulo) {
    const QPointer<BalanceiroSection> self(this);
    // Returns nullopt for an empty list, a closed dialog or a destroyed section, and callers treat
    // these alike as a step given up. Only the empty list shows a message. A failed fetch is not
    // caught here and passes on to the awaiting caller.
    SalesLocalDataSource dataSource = m_dataSource;
    SalesLocalDataSource::FetchEmployeesOptions options;
    options.status = u"ativo"_s;
    auto fetching = dataSource.fetchEmployees(kBalanceiroEmployeesLimit, options);
    const QList<QJsonObject> funcionarios = co_await std::move(fetching);
    if (!self) {
        co_return std::nullopt;
    }
    if (funcionarios.isEmpty()) {
        self->showMessage(kMsgNenhumFuncionario);
        co_return std::nullopt;
    }
    SelectionDialogOptions<QJsonObject> dialogOptions;
    dialogOptions.pageSize = 50;
    dialogOptions.itemLabel = [](const QJsonObject &f) { return rotuloFuncionarioBalanceiro(f); };
    auto picking = showSelectionDialog<QJsonObject>(self, balanceiroReadyEmployees(funcionarios), std::move(titulo),
                                                    std::move(dialogOptions));
    const std::optional<QJsonObject> escolhido = co_await std::move(picking);
    if (!self) {
        co_return std::nullopt;
    }
    co_return escolhido;
}

bool BalanceiroSection::podeTrancarPesagem() const {
    // Full access is enough by itself; otherwise the specific permission is needed.
    const PermissionService &permissions = permissionServiceProvider();
    return permissions.fullAccess() || permissions.has(kPermissaoTrancar);
}

// ----- lock -----

QCoro::Task<> BalanceiroSection::solicitarTrancarPesagem() {
    const QPointer<BalanceiroSection> self(this);
    // The checks go from cheap to visible: a busy or finalized section returns silently, while a
    // missing permission, code or items are explained to the operator before any dialog opens.
    if (m_state.busy || m_state.finalizado) {
        co_return;
    }
    if (!podeTrancarPesagem()) {
        showMessage(kMsgSemPermissaoTrancar);
        co_return;
    }
    if (m_state.codigoOperacao.isEmpty() || m_state.itens.isEmpty()) {
        showMessage(kMsgTrancarSemItens);
        co_return;
    }
    // Taken before the dialogs, so the code named in the question is the one that is locked and
    // later looked up.
    const QString codigo = m_state.codigoOperacao;
    auto choosing = escolherFuncionarioCadastrado(u"Quem está trancando "_s + codigo);
    const std::optional<QJsonObject> funcionario = co_await std::move(choosing);
    if (!self || !funcionario || !isFuncionarioUtilizavelBalanceiro(*funcionario)) {
        co_return;
    }
    const QString nome = funcionario->value(u"nome"_s).toVariant().toString().trimmed();
    const qint64 numero = codigoFuncionarioBalanceiro(*funcionario);
    const QString message = nome + u" vai trancar a marcação "_s + codigo + u"."_s + u"\n"_s +
                            u"A balança fica livre para outros clientes.\n"_s +
                            u"Esta marcação fica em Aguardando complemento.\n"_s +
                            u"Ainda será necessário finalizar depois."_s;
    QuarvConfirmActionOptions confirmOptions;
    confirmOptions.cancelLabel = u"Voltar"_s;
    confirmOptions.icon = QuarvIcon(QuarvGlyph::lock);
    auto asking = showConfirmActionDialog(self, u"Trancar pesagem?"_s, message, u"Trancar"_s, confirmOptions);
    const bool confirmado = co_await std::move(asking);
    if (!self || !confirmado) {
        co_return;
    }
    // Busy starts only after both dialogs, so going back from either leaves nothing to undo.
    self->setBusy(true);
    SalesLocalDataSource dataSource = self->m_dataSource;
    std::exception_ptr failure;
    bool semResposta = false;
    try {
        auto locking = dataSource.trancarBalanceiroOperacao(codigo, numero);
        const std::optional<QJsonObject> answer = co_await std::move(locking);
        // An empty answer is turned into an exception so that it takes the same failure path as a
        // refused request.
        if (!answer) {
            throw UserFacingException(kMsgNaoTrancou);
        }
    } catch (const ApiFailure &lost) {
        // Only a lost connection leaves the outcome unknown. Another ApiFailure is an answer and
        // is reported without asking the service again. The flag is needed because C++ does not
        // allow co_await inside a catch block, so the check has to happen after it.
        semResposta = SalesLocalDataSource::isConnectionError(lost);
        failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    if (failure && semResposta) {
        // No answer: when the locked list holds the operation, the lock was
        // stored and ends as a success.
        auto reading = self->trancadaNoServico(codigo);
        const bool trancada = co_await std::move(reading);
        if (!self) {
            co_return;
        }
        // Example: the request was stored but the reply was lost. The code is found in the locked
        // list, failure is cleared and the flow goes on as if the reply had arrived. If it is not
        // found, the original failure is kept and reported.
        if (trancada) {
            failure = nullptr;
        }
    }
    if (failure) {
        self->setBusy(false);
        self->showMessage(userFacingError(failure, kMsgFalhaTrancar));
        co_return;
    }
    try {
        // The lock is stored by now, so the operation leaves the screen and busy ends in the same
        // edit. The lists are reloaded before the message, and a new operation is opened last.
        self->updateState([](BalanceiroSectionState &s) {
            s = semOperacaoBalanceiro(std::move(s));
            s.busy = false;
        });
        auto reloading = self->recarregarOperacoesTrancadas();
        co_await std::move(reloading);
        if (!self) {
            co_return;
        }
        self->showMessage(u"Pesagem "_s + codigo + u" trancada. Balança liberada."_s);
        auto opening = self->inicializarOperacao(true);
        co_await std::move(opening);
    } catch (...) {
        failure = std::current_exception();
    }
    // At this point failure can only come from the steps after the lock, since an earlier one has
    // already returned.
    if (!self || !failure) {
        co_return;
    }
    self->setBusy(false);
    self->showMessage(userFacingError(failure, kMsgFalhaTrancar));
}

// ----- finalize -----

QCoro::Task<> BalanceiroSection::solicitarFinalizarPesagem() {
    const QPointer<BalanceiroSection> self(this);
    if (m_state.busy || m_state.finalizado) {
        co_return;
    }
    // Employee first, then confirmation, then the service call; giving up at either dialog changes
    // nothing.
    auto choosing = escolherFuncionarioCadastrado(u"Quem está finalizando"_s);
    const std::optional<QJsonObject> funcionario = co_await std::move(choosing);
    if (!self || !funcionario || !isFuncionarioUtilizavelBalanceiro(*funcionario)) {
        co_return;
    }
    const QString nome = funcionario->value(u"nome"_s).toVariant().toString().trimmed();
    const qint64 numero = codigoFuncionarioBalanceiro(*funcionario);
    auto asking = self->confirmarFinalizarPesagemBalanceiro(nome);
    const bool confirmado = co_await std::move(asking);
    if (!self || !confirmado) {
        co_return;
    }
    auto finishing = self->finalizarPesagem(numero);
    co_await std::move(finishing);
}

QCoro::Task<bool> BalanceiroSection::confirmarFinalizarPesagemBalanceiro(QString nomeFuncionario) {
    const QPointer<BalanceiroSection> self(this);
    // The same three checks as in finalizarPesagem, made here so that the operator is told before
    // the question rather than after it.
    if (m_state.codigoOperacao.isEmpty()) {
        showMessage(kMsgNaoIniciada);
        co_return false;
    }
    if (m_state.finalizado) {
        showMessage(kMsgJaFinalizada);
        co_return false;
    }
    if (m_state.itens.isEmpty()) {
        showMessage(kMsgFinalizarSemItens);
        co_return false;
    }
    // The question shows what will be closed: code, client, number of items and total weight. A
    // blank client is shown as not identified, and the employee line appears only when a name was
    // given.
    const QString cliente = clienteNomeParaApi().trimmed();
    QStringList lines{
        u"Deseja realmente finalizar esta pesagem?"_s,
        QString(),
        u"Código: "_s + m_state.codigoOperacao,
        u"Cliente: "_s + (cliente.isEmpty() ? u"Nao identificado"_s : cliente),
        u"Itens: "_s + QString::number(m_state.itens.size()),
        u"Peso total: "_s + formatarPesoTotalBalanceiro(pesoTotalItensBalanceiro(m_state.itens)),
    };
    if (!nomeFuncionario.isEmpty()) {
        lines.append(u"Finalizando: "_s + nomeFuncionario);
    }
    lines.append(QString());
    lines.append(u"Após finalizar, a operação não poderá ser editada."_s);
    QuarvConfirmActionOptions options;
    options.cancelLabel = u"Voltar"_s;
    options.icon = QuarvIcon(QuarvGlyph::checkCircle);
    auto asking =
        showConfirmActionDialog(this, u"Finalizar operação?"_s, lines.join(u'\n'), u"Sim, finalizar"_s, options);
    const bool confirmado = co_await std::move(asking);
    // A confirmation is worth nothing once the section is gone, so both have to hold.
    co_return self &&confirmado;
}

QCoro::Task<> BalanceiroSection::finalizarPesagem(qint64 codigoFuncionario) {
    const QPointer<BalanceiroSection> self(this);
    // Checked again although the confirmation did the same: the state may have changed while the
    // dialog was open.
    if (m_state.codigoOperacao.isEmpty()) {
        showMessage(kMsgNaoIniciada);
        co_return;
    }
    if (m_state.finalizado) {
        showMessage(kMsgJaFinalizada);
        co_return;
    }
    if (m_state.itens.isEmpty()) {
        showMessage(kMsgFinalizarSemItens);
        co_return;
    }
    setBusy(true);
    // Code, client and catalogue are taken before the request. The record applied later may change
    // the state, while the printout and the final dialog still need the client name that was sent.
    const QString codigo = m_state.codigoOperacao;
    const QString clienteNome = clienteNomeParaApi();
    const std::optional<qint64> clienteId = m_state.clienteId;
    const QList<MaterialItem> catalogo = materiais();
    SalesLocalDataSource dataSource = m_dataSource;
    std::optional<QJsonObject> record;
    std::exception_ptr failure;
    bool semResposta = false;
    try {
        auto finishing = dataSource.finalizeBalanceiroOperacao(codigo, clienteId, clienteNome, codigoFuncionario);
        record = co_await std::move(finishing);
        if (!record) {
            throw UserFacingException(kMsgNaoFinalizou);
        }
    } catch (const ApiFailure &lost) {
        semResposta = SalesLocalDataSource::isConnectionError(lost);
        failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    if (failure && semResposta) {
        // No answer: the service may have finished it all the same. The
        // operation read again tells, and a finished one ends as a success.
        auto reading = self->releituraSemResposta(codigo);
        const std::optional<QJsonObject> lido = co_await std::move(reading);
        if (!self) {
            co_return;
        }
        // Being readable is not enough: an operation that is still open after the lost reply keeps
        // the failure, and the operator can try again. A finished one becomes the record that the
        // steps below use.
        if (lido && isBalanceiroOperacaoFinalizada(*lido)) {
            record = lido;
            failure = nullptr;
        }
    }
    if (failure) {
        self->setBusy(false);
        self->showMessage(userFacingError(failure, kMsgFalhaFinalizar));
        co_return;
    }
    try {
        // Safe to dereference: without a failure, record was filled by the service's answer or by
        // the second reading.
        const QJsonObject finalizado = *record;
        self->updateState([&finalizado](BalanceiroSectionState &s) {
            // Busy has to end in this edit, because iniciarNovaOperacao returns at once while it
            // is set and no new operation would be opened.
            s = applyBalanceiroOperacaoPayload(std::move(s), finalizado);
            s.busy = false;
        });
        auto reloading = self->recarregarOperacoesFinalizadas();
        co_await std::move(reloading);
        if (!self) {
            co_return;
        }
        // Falls back to the requested code when the applied record leaves the state without one.
        const QString codigoFinal = self->m_state.codigoOperacao.isEmpty() ? codigo : self->m_state.codigoOperacao;
        // Printing is not awaited, so a slow printer does not delay the dialog with the code. Its
        // result is not used here.
        spawn(self->imprimirResumoFinalizacaoBalanceiro(codigoFinal, clienteNome));
        auto showing = self->mostrarDialogoCodigoFinalizado(clienteNome, codigoFinal, catalogo, finalizado);
        co_await std::move(showing);
        if (!self) {
            co_return;
        }
        // The next operation waits for the dialog to be closed. When the section is hidden the
        // dialog is skipped and this follows directly.
        auto starting = self->iniciarNovaOperacao();
        co_await std::move(starting);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !failure) {
        co_return;
    }
    self->setBusy(false);
    self->showMessage(userFacingError(failure, kMsgFalhaFinalizar));
}

QCoro::Task<std::optional<QJsonObject>> BalanceiroSection::releituraSemResposta(QString codigo) {
    SalesLocalDataSource dataSource = m_dataSource;
    try {
        auto fetching = dataSource.fetchBalanceiroOperacao(codigo);
        // Two levels of optional: the outer one is from guarded, the inner one is the service's
        // own "no record". value_or folds both into nullopt, as does an exception, so the caller
        // sees either a record or nothing.
        const std::optional<std::optional<QJsonObject>> record = co_await guarded(this, std::move(fetching));
        co_return record.value_or(std::nullopt);
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<bool> BalanceiroSection::trancadaNoServico(QString codigo) {
    SalesLocalDataSource dataSource = m_dataSource;
    // Both sides of the comparison go through the same normalization, so a difference in notation
    // alone does not hide the operation.
    const QString procurado = normalizarCodigoBalanceiro(codigo);
    QList<QJsonObject> trancadas;
    try {
        auto fetching = dataSource.fetchBalanceiroOperacoesTrancadas();
        const std::optional<QList<QJsonObject>> lista = co_await guarded(this, std::move(fetching));
        trancadas = lista.value_or(QList<QJsonObject>());
    } catch (...) {
        // A failed list reads as empty and ends in false: without proof of the lock, the caller
        // reports the original failure.
        trancadas.clear();
    }
    for (const QJsonObject &operacao : std::as_const(trancadas)) {
        if (normalizarCodigoBalanceiro(operacao.value(u"codigo_operacao"_s).toVariant().toString()) == procurado) {
            co_return true;
        }
    }
    co_return false;
}

QCoro::Task<> BalanceiroSection::mostrarDialogoCodigoFinalizado(QString clienteNome, QString codigo,
                                                                QList<MaterialItem> materiais, QJsonObject operacao) {
    const QPointer<BalanceiroSection> self(this);
    const QString code = codigo.trimmed();
    // isVisible is also false when a parent is hidden, so no dialog opens over another screen of
    // the program.
    if (code.isEmpty() || !isVisible()) {
        co_return;
    }
    BalanceiroCodigoFinalizadoDialogConfig config;
    config.clienteNome = clienteNome;
    config.codigo = code;
    // The callback owns copies of the operation and the materials, so a reprint still gives the
    // finalized weighing after the section has moved to another operation.
    config.reimprimirLista = [self, operacao, materiais]() {
        return balanceiroReimprimirLista(self, operacao, materiais);
    };
    auto showing = showBalanceiroCodigoFinalizadoDialog(this, std::move(config));
    co_await guarded(this, std::move(showing));
}

QCoro::Task<bool> BalanceiroSection::imprimirResumoFinalizacaoBalanceiro(QString codigo, QString clienteNome) {
    // Like the list printout, it reduces every failure to false. The section is not used after the
    // wait, so no QPointer is needed.
    if (!m_content.imprimirResumoFinalizacao) {
        co_return false;
    }
    bool printed = false;
    try {
        auto printing = m_content.imprimirResumoFinalizacao(std::move(clienteNome), std::move(codigo));
        printed = co_await std::move(printing);
    } catch (...) {
        printed = false;
    }
    co_return printed;
}

// ----- cancel -----

QCoro::Task<> BalanceiroSection::cancelarOperacaoAtual() {
    const QPointer<BalanceiroSection> self(this);
    // Kept across the dialog: the operation deleted is the one named in the question, even if the
    // state has changed since.
    const QString codigo = m_state.codigoOperacao;
    if (codigo.isEmpty()) {
        co_return;
    }
    QuarvConfirmActionOptions options;
    options.cancelLabel = u"Voltar"_s;
    options.destructive = true;
    const QString message = u"Confirma cancelar a operação "_s + codigo + u"?\n\n"_s +
                            u"Esta ação remove a operação, todos os itens e as imagens registradas."_s;
    auto asking = showConfirmActionDialog(this, u"Cancelar operação"_s, message, u"Cancelar operação"_s, options);
    const bool confirmado = co_await std::move(asking);
    if (!self || !confirmado) {
        co_return;
    }
    // The deletion and the clearing of the state are left to excluirOperacaoAtual, which uses the
    // panel's delete if there is one.
    auto deleting = self->excluirOperacaoAtual(codigo);
    co_await std::move(deleting);
}

}  // namespace qv
