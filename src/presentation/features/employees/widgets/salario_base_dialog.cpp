/*
 * Edits an employee's base pay in a modal form and hands back the checked result to the awaiting
 * caller. The constructor copies the current rule's choices into members and builds the fields
 * from them. The combos then write the user's choices back to those members, and render() shows
 * the fields that suit them. Saving gathers texts and members into one input for the form's rules,
 * which answer with either an error message or the result the dialog closes with.
 */
#include "presentation/features/employees/widgets/salario_base_dialog.h"

#include "core/clock/clock.h"
#include "core/utils/money_cents.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/widgets/layout_helpers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

namespace qv {

using namespace Qt::StringLiterals;

namespace salario_base_form {

constexpr std::chrono::milliseconds kSalarioBaseSnack{4000};

// The buttons start without handlers because this list is built for the base class, before the
// dialog's own members exist. The constructor attaches the handlers afterwards by position, so
// Cancel must stay first and Save second.
QList<QWidget *> salarioBaseActions() {
    return {new QuarvDialogSecondaryButton({.label = u"Cancelar"_s}),
            new QuarvDialogPrimaryButton({.label = u"Salvar"_s, .accent = AppColors::current().primary})};
}

QLabel *helpLabel(const QString &text, QWidget *parent) {
    QLabel *label = plainTextLabel(text, parent);
    label->setWordWrap(true);
    QFont small = label->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    label->setFont(small);
    return label;
}

// A combo's entry of the value, or the first one (a choice always shows).
void selectValue(QComboBox *combo, const QVariant &value) {
    const int at = combo->findData(value);
    combo->setCurrentIndex(at >= 0 ? at : 0);
}

}  // namespace salario_base_form


// The initial mode and weekday are read from m_rule, since the parameter has been moved from by
// then. This needs m_rule to be declared ahead of them in the class.
SalarioBaseDialog::SalarioBaseDialog(QString nome, EmployeePayRule rule, QWidget *parent)
    : QuarvFormDialog({.type = QuarvDialogType::info,
                       .title = kTitulo,
                       .content = new QScrollArea,
                       .actions = salario_base_form::salarioBaseActions(),
                       .maxWidth = 520,
                       .fitContent = true,
                       .showClose = false},
                      parent),
      m_nome(std::move(nome)),
      m_rule(std::move(rule)),
      m_modoRecebDiaria(m_rule.modoRecebimentoDiaria),
      m_diaSemPag(m_rule.diaSemanaPagamento) {
    using namespace salario_base_form;
    setObjectName(u"salarioBaseDialog"_s);
    // An explicit remuneration type wins over the periodicity, which is consulted only when the
    // type is absent. For example, no type with a periodicity of kDiaria opens on the daily model,
    // while a type of kFixo with that same periodicity opens on CLT. Any type other than kDiaria
    // also ends up as CLT. This has to be settled before buildForm(), which selects the combo's
    // entry from m_modelo.
    const QString tipo = m_rule.tipoRemuneracao.value_or(m_rule.periodicidade == pay_rule::kDiaria ? pay_rule::kDiaria : pay_rule::kFixo);
    m_modelo = tipo == pay_rule::kDiaria ? pay_rule::kModeloDiaria : pay_rule::kModeloClt;

    // The cast relies on the QScrollArea passed as the content in the initializer list above. The
    // scroll area takes ownership of the form, which is created without a parent.
    auto *scroll = static_cast<QScrollArea *>(content());
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(buildForm());

    // The positions and the casts follow the order and types of salarioBaseActions(); changing one
    // side means changing the other.
    const QList<QWidget *> &buttons = actionBar()->buttons();
    auto *cancelar = static_cast<QuarvDialogSecondaryButton *>(buttons.at(0));
    cancelar->setObjectName(u"salarioBaseCancelar"_s);
    cancelar->setConfig({.label = u"Cancelar"_s, .onPressed = [this] { closeQuarvDialog(this); }});
    auto *salvarButton = static_cast<QuarvDialogPrimaryButton *>(buttons.at(1));
    salvarButton->setObjectName(u"salarioBaseSalvar"_s);
    salvarButton->setConfig(
        {.label = u"Salvar"_s, .onPressed = [this] { salvar(); }, .accent = AppColors::current().primary});

    // Must follow buildForm(), whose widgets it uses without null checks.
    render();
    // The zero timer puts off the focus until the event loop runs, after construction has
    // finished. With the line edit as the context object, the call is dropped if the field is
    // destroyed first.
    QTimer::singleShot(0, m_salario->lineEdit(), [line = m_salario->lineEdit()] { line->setFocus(); });
}

// Creates the fields of both pay models at once. Switching models only hides or shows them, so
// what was typed under one model is still there on coming back to it.
QWidget *SalarioBaseDialog::buildForm() {
    using namespace salario_base_form;
    auto *form = new QWidget;
    form->setObjectName(u"salarioBaseForm"_s);
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto *salarioBox = new QWidget(form);
    auto *salarioLayout = new QVBoxLayout(salarioBox);
    salarioLayout->setContentsMargins(0, 0, 0, 0);
    salarioLayout->setSpacing(4);
    m_salarioLabel = plainTextLabel(QString(), salarioBox);
    m_salarioLabel->setObjectName(u"salarioBaseValorRotulo"_s);
    m_salario = new FormTextField({.inputHints = Qt::ImhFormattedNumbersOnly}, salarioBox);
    m_salario->setObjectName(u"salarioBaseValor"_s);
    // A missing, zero or negative salary leaves the field empty rather than showing an amount, and
    // so does one that cannot be turned into cents.
    if (m_rule.salarioBase && *m_rule.salarioBase > 0) {
        if (const std::optional<qint64> cents = moneyCents(*m_rule.salarioBase)) {
            m_salario->setText(moneyEditText(*cents));
        }
    }
    salarioLayout->addWidget(m_salarioLabel);
    salarioLayout->addWidget(m_salario);
    layout->addWidget(salarioBox);

    m_modeloCombo = new QComboBox(form);
    m_modeloCombo->setObjectName(u"salarioBaseModelo"_s);
    m_modeloCombo->addItem(u"CLT - salario mensal fixo (escala do mes)"_s, pay_rule::kModeloClt);
    m_modeloCombo->addItem(u"Diaria - valor por dia trabalhado"_s, pay_rule::kModeloDiaria);
    selectValue(m_modeloCombo, m_modelo);
    // activated fires only on the user's choice, not on setCurrentIndex(). Selecting the initial
    // entry therefore cannot reach render() while the later fields are still null.
    connect(m_modeloCombo, &QComboBox::activated, this, [this](int index) {
        m_modelo = index >= 0 && m_modeloCombo->itemData(index).toString() == pay_rule::kModeloDiaria ? pay_rule::kModeloDiaria
                                                                                           : pay_rule::kModeloClt;
        render();
    });
    layout->addWidget(campoRotulado(u"Modelo de remuneracao *"_s, m_modeloCombo));

    m_dia = new FormTextField({.label = u"Dia do pagamento *"_s,
                               .helper = u"Fecha do dia 1 ao ultimo dia do mes. Pago no dia escolhido."_s,
                               .inputHints = Qt::ImhDigitsOnly},
                              form);
    m_dia->setObjectName(u"salarioBaseDia"_s);
    if (m_rule.diaPagamento) {
        m_dia->setText(QString::number(*m_rule.diaPagamento));
    }
    layout->addWidget(m_dia);

    // The combo and its help text share one box so that a single visibility switch covers both.
    m_modoBox = new QWidget(form);
    auto *modoLayout = new QVBoxLayout(m_modoBox);
    modoLayout->setContentsMargins(0, 0, 0, 0);
    modoLayout->setSpacing(4);
    m_modoCombo = new QComboBox(m_modoBox);
    m_modoCombo->setObjectName(u"salarioBaseQuandoPaga"_s);
    m_modoCombo->addItem(u"Todo dia (vence no dia seguinte)"_s, pay_rule::kDiaSeguinte);
    m_modoCombo->addItem(u"Semanalmente (ciclo da escala)"_s, pay_rule::kSemanal);
    m_modoCombo->addItem(u"Quinzenal (uma semana sim, outra nao)"_s, pay_rule::kQuinzenal);
    selectValue(m_modoCombo, m_modoRecebDiaria);
    // The weekday field depends on this choice as well, so the form is rendered again.
    connect(m_modoCombo, &QComboBox::activated, this, [this](int index) {
        m_modoRecebDiaria = index >= 0 ? m_modoCombo->itemData(index).toString() : pay_rule::kDiaSeguinte;
        render();
    });
    modoLayout->addWidget(campoRotulado(u"Quando paga *"_s, m_modoCombo));
    modoLayout->addWidget(helpLabel(u"Gera aviso de vencimento conforme a escolha."_s, m_modoBox));
    layout->addWidget(m_modoBox);

    m_diaSemanaCombo = new QComboBox(form);
    m_diaSemanaCombo->setObjectName(u"salarioBaseDiaSemana"_s);
    const QStringList dias = {u"Segunda"_s, u"Terca"_s, u"Quarta"_s, u"Quinta"_s,
                              u"Sexta"_s,   u"Sabado"_s, u"Domingo"_s};
    // Each entry carries its weekday number, from 1 for Segunda to 7 for Domingo; Sabado, at index
    // 5, carries 6.
    for (int i = 0; i < dias.size(); ++i) {
        m_diaSemanaCombo->addItem(dias.at(i), i + 1);
    }
    // A weekday outside the week shows Saturday, the default.
    const int shownDay = m_diaSemanaCombo->findData(m_diaSemPag);
    m_diaSemanaCombo->setCurrentIndex(shownDay >= 0 ? shownDay : m_diaSemanaCombo->findData(6));
    // No render() here, since no field's visibility depends on the weekday.
    connect(m_diaSemanaCombo, &QComboBox::activated, this, [this](int index) {
        m_diaSemPag = index >= 0 ? m_diaSemanaCombo->itemData(index).toInt() : 6;
    });
    m_diaSemanaBox = campoRotulado(u"Dia da semana do pagamento"_s, m_diaSemanaCombo);
    m_diaSemanaBox->setParent(form);
    layout->addWidget(m_diaSemanaBox);
    layout->addStretch(1);
    return form;
}

// Derives the label and the visible fields from m_modelo and m_modoRecebDiaria, so it must run
// after either changes. CLT shows the payment day alone. The daily model shows the payment mode
// instead, and adds the weekday for kSemanal or kQuinzenal but not for kDiaSeguinte.
void SalarioBaseDialog::render() {
    const bool diaria = m_modelo == pay_rule::kModeloDiaria;
    m_salarioLabel->setText(diaria ? u"Valor da diaria padrao *"_s : u"Salario mensal CLT *"_s);
    m_dia->setVisible(!diaria);
    m_modoBox->setVisible(diaria);
    m_diaSemanaBox->setVisible(diaria && (m_modoRecebDiaria == pay_rule::kSemanal || m_modoRecebDiaria == pay_rule::kQuinzenal));
}

// Sends the hidden fields' values too, together with the model they are to be read by. The two
// anchor values have no field in the form and pass through unchanged from the rule the dialog was
// opened with.
void SalarioBaseDialog::salvar() {
    using namespace salario_base_form;
    SalarioBaseInput input;
    input.nome = m_nome;
    input.salarioText = m_salario->text();
    input.diaText = m_dia->text();
    input.modelo = m_modelo;
    input.modoRecebimentoDiaria = m_modoRecebDiaria;
    input.diaSemanaPagamento = m_diaSemPag;
    input.dataAncora = m_rule.dataAncora;
    input.diaSemanaAncora = m_rule.diaSemanaAncora;
    input.hoje = Clock::current().now().date();
    auto outcome = buildSalarioBaseResult(input);
    // The outcome holds either a message or a result. A message leaves the dialog open with the
    // entries intact, so the user can correct them and save again.
    if (const QString *message = std::get_if<QString>(&outcome)) {
        QuarvFeedback::showErrorSnack(this, *message, kSalarioBaseSnack);
        return;
    }
    // The type wrapped here must match the one showSalarioBaseDialog() unwraps.
    closeQuarvDialog(this, QVariant::fromValue(std::get<SalarioBaseResult>(outcome)));
}

QCoro::Task<std::optional<SalarioBaseResult>> showSalarioBaseDialog(QWidget *context, QString nome,
                                                                    EmployeePayRule rule) {
    auto *dialog = new SalarioBaseDialog(std::move(nome), std::move(rule), context);
    // A click outside does not close the form, so typed values are not lost by accident. Cancel
    // closes it without a value, whereas saving supplies the SalarioBaseResult asked for below.
    const std::optional<QVariant> result =
        co_await showQuarvDialogRoute(context, dialog, {.barrierDismissible = false, .useRootNavigator = true});
    co_return quarvValueAs<SalarioBaseResult>(result);
}

}  // namespace qv
