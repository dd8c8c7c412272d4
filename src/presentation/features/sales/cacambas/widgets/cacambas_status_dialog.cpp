#include "presentation/features/sales/cacambas/widgets/cacambas_status_dialog.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "presentation/features/sales/cacambas/controller/cacambas_controller.h"
#include "presentation/features/sales/cacambas/state/cacambas_registry_rules.h"
#include "presentation/features/sales/cacambas/state/cacambas_value_readers.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_envio_formulario.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/layout_helpers.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;
using TextosStatusDialogCacamba = cacambas::CacambasRegistroTexts;

namespace {

QuarvFormDialog::Config configStatusCacamba() {
    auto *content = new QWidget;
    content->setObjectName(u"cacambaStatusContent"_s);
    auto *cancelar = new QuarvDialogSecondaryButton({.label = TextosStatusDialogCacamba::cancelar});
    cancelar->setObjectName(u"cacambaStatusCancelar"_s);
    auto *salvar = new QuarvDialogPrimaryButton({.label = TextosStatusDialogCacamba::salvar});
    salvar->setObjectName(u"cacambaStatusSalvar"_s);
    return {.type = QuarvDialogType::info,
            .title = TextosStatusDialogCacamba::tituloStatus,
            .content = content,
            .actions = {cancelar, salvar},
            .icon = QuarvIcon(QuarvGlyph::swapHoriz),
            .maxWidth = 420,
            .fitContent = true};
}

}  // namespace

CacambaStatusDialog::CacambaStatusDialog(CacambasController &controller, qint64 id, const QString &status,
                                         QWidget *parent)
    : QuarvFormDialog(configStatusCacamba(), parent), m_controller(&controller), m_id(id) {
    setObjectName(u"cacambaStatusDialog"_s);
    QWidget *body = content();
    body->setMinimumWidth(320);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    m_status = new QComboBox(body);
    m_status->setObjectName(u"cacambaStatusEscolha"_s);
    int atual = -1;
    const QList<cacambas::OpcaoStatusCacamba> opcoes = cacambas::opcoesAlterarStatus();
    for (const cacambas::OpcaoStatusCacamba &opcao : opcoes) {
        if (opcao.valor == status) {
            atual = m_status->count();
        }
        m_status->addItem(opcao.rotulo, opcao.valor);
    }
    // A status of its own that is none of the three shows no choice until one is made.
    m_status->setCurrentIndex(atual);
    connect(m_status, &QComboBox::currentIndexChanged, this, [this] { setSaving(m_saving); });
    layout->addWidget(campoRotulado(TextosStatusDialogCacamba::campoStatus, m_status));
    m_erro = hiddenErrorLabel(body, u"cacambaStatusErro"_s);
    m_erro->setWordWrap(true);
    layout->addWidget(m_erro);

    m_salvar = findChild<QuarvDialogPrimaryButton *>(u"cacambaStatusSalvar"_s);
    m_cancelar = findChild<QuarvDialogSecondaryButton *>(u"cacambaStatusCancelar"_s);
    m_progresso = criarAnelEnvioCacambas(m_salvar);
    setSaving(false);
}

void CacambaStatusDialog::showEvent(QShowEvent *event) {
    QuarvFormDialog::showEvent(event);
    const QPointer<CacambaStatusDialog> self(this);
    segurarSaidaDuranteEnvioCacambas(this, [self] { return self && self->m_saving; });
}

void CacambaStatusDialog::setSaving(bool saving) {
    m_saving = saving;
    const QPointer<CacambaStatusDialog> self(this);
    const bool podeSalvar = !saving && m_status->currentIndex() >= 0;
    m_salvar->setConfig({.label = saving ? QString() : TextosStatusDialogCacamba::salvar,
                         .onPressed = podeSalvar ? std::function<void()>([self] {
                             if (self) {
                                 spawn(self->salvar());
                             }
                         })
                                                 : std::function<void()>()});
    configurarCancelarEnvioCacambas(m_cancelar, TextosStatusDialogCacamba::cancelar, this, saving);
    m_status->setEnabled(!saving);
    mostrarAnelEnvioCacambas(m_progresso, m_salvar, saving);
}

QCoro::Task<> CacambaStatusDialog::salvar() {
    if (m_saving || !m_controller || m_status->currentIndex() < 0) {
        co_return;
    }
    const QPointer<CacambaStatusDialog> self(this);
    const QString status = m_status->currentData().toString();
    SalesLocalDataSource source = m_controller->dataSource();
    m_erro->setVisible(false);
    setSaving(true);
    auto alterando = source.updateCacamba(m_id, status, {});
    const auto resultado = co_await guarded(this, std::move(alterando));
    if (!resultado || !self) {
        co_return;
    }
    setSaving(false);
    if (!resultado->ok) {
        m_erro->setText(cacambas::mensagemDeFalha(*resultado, TextosStatusDialogCacamba::falhaStatus));
        m_erro->setVisible(true);
        co_return;
    }
    concluirEnvioCacambas(this, m_controller, TextosStatusDialogCacamba::statusAtualizado);
}

QCoro::Task<bool> showAlterarStatusCacambaDialog(QWidget *context, CacambasController &controller, QJsonObject row) {
    if (const std::optional<QString> impedimento = cacambas::impedimentoAlterarStatus(row)) {
        controller.showMessage(*impedimento);
        co_return false;
    }
    auto *dialog =
        new CacambaStatusDialog(controller, cacambas::cacamba::id(row), cacambas::statusDoFormulario(row));
    auto opening = abrirFormularioCacambas(context, dialog);
    co_return co_await std::move(opening);
}

}  // namespace qv
