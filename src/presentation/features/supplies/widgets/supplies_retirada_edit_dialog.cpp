/*
 * Shows a recorded withdrawal for editing and sends the changed record to the service. Combo
 * choices are written into m_edicao as they are made, while quantity and note stay in their line
 * edits until edicao() merges them, so save() validates and sends a single snapshot. Choosing
 * another item empties the variations and fetches the new item's, with a counter that drops late
 * answers. The dialog function puts the form on a route and ignores the close button and leave
 * requests while a save runs; the dialog answers true once the service has accepted the save.
 */
#include "presentation/features/supplies/widgets/supplies_retirada_edit_dialog.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core/utils/json_values.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/supplies/controller/supplies_controller.h"
#include "presentation/features/supplies/state/supplies_providers.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_form_saving_actions.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr std::chrono::milliseconds kAvisoEdicaoRetirada{4000};

struct TipoOferecidoEdicaoRetirada {
    QString rotulo;
    QString valor;
};
// The kinds on offer, as label and stored value. A record of another kind finds no entry here and
// opens with none current, while m_edicao keeps its kind until the user picks one. The value "EPI"
// is also compared in the form to decide whether the employee field shows.
const TipoOferecidoEdicaoRetirada kTiposEdicaoRetirada[] = {
    {QStringLiteral("Consumo Geral"), QStringLiteral("CONSUMO")},
    {QStringLiteral("EPI (Entrega ao Colaborador)"), QStringLiteral("EPI")},
    {QStringLiteral("Ajuste de Estoque"), QStringLiteral("AJUSTE")},
};

QComboBox *comboEdicaoRetirada(QWidget *parent, const QString &objectName) {
    auto *combo = new QComboBox(parent);
    combo->setObjectName(objectName);
    // The width hint comes from a fixed length of 12 characters and not from the longest entry, so
    // a long item or employee name does not widen the dialog.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(12);
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return combo;
}

// A label over its field, as one widget (to show or hide both).
QWidget *campoEdicaoRetirada(QWidget *parent, QVBoxLayout *layout, const QString &rotulo, QWidget *field) {
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *label = new QLabel(rotulo, box);
    label->setBuddy(field);
    column->addWidget(label);
    field->setParent(box);
    field->setAccessibleName(rotulo);
    column->addWidget(field);
    layout->addWidget(box);
    return box;
}

// Entries valued by an id key and labelled by a text key; the id's entry is
// current, or none (the form keeps an id that is not offered).
void preencherComboEdicaoRetirada(QComboBox *combo, const QList<QJsonObject> &rows, const char *idKey, const char *labelKey,
                    std::optional<qint64> atual) {
    combo->clear();
    for (const QJsonObject &row : rows) {
        // A row whose id cannot be read is still listed, but with an invalid value, which
        // idDaEntradaEdicaoRetirada turns into no id when the entry is chosen.
        const std::optional<qint64> id = jsonIdFromText(row.value(QLatin1String(idKey)));
        combo->addItem(jsonTextForm(row.value(QLatin1String(labelKey))),
                       id ? QVariant::fromValue<qint64>(*id) : QVariant());
    }
    // With ids 3 and 7 offered, 7 selects index 1, while 9 gives -1 and leaves the combo blank.
    // The ids are stored and searched as qint64, so both sides compare as the same type.
    combo->setCurrentIndex(atual ? combo->findData(QVariant::fromValue<qint64>(*atual)) : -1);
}

std::optional<qint64> idDaEntradaEdicaoRetirada(const QComboBox *combo, int index) {
    const QVariant data = combo->itemData(index);
    return data.isValid() ? std::optional<qint64>(data.toLongLong()) : std::nullopt;
}

}  // namespace

QString usuarioLoginRetirada() {
    const AuthState &auth = AppScope::root().get<AuthController>().state();
    // Blank counts as missing: " ana " is sent as "ana", and a login of spaces only as "unknown".
    const QString login = auth.user ? auth.user->usuarioLogin.trimmed() : QString();
    return login.isEmpty() ? QStringLiteral("unknown") : login;
}

SuppliesRetiradaEditForm::SuppliesRetiradaEditForm(EdicaoRetirada edicao, QList<QJsonObject> itens,
                                                   QList<QJsonObject> variacoes, QList<QJsonObject> funcionarios,
                                                   QWidget *parent)
    : QWidget(parent), m_edicao(std::move(edicao)), m_variacoes(std::move(variacoes)) {
    setObjectName(QStringLiteral("suppliesRetiradaEditForm"));
    setMinimumWidth(360);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    m_item = comboEdicaoRetirada(this, QStringLiteral("suppliesRetiradaEditItem"));
    preencherComboEdicaoRetirada(m_item, itens, "id", "nome", m_edicao.itemId);
    campoEdicaoRetirada(this, layout, RetiradasTexts::item, m_item);
    // The combos listen to activated, which fires only for a choice by the user. Filling them or
    // setting their index from code therefore never writes into m_edicao, and an id that is not
    // offered survives until the user replaces it.
    connect(m_item, &QComboBox::activated, this, [this](int index) { spawnEscolherItem(index); });

    m_variacao = comboEdicaoRetirada(this, QStringLiteral("suppliesRetiradaEditVariacao"));
    m_campoVariacao = campoEdicaoRetirada(this, layout, RetiradasTexts::variacao, m_variacao);
    connect(m_variacao, &QComboBox::activated, this,
            [this](int index) { m_edicao.variacaoId = idDaEntradaEdicaoRetirada(m_variacao, index); });
    // Needs both m_variacao and m_campoVariacao, so it runs only after the two are built.
    preencherVariacoes();

    m_tipo = comboEdicaoRetirada(this, QStringLiteral("suppliesRetiradaEditTipo"));
    for (const TipoOferecidoEdicaoRetirada &tipo : kTiposEdicaoRetirada) {
        m_tipo->addItem(tipo.rotulo, tipo.valor);
    }
    m_tipo->setCurrentIndex(m_tipo->findData(m_edicao.tipo));
    campoEdicaoRetirada(this, layout, RetiradasTexts::tipoRetirada, m_tipo);
    // The handler uses m_colaborador and its field, which are created further down; that holds
    // because no choice can arrive before the constructor ends.
    connect(m_tipo, &QComboBox::activated, this, [this](int index) {
        escolherTipoEdicao(m_edicao, m_tipo->itemData(index).toString());
        // Clears the combo along with hiding it, so going back to EPI later shows no employee left
        // from the earlier choice.
        if (m_edicao.tipo != QLatin1String("EPI")) {
            m_colaborador->setCurrentIndex(-1);
        }
        mostrarCampos();
    });

    m_colaborador = comboEdicaoRetirada(this, QStringLiteral("suppliesRetiradaEditColaborador"));
    preencherComboEdicaoRetirada(m_colaborador, funcionarios, "codigo", "nome", m_edicao.codigoFuncionario);
    m_campoColaborador = campoEdicaoRetirada(this, layout, RetiradasTexts::colaborador, m_colaborador);
    connect(m_colaborador, &QComboBox::activated, this,
            [this](int index) { m_edicao.codigoFuncionario = idDaEntradaEdicaoRetirada(m_colaborador, index); });

    m_quantidade = new QLineEdit(m_edicao.quantidade, this);
    m_quantidade->setObjectName(QStringLiteral("suppliesRetiradaEditQuantidade"));
    m_quantidade->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    campoEdicaoRetirada(this, layout, RetiradasTexts::quantidade, m_quantidade);

    m_observacao = new QLineEdit(m_edicao.observacao, this);
    m_observacao->setObjectName(QStringLiteral("suppliesRetiradaEditObservacao"));
    campoEdicaoRetirada(this, layout, RetiradasTexts::observacao, m_observacao);
    layout->addStretch(1);
    mostrarCampos();
}

// Starts the coroutine detached, since the signal handler cannot wait for it.
void SuppliesRetiradaEditForm::spawnEscolherItem(int index) { spawn(escolherItem(index)); }

EdicaoRetirada SuppliesRetiradaEditForm::edicao() const {
    EdicaoRetirada edicao = m_edicao;
    edicao.quantidade = m_quantidade->text();
    edicao.observacao = m_observacao->text();
    return edicao;
}

void SuppliesRetiradaEditForm::preencherVariacoes() {
    preencherComboEdicaoRetirada(m_variacao, m_variacoes, "id", "descricao", m_edicao.variacaoId);
    m_campoVariacao->setVisible(!m_variacoes.isEmpty());
}

void SuppliesRetiradaEditForm::mostrarCampos() {
    m_campoColaborador->setVisible(m_edicao.tipo == QLatin1String("EPI"));
}

// The new item is stored and the old variations vanish before the request starts, so a variation
// of the previous item cannot be picked while the answer is awaited. If the fetch brings nothing,
// the variation field stays hidden.
QCoro::Task<> SuppliesRetiradaEditForm::escolherItem(int index) {
    escolherItemEdicao(m_edicao, idDaEntradaEdicaoRetirada(m_item, index));
    m_variacoes.clear();
    preencherVariacoes();
    // Only the answer for the item chosen last is shown.
    const quint64 geracao = ++m_geracaoVariacoes;
    // The counter has already moved on by here, so choosing an entry without an id also discards a
    // fetch still running for the previous item.
    if (!m_edicao.itemId) {
        co_return;
    }
    auto fetching = suppliesControllerProvider(AppScope::root()).fetchVariations(*m_edicao.itemId);
    const std::optional<QList<QJsonObject>> variacoes = co_await guarded(this, std::move(fetching));
    // Picking item A and then B makes the counter 1 and then 2; A's answer still holds 1 and is
    // dropped, whichever arrives first. An empty result is tested first, which ends the coroutine
    // before it reads a member of the form.
    if (!variacoes || geracao != m_geracaoVariacoes) {
        co_return;
    }
    m_variacoes = *variacoes;
    preencherVariacoes();
}

QCoro::Task<> SuppliesRetiradaEditForm::save() {
    if (m_saving) {
        co_return;
    }
    const EdicaoRetirada atual = edicao();
    switch (validarEdicao(atual)) {
        // A missing item or an invalid quantity ends the save with no notice; only the missing
        // employee is told to the user. In these cases m_saving was never set, so the form stays
        // usable.
        case ValidacaoEdicao::semItem:
        case ValidacaoEdicao::quantidadeInvalida:
            co_return;
        case ValidacaoEdicao::semColaborador:
            QuarvFeedback::showErrorSnack(this, RetiradasTexts::selecioneColaborador, kAvisoEdicaoRetirada);
            co_return;
        case ValidacaoEdicao::pronta:
            break;
    }
    // Built before the wait from the validated snapshot, so typing during the request cannot
    // change what is sent.
    const QJsonObject body = corpoEdicaoRetirada(atual, usuarioLoginRetirada());
    m_saving = true;
    Q_EMIT savingChanged(true);
    auto sending = suppliesControllerProvider(AppScope::root()).updateStockMovement(body, atual.id);
    const std::optional<bool> saved = co_await guarded(this, std::move(sending));
    // No result means the wait ended without an answer for this form, so no member is touched and
    // no signal is sent.
    if (!saved) {
        co_return;
    }
    // Idle again before the answer is looked at, so after a refused save the user can correct the
    // values and send them again.
    m_saving = false;
    Q_EMIT savingChanged(false);
    if (*saved) {
        closeQuarvDialog(this, QVariant(true));
    } else {
        QuarvFeedback::showErrorSnack(this, RetiradasTexts::naoSalvou, kAvisoEdicaoRetirada);
    }
}

QCoro::Task<std::optional<bool>> showSuppliesRetiradaEditDialog(QWidget *context, EdicaoRetirada edicao, QList<QJsonObject> itens,
                                                 QList<QJsonObject> variacoes, QList<QJsonObject> funcionarios) {
    auto *form = new SuppliesRetiradaEditForm(std::move(edicao), std::move(itens), std::move(variacoes),
                                              std::move(funcionarios));
    // The callbacks below may run after the dialog has destroyed the form, so they hold a guarded
    // pointer and test it first.
    const QPointer<SuppliesRetiradaEditForm> held(form);
    QuarvFormDialog::Config config{.type = QuarvDialogType::info,
                                   .title = RetiradasTexts::editarRetirada,
                                   .icon = QuarvIcon(QuarvGlyph::edit),
                                   .maxWidth = 560,
                                   .maxHeightFactor = 0.82,
                                   .onClose =
                                       [held] {
                                           if (held && !held->saving()) {
                                               closeQuarvDialog(held, QVariant(false));
                                           }
                                       },
                                   .showClose = true};
    // "Cancelar", the close button, Escape and the back key answer false;
    // only a dialog taken away by the program comes back without an answer.
    config.content = form;
    config.actions = quarvFormSavingActions(form, &SuppliesRetiradaEditForm::save, {}, QVariant(false));
    auto showing = showQuarvDialogRoute(context, new QuarvFormDialog(std::move(config)), {.barrierDismissible = false});
    // The form is inside a route only after the dialog has been shown, so the lookup follows that
    // call and comes before the wait.
    if (QuarvDialogRoute *route = QuarvDialogRoute::enclosing(form)) {
        // The filter refuses the route's own leaving each time and closes the dialog itself with
        // false, so the caller gets an explicit cancel. During a save it refuses without closing,
        // which keeps the form there for the result.
        route->setLeaveRequestFilter(form, [held] {
            if (held && !held->saving()) {
                closeQuarvDialog(held, QVariant(false));
            }
            return false;
        });
    }
    const std::optional<QVariant> answer = co_await std::move(showing);
    co_return quarvValueAs<bool>(answer);
}

}  // namespace qv
