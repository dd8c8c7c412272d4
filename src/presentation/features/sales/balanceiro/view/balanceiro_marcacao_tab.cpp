/*
 * Shows the weighing form, the summary and the item table of one operation, and sends the
 * operator's actions to the section that owns the state. Typing and picking a material write to
 * the section's state; its change signal leads back to render, which redraws the fields, buttons,
 * summary and rows from that state. The tab itself keeps the picture queue, the operation code and
 * the upload generation it last saw, which it compares to notice another operation or a deletion.
 * Work that waits runs as coroutines, which must check that the tab still exists after each wait
 * before touching it.
 */
#include "presentation/features/sales/balanceiro/view/balanceiro_marcacao_tab.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/storage/key_value_preferences.h"
#include "core/utils/idempotency_key.h"
#include "presentation/features/sales/balanceiro/state/balanceiro_marcacao_rules.h"
#include "presentation/features/sales/balanceiro/view/balanceiro_section.h"
#include "presentation/features/sales/balanceiro/widgets/balanceiro_item_imagens_dialog.h"
#include "presentation/features/sales/controller/material_live_search.h"
#include "presentation/features/sales/state/line_row_data.h"
#include "presentation/features/sales/state/material_search.h"
#include "presentation/features/sales/widgets/desktop_action_buttons_row.h"
#include "presentation/features/sales/widgets/lines_table.h"
#include "presentation/features/sales/widgets/material_live_typeahead.h"
#include "presentation/features/sales/widgets/summary_info_panel.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/input/scanner_enter_guard.h"
#include "services/printing/balanceiro_ticket_print.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/preferences/balanca_dvr_perfis_preferences.h"
#include "utils/preferences/balanceiro_printer_preferences.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace {

using namespace balanceiro_marcacao;

}  // namespace

// Only the picture capture and the ticket printing are filled in here; the remaining dependencies
// keep their default values. Tests or other owners can pass their own set through the second
// constructor.
BalanceiroMarcacaoTab::Dependencias BalanceiroMarcacaoTab::dependenciasPadrao() {
    Dependencias deps;
    deps.capturarFotos = [](QWidget *context) { return showBalanceiroDvrPerfilCapturaPicker(context); };
    deps.imprimirItem = [](bool correcao, QDateTime hora, QString materialNome, int numero, double pesoKg) {
        return imprimirItemBalanceiroTicket(correcao, std::move(hora), std::move(materialNome), numero, pesoKg);
    };
    return deps;
}

BalanceiroMarcacaoTab::BalanceiroMarcacaoTab(BalanceiroSection &section, QWidget *parent)
    : BalanceiroMarcacaoTab(section, dependenciasPadrao(), parent) {}

// The picture queue is built from the folder in m_deps, and members are initialised in the order
// the class declares them, so m_deps must stay declared before m_fila. An empty folder selects the
// queue's own default place.
BalanceiroMarcacaoTab::BalanceiroMarcacaoTab(BalanceiroSection &section, Dependencias dependencias, QWidget *parent)
    : QWidget(parent),
      m_section(&section),
      m_deps(std::move(dependencias)),
      m_fila(m_deps.pastaFotosPendentes.isEmpty() ? BalanceiroFotosPendentes()
                                                  : BalanceiroFotosPendentes(m_deps.pastaFotosPendentes)),
      m_liveSearch(new MaterialLiveSearch(MaterialLiveSearch::kDefaultDebounce, this)) {
    setObjectName(QStringLiteral("balanceiroMarcacaoTab"));
    // The code and the generation are taken before the signals are connected, so the first change
    // is compared with the real starting point and not mistaken for another operation or a
    // deletion.
    m_codigoVisto = section.state().codigoOperacao;
    m_geracaoVista = section.state().uploadGeneration;
    build();
    connect(&section, &BalanceiroSection::stateChanged, this, &BalanceiroMarcacaoTab::onStateChanged);
    connect(&section, &BalanceiroSection::materiaisChanged, this, [this] { render(); });
    connect(&section, &BalanceiroSection::focoMaterialSolicitado, this,
            [this] { agendarFoco(m_material->lineEdit()); });
    // The section may already hold an operation, and its signals only tell of later changes, so
    // the first drawing is made by hand. It needs the widgets that build has just created.
    render();
    // What an earlier run left in the picture queue goes up now.
    spawn(reenviarFotosPendentes());
    // onStateChanged starts this check only when the code changes; an operation already open when
    // the tab is created would otherwise never get it.
    if (section.state().hasOperacao()) {
        spawn(conferirAddEmCurso());
    }
}

// The search object is a child of the tab and is deleted only later, by the base class destructor,
// so it is still alive for this call.
BalanceiroMarcacaoTab::~BalanceiroMarcacaoTab() { m_liveSearch->dispose(); }

// ----- screen -----

void BalanceiroMarcacaoTab::build() {
    auto *root = new QHBoxLayout(this);
    root->setContentsMargins(16, 16, 16, 16);
    root->setSpacing(16);
    root->addWidget(buildForm(), 3);
    root->addWidget(buildResumo(), 4);
}

// The widgets are created once and kept, apart from the row of action buttons, which renderButtons
// replaces. What is shown, hidden or enabled afterwards is decided by render and
// atualizarAvisoCameras.
QWidget *BalanceiroMarcacaoTab::buildForm() {
    m_card = new QFrame(this);
    m_card->setObjectName(QStringLiteral("balanceiroMarcacaoForm"));
    auto *layout = new QVBoxLayout(m_card);
    layout->setSpacing(12);

    // Stays empty until the first render: a fixed place for the button row, so that replacing the
    // row does not change the order of the form.
    m_botoesHost = new QVBoxLayout();
    m_botoesHost->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_botoesHost);

    m_trancar = new OperationRowButton(kTrancar, QuarvGlyph::lock, DesktopOperationButtonsRow::cancelStyle(true),
                                       [this] {
                                           if (m_section) {
                                               spawn(m_section->solicitarTrancarPesagem());
                                           }
                                       },
                                       m_card);
    m_trancar->setObjectName(QStringLiteral("balanceiroTrancar"));
    layout->addWidget(m_trancar);

    m_chip = new QFrame(m_card);
    m_chip->setObjectName(QStringLiteral("balanceiroChipEditando"));
    auto *chipLayout = new QHBoxLayout(m_chip);
    chipLayout->setContentsMargins(10, 2, 4, 2);
    auto *chipText = new QLabel(kChipEditando, m_chip);
    chipText->setTextFormat(Qt::PlainText);
    chipLayout->addWidget(chipText);
    auto *chipRemove = new QToolButton(m_chip);
    chipRemove->setObjectName(QStringLiteral("balanceiroChipEditandoRemover"));
    chipRemove->setText(QStringLiteral("×"));
    chipRemove->setToolTip(QStringLiteral("Cancelar edição"));
    // The form's state is tested at the moment of the click, since the section may have become
    // busy after the chip was drawn.
    connect(chipRemove, &QToolButton::clicked, this, [this] {
        if (m_section && formEnabled()) {
            m_section->limparCamposItemAtual();
        }
    });
    chipLayout->addWidget(chipRemove);
    chipLayout->addStretch(1);
    m_chip->setStyleSheet(QStringLiteral("#balanceiroChipEditando { border: 1px solid #1976D2; border-radius: 12px; }"));
    layout->addWidget(m_chip, 0, Qt::AlignLeft);

    auto *campos = new QHBoxLayout();
    campos->setSpacing(12);
    auto *materialColuna = new QVBoxLayout();
    auto *materialLabel = new QLabel(QStringLiteral("Material"), m_card);
    materialLabel->setTextFormat(Qt::PlainText);
    materialColuna->addWidget(materialLabel);
    m_material = new MaterialLiveTypeahead(m_card);
    m_material->setObjectName(QStringLiteral("balanceiroMaterial"));
    m_material->setPlaceholderText(QStringLiteral("Material"));
    // The field must not move the focus by itself: confirmarMaterialBalanceiroNoCampo first
    // resolves the typed text, which may take a search, and only then sends the focus to the
    // quantity.
    m_material->setMoveFocusOnSubmit(false);
    m_material->setFallbackPanelHeight(MaterialLiveTypeahead::kDefaultFallbackPanelHeight);
    // Without a sales controller the field still takes text, but it has neither a catalogue nor a
    // search function bound.
    if (m_section && m_section->salesController()) {
        m_material->bindCatalogue(m_section->salesController());
        m_material->setSearchFunction(liveCatalogueSearch(m_section->salesController()));
    }
    materialColuna->addWidget(m_material);
    campos->addLayout(materialColuna, 2);

    auto *quantidadeColuna = new QVBoxLayout();
    auto *quantidadeLabel = new QLabel(QStringLiteral("Quantidade"), m_card);
    quantidadeLabel->setTextFormat(Qt::PlainText);
    quantidadeColuna->addWidget(quantidadeLabel);
    m_quantidade = new QLineEdit(m_card);
    m_quantidade->setObjectName(QStringLiteral("balanceiroQuantidade"));
    m_quantidade->setPlaceholderText(QStringLiteral("Quantidade"));
    m_quantidade->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // The validator only limits the characters, so text such as "1,2,3" can still be typed.
    // Whether it is a usable weight is decided by pesoDigitado when the item is added.
    m_quantidade->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), m_quantidade));
    quantidadeColuna->addWidget(m_quantidade);
    campos->addLayout(quantidadeColuna, 1);
    layout->addLayout(campos);

    // Below the fields, so they never move when it comes or goes.
    m_avisoCameras = new QFrame(m_card);
    m_avisoCameras->setObjectName(QStringLiteral("balanceiroAvisoSemPerfilDvr"));
    m_avisoCameras->setStyleSheet(QStringLiteral(
        "#balanceiroAvisoSemPerfilDvr { border: 1px solid #F57C00; border-radius: 8px; background: #FFF3E0; }"
        "#balanceiroAvisoSemPerfilDvr QLabel { color: #5D4037; }"));
    auto *avisoLayout = new QHBoxLayout(m_avisoCameras);
    avisoLayout->setContentsMargins(12, 8, 8, 8);
    auto *avisoTexto = new QLabel(kAvisoSemPerfilDvr, m_avisoCameras);
    avisoTexto->setTextFormat(Qt::PlainText);
    avisoTexto->setWordWrap(true);
    avisoLayout->addWidget(avisoTexto, 1);
    // The button exists only when there is something to open, which is why atualizarAvisoCameras
    // tests m_abrirConfiguracoes before using it.
    if (m_deps.abrirConfiguracaoCameras) {
        auto *abrir = new QPushButton(kAbrirConfiguracoes, m_avisoCameras);
        abrir->setObjectName(QStringLiteral("balanceiroAvisoSemPerfilDvrAbrir"));
        connect(abrir, &QPushButton::clicked, this, [this] {
            if (m_deps.abrirConfiguracaoCameras) {
                m_deps.abrirConfiguracaoCameras(this);
            }
        });
        avisoLayout->addWidget(abrir, 0, Qt::AlignVCenter);
        m_abrirConfiguracoes = abrir;
        // With no permission callback the settings count as allowed; with one, its answer decides.
        abrir->setVisible(!m_deps.configuracoesPermitidas || m_deps.configuracoesPermitidas());
    }
    // Starts hidden because the preferences are loaded asynchronously; atualizarAvisoCameras shows
    // the notice once it knows the answer.
    m_avisoCameras->setVisible(false);
    layout->addWidget(m_avisoCameras);
    layout->addStretch(1);
    // The notifiers are shared by the whole program, so the tab is given as context: the
    // connection ends with it and the lambda never runs on a destroyed tab.
    connect(&BalanceiroPrinterPreferences::useDvrNotifier(), &NotifierBase::changed, this,
            [this] { spawn(atualizarAvisoCameras()); });
    connect(&BalancaDvrPerfisPreferences::perfisNotifier(), &NotifierBase::changed, this,
            [this] { spawn(atualizarAvisoCameras()); });

    // A material picked from the list is already known and is applied at once. Enter on plain text
    // takes the other path, where the text is compared with the current selection and looked up if
    // needed.
    connect(m_material, &MaterialLiveTypeahead::materialSelected, this,
            [this](const MaterialItem &material) { aplicarMaterialBalanceiro(material); });
    connect(m_material, &MaterialLiveTypeahead::submitted, this,
            [this](const QString &) { spawn(confirmarMaterialBalanceiroNoCampo()); });
    // Only the text is written here, not the selection, so code that relies on the selection after
    // typing has to compare the two, as confirmarMaterialBalanceiroNoCampo does.
    connect(m_material, &MaterialLiveTypeahead::textEdited, this, [this](const QString &text) {
        if (m_section) {
            m_section->updateState([&text](BalanceiroSectionState &s) { s.materialText = text; });
        }
    });
    // textEdited is emitted for the operator's typing but not for setText, so the writes made by
    // syncFieldsFromState do not come back as new state updates.
    connect(m_quantidade, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_section) {
            m_section->updateState([&text](BalanceiroSectionState &s) { s.quantidadeText = text; });
        }
    });
    ScannerEnterGuard::registerField(m_quantidade);
    connect(m_quantidade, &QLineEdit::returnPressed, this, [this] {
        // The callback carries a guarded pointer and tests the form when it runs, not when Enter
        // was pressed, so it does nothing if the tab has gone or the section has become busy in
        // between.
        const QPointer<BalanceiroMarcacaoTab> self(this);
        ScannerEnterGuard::runIfHumanEnter([self] {
            if (self && self->formEnabled()) {
                spawn(self->adicionarItemEmTempoReal());
            }
        });
    });
    return m_card;
}

QWidget *BalanceiroMarcacaoTab::buildResumo() {
    auto *coluna = new QWidget(this);
    auto *layout = new QVBoxLayout(coluna);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // Created without data; the render at the end of the constructor fills it and the table.
    m_summary = new SummaryInfoPanel({}, coluna);
    m_summary->setObjectName(QStringLiteral("balanceiroResumo"));
    layout->addWidget(m_summary);
    m_lines = new LinesTable(kSemItens, true, coluna);
    m_lines->setObjectName(QStringLiteral("balanceiroItens"));
    layout->addWidget(m_lines, 1);
    return coluna;
}

// Runs at each showing of the tab and at each change of the two preferences. The notice appears
// only when picture capture is on and there is no camera profile: on with 0 profiles shows it, on
// with 1 or off hides it.
QCoro::Task<> BalanceiroMarcacaoTab::atualizarAvisoCameras() {
    const QPointer<BalanceiroMarcacaoTab> self(this);
    auto configuracao = BalanceiroPrinterPreferences::ensureLoaded();
    co_await std::move(configuracao);
    auto perfis = BalancaDvrPerfisPreferences::ensureLoaded();
    co_await std::move(perfis);
    // One test after both waits is enough, because no member of the tab is touched between them.
    // Any use of a member added earlier needs its own test.
    if (!self) {
        co_return;
    }
    // The way to the settings only for those the settings are allowed to.
    if (self->m_abrirConfiguracoes) {
        // The permission is asked again on each run, so a change of it shows the next time this
        // runs, without rebuilding the form.
        self->m_abrirConfiguracoes->setVisible(!self->m_deps.configuracoesPermitidas ||
                                               self->m_deps.configuracoesPermitidas());
    }
    self->m_avisoCameras->setVisible(BalanceiroPrinterPreferences::useDvr() &&
                                     BalancaDvrPerfisPreferences::perfis().isEmpty());
}

void BalanceiroMarcacaoTab::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Back from the settings: a profile made there, or the setting turned off.
    spawn(atualizarAvisoCameras());
}

// Handlers call this again when they run, because the state can change between the drawing of a
// button and its click. A section that no longer exists also counts as disabled.
bool BalanceiroMarcacaoTab::formEnabled() const {
    return m_section && !m_section->state().finalizado && !m_section->state().busy;
}

void BalanceiroMarcacaoTab::onStateChanged() {
    if (!m_section) {
        return;
    }
    const BalanceiroSectionState &state = m_section->state();
    // A deletion of the operation by its code empties its part of the queue.
    if (state.uploadGeneration != m_geracaoVista) {
        // m_codigoVisto still holds the code from before this change, which is the one whose
        // pictures must go; the state may already have an empty or different code. This has to
        // stay ahead of the assignment further down.
        if (!m_codigoVisto.isEmpty()) {
            m_fila.removerOperacao(tenant(), m_codigoVisto);
        }
        // Recorded even when there was no code to clear, so the same generation is not handled
        // again at the next change.
        m_geracaoVista = state.uploadGeneration;
    }
    // Compared before m_codigoVisto is overwritten; in the reverse order the two would always be
    // equal and the check below would never start.
    const bool outraOperacao = m_codigoVisto != state.codigoOperacao;
    m_codigoVisto = state.codigoOperacao;
    render();
    // Closing an operation also changes the code, but then there is nothing to check and only the
    // drawing is refreshed.
    if (outraOperacao && state.hasOperacao()) {
        spawn(conferirAddEmCurso());
    }
}

void BalanceiroMarcacaoTab::syncFieldsFromState() {
    const BalanceiroSectionState &state = m_section->state();
    // Written only when different, since setText moves the cursor to the end and drops the undo
    // history. While the operator types, the state already has the same text and the field is left
    // alone, even with the cursor in the middle.
    if (m_quantidade->text() != state.quantidadeText) {
        m_quantidade->setText(state.quantidadeText);
    }
    if (m_material->text() != state.materialText) {
        m_material->setText(state.materialText);
        m_material->lineEdit()->setCursorPosition(static_cast<int>(state.materialText.size()));
    }
}

void BalanceiroMarcacaoTab::renderButtons() {
    const BalanceiroSectionState &state = m_section->state();
    const bool enabled = formEnabled();
    const bool clienteDefinido = state.clienteNaoIdentificado || !state.clienteNomeText.trimmed().isEmpty();
    // Unlike the other actions, finishing depends on the items and not on the client or the code.
    const bool podeFinalizar = !state.itens.isEmpty() && !state.busy && !state.finalizado;
    // One digit for each condition that decides which callbacks exist. A usable form with a client
    // but no operation or items gives "1100"; with an operation and an item it gives "1111"; a
    // finished operation gives "0000".
    const QString chave = QStringLiteral("%1%2%3%4")
                              .arg(int(enabled))
                              .arg(int(enabled && clienteDefinido))
                              .arg(int(enabled && state.hasOperacao()))
                              .arg(int(podeFinalizar));
    // Most state changes, such as each typed character, leave the key as it was, and the existing
    // row is kept. A new condition for a callback must be added to the key, or the row would keep
    // its old callbacks.
    if (chave == m_botoesChave && m_botoes) {
        return;
    }
    m_botoesChave = chave;
    if (m_botoes) {
        // The change may come from a click on a button of this very row, so deleting it at once
        // would destroy the sender during its own signal. It is hidden now and deleted when
        // control returns to the event loop.
        m_botoes->hide();
        m_botoes->deleteLater();
    }
    const QPointer<BalanceiroSection> section = m_section;
    const QPointer<BalanceiroMarcacaoTab> self(this);
    DesktopActionButtons buttons;
    buttons.counterpartyLabel = QStringLiteral("Cliente");
    // Always set, unlike the callbacks below, which stay empty while their action is not
    // available. In a form that cannot be used, the disabled card keeps the click from arriving.
    buttons.onSelectCounterparty = [section] {
        if (section) {
            spawn(section->selecionarClienteBalanceiro());
        }
    };
    if (enabled && clienteDefinido) {
        buttons.onClearCounterparty = [section] {
            if (section) {
                section->limparClienteBalanceiro();
            }
        };
    }
    if (enabled) {
        buttons.operation.onAdd = [self] {
            if (self && self->formEnabled()) {
                spawn(self->adicionarItemEmTempoReal());
            }
        };
    }
    if (enabled && state.hasOperacao()) {
        buttons.operation.onCancel = [section] {
            if (section) {
                spawn(section->cancelarOperacaoAtual());
            }
        };
    }
    if (podeFinalizar) {
        buttons.operation.onFinalize = [section] {
            if (section) {
                spawn(section->solicitarFinalizarPesagem());
            }
        };
    }
    m_botoes = new DesktopActionButtonsRow(std::move(buttons), m_card);
    m_botoesHost->addWidget(m_botoes);
}

void BalanceiroMarcacaoTab::render() {
    if (!m_section) {
        return;
    }
    const BalanceiroSectionState &state = m_section->state();
    const bool enabled = formEnabled();
    // The fields are brought in line with the state first, and the buttons may be replaced next,
    // before the whole card is enabled or disabled below.
    syncFieldsFromState();
    renderButtons();

    // The form is dimmed and ignores input while it cannot be used; the list stays usable.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_card->graphicsEffect());
    // Created on the first render and reused later. The card takes ownership of the effect, so
    // nothing here deletes it.
    if (!effect) {
        effect = new QGraphicsOpacityEffect(m_card);
        m_card->setGraphicsEffect(effect);
    }
    effect->setOpacity(enabled ? 1.0 : 0.6);
    // Disabling the card disables all its children too, the fields and the button row included.
    // The summary and the table are outside it.
    m_card->setEnabled(enabled);
    // The lock's place is kept while it is hidden, so the fields below never
    // move when the first item is stored (a click aimed at Material stays there).
    const bool podeTrancar = m_section->podeTrancarPesagem();
    QSizePolicy lugarTrancar = m_trancar->sizePolicy();
    // The policy is set again only when the permission changes, so an ordinary render does not ask
    // for a new layout. Without the permission no space is kept for the button.
    if (lugarTrancar.retainSizeWhenHidden() != podeTrancar) {
        lugarTrancar.setRetainSizeWhenHidden(podeTrancar);
        m_trancar->setSizePolicy(lugarTrancar);
    }
    m_trancar->setVisible(enabled && state.hasOperacao() && !state.itens.isEmpty() && podeTrancar);
    m_chip->setVisible(state.editingItemId.has_value());

    SummaryInfoPanelData resumo;
    resumo.prominent = true;
    resumo.orderLabel = QStringLiteral("Código");
    resumo.orderValue = state.hasOperacao() ? state.codigoOperacao : QStringLiteral("---");
    resumo.counterpartyLabel = QStringLiteral("Cliente");
    resumo.counterpartyValue = m_section->nomeClienteAtual();
    resumo.totalLabel = QStringLiteral("Peso Total");
    resumo.totalWeight = pesoTotalItensBalanceiro(state.itens);
    resumo.totalValue = SummaryInfoPanel::prominentWeightText(resumo.totalWeight);
    resumo.itemCount = static_cast<int>(state.itens.size());
    m_summary->setData(resumo);

    // Which items of this operation have pictures waiting in the queue.
    m_itensComFotosNaFila.clear();
    const QString codigo = state.codigoOperacao;
    if (!codigo.isEmpty()) {
        for (const BalanceiroFotosPendentesEntrada &entrada : m_fila.entradas(tenant())) {
            // The queue is read for the whole tenant and can hold pictures of other operations, so
            // entries with another code are skipped. Without a code the set simply stays empty.
            if (entrada.codigo == codigo) {
                m_itensComFotosNaFila.insert(entrada.itemId);
            }
        }
    }

    const QList<MaterialItem> materiais = m_section->materiais();
    const QPointer<BalanceiroMarcacaoTab> self(this);
    QList<LineRowData> rows;
    rows.reserve(state.itens.size());
    for (const QJsonObject &item : state.itens) {
        const qint64 id = balanceiroInteiro(item.value(QStringLiteral("id")));
        LineRowData row;
        row.title = rotuloMaterial(item, materiais);
        row.quantityText = pesoItemTexto(balanceiroPeso(item.value(QStringLiteral("peso"))));
        row.rowKey = QStringLiteral("balanceiro-%1").arg(id);
        // With no item being edited the optional is empty and no row is marked, whatever its id.
        row.isEditing = state.editingItemId && *state.editingItemId == id;
        row.hasPhotos = itemTemImagens(item);
        if (row.hasPhotos) {
            // The item is captured by value: the state's list may be replaced before the click,
            // and a reference into it would no longer be valid.
            row.onOpenPhotos = [self, item] {
                if (self) {
                    spawn(self->mostrarImagensItem(item));
                }
            };
        }
        // A finished operation loses only the edit action; opening the photos, deleting and
        // resending do not depend on this flag.
        if (!state.finalizado) {
            row.onEdit = [self, item] {
                if (self) {
                    self->carregarItemParaEdicao(item);
                }
            };
        }
        row.onDelete = [self, id] {
            if (self) {
                spawn(self->excluirItemBalanceiro(id));
            }
        };
        // Offered only while the queue holds pictures for this item, so the action disappears at
        // the first render after they have left the queue.
        if (m_itensComFotosNaFila.contains(id)) {
            row.onResendPhotos = [self, id] {
                if (self) {
                    spawn(self->reenviarFotosItem(id));
                }
            };
        }
        rows.append(std::move(row));
    }
    m_lines->setRows(std::move(rows));
}

void BalanceiroMarcacaoTab::agendarFoco(QWidget *field) {
    const QPointer<QWidget> alvo(field);
    // A zero delay runs this after the current event has been handled, so the key or click being
    // processed cannot take the focus back. By then the field may be gone, the tab hidden or the
    // focus already there, and nothing is done. If the tab is destroyed first, the timer never
    // fires.
    QTimer::singleShot(0, this, [this, alvo] {
        if (alvo && isVisible() && !alvo->hasFocus()) {
            alvo->setFocus(Qt::OtherFocusReason);
        }
    });
}

void BalanceiroMarcacaoTab::mensagem(const QString &text) {
    if (m_section) {
        m_section->showMessage(text);
    }
}

// Read from the preferences at each call and used both for reading and for clearing the queue, so
// the two address the same tenant. Having no code is passed on as an empty string.
QString BalanceiroMarcacaoTab::tenant() const { return AuthPreferences::trimmedCodigoCliente().value_or(QString()); }

// ----- material field -----

void BalanceiroMarcacaoTab::aplicarMaterialBalanceiro(const MaterialItem &material) {
    if (!m_section) {
        return;
    }
    const QString label = material.displayLabel();
    // The selection and its label go into the state in one update, so the two are never stored out
    // of step.
    m_section->updateState([&](BalanceiroSectionState &s) {
        s.materialSelecionado = material;
        s.materialText = label;
    });
    m_material->setText(label);
    m_material->lineEdit()->setCursorPosition(static_cast<int>(label.size()));
    agendarFoco(m_quantidade);
}

// The text is taken by value because a coroutine keeps its own copy of such a parameter; a
// reference could point to a string that is gone after the wait. Blank text gives none without a
// search, and a failing search throws on to the callers, which both catch it.
QCoro::Task<std::optional<MaterialItem>> BalanceiroMarcacaoTab::resolveMaterialInputBalanceiro(QString text) {
    const QString typed = text.trimmed();
    if (typed.isEmpty() || !m_section) {
        co_return std::nullopt;
    }
    const QPointer<BalanceiroMarcacaoTab> self(this);
    const QPointer<MaterialLiveSearch> live(m_liveSearch);
    const MaterialSearchFunction search = liveCatalogueSearch(m_section->salesController());
    auto buscando = live->searchNow(search, typed);
    const QList<MaterialItem> results = co_await std::move(buscando);
    if (!self) {
        co_return std::nullopt;
    }
    // The results are only candidates; findMaterialByInput decides which of them, if any, the
    // typed text stands for.
    co_return findMaterialByInput(results, typed);
}

QCoro::Task<> BalanceiroMarcacaoTab::confirmarMaterialBalanceiroNoCampo() {
    const QPointer<BalanceiroMarcacaoTab> self(this);
    if (!m_section) {
        co_return;
    }
    const QString typed = m_material->text().trimmed();
    // Copied, not referenced, because the state can change while the search is awaited.
    const std::optional<MaterialItem> selected = m_section->state().materialSelecionado;
    // A search is needed only when there is text that does not name the current selection. A blank
    // field, or one that still shows the selected material, goes straight to the quantity.
    if (!typed.isEmpty() && (!selected || !textoNomeiaMaterial(typed, *selected))) {
        std::optional<MaterialItem> found;
        try {
            auto resolvendo = resolveMaterialInputBalanceiro(typed);
            found = co_await std::move(resolvendo);
        } catch (...) {
            // A failed search is treated like one without matches: no message is shown here, and
            // the focus still moves on.
            found.reset();
        }
        if (!self) {
            co_return;
        }
        if (found) {
            // Applying the material already schedules the focus on the quantity, so the coroutine
            // ends here without asking for it a second time.
            self->aplicarMaterialBalanceiro(*found);
            co_return;
        }
    }
    self->agendarFoco(self->m_quantidade);
}

// ----- checks -----

QCoro::Task<bool> BalanceiroMarcacaoTab::validarFormularioAdicionarItem() {
    const QPointer<BalanceiroMarcacaoTab> self(this);
    if (!m_section) {
        co_return false;
    }
    // The checks run from the operation to the material to the weight and stop at the first that
    // fails, so the operator gets one message at a time. The ones that need no waiting come first,
    // before any search is started.
    if (!m_section->state().hasOperacao()) {
        mensagem(kMsgSemOperacao);
        co_return false;
    }
    if (m_section->state().finalizado) {
        mensagem(kMsgFinalizada);
        co_return false;
    }
    // Text typed without picking from the list or pressing Enter in the field is resolved now, so
    // the item can be added from the quantity field directly.
    if (!m_section->state().materialSelecionado) {
        std::optional<MaterialItem> found;
        try {
            auto resolvendo = resolveMaterialInputBalanceiro(m_material->text());
            found = co_await std::move(resolvendo);
        } catch (...) {
            found.reset();
        }
        // Both the tab and the section can disappear during the search, so both are tested again.
        // No message is given, as there may be nobody left to show it.
        if (!self || !self->m_section) {
            co_return false;
        }
        if (found) {
            // The same writes as in aplicarMaterialBalanceiro, but without moving the focus, since
            // the operator is already adding the item.
            const QString label = found->displayLabel();
            self->m_section->updateState([&](BalanceiroSectionState &s) {
                s.materialSelecionado = found;
                s.materialText = label;
            });
            self->m_material->setText(label);
            self->m_material->lineEdit()->setCursorPosition(static_cast<int>(label.size()));
        }
    }
    // Read from the state again, which covers a material chosen earlier and one just found. A
    // search that failed or matched nothing also ends here, with the request to select a material.
    if (!self->m_section->state().materialSelecionado) {
        self->mensagem(kMsgSelecioneMaterial);
        co_return false;
    }
    // The weight is judged from what the field shows at this moment, and only after the material
    // is settled. The value itself is not returned: true means just that the checks passed.
    if (!pesoDigitado(self->m_quantidade->text())) {
        self->mensagem(kMsgPesoInvalido);
        co_return false;
    }
    co_return true;
}

}  // namespace qv
