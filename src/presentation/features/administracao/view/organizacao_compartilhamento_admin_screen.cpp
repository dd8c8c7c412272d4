/*
 * Shows one unit's view of data sharing within an organisation and lets an administrator change
 * it. Control runs in a loop: carregar fetches the service's rows into m_state, render rebuilds
 * the whole content from m_state, and the widgets built there start coroutines that ask, call the
 * service, tell the result and load again. Widgets hold no state of their own that matters, so a
 * change counts once it is in m_state and render has run. The exception is the shared information
 * panel, which is carried from one content to the next.
 */
#include "presentation/features/administracao/view/organizacao_compartilhamento_admin_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/state/app_data_refresh.h"
#include "core/state/app_scope.h"
#include "core/utils/json_values.h"
#include "core/utils/user_facing_error.h"
#include "core_ui/theme/app_colors.h"
#include "domain/entities/organizacao_compartilhamento.h"
#include "infrastructure/org/organizacao_http.h"
#include "presentation/features/administracao/view/organizacao_catalogo_envio_aceite_screen.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/features/org/state/organizacao_contexto_provider.h"
#include "presentation/widgets/informacoes_compartilhadas_panel.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/quarv_message_dialog.h"
#include "presentation/widgets/quarv_list_row.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/paint/text_style.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

const QString kOrgAdminTitle = u"Compartilhamento entre unidades"_s;
const QString kOrgAdminNote = u"Por padrão nenhuma unidade acessa dados de outra. Visualizar não concede permissão "
                              u"para operar (estoque, pedidos, PIX…)."_s;
const QString kOrgDestinoLabel = u"Unidade destino (quem consulta)"_s;
const QString kOrgOrigemLabel = u"Unidade origem (de onde vêm os dados)"_s;

QFrame *orgDivider(QWidget *parent) {
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

// A form dialog of this screen with "Cancelar" and its confirm button; true
// only when it was confirmed.
QCoro::Task<bool> orgAskForm(QWidget *context, QString name, QString title, QString subtitle, QWidget *content,
                             QString confirmLabel) {
    auto showing = showQuarvFormDialog(context,
                                       {.type = QuarvDialogType::info,
                                        .title = std::move(title),
                                        .subtitle = std::move(subtitle),
                                        .content = content,
                                        .maxWidth = 720,
                                        .maxHeightFactor = 0.88},
                                       {.objectName = std::move(name),
                                        .buttons = {quarvEndingCancel(false),
                                                    {.kind = QuarvEndingButton::Kind::primary,
                                                     .label = std::move(confirmLabel),
                                                     .value = true}}});
    // A dialog that ends without a value gives an empty result, which counts as not confirmed, the
    // same as the false of "Cancelar".
    const std::optional<QVariant> result = co_await std::move(showing);
    co_return result && result->toBool();
}

// A text of a row's value, or the fallback when the value is absent.
QString orgValueText(const QJsonObject &row, const QString &key, const QString &absent) {
    // QJsonObject::value gives Undefined for a missing key, so a missing key needs no separate
    // check before jsonIsPresent.
    const QJsonValue value = row.value(key);
    return jsonIsPresent(value) ? jsonText(value) : absent;
}

}  // namespace

OrganizacaoCompartilhamentoAdminScreen::OrganizacaoCompartilhamentoAdminScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(u"organizacaoCompartilhamentoAdminScreen"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(m_scroll);

    // Another unit's data must not stay on the screen after a switch.
    connect(&appDataRefreshProvider(AppScope::root()), &NotifierBase::changed, this,
            &OrganizacaoCompartilhamentoAdminScreen::reload);
    // A change of context draws again without fetching: placePanel then compares the panel's key
    // with the new context and replaces the panel if they differ.
    connect(&AppScope::root().get<OrganizacaoContextoController>(), &NotifierBase::changed, this,
            &OrganizacaoCompartilhamentoAdminScreen::render);
    render();
    spawn(carregar());
}

// Starts a load and returns at once, so loads can overlap; the number taken in carregar decides
// which of them may write to m_state.
void OrganizacaoCompartilhamentoAdminScreen::reload() { spawn(carregar()); }

// Collects a load's answers in a copy of the state and puts them on the screen in one step at the
// end. Between the awaits m_state stays usable by the other coroutines, and a load that was
// overtaken can simply be dropped.
QCoro::Task<> OrganizacaoCompartilhamentoAdminScreen::carregar() {
    const int generation = ++m_loadGeneration;
    m_state.loading = true;
    m_state.error.reset();
    render();

    // The copy carries over the units already chosen, so the defaults further down apply where
    // there is no choice yet. It also carries loading = true, which has to be reset before the
    // copy is put back.
    OrganizacaoCompartilhamentoAdminState next = m_state;
    std::exception_ptr failure;
    try {
        std::optional<QJsonObject> answer;
        // C++ does not allow co_await inside a catch handler, so the handler just sets this flag
        // and the second request is made after it.
        bool adminRefused = false;
        try {
            auto listing = m_sharing.listar(true);
            // An empty answer is not a failure: it ends the coroutine at once, without a second
            // request and without touching m_state. A failure arrives as an exception instead.
            answer = co_await guarded(this, std::move(listing));
            if (!answer) {
                co_return;
            }
        } catch (...) {
            adminRefused = true;
        }
        if (adminRefused) {
            // The listing is asked for again without the administrator's view after any failure of
            // the first request. If this one throws too, the outer handler keeps the exception and
            // the load counts as failed.
            auto listing = m_sharing.listar(false);
            answer = co_await guarded(this, std::move(listing));
            if (!answer) {
                co_return;
            }
        }
        // The comparison is strict: a missing field, the number 1 or the text "true" all give
        // false, and the screen then shows no administrator settings.
        next.administrador = answer->value(u"is_admin"_s) == QJsonValue(true);
        next.unidades = organizacao_http::objectList(answer->value(u"unidades"_s));
        next.compartilhamentos = organizacao_http::objectList(answer->value(u"compartilhamentos"_s));
        // Without an earlier choice the pair starts as a branch consulting the head office: the
        // first FILIAL as destination and the first MATRIZ as origin.
        if (!next.destino) {
            next.destino = compartilhamento::primeiraUnidadeDoTipo(next.unidades, u"FILIAL"_s);
        }
        if (!next.origem) {
            next.origem = compartilhamento::primeiraUnidadeDoTipo(next.unidades, u"MATRIZ"_s);
        }

        // Neither listing's failure is shown: its list stays empty.
        next.enviosPendentes.clear();
        // The list had to be cleared first because next began as a copy of the old state;
        // otherwise a failed request would leave the previous rows in place. This inner try also
        // keeps the failure from the outer handler, which would turn the whole load into an error.
        try {
            auto pending = m_shipments.listar(OrganizacaoCatalogoEnvioRemoteDataSource::kPapelDestino,
                                              OrganizacaoCatalogoEnvioRemoteDataSource::kStatusPendente);
            const std::optional<QJsonObject> rows = co_await guarded(this, std::move(pending));
            if (!rows) {
                co_return;
            }
            next.enviosPendentes = organizacao_http::objectList(rows->value(u"envios"_s));
        } catch (...) {
        }
        next.enviosEnviados.clear();
        try {
            auto sent = m_shipments.listar(OrganizacaoCatalogoEnvioRemoteDataSource::kPapelOrigem);
            const std::optional<QJsonObject> rows = co_await guarded(this, std::move(sent));
            if (!rows) {
                co_return;
            }
            next.enviosEnviados = organizacao_http::objectList(rows->value(u"envios"_s));
        } catch (...) {
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // For example, load 1 is waiting when a refresh starts load 2, so m_loadGeneration is 2. When
    // load 1 gets here, 1 != 2 and it leaves both the state and the loading ring to load 2. The
    // check comes before the failure is handled, so an old error is dropped as well.
    if (generation != m_loadGeneration) {
        co_return;  // a later load owns the screen
    }
    if (failure) {
        m_state.loading = false;
        m_state.error = userFacingError(failure);
        // render shows the error text only in its branch for non-administrators, so this flag must
        // be cleared for the message to appear. The lists in m_state keep their earlier rows, and
        // the catalogue section is still drawn from them.
        m_state.administrador = false;
    } else {
        // The choices made meanwhile win over the defaults of this load.
        next.destino = m_state.destino ? m_state.destino : next.destino;
        // On a first load m_state has no origin, so the default found above stays. Once an origin
        // is set, it is kept through later loads.
        next.origem = m_state.origem ? m_state.origem : next.origem;
        next.incluiPrecoCompra = m_state.incluiPrecoCompra;
        next.incluiPrecoVenda = m_state.incluiPrecoVenda;
        next.loading = false;
        next.error.reset();
        m_state = std::move(next);
    }
    render();
}

// ---- layout --------------------------------------------------------------------

void OrganizacaoCompartilhamentoAdminScreen::render() {
    // Builds a complete new content widget and swaps it in, so callers need not know which part
    // changed. While loading, it holds nothing but the ring. The panel is not placed then and
    // stays in the old content, to be deleted with it; m_panel is a QPointer, becomes null, and
    // placePanel makes a new panel later.
    const AppColors &colors = AppColors::current();
    auto *content = new QWidget;
    content->setObjectName(u"orgAdminContent"_s);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    if (m_state.loading) {
        column->addStretch(1);
        column->addWidget(new QuarvProgressRing(36, colors.primary, content), 0, Qt::AlignCenter);
        column->addStretch(1);
    } else if (m_state.administrador && m_state.unidades.size() < 2) {
        // Reached with one unit and also with none, since the test is for fewer than two. The
        // origin and destination choices are left out because a pair needs two different units.
        QLabel *lonely = plainTextLabel(u"Esta organização ainda tem apenas uma unidade.\nVincule uma filial para "
                                        u"configurar compartilhamento."_s,
                                        14, colors.onSurface, content);
        lonely->setAlignment(Qt::AlignCenter);
        column->addWidget(lonely);
        auto *link = new QuarvDialogPrimaryButton(
            {.label = kVincularFilial, .onPressed = [this] { spawn(vincularFilial()); }, .icon = QuarvGlyph::addBusiness},
            content);
        link->setObjectName(u"orgVincularFilial"_s);
        column->addWidget(link, 0, Qt::AlignCenter);
        placePanel(column);
        column->addWidget(buildSecaoCatalogo(content));
    } else if (m_state.administrador) {
        column->addWidget(buildAdminSettings(content));
        placePanel(column);
        column->addWidget(buildSecaoCatalogo(content));
    } else {
        // Both a failed load and a plain member of the organisation end up here; the error label
        // tells them apart.
        if (m_state.error) {
            QLabel *error = plainTextLabel(*m_state.error, 14, colors.error, content);
            error->setObjectName(u"orgAdminErro"_s);
            column->addWidget(error);
        }
        placePanel(column);
        column->addWidget(buildSecaoCatalogo(content));
    }
    column->addStretch(1);

    // The panel moved to the new content; the old one may hold the sender of
    // what caused this render.
    if (QWidget *old = m_scroll->takeWidget()) {
        // takeWidget hands the old content over to this code, and it is null on the first render.
        // Taking it out first matters: QScrollArea::setWidget deletes a widget it still holds at
        // once, possibly in the middle of that widget's own signal.
        old->hide();
        old->deleteLater();
    }
    m_scroll->setWidget(content);
}

// Puts the shared information panel into the layout being built, reusing the existing one as long
// as it belongs to the current context. Reuse keeps the panel from being built anew when, for
// instance, another unit is picked in a drop-down.
void OrganizacaoCompartilhamentoAdminScreen::placePanel(QVBoxLayout *layout) {
    const QString key = InformacoesCompartilhadasPanel::keyForCurrentContext();
    if (m_panel && m_panel->panelKey() != key) {
        // deleteLater takes effect only when control is back in the event loop, so the panel is
        // hidden right away. Clearing m_panel makes the next test build one for the new key.
        m_panel->hide();
        m_panel->deleteLater();
        m_panel = nullptr;
    }
    if (!m_panel) {
        m_panel = new InformacoesCompartilhadasPanel(key);
    }
    // Adding the panel to this layout makes it a child of the new content. That takes it out of
    // the old content before render schedules the old one for deletion, so placePanel has to run
    // before the swap.
    layout->addWidget(m_panel);
}

QWidget *OrganizacaoCompartilhamentoAdminScreen::buildAdminSettings(QWidget *parent) {
    const AppColors &colors = AppColors::current();
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(plainTextLabel(kOrgAdminTitle, 17, colors.onSurface, box, true));
    column->addWidget(plainTextLabel(kOrgAdminNote, 12, colors.onSurfaceVariant, box));
    auto *link = new QuarvDialogSecondaryButton({.label = kVincularFilial, .onPressed = [this] { spawn(vincularFilial()); }},
                                                box);
    link->setObjectName(u"orgVincularFilial"_s);
    column->addWidget(link, 0, Qt::AlignLeft);

    // One builder serves both drop-downs; the pointer to member tells it which field of the state
    // a choice is written to.
    auto dropDown = [&](const QString &label, const QString &name, std::optional<qint64> current,
                        std::optional<qint64> OrganizacaoCompartilhamentoAdminState::*field) {
        column->addWidget(plainTextLabel(label, 13, colors.onSurfaceVariant, box));
        auto *combo = new QComboBox(box);
        combo->setObjectName(name);
        for (const QJsonObject &unidade : std::as_const(m_state.unidades)) {
            // A unit without a readable tenant_id gets no entry, as there would be no value to
            // store when it is picked.
            const std::optional<qint64> id = compartilhamento::tenantId(unidade, u"tenant_id"_s);
            if (!id) {
                continue;
            }
            combo->addItem(jsonText(unidade.value(u"nome_unidade"_s)) + u" ("_s + QString::number(*id) + u')',
                           QVariant::fromValue(*id));
        }
        // Index -1 leaves the box without a selection. That happens when nothing is chosen yet,
        // and also when the chosen id is not among the listed units, because findData returns -1
        // then.
        combo->setCurrentIndex(current ? combo->findData(QVariant::fromValue(*current)) : -1);
        // activated is emitted for a choice by the user and not for setCurrentIndex, so filling
        // the box does not cause another render. The handler captures combo and field by value
        // because it runs long after this function has returned.
        connect(combo, &QComboBox::activated, this, [this, combo, field](int index) {
            m_state.*field = combo->itemData(index).toLongLong();
            render();
        });
        column->addWidget(combo);
    };
    dropDown(kOrgDestinoLabel, u"orgDestino"_s, m_state.destino, &OrganizacaoCompartilhamentoAdminState::destino);
    dropDown(kOrgOrigemLabel, u"orgOrigem"_s, m_state.origem, &OrganizacaoCompartilhamentoAdminState::origem);

    // With the same unit on both sides the category cards are replaced by the message, so no level
    // can be set for such a pair. If either side is unset the cards do appear, and salvarCategoria
    // turns the click down.
    if (m_state.destino && m_state.origem && *m_state.destino == *m_state.origem) {
        QLabel *same = plainTextLabel(kMesmaUnidade, 13, colors.error, box);
        same->setObjectName(u"orgMesmaUnidade"_s);
        column->addWidget(same);
    } else {
        for (const QString &categoria : compartilhamento::categorias()) {
            column->addWidget(buildCategoria(categoria, box));
        }
    }
    return box;
}

QWidget *OrganizacaoCompartilhamentoAdminScreen::buildCategoria(const QString &categoria, QWidget *parent) {
    const AppColors &colors = AppColors::current();
    auto *card = new QFrame(parent);
    card->setObjectName(u"orgCategoria_"_s + categoria);
    // The rule names this one object because a plain QFrame selector would also match the labels
    // inside, QLabel being a QFrame. HexArgb keeps the alpha of the colour in the text form.
    card->setStyleSheet(u"QFrame#orgCategoria_%1 { border: 1px solid %2; border-radius: 10px; }"_s.arg(
        categoria, colors.outlineVariant.name(QColor::HexArgb)));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(4);
    column->addWidget(plainTextLabel(categoria, 14, colors.onSurface, card, true));
    // The level comes from the loaded rows for the chosen pair, so the cards must be rebuilt when
    // either unit changes; the drop-downs do that by calling render.
    const QString atual =
        compartilhamento::nivelAtual(m_state.compartilhamentos, categoria, m_state.origem, m_state.destino);
    auto *group = new QButtonGroup(card);
    for (const QString &nivel : compartilhamento::niveisPara(categoria)) {
        auto *radio = new QRadioButton(compartilhamento::nivelLabel(nivel), card);
        radio->setObjectName(u"orgNivel_"_s + categoria + u'_' + nivel);
        radio->setChecked(nivel == atual);
        group->addButton(radio);
        // clicked comes from the user, not from setChecked above, so drawing the stored level
        // saves nothing. The click moves the mark before anything is stored, which is why
        // salvarCategoria draws again when the change does not go through.
        connect(radio, &QRadioButton::clicked, this,
                [this, categoria, nivel] { spawn(salvarCategoria(categoria, nivel)); });
        column->addWidget(radio);
    }
    return card;
}

QWidget *OrganizacaoCompartilhamentoAdminScreen::buildSecaoCatalogo(QWidget *parent) {
    const AppColors &colors = AppColors::current();
    auto *section = new QWidget(parent);
    section->setObjectName(u"orgSecaoCatalogo"_s);
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(orgDivider(section));
    column->addWidget(plainTextLabel(u"Catálogo Matriz → Filial"_s, 15, colors.onSurface, section, true));
    // A proposal needs a receiver, so the button depends on a chosen destination as well as on
    // administrator rights.
    if (m_state.administrador && m_state.destino) {
        auto *send = new QuarvDialogPrimaryButton(
            {.label = kEnviarCatalogo, .onPressed = [this] { spawn(enviarCatalogo()); }, .icon = QuarvGlyph::send},
            section);
        send->setObjectName(u"orgEnviarCatalogo"_s);
        column->addWidget(send, 0, Qt::AlignLeft);
    }
    if (!m_state.enviosPendentes.isEmpty()) {
        column->addWidget(plainTextLabel(u"Propostas pendentes nesta unidade"_s, 13, colors.onSurfaceVariant, section, true));
        for (const QJsonObject &envio : std::as_const(m_state.enviosPendentes)) {
            // A proposal without a readable id is still listed, but its row gets an empty handler
            // because there is nothing to open it by.
            const std::optional<qint64> id = jsonIdFromText(envio.value(u"id"_s));
            std::function<void()> open;
            if (id) {
                open = [this, envioId = *id] { spawn(abrirAceite(envioId)); };
            }
            column->addWidget(new QuarvListRow(
                {.title = u"Proposta #"_s + jsonText(envio.value(u"id"_s)) + u" · "_s +
                          orgValueText(envio, u"itens_count"_s, u"?"_s) + u" itens"_s,
                 .subtitle = u"De tenant "_s + jsonText(envio.value(u"tenant_origem_id"_s)) + u" · "_s +
                             jsonText(envio.value(u"criado_em"_s)),
                 .onTap = std::move(open),
                 .chevron = true},
                section));
        }
    }
    if (!m_state.enviosEnviados.isEmpty()) {
        column->addWidget(plainTextLabel(u"Envios desta unidade (origem)"_s, 13, colors.onSurfaceVariant, section, true));
        // With 11 sent proposals this gives 8 and with 3 it gives 3; the rows shown are the first
        // ones in the order the service sent them.
        const qsizetype shown = std::min<qsizetype>(m_state.enviosEnviados.size(), kEnviosMostrados);
        for (qsizetype i = 0; i < shown; ++i) {
            const QJsonObject &envio = m_state.enviosEnviados.at(i);
            column->addWidget(new QuarvListRow(
                {.title = u"#"_s + jsonText(envio.value(u"id"_s)) + u" → "_s +
                          jsonText(envio.value(u"tenant_destino_id"_s)) + u" · "_s + jsonText(envio.value(u"status"_s)),
                 .subtitle = orgValueText(envio, u"itens_count"_s, u"0"_s) + u" itens"_s},
                section));
        }
    }
    // The note needs both lists to be empty. A listing that failed also leaves its list empty, so
    // it counts here like one without rows.
    if (m_state.enviosPendentes.isEmpty() && m_state.enviosEnviados.isEmpty()) {
        column->addWidget(plainTextLabel(kNenhumaProposta, 12, colors.onSurfaceVariant, section));
    }
    return section;
}

// ---- actions -------------------------------------------------------------------

QCoro::Task<> OrganizacaoCompartilhamentoAdminScreen::salvarCategoria(QString categoria, QString nivel) {
    // The pair is copied before the first await, so the request concerns the units that were on
    // the screen at the click, even if m_state changes while the dialog is open. The category and
    // level are taken by value for a similar reason: a render can delete the radio button and its
    // handler while this coroutine waits.
    const std::optional<qint64> origem = m_state.origem;
    const std::optional<qint64> destino = m_state.destino;
    const QString atual = compartilhamento::nivelAtual(m_state.compartilhamentos, categoria, origem, destino);
    if (!origem || !destino || nivel == atual) {
        render();  // the radios go back to the stored level
        co_return;
    }
    auto asking = showConfirmActionDialog(this, u"Alterar compartilhamento"_s,
                                          categoria + u": "_s + compartilhamento::nivelLabel(atual) + u" → "_s +
                                              compartilhamento::nivelLabel(nivel) + u'.',
                                          u"Salvar"_s);
    // Two levels of answer: an empty result ends the coroutine without touching the screen, while
    // false means the user declined and the radios must be drawn back.
    const std::optional<bool> confirmed = co_await guarded(this, std::move(asking));
    if (!confirmed) {
        co_return;
    }
    if (!*confirmed) {
        render();
        co_return;
    }
    std::exception_ptr failure;
    try {
        // The destination comes before the origin here, whereas nivelAtual takes the origin first.
        // Both are plain qint64 at this point, so the compiler would not notice a swap.
        auto saving = m_sharing.salvar(categoria, nivel, *destino, *origem);
        const std::optional<QJsonObject> saved = co_await guarded(this, std::move(saving));
        if (!saved) {
            co_return;
        }
    } catch (...) {
        // The exception is kept for later because the message dialog has to be awaited, which a
        // catch handler does not permit.
        failure = std::current_exception();
    }
    if (failure) {
        // Drawing first puts the radios back on the stored level before the message appears, so
        // the refused level is not seen behind it.
        render();
        auto telling = showQuarvMessage(this, u"Falha ao salvar"_s, QuarvDialogType::error, userFacingError(failure));
        co_await guarded(this, std::move(telling));
        co_return;
    }
    auto telling = showQuarvMessage(this, u"Compartilhamento atualizado"_s, QuarvDialogType::success,
                              categoria + u" → "_s + compartilhamento::nivelLabel(nivel));
    // The outer optional tells whether the coroutine may go on, the inner one is the dialog's own
    // result and does not matter here. However the message is closed, the rows are fetched again,
    // since the new level was not written to m_state.
    const std::optional<std::optional<QVariant>> told = co_await guarded(this, std::move(telling));
    if (told) {
        reload();
    }
}

QCoro::Task<> OrganizacaoCompartilhamentoAdminScreen::vincularFilial() {
    // The texts are shared between the field handlers and this coroutine, which reads them after
    // the dialog has ended and so must not depend on the fields still existing.
    auto tenantText = std::make_shared<QString>();
    auto nomeText = std::make_shared<QString>();
    auto *form = new QWidget;
    auto *fields = new QVBoxLayout(form);
    fields->setContentsMargins(0, 0, 0, 0);
    auto *tenantField = new FormTextField({.label = u"tenant_id"_s, .inputHints = Qt::ImhDigitsOnly}, form);
    tenantField->setObjectName(u"orgVincularTenant"_s);
    connect(tenantField, &FormTextField::textChanged, form, [tenantText](const QString &text) { *tenantText = text; });
    fields->addWidget(tenantField);
    auto *nomeField = new FormTextField({.label = u"Nome da unidade"_s}, form);
    nomeField->setObjectName(u"orgVincularNome"_s);
    connect(nomeField, &FormTextField::textChanged, form, [nomeText](const QString &text) { *nomeText = text; });
    fields->addWidget(nomeField);

    auto asking = orgAskForm(this, u"orgVincularDialog"_s, kVincularFilial,
                             u"Informe o tenant_id existente. Compartilhamentos iniciam desativados."_s, form,
                             u"Vincular"_s);
    const std::optional<bool> confirmed = co_await guarded(this, std::move(asking));
    if (!confirmed || !*confirmed) {
        co_return;
    }
    bool ok = false;
    // ImhDigitsOnly is a hint to input methods and does not check what is typed, so the text is
    // checked here. " 42 " gives 42, while an empty text, "12a", "0" and "-3" end the action
    // without a request or a message.
    const qint64 tenantId = tenantText->trimmed().toLongLong(&ok, 10);
    if (!ok || tenantId <= 0) {
        co_return;  // nothing to link
    }
    QString nome = nomeText->trimmed();
    if (nome.isEmpty()) {
        // An empty name is replaced by one made from the id, for example "Filial 42" for tenant
        // 42.
        nome = u"Filial "_s + QString::number(tenantId);
    }
    std::exception_ptr failure;
    try {
        auto linking = m_sharing.vincularFilial(nome, tenantId);
        const std::optional<QJsonObject> linked = co_await guarded(this, std::move(linking));
        if (!linked) {
            co_return;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        auto telling = showQuarvMessage(this, u"Falha ao vincular"_s, QuarvDialogType::error, userFacingError(failure));
        co_await guarded(this, std::move(telling));
        co_return;
    }
    auto telling = showQuarvMessage(this, u"Filial vinculada"_s, QuarvDialogType::success,
                              u"Configure os compartilhamentos explicitamente."_s);
    const std::optional<std::optional<QVariant>> told = co_await guarded(this, std::move(telling));
    if (told) {
        reload();
    }
}

QCoro::Task<> OrganizacaoCompartilhamentoAdminScreen::enviarCatalogo() {
    if (!m_state.destino) {
        co_return;
    }
    // The destination is fixed before the dialog opens, so the unit named in its text is the one
    // the proposal is sent to, even if the choice changes meanwhile.
    const qint64 destino = *m_state.destino;
    // The switches start from the last successful choices and work on shared copies, which outlive
    // the form and leave m_state alone until the send has succeeded.
    auto compra = std::make_shared<bool>(m_state.incluiPrecoCompra);
    auto venda = std::make_shared<bool>(m_state.incluiPrecoVenda);
    auto *form = new QWidget;
    auto *switches = new QVBoxLayout(form);
    switches->setContentsMargins(0, 0, 0, 0);
    // Taking the pointer by value gives the toggled handler its own share of the flag, so it does
    // not refer to a local of this function.
    auto addSwitch = [&](const QString &label, const QString &name, std::shared_ptr<bool> value) {
        auto *box = new QCheckBox(label, form);
        box->setObjectName(name);
        box->setChecked(*value);
        connect(box, &QCheckBox::toggled, form, [value](bool on) { *value = on; });
        switches->addWidget(box);
    };
    addSwitch(u"Incluir preço de compra"_s, u"orgIncluiPrecoCompra"_s, compra);
    addSwitch(u"Incluir preço de venda"_s, u"orgIncluiPrecoVenda"_s, venda);

    auto asking = orgAskForm(this, u"orgEnviarDialog"_s, u"Enviar lista de materiais"_s,
                             u"Destino tenant "_s + QString::number(destino) +
                                 u". Nada é gravado na Filial até o aceite. Lá ela escolhe por item: ignorar, só "
                                 u"atualizar nome, ou criar com código novo."_s,
                             form, u"Enviar"_s);
    const std::optional<bool> confirmed = co_await guarded(this, std::move(asking));
    if (!confirmed || !*confirmed) {
        co_return;
    }
    std::optional<QJsonObject> answer;
    std::exception_ptr failure;
    try {
        auto sending = m_shipments.criarEnvio(*compra, *venda, destino);
        answer = co_await guarded(this, std::move(sending));
        if (!answer) {
            co_return;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        auto telling = showQuarvMessage(this, u"Falha ao enviar"_s, QuarvDialogType::error, userFacingError(failure));
        co_await guarded(this, std::move(telling));
        co_return;
    }
    // The choices are remembered only after a successful send; a cancelled dialog or a failure
    // leaves the earlier ones. A load running at this time keeps them too, because carregar takes
    // both flags from m_state when it finishes.
    m_state.incluiPrecoCompra = *compra;
    m_state.incluiPrecoVenda = *venda;
    auto telling = showQuarvMessage(this, u"Catálogo enviado"_s, QuarvDialogType::success,
                              u"Proposta #"_s + jsonText(answer->value(u"envio_id"_s)) + u" com "_s +
                                  jsonText(answer->value(u"itens_count"_s)) + u" itens. A Filial precisa aceitar."_s);
    const std::optional<std::optional<QVariant>> told = co_await guarded(this, std::move(telling));
    if (told) {
        reload();
    }
}

QCoro::Task<> OrganizacaoCompartilhamentoAdminScreen::abrirAceite(qint64 envioId) {
    auto opening = OrganizacaoCatalogoEnvioAceiteScreen::open(this, envioId);
    const std::optional<bool> done = co_await guarded(this, std::move(opening));
    // The lists are fetched again only when the proposal was decided, so that it can leave the
    // pending rows. Leaving the page without a decision keeps the current content.
    if (done && *done) {
        reload();
    }
}

}  // namespace qv
