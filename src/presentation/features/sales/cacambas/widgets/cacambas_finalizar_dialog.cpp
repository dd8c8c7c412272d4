/*
 * Asks for the pickup time and a note, then marks an allocation as finished through the sales data
 * source. finalizarAlocacaoCacamba reads the ids from the row, refuses a row with neither, and
 * opens the dialog. Inside it, finalizar sends the form while m_saving is set; setSaving switches
 * buttons, fields and progress ring between the two states. Since the send is asynchronous, the
 * code checks guarded pointers again before using the dialog afterwards.
 */
#include "presentation/features/sales/cacambas/widgets/cacambas_finalizar_dialog.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/logging/logger.h"
#include "presentation/features/sales/cacambas/controller/cacambas_controller.h"
#include "presentation/features/sales/cacambas/state/cacambas_alocacao_rules.h"
#include "presentation/features/sales/cacambas/state/cacambas_value_readers.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_data_hora_field.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_envio_formulario.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/widgets/layout_helpers.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"

#include <QLabel>
#include <QVBoxLayout>

#include <optional>

namespace qv {

using namespace Qt::StringLiterals;
using TextosFinalizarDialogCacamba = cacambas::CacambasAlocacaoTexts;

namespace {

// The base class takes its content and buttons as constructor arguments, so they are created here
// before the dialog exists. The constructor later finds the buttons by object name; these names
// and the findChild calls must match.
QuarvFormDialog::Config configFinalizarCacamba() {
    auto *content = new QWidget;
    content->setObjectName(u"cacambaFinalizarContent"_s);
    auto *cancelar = new QuarvDialogSecondaryButton({.label = TextosFinalizarDialogCacamba::cancelar});
    cancelar->setObjectName(u"cacambaFinalizarCancelar"_s);
    auto *finalizar = new QuarvDialogPrimaryButton({.label = TextosFinalizarDialogCacamba::finalizar});
    finalizar->setObjectName(u"cacambaFinalizarConfirmar"_s);
    return {.type = QuarvDialogType::info,
            .title = TextosFinalizarDialogCacamba::tituloFinalizar,
            .content = content,
            .actions = {cancelar, finalizar},
            .icon = QuarvIcon(QuarvGlyph::checkCircle),
            .maxWidth = 440,
            .fitContent = true};
}

// Turns zero and negative ids into "not given": 7 stays 7, while 0 becomes an empty optional.
std::optional<qint64> idFinalizarCacambaOuNada(qint64 id) { return id > 0 ? std::optional<qint64>(id) : std::nullopt; }

}  // namespace

CacambaFinalizarDialog::CacambaFinalizarDialog(CacambasController &controller, qint64 alocacaoId, qint64 cacambaId,
                                               QWidget *parent)
    : QuarvFormDialog(configFinalizarCacamba(), parent),
      m_controller(&controller),
      m_alocacaoId(alocacaoId),
      m_cacambaId(cacambaId) {
    setObjectName(u"cacambaFinalizarDialog"_s);
    QWidget *body = content();
    body->setMinimumWidth(340);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    QLabel *texto = plainTextLabel(TextosFinalizarDialogCacamba::confirmeRetirada, body);
    texto->setWordWrap(true);
    layout->addWidget(texto);
    m_retirada =
        new CacambasDataHoraField(TextosFinalizarDialogCacamba::campoDataRetirada, Clock::current().now(), body);
    m_retirada->setObjectName(u"cacambaFinalizarRetirada"_s);
    layout->addWidget(m_retirada);
    m_observacao = new FormTextField({.label = TextosFinalizarDialogCacamba::campoObservacao}, body);
    m_observacao->setObjectName(u"cacambaFinalizarObservacao"_s);
    layout->addWidget(m_observacao);
    m_erro = hiddenErrorLabel(body, u"cacambaFinalizarErro"_s);
    m_erro->setWordWrap(true);
    layout->addWidget(m_erro);

    // Works once the base constructor has placed the buttons under the dialog. Both pointers are
    // used without a null test in setSaving.
    m_finalizar = findChild<QuarvDialogPrimaryButton *>(u"cacambaFinalizarConfirmar"_s);
    m_cancelar = findChild<QuarvDialogSecondaryButton *>(u"cacambaFinalizarCancelar"_s);
    m_progresso = criarAnelEnvioCacambas(m_finalizar);
    // The buttons were created without a handler, so this call is what makes the confirm button
    // work. It comes last because it touches both buttons, the ring and both fields.
    setSaving(false);
}

void CacambaFinalizarDialog::showEvent(QShowEvent *event) {
    QuarvFormDialog::showEvent(event);
    const QPointer<CacambaFinalizarDialog> self(this);
    // The guard asks this function whether a send is running. It holds a guarded pointer and
    // answers false once the dialog is gone.
    segurarSaidaDuranteEnvioCacambas(this, [self] { return self && self->m_saving; });
}

QDateTime CacambaFinalizarDialog::dataRetirada() const { return m_retirada->valor(); }

QString CacambaFinalizarDialog::observacao() const { return m_observacao->text(); }

// An empty message hides the label, which is how finalizar clears the previous error before a new
// attempt.
void CacambaFinalizarDialog::mostrarErro(const QString &mensagem) {
    m_erro->setText(mensagem);
    m_erro->setVisible(!mensagem.isEmpty());
}

void CacambaFinalizarDialog::setSaving(bool saving) {
    m_saving = saving;
    const QPointer<CacambaFinalizarDialog> self(this);
    // While saving, the button loses its label to make way for the ring and gets an empty handler,
    // so it cannot start a second send. Disabled fields keep the form as it was submitted.
    m_finalizar->setConfig({.label = saving ? QString() : TextosFinalizarDialogCacamba::finalizar,
                            .onPressed = saving ? std::function<void()>() : std::function<void()>([self] {
                                if (self) {
                                    spawn(self->finalizar());
                                }
                            })});
    configurarCancelarEnvioCacambas(m_cancelar, TextosFinalizarDialogCacamba::cancelar, this, saving);
    mostrarAnelEnvioCacambas(m_progresso, m_finalizar, saving);
    m_retirada->setEnabled(!saving);
    m_observacao->setEnabled(!saving);
}

QCoro::Task<> CacambaFinalizarDialog::finalizar() {
    // Also stops a second call that does not come through the button.
    if (m_saving || !m_controller) {
        co_return;
    }
    const QPointer<CacambaFinalizarDialog> self(this);
    mostrarErro(QString());
    const QDateTime retirada = dataRetirada();
    debugPrint(QStringLiteral("[CacambaFinalizar] tentativa alocacao_id=") + QString::number(m_alocacaoId) +
               QStringLiteral(" cacamba_id=") + QString::number(m_cacambaId) + QStringLiteral(" data_retirada=") +
               cacambas::dataHoraIsoLocal(retirada));
    // The data source is a local copy in the coroutine frame, so it stays alive for the whole
    // await.
    SalesLocalDataSource source = m_controller->dataSource();
    setSaving(true);
    auto finalizando = source.finalizarCacamba(idFinalizarCacambaOuNada(m_alocacaoId),
                                               idFinalizarCacambaOuNada(m_cacambaId), retirada,
                                               observacao().trimmed());
    const auto finalizada = co_await guarded(this, std::move(finalizando));
    // There are two levels here: an empty outer result, or a destroyed dialog, ends the coroutine
    // quietly; a present result holding false is a failed operation and is reported below.
    if (!finalizada || !self) {
        co_return;
    }
    // Unlocks the form before the outcome is examined, so after a failure the date and note are
    // still there and can be sent again.
    setSaving(false);
    if (!*finalizada) {
        debugPrint(QStringLiteral("[CacambaFinalizar] falha ao finalizar alocacao_id=") +
                   QString::number(m_alocacaoId) + QStringLiteral(" cacamba_id=") + QString::number(m_cacambaId));
        mostrarErro(TextosFinalizarDialogCacamba::falhaFinalizar);
        co_return;
    }
    concluirEnvioCacambas(this, m_controller, TextosFinalizarDialogCacamba::finalizada);
}

QCoro::Task<> finalizarAlocacaoCacamba(QWidget *context, QPointer<CacambasController> controller, QJsonObject row) {
    if (!controller) {
        co_return;
    }
    const qint64 alocacaoId = cacambas::alocacao::idParaFinalizar(row);
    const qint64 cacambaId = cacambas::alocacao::cacambaIdParaFinalizar(row);
    // One id is enough. An allocation id of 0 with a cacamba id of 12 goes on, and the first is
    // later sent as an empty optional; with both below 1 the user gets a message and no dialog
    // opens.
    if (alocacaoId < 1 && cacambaId < 1) {
        controller->showMessage(TextosFinalizarDialogCacamba::semIdentificacao);
        co_return;
    }
    auto *dialog = new CacambaFinalizarDialog(*controller, alocacaoId, cacambaId);
    auto opening = abrirFormularioCacambas(context, dialog);
    co_await std::move(opening);
}

}  // namespace qv
