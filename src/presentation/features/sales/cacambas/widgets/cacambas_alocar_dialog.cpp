/*
 * Lets the user place a dumpster at an address, for a client and with its dates, and sends that
 * placement. showAlocarCacambaDialog refuses when there is nothing to place, otherwise opens one
 * dialog. The constructor fills the fields with initial values; from then on the choices live in
 * id members that the drop-downs write, and alocar() reads those members, not the drop-downs.
 * While m_saving is set, fields and buttons are locked by setSaving(), which a failed placement
 * releases for another try. The coroutines hold a QPointer to the dialog, since it may be
 * destroyed while they wait.
 */
#include "presentation/features/sales/cacambas/widgets/cacambas_alocar_dialog.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/utils/idempotency_key.h"
#include "infrastructure/sales/sales_local_data_source_dumpsters.h"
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

#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;
using TextosAlocarDialogCacamba = cacambas::CacambasAlocacaoTexts;

namespace {

// Runs before the dialog exists, because its result feeds the base class constructor. The buttons
// can't be stored in members yet, so they get object names here and the constructor looks them up
// by those names; changing a name on one side only would leave a null pointer there.
QuarvFormDialog::Config configAlocarCacamba() {
    auto *content = new QWidget;
    content->setObjectName(u"cacambaAlocarContent"_s);
    auto *cancelar = new QuarvDialogSecondaryButton({.label = TextosAlocarDialogCacamba::cancelar});
    cancelar->setObjectName(u"cacambaAlocarCancelar"_s);
    auto *alocar = new QuarvDialogPrimaryButton({.label = TextosAlocarDialogCacamba::alocar});
    alocar->setObjectName(u"cacambaAlocarConfirmar"_s);
    return {.type = QuarvDialogType::info,
            .title = TextosAlocarDialogCacamba::tituloAlocar,
            .content = content,
            .actions = {cancelar, alocar},
            .icon = QuarvIcon(QuarvGlyph::localShipping),
            .maxWidth = 480,
            .fitContent = true};
}

// A drop-down of one line per item, cut with an ellipsis.
QComboBox *comboAlocarCacamba(QWidget *parent, const QString &objectName) {
    auto *combo = new QComboBox(parent);
    combo->setObjectName(objectName);
    // The width hint comes from the 12 characters set below instead of the longest item, so a long
    // address does not widen the form. The expanding size policy then lets the field take the
    // width that is available.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(12);
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return combo;
}

}  // namespace

CacambaAlocarDialog::CacambaAlocarDialog(CacambasController &controller, QList<QJsonObject> ofertadas,
                                         QWidget *parent)
    : QuarvFormDialog(configAlocarCacamba(), parent),
      m_controller(&controller),
      m_ofertadas(std::move(ofertadas)),
      m_enderecos(controller.state().enderecos) {
    setObjectName(u"cacambaAlocarDialog"_s);
    QWidget *body = content();
    body->setMinimumWidth(380);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    // The initial values: the first offered dumpster, the first address and
    // its owner, delivery now, no expected pick-up, no note.
    m_cacambaId = m_ofertadas.isEmpty() ? 0 : cacambas::cacamba::id(m_ofertadas.constFirst());
    // An id of 0 stands for an empty list. showAlocarCacambaDialog turns both empty lists away
    // beforehand, so 0 arises only when the dialog is constructed directly.
    m_enderecoId = m_enderecos.isEmpty() ? 0 : cacambas::endereco::id(m_enderecos.constFirst());
    // Derived from m_enderecoId, so it has to follow that assignment.
    m_clienteId = cacambas::clienteIdDoEndereco(m_enderecos, m_enderecoId);

    // Each item carries its row's id as data. A combo box without placeholder selects its first
    // item when filled, which is why the field agrees with m_cacambaId without an explicit
    // selection.
    m_cacamba = comboAlocarCacamba(body, u"cacambaAlocarCacamba"_s);
    for (const QJsonObject &row : std::as_const(m_ofertadas)) {
        m_cacamba->addItem(cacambas::textoItemCacamba(row), cacambas::cacamba::id(row));
    }
    layout->addWidget(campoRotulado(TextosAlocarDialogCacamba::campoCacamba, m_cacamba));
    connect(m_cacamba, &QComboBox::activated, this,
            [this](int index) { m_cacambaId = m_cacamba->itemData(index).toLongLong(); });

    m_endereco = comboAlocarCacamba(body, u"cacambaAlocarEndereco"_s);
    for (const QJsonObject &row : std::as_const(m_enderecos)) {
        m_endereco->addItem(cacambas::textoItemEndereco(row), cacambas::endereco::id(row));
    }
    layout->addWidget(campoRotulado(TextosAlocarDialogCacamba::campoEndereco, m_endereco));
    connect(m_endereco, &QComboBox::activated, this, &CacambaAlocarDialog::escolherEndereco);

    m_cliente = comboAlocarCacamba(body, u"cacambaAlocarCliente"_s);
    m_cliente->setPlaceholderText(TextosAlocarDialogCacamba::dicaCliente);
    m_cliente->setToolTip(TextosAlocarDialogCacamba::dicaCliente);
    for (const cacambas::ClienteOfertado &cliente : cacambas::clientesOfertados(controller.state().clientes)) {
        m_cliente->addItem(cliente.nome, cliente.id);
    }
    layout->addWidget(campoRotulado(TextosAlocarDialogCacamba::campoCliente, m_cliente));
    // activated fires for the user's choice only, not for setCurrentIndex. This matters for
    // mostrarCliente(): with currentIndexChanged, showing an owner who is not offered would select
    // index -1, reach escolherCliente and erase m_clienteId.
    connect(m_cliente, &QComboBox::activated, this, &CacambaAlocarDialog::escolherCliente);
    // Needs the items already added, since it finds the client by searching their data.
    mostrarCliente();

    m_entrega = new CacambasDataHoraField(TextosAlocarDialogCacamba::campoDataEntrega, Clock::current().now(), body);
    m_entrega->setObjectName(u"cacambaAlocarEntrega"_s);
    layout->addWidget(m_entrega);

    // The expected pick-up: optional, with its clear button once set.
    auto *previsao = new QWidget(body);
    auto *previsaoLayout = new QVBoxLayout(previsao);
    previsaoLayout->setContentsMargins(0, 0, 0, 0);
    previsaoLayout->setSpacing(4);
    previsaoLayout->addWidget(new QLabel(TextosAlocarDialogCacamba::campoPrevisaoColeta, previsao));
    auto *linha = new QHBoxLayout;
    linha->setSpacing(4);
    m_previsaoBotao = new QToolButton(previsao);
    m_previsaoBotao->setObjectName(u"cacambaAlocarPrevisao"_s);
    m_previsaoBotao->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Mirrors the button so that its icon stands to the right of the text.
    m_previsaoBotao->setLayoutDirection(Qt::RightToLeft);
    m_previsaoBotao->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_previsaoBotao->setAccessibleName(TextosAlocarDialogCacamba::campoPrevisaoColeta);
    m_limparPrevisao = new QToolButton(previsao);
    m_limparPrevisao->setObjectName(u"cacambaAlocarLimparPrevisao"_s);
    m_limparPrevisao->setToolTip(TextosAlocarDialogCacamba::limpar);
    m_limparPrevisao->setAccessibleName(TextosAlocarDialogCacamba::limpar);
    m_limparPrevisao->setIcon(QIcon(QuarvIcon(QuarvGlyph::close).pixmap(18, palette().text().color())));
    linha->addWidget(m_previsaoBotao, 1);
    linha->addWidget(m_limparPrevisao);
    previsaoLayout->addLayout(linha);
    layout->addWidget(previsao);
    // m_escolhendoPrevisao keeps a second press from opening another picker while the first is
    // still awaited. The slot cannot wait for the coroutine, so it is spawned.
    connect(m_previsaoBotao, &QToolButton::clicked, this, [this] {
        if (!m_escolhendoPrevisao && !m_saving) {
            spawn(escolherPrevisao());
        }
    });
    connect(m_limparPrevisao, &QToolButton::clicked, this, [this] { setPrevisaoColeta(std::nullopt); });
    // Gives the button its first text and icon and hides the clear button; both buttons must exist
    // by now.
    setPrevisaoColeta(std::nullopt);

    m_observacao = new FormTextField({.label = TextosAlocarDialogCacamba::campoObservacao, .minLines = 2, .maxLines = 4},
                                     body);
    m_observacao->setObjectName(u"cacambaAlocarObservacao"_s);
    layout->addWidget(m_observacao);

    m_erro = hiddenErrorLabel(body, u"cacambaAlocarErro"_s);
    m_erro->setWordWrap(true);
    layout->addWidget(m_erro);

    m_alocar = findChild<QuarvDialogPrimaryButton *>(u"cacambaAlocarConfirmar"_s);
    m_cancelar = findChild<QuarvDialogSecondaryButton *>(u"cacambaAlocarCancelar"_s);
    m_progresso = criarAnelEnvioCacambas(m_alocar);
    // Must come last: it touches every field and button created above. It also installs the press
    // handler of the confirm button, which was configured with a label alone and does nothing
    // until this call.
    setSaving(false);
}

void CacambaAlocarDialog::showEvent(QShowEvent *event) {
    // The condition handed over below reads m_saving each time it is asked, so one registration
    // follows the state as it changes. It holds a QPointer and answers false once the dialog is
    // gone.
    QuarvFormDialog::showEvent(event);
    const QPointer<CacambaAlocarDialog> self(this);
    segurarSaidaDuranteEnvioCacambas(this, [self] { return self && self->m_saving; });
}

QDateTime CacambaAlocarDialog::entrega() const { return m_entrega->valor(); }

QString CacambaAlocarDialog::observacao() const { return m_observacao->text(); }

void CacambaAlocarDialog::escolherEndereco(int index) {
    m_enderecoId = m_endereco->itemData(index).toLongLong();
    // The owner of the new address, or none: a client chosen before is
    // cleared by an address without owner.
    m_clienteId = cacambas::clienteIdDoEndereco(m_enderecos, m_enderecoId);
    mostrarCliente();
}

void CacambaAlocarDialog::escolherCliente(int index) {
    const qint64 id = m_cliente->itemData(index).toLongLong();
    // Missing item data converts to 0, so an index without an item, like an id below 1, means a
    // placement without client.
    m_clienteId = id > 0 ? std::optional<qint64>(id) : std::nullopt;
}

void CacambaAlocarDialog::mostrarCliente() {
    // A client that is not among the offered ones is still sent; the field
    // then shows its hint.
    m_cliente->setCurrentIndex(m_clienteId ? m_cliente->findData(*m_clienteId) : -1);
}

// Sets the value together with what shows it: text, icon and clear button. Assigning m_previsao
// elsewhere would leave the button showing a date other than the one sent.
void CacambaAlocarDialog::setPrevisaoColeta(std::optional<QDateTime> previsao) {
    m_previsao = std::move(previsao);
    m_previsaoBotao->setText(m_previsao ? cacambas::formatDateTimePtBr(*m_previsao)
                                        : TextosAlocarDialogCacamba::previsaoVazia);
    m_previsaoBotao->setIcon(m_previsao ? QIcon()
                                        : QIcon(QuarvIcon(QuarvGlyph::calendarToday)
                                                    .pixmap(18, palette().text().color())));
    m_limparPrevisao->setVisible(m_previsao.has_value());
}

QCoro::Task<> CacambaAlocarDialog::escolherPrevisao() {
    const QPointer<CacambaAlocarDialog> self(this);
    m_escolhendoPrevisao = true;
    // The picker's starting moment is worked out from the expected pick-up already set, if there
    // is one, and the delivery.
    auto choosing = selecionarDataHoraPtBr(this, cacambas::inicioSelecaoPrevisao(m_previsao, entrega()));
    const std::optional<QDateTime> escolhida = co_await std::move(choosing);
    // Checked before any member is touched, the flag below included, because the dialog may have
    // been destroyed while the picker was open.
    if (!self) {
        co_return;
    }
    m_escolhendoPrevisao = false;
    // A placement may have started while the picker was open; changing the date now would make the
    // form differ from what was sent. A picker that ends without a date keeps the previous one.
    if (escolhida && !m_saving) {
        setPrevisaoColeta(*escolhida);
    }
}

void CacambaAlocarDialog::mostrarErro(const QString &mensagem) {
    m_erro->setText(mensagem);
    m_erro->setVisible(!mensagem.isEmpty());
}

void CacambaAlocarDialog::setSaving(bool saving) {
    m_saving = saving;
    const QPointer<CacambaAlocarDialog> self(this);
    // The handler is replaced on each call: an empty function while saving, so a press does
    // nothing, and otherwise one that checks the dialog still exists before it starts alocar().
    m_alocar->setConfig({.label = saving ? QString() : TextosAlocarDialogCacamba::alocar,
                         .onPressed = saving ? std::function<void()>() : std::function<void()>([self] {
                             if (self) {
                                 spawn(self->alocar());
                             }
                         })});
    configurarCancelarEnvioCacambas(m_cancelar, TextosAlocarDialogCacamba::cancelar, this, saving);
    mostrarAnelEnvioCacambas(m_progresso, m_alocar, saving);
    for (QWidget *field : {static_cast<QWidget *>(m_cacamba), static_cast<QWidget *>(m_endereco),
                           static_cast<QWidget *>(m_cliente), static_cast<QWidget *>(m_entrega),
                           static_cast<QWidget *>(m_previsaoBotao), static_cast<QWidget *>(m_limparPrevisao),
                           static_cast<QWidget *>(m_observacao)}) {
        // Locked fields keep the form equal to the placement under way, so a retry after a failure
        // starts from the same values.
        field->setEnabled(!saving);
    }
}

QCoro::Task<> CacambaAlocarDialog::alocar() {
    if (m_saving || !m_controller) {
        co_return;
    }
    const QPointer<CacambaAlocarDialog> self(this);
    mostrarErro(QString());
    SalesLocalDataSource::AlocacaoInput input;
    input.cacambaId = m_cacambaId;
    input.clienteId = m_clienteId;
    input.dataEntrega = entrega();
    input.enderecoId = m_enderecoId;
    // Trimmed before the key is computed, so a note of "portão " and one of "portão" count as the
    // same placement.
    input.observacao = observacao().trimmed();
    input.previsaoColeta = m_previsao;
    // The same placement pressed again after a failure keeps its key; any
    // change of dumpster, address, client, dates or note is another placement.
    input.idempotencyKey = m_chave.keyFor(QJsonObject{
        {u"cacamba"_s, input.cacambaId},
        {u"cliente"_s, input.clienteId ? QJsonValue(*input.clienteId) : QJsonValue()},
        {u"entrega"_s, input.dataEntrega.toString(Qt::ISODate)},
        {u"endereco"_s, input.enderecoId},
        {u"observacao"_s, input.observacao},
        {u"previsao"_s, input.previsaoColeta ? QJsonValue(input.previsaoColeta->toString(Qt::ISODate)) : QJsonValue()},
    });
    // Kept as a local of the coroutine, so it lives until the awaited call below has finished.
    SalesLocalDataSource source = m_controller->dataSource();
    // Comes before the call starts, so a further press finds m_saving set and returns at the top.
    setSaving(true);
    auto alocando = source.alocarCacamba(std::move(input));
    const auto alocada = co_await guarded(this, std::move(alocando));
    // Two results are nested here. An empty outer one means the guarded wait delivered nothing, so
    // the form is left alone; the inner one, tested below, tells whether the placement succeeded.
    if (!alocada || !self) {
        co_return;
    }
    // Released before either outcome, because the hold registered in showEvent asks m_saving: a
    // finished form has to be free to leave, and a failed one editable again.
    setSaving(false);
    if (!*alocada) {
        mostrarErro(TextosAlocarDialogCacamba::falhaAlocar);
        co_return;
    }
    concluirEnvioCacambas(this, m_controller, TextosAlocarDialogCacamba::alocada);
}

QCoro::Task<bool> showAlocarCacambaDialog(QWidget *context, QPointer<CacambasController> controller) {
    if (!controller) {
        co_return false;
    }
    QList<QJsonObject> ofertadas = cacambas::cacambasOfertadas(controller->state().cacambas);
    if (ofertadas.isEmpty()) {
        controller->showMessage(TextosAlocarDialogCacamba::semDisponivel);
        co_return false;
    }
    if (controller->state().enderecos.isEmpty()) {
        controller->showMessage(TextosAlocarDialogCacamba::semEndereco);
        co_return false;
    }
    // A second press while the dialog opens does not open another.
    static QPointer<CacambaAlocarDialog> alocarAbertoCacambas;
    // The QPointer becomes null by itself when the dialog is destroyed, so the next press can open
    // a new one without any reset here.
    if (alocarAbertoCacambas) {
        co_return false;
    }
    auto *dialog = new CacambaAlocarDialog(*controller, std::move(ofertadas));
    // Recorded before the wait below; otherwise a press arriving during it would still find the
    // pointer null.
    alocarAbertoCacambas = dialog;
    auto opening = abrirFormularioCacambas(context, dialog);
    co_return co_await std::move(opening);
}

}  // namespace qv
