/*
 * Shows one employee's week in a dialog that first displays a busy page, loads the stored schedule
 * and then swaps to an editable form. Edits go to working copies, m_diasEditor for the hours and
 * m_valores for the daily rates, while m_escala stays as loaded or as last reset. User actions
 * update those copies and then redraw either the whole rate section or just one per-hour line.
 * Saving checks the typed rates, merges the copies into one schedule and sends it. The loading and
 * saving flags decide which page shows and which controls respond.
 */
#include "presentation/features/employees/widgets/escala_colaborador_dialog.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/utils/money_cents.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/employees/state/escala_colaborador_form.h"
#include "presentation/features/employees/widgets/ponto_horario_semana_editor.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/layout_helpers.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// Shared by both failure messages in salvar, the unreadable rate and the failed write.
constexpr std::chrono::milliseconds kEscalaSnack{4000};

QFont semiNegrito(QFont font) {
    font.setWeight(QFont::DemiBold);
    return font;
}

}  // namespace

// The title can still read nome because the base class is initialised before m_nome takes the
// string by move. After that the members depend on declaration order: m_escala is built from
// m_codigo and m_jornada, and m_diasEditor from m_escala, so these fields must keep their order in
// the class.
EscalaColaboradorDialog::EscalaColaboradorDialog(qint64 codigoFuncionario, QString nome, PontoJornadaConfig jornada,
                                                 SalesLocalDataSource client, QWidget *parent)
    : QuarvFormDialog({.type = QuarvDialogType::info,
                       .title = EscalaTexts::kTituloPrefixo + nome,
                       .content = new QStackedWidget,
                       .actions = quarvFormCancelSaveActions({}, {}),
                       .maxWidth = 600,
                       .maxHeightFactor = 0.88,
                       .showClose = false},
                      parent),
      m_codigo(codigoFuncionario),
      m_nome(std::move(nome)),
      m_jornada(std::move(jornada)),
      m_client(std::move(client)),
      m_escala(PontoEscalaConfig::padraoSemanal(m_codigo, m_jornada)),
      m_diasEditor(escalaParaEditor(m_escala)) {
    setObjectName(u"escalaColaboradorDialog"_s);
    // The cast relies on the QStackedWidget passed as .content above. The busy page must be added
    // first and the form second, because renderEstado selects them by index 0 and 1.
    m_pilha = static_cast<QStackedWidget *>(content());
    m_pilha->addWidget(centredBusyPage(m_pilha));
    m_pilha->addWidget(buildForm());
    renderEstado();
    // Started last because carregar ends by using m_editor and the stacked pages, which buildForm
    // has to have created. Until it finishes, m_loading keeps its initial true and the busy page
    // stays up.
    spawn(carregar());
}

QWidget *EscalaColaboradorDialog::buildForm() {
    auto *scroll = new QScrollArea(m_pilha);
    scroll->setObjectName(u"escalaFormulario"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *corpo = new QWidget(scroll);
    auto *coluna = new QVBoxLayout(corpo);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(8);
    QLabel *explicacao = plainTextLabel(EscalaTexts::kExplicacao, corpo);
    explicacao->setWordWrap(true);
    coluna->addWidget(explicacao);

    auto *usarPadrao = new QToolButton(corpo);
    usarPadrao->setObjectName(u"escalaUsarPadrao"_s);
    usarPadrao->setText(EscalaTexts::kUsarPadrao);
    usarPadrao->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    usarPadrao->setAutoRaise(true);
    usarPadrao->setIcon(QuarvIcon(QuarvGlyph::contentCopy).toQIcon(18, AppColors::current().primary));
    connect(usarPadrao, &QToolButton::clicked, this, [this] { copiarPadraoEmpresa(); });
    coluna->addWidget(usarPadrao, 0, Qt::AlignLeft);
    m_usarPadrao = usarPadrao;

    // The editor starts with a copy of m_diasEditor and hands back a complete list on each change.
    // From then on the two are kept in step through setDias, in setDiasEditor and syncDiasEditor.
    m_editor = new PontoHorarioSemanaEditor(
        {.dias = m_diasEditor,
         .onChanged = [this](QList<PontoJornadaDiaConfig> dias) { setDiasEditor(std::move(dias)); },
         .editable = true,
         .mostrarTolerancia = false},
        corpo);
    coluna->addWidget(m_editor);

    coluna->addSpacing(8);
    auto *titulo = new QLabel(EscalaTexts::kValorDiarioTitulo, corpo);
    titulo->setFont(semiNegrito(titulo->font()));
    coluna->addWidget(titulo);
    // This layout stays for the life of the form; renderValores replaces the single box inside it,
    // so the section keeps its place below the heading.
    m_valoresLayout = new QVBoxLayout;
    m_valoresLayout->setContentsMargins(0, 0, 0, 0);
    coluna->addLayout(m_valoresLayout);
    coluna->addStretch(1);
    scroll->setWidget(corpo);
    return scroll;
}

// ---- rendering -----------------------------------------------------------------

void EscalaColaboradorDialog::renderEstado() {
    m_pilha->setCurrentIndex(m_loading ? 0 : 1);
    const bool livre = !m_loading && !m_saving;
    QuarvFormCancelSaveOptions botoes;
    botoes.accent = AppColors::current().primary;
    botoes.saving = m_saving;
    std::function<void()> cancelar;
    // An empty function is passed on for an action that is not available: cancel is withheld only
    // during a save, while saving is also withheld during the load.
    if (!m_saving) {
        cancelar = [this] { closeQuarvDialog(this); };
    }
    std::function<void()> salvarAcao;
    if (livre) {
        salvarAcao = [this] { spawn(salvar()); };
    }
    updateQuarvFormCancelSaveActions(actionBar()->buttons(), cancelar, salvarAcao, botoes);
    m_usarPadrao->setEnabled(!m_saving);
    m_editor->setEditable(!m_saving);
    // The rate controls take their enabled state when they are built, so a change of m_saving
    // reaches them only through this rebuild.
    renderValores();
    Q_EMIT estadoMudou();
}

void EscalaColaboradorDialog::renderValores() {
    // The control that reported the change may still be on the stack.
    if (m_valoresBox) {
        // The old box leaves the layout and the widget tree at once, since the new one reuses the
        // same object names and a lookup by name must not find the old controls. Its deletion
        // waits for the event loop.
        m_valoresBox->hide();
        m_valoresLayout->removeWidget(m_valoresBox);
        m_valoresBox->setParent(nullptr);
        m_valoresBox->deleteLater();
    }
    // These labels belong to the box being discarded, so their pointers must be dropped before
    // renderValorHora can look one up.
    m_valorHora.clear();
    m_valoresBox = new QWidget(m_editor->parentWidget());
    m_valoresBox->setObjectName(u"escalaValoresDiarios"_s);
    auto *coluna = new QVBoxLayout(m_valoresBox);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(8);
    if (!m_loading) {
        for (const PontoJornadaDiaConfig &dia : std::as_const(m_diasEditor)) {
            if (dia.trabalha) {
                coluna->addWidget(valorDiariaDia(m_valoresBox, dia));
            }
        }
    }
    m_valoresLayout->addWidget(m_valoresBox);
}

QWidget *EscalaColaboradorDialog::valorDiariaDia(QWidget *parent, const PontoJornadaDiaConfig &dia) {
    // The handlers below capture this number and not dia, which refers into m_diasEditor: that
    // list is replaced on an edit of the hours, while the weekday still finds the right entry
    // afterwards.
    const int diaSemana = dia.diaSemana;
    const PontoEscalaDiaConfig valor = valorDiarioDoDia(m_valores, dia);
    auto *bloco = new QWidget(parent);
    bloco->setObjectName(u"escalaValorDia%1"_s.arg(diaSemana));
    auto *coluna = new QVBoxLayout(bloco);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(2);
    auto *nome = new QLabel(nomeDiaSemanaEscala(diaSemana), bloco);
    nome->setFont(semiNegrito(nome->font()));
    coluna->addWidget(nome);

    auto *grupo = new QButtonGroup(bloco);
    auto radio = [&](const QString &rotulo, const QString &modo) {
        auto *botao = new QRadioButton(rotulo, bloco);
        botao->setObjectName(u"escalaModo%1_%2"_s.arg(diaSemana).arg(modo));
        botao->setChecked(valor.modoValorDiaria == modo);
        botao->setEnabled(!m_saving);
        grupo->addButton(botao);
        // Connected to clicked, which setChecked does not emit, so showing the stored mode never
        // counts as a choice by the user.
        connect(botao, &QRadioButton::clicked, this, [this, diaSemana, modo] { escolherModo(diaSemana, modo); });
        coluna->addWidget(botao);
    };
    radio(EscalaTexts::kModoHerda, kModoValorHerdaBase);
    radio(EscalaTexts::kModoPersonalizado, kModoValorPersonalizado);

    if (valor.modoValorDiaria == kModoValorPersonalizado) {
        // The text is derived from the rate only the first time the field appears. Later rebuilds,
        // such as after a change of hours, show what was typed: "12," stays "12," and is not
        // reformatted under the user.
        if (!m_textosValor.contains(diaSemana)) {
            m_textosValor.insert(diaSemana, textoInicialValorDiario(valor));
        }
        coluna->addWidget(new QLabel(EscalaTexts::kValorDoDia, bloco));
        auto *campo = new QLineEdit(m_textosValor.value(diaSemana), bloco);
        campo->setObjectName(u"escalaValorDoDia%1"_s.arg(diaSemana));
        campo->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        campo->setEnabled(!m_saving);
        // textEdited fires for typing only, not for text set by code.
        connect(campo, &QLineEdit::textEdited, this,
                [this, diaSemana](const QString &texto) { digitarValor(diaSemana, texto); });
        coluna->addWidget(campo);
    }
    auto *porHora = new QLabel(bloco);
    porHora->setObjectName(u"escalaValorHora%1"_s.arg(diaSemana));
    QFont pequena = porHora->font();
    pequena.setPointSizeF(pequena.pointSizeF() * 0.9);
    porHora->setFont(pequena);
    coluna->addWidget(porHora);
    // Registered before the call below, because renderValorHora finds its label through this map.
    m_valorHora.insert(diaSemana, porHora);
    renderValorHora(diaSemana);
    return bloco;
}

void EscalaColaboradorDialog::renderValorHora(int diaSemana) {
    // A weekday without a row, such as a day off, yields a null pointer here and there is nothing
    // to update.
    QLabel *porHora = m_valorHora.value(diaSemana);
    if (!porHora) {
        return;
    }
    // A typed rate that does not read is named in the per-hour line's place.
    if (const std::optional<QString> erro = erroValorDoDia(diaSemana)) {
        porHora->setText(*erro);
        porHora->setStyleSheet(u"color: %1;"_s.arg(AppColors::current().error.name()));
        porHora->setVisible(true);
        return;
    }
    // The same label is reused while the user types, so the error colour of an earlier keystroke
    // has to be cleared once the text reads again.
    porHora->setStyleSheet(QString());
    std::optional<double> valorHora;
    for (const PontoJornadaDiaConfig &dia : std::as_const(m_diasEditor)) {
        if (dia.diaSemana == diaSemana) {
            valorHora = valorHoraDoDia(valorDiarioDoDia(m_valores, dia), dia);
            break;
        }
    }
    // With no hourly figure for the day the line is hidden, so it leaves no gap in the block.
    porHora->setText(valorHora ? EscalaTexts::kValorHoraPrefixo + brlCurrencyText(*valorHora) : QString());
    porHora->setVisible(valorHora.has_value());
}

// Typed text outlives its field: after a day is turned off or set back to the inherited mode, its
// entry stays in m_textosValor. Such leftovers yield no error, so an invalid text the user can no
// longer see does not block saving.
std::optional<QString> EscalaColaboradorDialog::erroValorDoDia(int diaSemana) const {
    const auto texto = m_textosValor.constFind(diaSemana);
    if (texto == m_textosValor.cend()) {
        return std::nullopt;
    }
    for (const PontoJornadaDiaConfig &dia : std::as_const(m_diasEditor)) {
        if (dia.diaSemana == diaSemana) {
            // Only a working day on its own rate has a rate field.
            if (!dia.trabalha || valorDiarioDoDia(m_valores, dia).modoValorDiaria != kModoValorPersonalizado) {
                return std::nullopt;
            }
            return erroValorDiario(*texto);
        }
    }
    return std::nullopt;
}

// ---- actions -------------------------------------------------------------------

QCoro::Task<> EscalaColaboradorDialog::carregar() {
    std::optional<PontoEscalaConfig> guardada;
    try {
        auto lendo = m_client.fetchPontoEscala(m_codigo);
        // Two levels of optional: an empty outer one ends the coroutine before it touches another
        // member, while an empty inner one means there is no stored schedule and the load carries
        // on.
        const std::optional<std::optional<PontoEscalaConfig>> lida = co_await guarded(this, std::move(lendo));
        if (!lida) {
            co_return;
        }
        guardada = *lida;
    } catch (...) {
        // A schedule the service cannot give leaves the company's week.
    }
    // A stored schedule without days counts as none, so m_escala keeps the company week set in the
    // constructor.
    if (guardada && !guardada->dias.isEmpty()) {
        m_escala = *guardada;
    }
    syncDiasEditor();
    m_loading = false;
    renderEstado();
}

// Rebuilds both working copies and the editor from m_escala, discarding edits held in them.
// Callers assign m_escala first and redraw afterwards, since this does not refresh the rate rows.
void EscalaColaboradorDialog::syncDiasEditor() {
    m_diasEditor = escalaParaEditor(m_escala);
    m_valores = valoresDiariosDaEscala(m_escala);
    m_editor->setDias(m_diasEditor);
}

// A day switched on or off gains or loses its rate block, and changed hours alter the per-hour
// figure, hence the full rebuild of the rate section.
void EscalaColaboradorDialog::setDiasEditor(QList<PontoJornadaDiaConfig> dias) {
    m_diasEditor = std::move(dias);
    m_editor->setDias(m_diasEditor);
    renderValores();
    Q_EMIT estadoMudou();
}

// Replaces the schedule in the dialog only; nothing is sent until salvar runs.
void EscalaColaboradorDialog::copiarPadraoEmpresa() {
    if (m_saving) {
        return;
    }
    m_escala = PontoEscalaConfig::padraoSemanal(m_codigo, m_jornada);
    syncDiasEditor();
    // The rate fields show the company week's rates, none, from here on.
    m_textosValor.clear();
    renderValores();
    Q_EMIT estadoMudou();
}

void EscalaColaboradorDialog::escolherModo(int diaSemana, const QString &modo) {
    if (m_saving) {
        return;
    }
    for (const PontoJornadaDiaConfig &dia : std::as_const(m_diasEditor)) {
        if (dia.diaSemana == diaSemana) {
            m_valores.insert(diaSemana, escolherModoValorDiario(valorDiarioDoDia(m_valores, dia), modo));
            break;
        }
    }
    renderValores();
    Q_EMIT estadoMudou();
}

// The text is stored before the line is redrawn, because erroValorDoDia judges the text while the
// per-hour figure comes from m_valores. Calling renderValores here would destroy the field being
// typed in.
void EscalaColaboradorDialog::digitarValor(int diaSemana, const QString &texto) {
    m_textosValor.insert(diaSemana, texto);
    for (const PontoJornadaDiaConfig &dia : std::as_const(m_diasEditor)) {
        if (dia.diaSemana == diaSemana) {
            m_valores.insert(diaSemana, digitarValorDiario(valorDiarioDoDia(m_valores, dia), texto));
            break;
        }
    }
    // The field keeps its focus: only the per-hour line follows the typing.
    renderValorHora(diaSemana);
    Q_EMIT estadoMudou();
}

QCoro::Task<> EscalaColaboradorDialog::salvar() {
    if (m_loading || m_saving) {
        co_return;
    }
    // A mistyped rate is never saved as the rate it had before.
    for (auto texto = m_textosValor.cbegin(); texto != m_textosValor.cend(); ++texto) {
        if (const std::optional<QString> erro = erroValorDoDia(texto.key())) {
            renderValorHora(texto.key());
            QuarvFeedback::showErrorSnack(this, *erro, kEscalaSnack);
            co_return;
        }
    }
    // Set before the first suspension, so a second call returns at the guard above and the
    // controls are disabled while the request runs.
    m_saving = true;
    renderEstado();
    const PontoEscalaConfig escala = escalaParaSalvar(m_escala, m_codigo, m_jornada, m_diasEditor, m_valores);
    bool salvou = false;
    try {
        auto gravando = m_client.savePontoEscala(escala.toJson());
        const std::optional<bool> resposta = co_await guarded(this, std::move(gravando));
        // No answer to work with: leave without touching members or the flags.
        if (!resposta) {
            co_return;
        }
        salvou = *resposta;
    } catch (...) {
        salvou = false;
    }
    // A refusal and an exception both arrive here with salvou false. The form is unlocked with its
    // edits intact, so the user can try again.
    m_saving = false;
    renderEstado();
    if (salvou) {
        closeQuarvDialog(this, QVariant(true));
        co_return;
    }
    QuarvFeedback::showErrorSnack(this, EscalaTexts::kFalhaSalvar, kEscalaSnack);
}

QCoro::Task<std::optional<bool>> mostrarDialogoEscalaColaborador(QWidget *context, qint64 codigoFuncionario,
                                                                 SalesLocalDataSource client,
                                                                 PontoJornadaConfig jornada, QString nome) {
    auto *dialog = new EscalaColaboradorDialog(codigoFuncionario, std::move(nome), std::move(jornada),
                                               std::move(client), context);
    const std::optional<QVariant> result =
        co_await showQuarvDialogRoute(context, dialog, {.barrierDismissible = false, .useRootNavigator = true});
    // salvar closes the route with QVariant(true), whereas the cancel button closes it without a
    // value.
    co_return quarvValueAs<bool>(result);
}

}  // namespace qv
