/*
 * Collects an employee, a moment and an optional reason in a dialog and sends them to the sales
 * client as one manual punch. The constructor builds the widgets once; from then on state changes
 * go into the members and renderEstado copies them to the controls. The date picker, the time
 * picker and the save are coroutines that suspend while they wait, so they check m_saving at the
 * start, and the pickers check it again before they store a result. A successful save closes the
 * dialog with true, and a failed one unlocks it for another try.
 */
#include "presentation/features/employees/widgets/ponto_manual_dialog.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/employees/state/ponto_manual_form.h"
#include "presentation/widgets/date_picker/pt_br_date_picker.h"
#include "presentation/widgets/date_picker/pt_br_time_picker.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_shell.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_styled_button.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/widgets/layout_helpers.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <chrono>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

constexpr std::chrono::milliseconds kPontoManualSnack{4000};
const QColor kPontoManualAccent = QColor::fromRgba(0xFF3B82F6);

// The outlined date and time buttons: the dialogs' secondary look with a
// leading glyph.
class PontoManualBotaoContorno final : public QuarvStyledButton {
public:
    PontoManualBotaoContorno(QuarvGlyph glyph, std::function<void()> acao, QWidget *parent)
        : QuarvStyledButton(parent) {
        setButtonStyle(QuarvDialogButtonStyles::secondary());
        setLeadingIcon(QuarvIcon(glyph));
        setPressedAction(std::move(acao));
    }
};

}  // namespace

// The members are set before the body runs, because buildBody reads m_opcoes and m_codigo.
// renderEstado must come last: it dereferences the date, time and punch widgets that buildBody
// creates.
PontoManualDialog::PontoManualDialog(std::optional<qint64> codigo, std::optional<QString> nome,
                                     QList<PontoColaboradorOpcao> opcoes, SalesLocalDataSource client,
                                     QWidget *parent)
    : QuarvDialogFrame(nullptr, parent),
      m_client(std::move(client)),
      m_opcoes(opcoesPontoManual(opcoes)),
      m_codigo(codigo),
      m_dataHora(Clock::current().now()) {
    setObjectName(u"pontoManualDialog"_s);
    // Both buttons start without an action; renderEstado gives them one according to the state.
    m_cancelar = new QuarvDialogSecondaryButton({.label = PontoManualTexts::kCancelar});
    m_cancelar->setObjectName(u"pontoManualCancelar"_s);
    m_salvar = new QuarvDialogPrimaryButton({.label = PontoManualTexts::kSalvar});
    m_salvar->setObjectName(u"pontoManualSalvar"_s);
    // buildBody runs here, while the shell's settings are being filled in, so the body's widgets
    // exist from this statement on.
    auto *shell = new QuarvDialogShell({.type = QuarvDialogType::info,
                                        .title = PontoManualTexts::kTitulo,
                                        .details = buildBody(nome),
                                        .accentColor = kPontoManualAccent,
                                        .primaryActionColor = kPontoManualAccent,
                                        .footer = {m_cancelar, m_salvar},
                                        .maxWidth = 480,
                                        .compactHeader = true,
                                        .scrollable = true});
    setChild(shell);
    setMaximumWidth(480);
    renderEstado();
}

QWidget *PontoManualDialog::buildBody(const std::optional<QString> &nome) {
    auto *corpo = new QWidget;
    corpo->setObjectName(u"pontoManualCorpo"_s);
    auto *coluna = new QVBoxLayout(corpo);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);

    QLabel *explicacao = plainTextLabel(PontoManualTexts::kExplicacao, corpo);
    explicacao->setWordWrap(true);
    QFont fonte = explicacao->font();
    fonte.setPointSize(13);
    explicacao->setFont(fonte);
    coluna->addWidget(explicacao);
    coluna->addSpacing(12);

    // The combo box exists only when there are options to choose from. Without them
    // m_colaboradores stays null, which renderEstado checks, and m_codigo keeps the value given to
    // the constructor.
    if (!m_opcoes.isEmpty()) {
        auto *linha = new QWidget(corpo);
        auto *fila = new QHBoxLayout(linha);
        fila->setContentsMargins(0, 0, 0, 0);
        fila->setSpacing(8);
        auto *icone = new QLabel(linha);
        icone->setPixmap(QuarvIcon(QuarvGlyph::person).pixmap(20, AppColors::current().onSurfaceVariant));
        fila->addWidget(icone);
        m_colaboradores = new QComboBox(linha);
        m_colaboradores->setObjectName(u"pontoManualColaborador"_s);
        m_colaboradores->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        m_colaboradores->setMinimumContentsLength(12);
        m_colaboradores->view()->setTextElideMode(Qt::ElideRight);
        // The dereference of codigo needs a value in each option, so m_opcoes must hold only the
        // list that opcoesPontoManual returned.
        for (const PontoColaboradorOpcao &opcao : std::as_const(m_opcoes)) {
            m_colaboradores->addItem(opcao.rotuloDropdown(), QVariant::fromValue(*opcao.codigo));
        }
        // findData answers -1 for a code that is not in the list, and index -1 shows the box with
        // nothing selected, the same as having no code.
        m_colaboradores->setCurrentIndex(m_codigo ? m_colaboradores->findData(QVariant::fromValue(*m_codigo)) : -1);
        // activated fires for a choice made by the user and not for setCurrentIndex, so filling
        // the box in code does not run this handler.
        connect(m_colaboradores, &QComboBox::activated, this, [this](int indice) {
            if (indice < 0 || m_saving) {
                return;
            }
            m_codigo = m_colaboradores->itemData(indice).toLongLong();
            renderEstado();
        });
        fila->addWidget(m_colaboradores, 1);
        coluna->addWidget(campoRotulado(PontoManualTexts::kColaborador, linha));
    } else {
        // A name made only of spaces counts as missing and gives way to the fallback text; any
        // other name is shown as received, untrimmed.
        const QString texto = nome && !nome->trimmed().isEmpty() ? *nome : PontoManualTexts::kNenhumColaborador;
        QLabel *rotulo = plainTextLabel(texto, corpo);
        rotulo->setObjectName(u"pontoManualNome"_s);
        rotulo->setWordWrap(true);
        coluna->addWidget(rotulo);
    }

    coluna->addSpacing(8);
    // A click handler cannot await, so spawn starts the coroutine and the handler returns at once.
    m_data = new PontoManualBotaoContorno(QuarvGlyph::calendarToday, [this] { spawn(escolherData()); }, corpo);
    m_data->setObjectName(u"pontoManualData"_s);
    coluna->addWidget(m_data);
    coluna->addSpacing(6);
    m_hora = new PontoManualBotaoContorno(QuarvGlyph::schedule, [this] { spawn(escolherHora()); }, corpo);
    m_hora->setObjectName(u"pontoManualHorario"_s);
    coluna->addWidget(m_hora);

    coluna->addSpacing(8);
    m_batida = new QLabel(corpo);
    m_batida->setObjectName(u"pontoManualBatida"_s);
    // Plain text keeps QLabel from guessing at rich text in what renderEstado puts here.
    m_batida->setTextFormat(Qt::PlainText);
    QFont titulo = m_batida->font();
    titulo.setWeight(QFont::DemiBold);
    m_batida->setFont(titulo);
    coluna->addWidget(m_batida);

    coluna->addSpacing(12);
    m_motivo = new FormTextField({.label = PontoManualTexts::kMotivo,
                                  .hint = PontoManualTexts::kMotivoDica,
                                  .minLines = 2,
                                  .maxLines = 2,
                                  .inputHints = Qt::ImhMultiLine},
                                 corpo);
    m_motivo->setObjectName(u"pontoManualMotivo"_s);
    coluna->addWidget(m_motivo);
    return corpo;
}

// Safe to repeat: it derives the whole look from m_dataHora, m_codigo and m_saving, so a method
// that changes one of them calls it afterwards.
void PontoManualDialog::renderEstado() {
    // The three texts come from the same m_dataHora and cannot disagree. Seconds stay in the value
    // but are not shown: 08:15:42 reads as 08:15.
    m_data->setText(PontoManualTexts::kDataPrefixo + m_dataHora.toString(u"dd/MM/yyyy"_s));
    m_hora->setText(PontoManualTexts::kHorarioPrefixo + m_dataHora.toString(u"HH:mm"_s));
    m_batida->setText(PontoManualTexts::kBatidaPrefixo + m_dataHora.toString(u"dd/MM/yyyy HH:mm"_s));
    if (m_colaboradores) {
        m_colaboradores->setEnabled(!m_saving);
    }
    m_data->setEnabled(!m_saving);
    m_hora->setEnabled(!m_saving);

    // An empty function leaves the button without an action, so Cancel cannot close the dialog
    // while a punch is being sent.
    std::function<void()> cancelar;
    if (!m_saving) {
        cancelar = [this] { closeQuarvDialog(this, QVariant(false)); };
    }
    m_cancelar->setConfig({.label = PontoManualTexts::kCancelar, .onPressed = cancelar});
    std::function<void()> salvarAcao;
    if (podeSalvarPontoManual(m_codigo, m_saving)) {
        salvarAcao = [this] { spawn(salvar()); };
    }
    m_salvar->setConfig({.label = m_saving ? PontoManualTexts::kSalvando : PontoManualTexts::kSalvar,
                         .onPressed = salvarAcao,
                         .accent = kPontoManualAccent,
                         .icon = m_saving ? QuarvIcon() : QuarvIcon(QuarvGlyph::add)});
    // Emitted last, so a listener finds the controls already updated.
    Q_EMIT estadoMudou();
}

QCoro::Task<> PontoManualDialog::escolherData() {
    if (m_saving) {
        co_return;
    }
    // The limits are worked out on each opening from the current day, so a dialog left open past
    // midnight still offers the right range.
    const PontoManualLimitesData limites = limitesDataPontoManual(Clock::current().now().date());
    auto escolhendo = pickDate(this, m_dataHora.date(), limites.primeiro, limites.ultimo);
    const std::optional<std::optional<QDate>> dia = co_await guarded(this, std::move(escolhendo));
    // The order matters: an empty outer optional means the guarded wait gave nothing, and the
    // coroutine ends without reading a member. An empty inner one means no date was picked. A save
    // begun meanwhile also discards the pick.
    if (!dia || !*dia || m_saving) {
        co_return;
    }
    m_dataHora = pontoManualComData(m_dataHora, **dia);
    renderEstado();
}

QCoro::Task<> PontoManualDialog::escolherHora() {
    if (m_saving) {
        co_return;
    }
    // The picker starts from hour and minute alone, so 08:15:42 is offered as 08:15:00.
    const QTime atual = m_dataHora.time();
    auto escolhendo = pickTime(this, QTime(atual.hour(), atual.minute()));
    const std::optional<std::optional<QTime>> hora = co_await guarded(this, std::move(escolhendo));
    if (!hora || !*hora || m_saving) {
        co_return;
    }
    m_dataHora = pontoManualComHora(m_dataHora, **hora);
    renderEstado();
}

QCoro::Task<> PontoManualDialog::salvar() {
    if (m_saving) {
        co_return;
    }
    // Checked here as well as in renderEstado, because salvar is public and can be called without
    // going through the button.
    if (!m_codigo) {
        QuarvFeedback::showErrorSnack(this, PontoManualTexts::kSelecioneColaborador, kPontoManualSnack);
        co_return;
    }
    // Set before the first suspension, so a second call returns at the check above and the pickers
    // drop late results.
    m_saving = true;
    renderEstado();
    std::optional<QJsonObject> registrado;
    try {
        auto enviando = m_client.registrarPontoManual(*m_codigo, m_dataHora, m_motivo->text().trimmed());
        const std::optional<std::optional<QJsonObject>> resposta = co_await guarded(this, std::move(enviando));
        // Ends without resetting m_saving or drawing, since after an empty guarded result the
        // dialog's members must not be touched.
        if (!resposta) {
            co_return;
        }
        registrado = *resposta;
    } catch (...) {
        // An exception is treated like an answer without a record, so both reach the one error
        // message below.
        registrado.reset();
    }
    // Unlocked before the outcome is examined, so after a failure the buttons work again with the
    // entries still in place.
    m_saving = false;
    renderEstado();
    if (registrado) {
        closeQuarvDialog(this, QVariant(true));
        co_return;
    }
    QuarvFeedback::showErrorSnack(this, PontoManualTexts::kFalhaRegistrar, kPontoManualSnack);
}

QCoro::Task<std::optional<bool>> mostrarDialogoRegistroPontoManual(QWidget *context, std::optional<qint64> codigo,
                                                                   std::optional<QString> nome,
                                                                   QList<PontoColaboradorOpcao> opcoes,
                                                                   SalesLocalDataSource client) {
    auto *dialog = new PontoManualDialog(codigo, std::move(nome), std::move(opcoes), std::move(client));
    // The coroutine waits here until the route ends, then converts the value passed to
    // closeQuarvDialog into the optional bool.
    const std::optional<QVariant> result =
        co_await showQuarvDialogRoute(context, dialog, {.barrierDismissible = true, .useRootNavigator = true});
    co_return quarvValueAs<bool>(result);
}

}  // namespace qv
