/*
 * Edits the company's weekly hours and tolerance in a dialog and saves them through the data
 * source. The dialog owns the working copy in m_dias and m_tolerancia: the week editor reports
 * changes to it, and setDias stores them and hands the list back for display. m_saving drives the
 * lock, and renderEstado must run after it changes so that the buttons and the editor follow.
 * salvar builds the record from the working copy, waits for the write and closes with true on
 * success; otherwise the dialog stays open with what was entered.
 */
#include "presentation/features/employees/widgets/ponto_jornada_empresa_dialog.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/employees/state/ponto_jornada_empresa_form.h"
#include "presentation/features/employees/widgets/ponto_horario_semana_editor.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/layout_helpers.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

constexpr std::chrono::milliseconds kJornadaEmpresaSnack{4000};

}  // namespace

// Members are initialised in the order the class declares them, so m_jornada has to be declared
// before m_dias and m_tolerancia, which read it. The parameter jornada has been moved from by then
// and must not be read instead.
PontoJornadaEmpresaDialog::PontoJornadaEmpresaDialog(PontoJornadaConfig jornada, SalesLocalDataSource client,
                                                     QWidget *parent)
    : QuarvFormDialog({.type = QuarvDialogType::info,
                       .title = JornadaEmpresaTexts::kTitulo,
                       .content = new QScrollArea,
                       .actions = quarvFormCancelSaveActions({}, {}),
                       .maxWidth = 600,
                       .maxHeightFactor = 0.88,
                       .showClose = false},
                      parent),
      m_jornada(std::move(jornada)),
      m_client(std::move(client)),
      m_dias(diasIniciaisJornadaEmpresa(m_jornada)),
      m_tolerancia(m_jornada.toleranciaMinutos) {
    setObjectName(u"pontoJornadaEmpresaDialog"_s);
    // The form comes first because renderEstado uses m_copiar and m_editor.
    buildForm();
    renderEstado();
}

void PontoJornadaEmpresaDialog::buildForm() {
    // The cast holds because the constructor passes a QScrollArea as the content; the two must
    // change together.
    auto *scroll = static_cast<QScrollArea *>(content());
    scroll->setObjectName(u"jornadaEmpresaFormulario"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *corpo = new QWidget(scroll);
    auto *coluna = new QVBoxLayout(corpo);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);
    QLabel *explicacao = plainTextLabel(JornadaEmpresaTexts::kExplicacao, corpo);
    explicacao->setWordWrap(true);
    coluna->addWidget(explicacao);
    coluna->addSpacing(8);

    m_copiar = new QToolButton(corpo);
    m_copiar->setObjectName(u"jornadaEmpresaCopiar"_s);
    m_copiar->setText(JornadaEmpresaTexts::kCopiarPrimeiroDiaUtil);
    m_copiar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_copiar->setAutoRaise(true);
    m_copiar->setIcon(QuarvIcon(QuarvGlyph::contentCopy).toQIcon(18, AppColors::current().primary));
    connect(m_copiar, &QToolButton::clicked, this, [this] { aplicarHorarioPadraoATodos(); });
    coluna->addWidget(m_copiar, 0, Qt::AlignLeft);

    m_editor = new PontoHorarioSemanaEditor(
        {.dias = m_dias,
         .onChanged = [this](QList<PontoJornadaDiaConfig> dias) { setDias(std::move(dias)); },
         .editable = true,
         .mostrarTolerancia = true,
         .toleranciaMinutos = m_tolerancia,
         .onTolerancia =
             [this](int minutos) {
                 // Unlike the days, the tolerance is not handed back to the editor, which leaves
                 // the text and the cursor alone while the user types.
                 m_tolerancia = minutos;
                 Q_EMIT estadoMudou();
             }},
        corpo);
    coluna->addWidget(m_editor);
    coluna->addStretch(1);
    scroll->setWidget(corpo);
}

void PontoJornadaEmpresaDialog::renderEstado() {
    QuarvFormCancelSaveOptions botoes;
    botoes.accent = AppColors::current().primary;
    botoes.saving = m_saving;
    std::function<void()> cancelar;
    std::function<void()> salvarAcao;
    // During a save both actions stay empty, so neither cancel nor a second save can be started
    // from these buttons.
    if (!m_saving) {
        cancelar = [this] { closeQuarvDialog(this, QVariant(false)); };
        salvarAcao = [this] { spawn(salvar()); };
    }
    updateQuarvFormCancelSaveActions(actionBar()->buttons(), cancelar, salvarAcao, botoes);
    m_copiar->setEnabled(!m_saving);
    m_editor->setEditable(!m_saving);
    Q_EMIT estadoMudou();
}

// The single way in for new days, from the editor and from the copy button alike. The list is
// stored and shown before the signal, so listeners find both up to date.
void PontoJornadaEmpresaDialog::setDias(QList<PontoJornadaDiaConfig> dias) {
    m_dias = std::move(dias);
    m_editor->setDias(m_dias);
    Q_EMIT estadoMudou();
}

void PontoJornadaEmpresaDialog::aplicarHorarioPadraoATodos() {
    // Repeats the lock that the disabled button gives, for calls that do not come from the button,
    // and leaves an empty week alone as it has no day to copy from.
    if (m_saving || m_dias.isEmpty()) {
        return;
    }
    setDias(copiarHorarioPrimeiroDiaUtil(m_dias));
}

QCoro::Task<> PontoJornadaEmpresaDialog::salvar() {
    if (m_saving) {
        co_return;
    }
    // Set before the first wait, so a second call made meanwhile ends at the test above and does
    // not write twice.
    m_saving = true;
    renderEstado();
    // The record is put together before the wait, with the week editor already locked by
    // renderEstado.
    const PontoJornadaConfig jornada = jornadaEmpresaParaSalvar(m_jornada, m_dias, m_tolerancia);
    bool salvou = false;
    try {
        auto gravando = m_client.savePontoJornada(jornada.toJson());
        const std::optional<bool> resposta = co_await guarded(this, std::move(gravando));
        // No value from guarded means the task must end without touching the dialog, so even
        // m_saving is left as it is.
        if (!resposta) {
            co_return;
        }
        salvou = *resposta;
    } catch (...) {
        salvou = false;
    }
    // Unlocked for both outcomes, so after a failure the user can correct the hours or try again.
    m_saving = false;
    renderEstado();
    if (salvou) {
        closeQuarvDialog(this, QVariant(true));
        co_return;
    }
    QuarvFeedback::showErrorSnack(this, JornadaEmpresaTexts::kFalhaSalvar, kJornadaEmpresaSnack);
}

QCoro::Task<bool> mostrarDialogoJornadaEmpresa(QWidget *context, SalesLocalDataSource client,
                                               PontoJornadaConfig jornada) {
    auto *dialog = new PontoJornadaEmpresaDialog(std::move(jornada), std::move(client), context);
    const std::optional<QVariant> result =
        co_await showQuarvDialogRoute(context, dialog, {.barrierDismissible = false, .useRootNavigator = true});
    // Cancel sends false, and a dialog that ends without a value counts as false too, so true
    // means the hours were saved.
    co_return quarvValueAs<bool>(result).value_or(false);
}

}  // namespace qv
