#include "presentation/features/sales/balanceiro/view/balanceiro_marcacao_tab.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/errors/user_facing_exception.h"
#include "core/http/api_failure.h"
#include "core/storage/key_value_preferences.h"
#include "core/utils/idempotency_key.h"
#include "core/utils/user_facing_error.h"
#include "infrastructure/sales/sales_local_data_source_balanceiro.h"
#include "presentation/features/sales/balanceiro/state/balanceiro_marcacao_rules.h"
#include "presentation/features/sales/balanceiro/view/balanceiro_section.h"
#include "presentation/features/sales/balanceiro/widgets/balanceiro_item_imagens_dialog.h"
#include "presentation/features/sales/controller/material_live_search.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/state/line_row_data.h"
#include "presentation/features/sales/state/material_search.h"
#include "presentation/features/sales/widgets/desktop_action_buttons_row.h"
#include "presentation/features/sales/widgets/lines_table.h"
#include "presentation/features/sales/widgets/material_live_typeahead.h"
#include "presentation/features/sales/widgets/summary_info_panel.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/input/scanner_enter_guard.h"
#include "services/dvr/balanca_dvr_operacao_sessao.h"
#include "services/printing/balanceiro_ticket_print.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/preferences/balanca_dvr_perfis_preferences.h"
#include "utils/preferences/balanceiro_printer_preferences.h"

#include <QFile>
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

void apagarArquivo(const QString &path) {
    if (!path.isEmpty() && QFile::exists(path)) {
        QFile::remove(path);  // a failure to delete is of no consequence here
    }
}

std::optional<QJsonObject> objetoSob(const QJsonObject &answer, const char *key) {
    const QJsonValue value = answer.value(QLatin1String(key));
    return value.isObject() ? std::optional<QJsonObject>(value.toObject()) : std::nullopt;
}

}  // namespace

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

BalanceiroMarcacaoTab::BalanceiroMarcacaoTab(BalanceiroSection &section, Dependencias dependencias, QWidget *parent)
    : QWidget(parent),
      m_section(&section),
      m_deps(std::move(dependencias)),
      m_fila(m_deps.pastaFotosPendentes.isEmpty() ? BalanceiroFotosPendentes()
                                                  : BalanceiroFotosPendentes(m_deps.pastaFotosPendentes)),
      m_liveSearch(new MaterialLiveSearch(MaterialLiveSearch::kDefaultDebounce, this)) {
    setObjectName(QStringLiteral("balanceiroMarcacaoTab"));
    m_codigoVisto = section.state().codigoOperacao;
    m_geracaoVista = section.state().uploadGeneration;
    build();
    connect(&section, &BalanceiroSection::stateChanged, this, &BalanceiroMarcacaoTab::onStateChanged);
    connect(&section, &BalanceiroSection::materiaisChanged, this, [this] { render(); });
    connect(&section, &BalanceiroSection::focoMaterialSolicitado, this,
            [this] { agendarFoco(m_material->lineEdit()); });
    render();
    // What an earlier run left in the picture queue goes up now.
    spawn(reenviarFotosPendentes());
    if (section.state().hasOperacao()) {
        spawn(conferirAddEmCurso());
    }
}

BalanceiroMarcacaoTab::~BalanceiroMarcacaoTab() { m_liveSearch->dispose(); }

// ----- screen -----

void BalanceiroMarcacaoTab::build() {
    auto *root = new QHBoxLayout(this);
    root->setContentsMargins(16, 16, 16, 16);
    root->setSpacing(16);
    root->addWidget(buildForm(), 3);
    root->addWidget(buildResumo(), 4);
}

QWidget *BalanceiroMarcacaoTab::buildForm() {
    m_card = new QFrame(this);
    m_card->setObjectName(QStringLiteral("balanceiroMarcacaoForm"));
    auto *layout = new QVBoxLayout(m_card);
    layout->setSpacing(12);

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
    m_material->setMoveFocusOnSubmit(false);
    m_material->setFallbackPanelHeight(MaterialLiveTypeahead::kDefaultFallbackPanelHeight);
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
    if (m_deps.abrirConfiguracaoCameras) {
        auto *abrir = new QPushButton(kAbrirConfiguracoes, m_avisoCameras);
        abrir->setObjectName(QStringLiteral("balanceiroAvisoSemPerfilDvrAbrir"));
        connect(abrir, &QPushButton::clicked, this, [this] {
            if (m_deps.abrirConfiguracaoCameras) {
                m_deps.abrirConfiguracaoCameras(this);
            }
        });
        avisoLayout->addWidget(abrir, 0, Qt::AlignVCenter);
    }
    m_avisoCameras->setVisible(false);
    layout->addWidget(m_avisoCameras);
    layout->addStretch(1);
    connect(&BalanceiroPrinterPreferences::useDvrNotifier(), &NotifierBase::changed, this,
            [this] { spawn(atualizarAvisoCameras()); });
    connect(&BalancaDvrPerfisPreferences::perfisNotifier(), &NotifierBase::changed, this,
            [this] { spawn(atualizarAvisoCameras()); });

    connect(m_material, &MaterialLiveTypeahead::materialSelected, this,
            [this](const MaterialItem &material) { aplicarMaterialBalanceiro(material); });
    connect(m_material, &MaterialLiveTypeahead::submitted, this,
            [this](const QString &) { spawn(confirmarMaterialBalanceiroNoCampo()); });
    connect(m_material, &MaterialLiveTypeahead::textEdited, this, [this](const QString &text) {
        if (m_section) {
            m_section->updateState([&text](BalanceiroSectionState &s) { s.materialText = text; });
        }
    });
    connect(m_quantidade, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_section) {
            m_section->updateState([&text](BalanceiroSectionState &s) { s.quantidadeText = text; });
        }
    });
    ScannerEnterGuard::registerField(m_quantidade);
    connect(m_quantidade, &QLineEdit::returnPressed, this, [this] {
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
    m_summary = new SummaryInfoPanel({}, coluna);
    m_summary->setObjectName(QStringLiteral("balanceiroResumo"));
    layout->addWidget(m_summary);
    m_lines = new LinesTable(kSemItens, true, coluna);
    m_lines->setObjectName(QStringLiteral("balanceiroItens"));
    layout->addWidget(m_lines, 1);
    return coluna;
}

QCoro::Task<> BalanceiroMarcacaoTab::atualizarAvisoCameras() {
    const QPointer<BalanceiroMarcacaoTab> self(this);
    auto configuracao = BalanceiroPrinterPreferences::ensureLoaded();
    co_await std::move(configuracao);
    auto perfis = BalancaDvrPerfisPreferences::ensureLoaded();
    co_await std::move(perfis);
    if (!self) {
        co_return;
    }
    self->m_avisoCameras->setVisible(BalanceiroPrinterPreferences::useDvr() &&
                                     BalancaDvrPerfisPreferences::perfis().isEmpty());
}

void BalanceiroMarcacaoTab::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Back from the settings: a profile made there, or the setting turned off.
    spawn(atualizarAvisoCameras());
}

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
        if (!m_codigoVisto.isEmpty()) {
            m_fila.removerOperacao(tenant(), m_codigoVisto);
        }
        m_geracaoVista = state.uploadGeneration;
    }
    const bool outraOperacao = m_codigoVisto != state.codigoOperacao;
    m_codigoVisto = state.codigoOperacao;
    render();
    if (outraOperacao && state.hasOperacao()) {
        spawn(conferirAddEmCurso());
    }
}

void BalanceiroMarcacaoTab::syncFieldsFromState() {
    const BalanceiroSectionState &state = m_section->state();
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
    const bool podeFinalizar = !state.itens.isEmpty() && !state.busy && !state.finalizado;
    const QString chave = QStringLiteral("%1%2%3%4")
                              .arg(int(enabled))
                              .arg(int(enabled && clienteDefinido))
                              .arg(int(enabled && state.hasOperacao()))
                              .arg(int(podeFinalizar));
    if (chave == m_botoesChave && m_botoes) {
        return;
    }
    m_botoesChave = chave;
    if (m_botoes) {
        m_botoes->hide();
        m_botoes->deleteLater();
    }
    const QPointer<BalanceiroSection> section = m_section;
    const QPointer<BalanceiroMarcacaoTab> self(this);
    DesktopActionButtons buttons;
    buttons.counterpartyLabel = QStringLiteral("Cliente");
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
    syncFieldsFromState();
    renderButtons();

    // The form is dimmed and ignores input while it cannot be used; the list stays usable.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_card->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(m_card);
        m_card->setGraphicsEffect(effect);
    }
    effect->setOpacity(enabled ? 1.0 : 0.6);
    m_card->setEnabled(enabled);
    // The lock's place is kept while it is hidden, so the fields below never
    // move when the first item is stored (a click aimed at Material stays there).
    const bool podeTrancar = m_section->podeTrancarPesagem();
    QSizePolicy lugarTrancar = m_trancar->sizePolicy();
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
        row.isEditing = state.editingItemId && *state.editingItemId == id;
        row.hasPhotos = itemTemImagens(item);
        if (row.hasPhotos) {
            row.onOpenPhotos = [self, item] {
                if (self) {
                    spawn(self->mostrarImagensItem(item));
                }
            };
        }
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

QString BalanceiroMarcacaoTab::tenant() const { return AuthPreferences::trimmedCodigoCliente().value_or(QString()); }

// ----- material field -----

void BalanceiroMarcacaoTab::aplicarMaterialBalanceiro(const MaterialItem &material) {
    if (!m_section) {
        return;
    }
    const QString label = material.displayLabel();
    m_section->updateState([&](BalanceiroSectionState &s) {
        s.materialSelecionado = material;
        s.materialText = label;
    });
    m_material->setText(label);
    m_material->lineEdit()->setCursorPosition(static_cast<int>(label.size()));
    agendarFoco(m_quantidade);
}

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
    co_return findMaterialByInput(results, typed);
}

QCoro::Task<> BalanceiroMarcacaoTab::confirmarMaterialBalanceiroNoCampo() {
    const QPointer<BalanceiroMarcacaoTab> self(this);
    if (!m_section) {
        co_return;
    }
    const QString typed = m_material->text().trimmed();
    const std::optional<MaterialItem> selected = m_section->state().materialSelecionado;
    if (!typed.isEmpty() && (!selected || !textoNomeiaMaterial(typed, *selected))) {
        std::optional<MaterialItem> found;
        try {
            auto resolvendo = resolveMaterialInputBalanceiro(typed);
            found = co_await std::move(resolvendo);
        } catch (...) {
            found.reset();
        }
        if (!self) {
            co_return;
        }
        if (found) {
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
    if (!m_section->state().hasOperacao()) {
        mensagem(kMsgSemOperacao);
        co_return false;
    }
    if (m_section->state().finalizado) {
        mensagem(kMsgFinalizada);
        co_return false;
    }
    if (!m_section->state().materialSelecionado) {
        std::optional<MaterialItem> found;
        try {
            auto resolvendo = resolveMaterialInputBalanceiro(m_material->text());
            found = co_await std::move(resolvendo);
        } catch (...) {
            found.reset();
        }
        if (!self || !self->m_section) {
            co_return false;
        }
        if (found) {
            const QString label = found->displayLabel();
            self->m_section->updateState([&](BalanceiroSectionState &s) {
                s.materialSelecionado = found;
                s.materialText = label;
            });
            self->m_material->setText(label);
            self->m_material->lineEdit()->setCursorPosition(static_cast<int>(label.size()));
        }
    }
    if (!self->m_section->state().materialSelecionado) {
        self->mensagem(kMsgSelecioneMaterial);
        co_return false;
    }
    if (!pesoDigitado(self->m_quantidade->text())) {
        self->mensagem(kMsgPesoInvalido);
        co_return false;
    }
    co_return true;
}

// ----- adding and correcting -----

QCoro::Task<> BalanceiroMarcacaoTab::adicionarItemEmTempoReal() {
    const QPointer<BalanceiroMarcacaoTab> self(this);
    if (!m_section || m_section->state().busy) {
        co_return;
    }
    if (!m_section->state().hasOperacao()) {
        auto abrindo = m_section->inicializarOperacao(true);
        co_await std::move(abrindo);
        if (!self || !self->m_section) {
            co_return;
        }
    }
    auto validando = self->validarFormularioAdicionarItem();
    const bool valido = co_await std::move(validando);
    if (!self || !self->m_section || !valido || self->m_section->state().busy) {
        co_return;
    }
    const BalanceiroSectionState &state = self->m_section->state();
    const MaterialItem material = *state.materialSelecionado;
    const double peso = pesoDigitado(self->m_quantidade->text()).value_or(0);
    const QString codigo = state.codigoOperacao.trimmed().toUpper();
    if (state.editingItemId && *state.editingItemId >= 1) {
        auto corrigindo = self->corrigirItem(*state.editingItemId, material, peso, codigo);
        co_await std::move(corrigindo);
    } else {
        auto adicionando = self->adicionarNovoItem(material, peso, codigo);
        co_await std::move(adicionando);
    }
    if (self) {
        Q_EMIT self->acaoConcluida();
    }
}

void BalanceiroMarcacaoTab::descartarPendente() {
    if (m_pendente) {
        apagarArquivo(m_pendente->fotoPainel);
        apagarArquivo(m_pendente->fotoPlataforma);
        addsEmCurso().descartar(tenant(), m_pendente->codigo);
        m_pendente.reset();
    }
}

BalanceiroAddsEmCurso BalanceiroMarcacaoTab::addsEmCurso() const {
    return BalanceiroAddsEmCurso(KeyValuePreferences::instance());
}

QCoro::Task<> BalanceiroMarcacaoTab::adicionarNovoItem(MaterialItem material, double peso, QString codigo) {
    const QPointer<BalanceiroMarcacaoTab> self(this);
    const qint64 materialId = balanceiroInteiro(QJsonValue(material.id));
    const QString ticketNome = nomeMaterialImpressao(material);

    // The same weighing after an add left without an answer is its retry:
    // same key, same pictures, no new capture.
    const bool retentativa = m_pendente && m_pendente->codigo == codigo && m_pendente->materialId == materialId &&
                             m_pendente->peso == peso;
    if (!retentativa) {
        descartarPendente();
        AddPendente novo{.codigo = codigo, .materialId = materialId, .peso = peso,
                         .idempotencyKey = IdempotencyKey::create(),
                         .maiorIdAntes = maiorIdItem(m_section->state().itens)};
        auto carregando = BalanceiroPrinterPreferences::ensureLoaded();
        co_await std::move(carregando);
        if (!self || !self->m_section) {
            co_return;
        }
        if (BalanceiroPrinterPreferences::useDvr() && self->m_deps.capturarFotos) {
            auto capturando = self->m_deps.capturarFotos(self);
            const std::optional<BalanceiroDvrPerfilCapturaResult> captura = co_await std::move(capturando);
            if (!self || !self->m_section) {
                if (captura) {
                    apagarArquivo(captura->arquivoPainel);
                    apagarArquivo(captura->arquivoPlataforma);
                }
                co_return;
            }
            if (!captura) {
                co_return;  // cancelled or impossible: nothing is stored
            }
            BalancaDvrOperacaoSessao::selecionarPerfil(captura->perfil.id);
            novo.fotoPainel = captura->arquivoPainel;
            novo.fotoPlataforma = captura->arquivoPlataforma;
        }
        self->m_pendente = novo;
    }
    const AddPendente pendente = *self->m_pendente;
    const bool comFotos = !pendente.fotoPainel.isEmpty() && !pendente.fotoPlataforma.isEmpty() &&
                          QFile::exists(pendente.fotoPainel) && QFile::exists(pendente.fotoPlataforma);
    self->m_section->updateState([&](BalanceiroSectionState &s) {
        s.busy = true;
        s.fotoPainel = comFotos ? std::optional<QString>(pendente.fotoPainel) : std::nullopt;
        s.fotoPlataforma = comFotos ? std::optional<QString>(pendente.fotoPlataforma) : std::nullopt;
    });
    // Kept on disk until the ticket is out: a restart before the answer still
    // finds what was sent.
    self->addsEmCurso().guardar({.tenant = self->tenant(),
                                 .codigo = codigo,
                                 .materialId = materialId,
                                 .materialNome = ticketNome,
                                 .peso = peso,
                                 .maiorIdAntes = pendente.maiorIdAntes,
                                 .fotoPainel = comFotos ? pendente.fotoPainel : QString(),
                                 .fotoPlataforma = comFotos ? pendente.fotoPlataforma : QString()});

    SalesLocalDataSource::BalanceiroItemInput input;
    input.clienteId = self->m_section->state().clienteId;
    input.clienteNome = self->m_section->clienteNomeParaApi();
    input.codigoOperacao = codigo;
    input.materialId = materialId;
    input.peso = peso;
    input.idempotencyKey = pendente.idempotencyKey;

    std::exception_ptr falha;
    bool semResposta = false;
    qint64 novoId = 0;
    try {
        SalesLocalDataSource dataSource = self->m_section->dataSource();
        auto adicionando = dataSource.addBalanceiroItem(std::move(input));
        const std::optional<QJsonObject> resposta = co_await std::move(adicionando);
        if (!self || !self->m_section) {
            co_return;
        }
        if (!resposta) {
            semResposta = true;
            throw UserFacingException(kMsgFalhaInserir);
        }
        const std::optional<QJsonObject> item = objetoSob(*resposta, "item");
        novoId = item ? balanceiroInteiro(item->value(QStringLiteral("id"))) : 0;
        if (novoId < 1) {
            throw UserFacingException(kMsgSemId);  // the pictures go with the pending add below
        }
        // Answered: the key and the pictures no longer belong to a pending add.
        self->m_pendente.reset();
        if (const std::optional<QJsonObject> operacao = objetoSob(*resposta, "operacao")) {
            self->m_section->applyOperacaoPayload(*operacao);
        } else {
            auto recarregando = self->m_section->atualizarOperacaoPorCodigo();
            co_await std::move(recarregando);
            if (!self || !self->m_section) {
                co_return;
            }
        }
    } catch (const ApiFailure &failure) {
        // A lost connection or a time-out is no answer: the item may be stored.
        semResposta = semResposta || SalesLocalDataSource::isConnectionError(failure);
        falha = std::current_exception();
    } catch (...) {
        falha = std::current_exception();
    }
    if (!self || !self->m_section) {
        co_return;
    }
    if (!falha) {
        auto concluindo = self->concluirAddGuardado(codigo, novoId, pendente, comFotos, ticketNome, peso);
        co_await std::move(concluindo);
        co_return;
    }
    self->m_section->setBusy(false);
    if (semResposta) {
        // The service may have stored it: show what it has. An item of this
        // weighing the operation did not hold before is the stored add;
        // otherwise the key and the pictures stay for the retry.
        auto recarregando = self->m_section->atualizarOperacaoPorCodigo();
        co_await std::move(recarregando);
        if (!self || !self->m_section) {
            co_return;
        }
        const qint64 guardado =
            itemGuardadoPeloAdd(self->m_section->state().itens, pendente.maiorIdAntes, materialId, peso);
        if (guardado > 0 && self->m_pendente && self->m_pendente->idempotencyKey == pendente.idempotencyKey) {
            self->m_pendente.reset();
            self->m_section->setBusy(true);
            auto concluindo = self->concluirAddGuardado(codigo, guardado, pendente, comFotos, ticketNome, peso);
            co_await std::move(concluindo);
            co_return;
        }
    } else {
        self->descartarPendente();
        self->m_section->updateState([](BalanceiroSectionState &s) {
            s.fotoPainel.reset();
            s.fotoPlataforma.reset();
        });
    }
    self->mensagem(userFacingError(falha, kMsgNaoAdicionou));
}

QCoro::Task<> BalanceiroMarcacaoTab::concluirAddGuardado(QString codigo, qint64 itemId, AddPendente pendente,
                                                         bool comFotos, QString ticketNome, double peso) {
    const QPointer<BalanceiroMarcacaoTab> self(this);
    EnvioFotos envio = EnvioFotos::semFotos;
    if (comFotos) {
        auto enviando = enviarFotosDoItem(codigo, itemId, pendente.fotoPainel, pendente.fotoPlataforma);
        envio = co_await std::move(enviando);
        if (!self || !self->m_section) {
            co_return;
        }
    }
    const int numero = numeroItem(self->m_section->state().itens, itemId);
    self->m_section->setBusy(false);
    // The item is stored: the form is cleared whatever became of its pictures.
    self->m_section->limparCamposItemAtual();
    self->agendarFoco(self->m_material->lineEdit());
    self->imprimirCupomItem(numero, ticketNome, peso, false);
    self->addsEmCurso().descartar(self->tenant(), codigo);
    switch (envio) {
    case EnvioFotos::enviadas:
        self->mensagem(kMsgSalvoComFotos);
        break;
    case EnvioFotos::naoEnviadas:
        self->mensagem(kMsgSalvoSemEnvio);
        break;
    case EnvioFotos::semFotos:
        self->mensagem(kMsgSalvo);
        break;
    }
    self->render();
}

QCoro::Task<> BalanceiroMarcacaoTab::conferirAddEmCurso() {
    const QPointer<BalanceiroMarcacaoTab> self(this);
    if (!m_section || m_section->state().busy || m_pendente || m_conferindoAdd) {
        co_return;
    }
    const QString codigo = m_section->state().codigoOperacao.trimmed().toUpper();
    if (codigo.isEmpty()) {
        co_return;
    }
    const std::optional<BalanceiroAddEmCurso> add = addsEmCurso().daOperacao(tenant(), codigo);
    if (!add) {
        co_return;
    }
    addsEmCurso().descartar(tenant(), codigo);
    const QList<QJsonObject> itens = m_section->state().itens;
    const qint64 itemId = itemGuardadoPeloAdd(itens, add->maiorIdAntes, add->materialId, add->peso);
    if (itemId < 1) {
        // Never stored: what was captured for it has nowhere to go.
        apagarArquivo(add->fotoPainel);
        apagarArquivo(add->fotoPlataforma);
        co_return;
    }
    if (!add->fotoPainel.isEmpty() && QFile::exists(add->fotoPainel) && QFile::exists(add->fotoPlataforma)) {
        m_fila.enfileirar(codigo, itemId, tenant(), add->fotoPainel, add->fotoPlataforma);
        spawn(reenviarFotosPendentes());
    }
    const int numero = numeroItem(itens, itemId);
    m_conferindoAdd = true;
    QuarvConfirmActionOptions options;
    options.cancelLabel = kAgoraNao;
    options.icon = QuarvIcon(QuarvGlyph::print);
    const QString message = kMsgTicketNaoImpresso.arg(numero).arg(add->materialNome, pesoItemTexto(add->peso));
    auto asking = showConfirmActionDialog(this, kTituloTicketNaoImpresso, message, kImprimirTicket, options);
    const bool imprimir = co_await std::move(asking);
    if (!self) {
        co_return;
    }
    self->m_conferindoAdd = false;
    if (imprimir) {
        self->imprimirCupomItem(numero, add->materialNome, add->peso, false);
    }
    self->render();
}

QCoro::Task<> BalanceiroMarcacaoTab::corrigirItem(qint64 itemId, MaterialItem material, double peso,
                                                  QString codigo) {
    const QPointer<BalanceiroMarcacaoTab> self(this);
    const qint64 materialId = balanceiroInteiro(QJsonValue(material.id));
    const QString ticketNome = nomeMaterialImpressao(material);
    m_section->setBusy(true);
    std::exception_ptr falha;
    try {
        SalesLocalDataSource dataSource = m_section->dataSource();
        auto atualizando = dataSource.updateBalanceiroItem(codigo, itemId, materialId, peso);
        const std::optional<QJsonObject> resposta = co_await std::move(atualizando);
        if (!self || !self->m_section) {
            co_return;
        }
        if (!resposta) {
            throw UserFacingException(kMsgFalhaAtualizar);
        }
        if (const std::optional<QJsonObject> operacao = objetoSob(*resposta, "operacao")) {
            self->m_section->applyOperacaoPayload(*operacao);
        } else {
            auto recarregando = self->m_section->atualizarOperacaoPorCodigo();
            co_await std::move(recarregando);
            if (!self || !self->m_section) {
                co_return;
            }
        }
        const int numero = numeroItem(self->m_section->state().itens, itemId);
        self->m_section->setBusy(false);
        self->m_section->limparCamposItemAtual();
        self->agendarFoco(self->m_material->lineEdit());
        self->imprimirCupomItem(numero, ticketNome, peso, true);
        self->mensagem(kMsgAtualizado);
        co_return;
    } catch (...) {
        falha = std::current_exception();
    }
    if (!self || !self->m_section) {
        co_return;
    }
    self->m_section->setBusy(false);
    self->mensagem(userFacingError(falha, kMsgNaoAtualizou));
}

void BalanceiroMarcacaoTab::imprimirCupomItem(int numero, QString materialNome, double peso, bool correcao) {
    if (!m_deps.imprimirItem) {
        return;
    }
    auto imprimir = [](std::function<QCoro::Task<bool>(bool, QDateTime, QString, int, double)> print, bool corr,
                       QString nome, int num, double kg) -> QCoro::Task<> {
        try {
            auto imprimindo = print(corr, Clock::current().now().toLocalTime(), std::move(nome), num, kg);
            co_await std::move(imprimindo);
        } catch (...) {
            // A ticket that cannot be printed changes nothing.
        }
    };
    spawn(imprimir(m_deps.imprimirItem, correcao, std::move(materialNome), numero, peso));
}

// ----- pictures -----

QCoro::Task<BalanceiroMarcacaoTab::EnvioFotos> BalanceiroMarcacaoTab::enviarFotosDoItem(QString codigo, qint64 itemId,
                                                                                      QString painel,
                                                                                      QString plataforma) {
    const QPointer<BalanceiroMarcacaoTab> self(this);
    const QPointer<BalanceiroSection> section = m_section;
    const int geracao = m_section->state().uploadGeneration;
    const QString code = codigo.trimmed().toUpper();
    BalanceiroEnvioValido valido = [section, geracao, code] {
        return section && section->state().uploadGeneration == geracao &&
               section->state().codigoOperacao.trimmed().toUpper() == code;
    };
    auto enviando = enviarFotosBalanceiro(m_section->dataSource(), code, itemId, painel, plataforma,
                                          Clock::current().nowMs(), valido);
    const BalanceiroFotosEnvioResultado resultado = co_await std::move(enviando);
    if (!self || !self->m_section) {
        co_return EnvioFotos::naoEnviadas;
    }
    if (resultado == BalanceiroFotosEnvioResultado::enviadas) {
        auto recarregando = self->m_section->atualizarOperacaoPorCodigo();
        co_await std::move(recarregando);
        apagarArquivo(painel);
        apagarArquivo(plataforma);
        co_return EnvioFotos::enviadas;
    }
    if (self->m_section->state().uploadGeneration != geracao) {
        // The operation was deleted meanwhile: its pictures have nowhere to go.
        apagarArquivo(painel);
        apagarArquivo(plataforma);
        co_return EnvioFotos::naoEnviadas;
    }
    if (resultado == BalanceiroFotosEnvioResultado::naoEnviadas) {
        self->mensagem(QStringLiteral("Item %1 salvo, mas falha ao enviar fotos em segundo plano: %2")
                           .arg(itemId)
                           .arg(kFalhaFotos));
    }
    self->m_fila.enfileirar(code, itemId, self->tenant(), painel, plataforma);
    co_return EnvioFotos::naoEnviadas;
}

QCoro::Task<bool> BalanceiroMarcacaoTab::enviarEntradaDaFila(BalanceiroFotosPendentesEntrada entrada) {
    const QPointer<BalanceiroMarcacaoTab> self(this);
    const QPointer<BalanceiroSection> section = m_section;
    const int geracao = m_section->state().uploadGeneration;
    const QString tenantAtual = tenant();
    const BalanceiroFotosPendentes fila = m_fila;
    // An entry is sent while it is still queued: a deletion of its operation takes it out.
    BalanceiroEnvioValido valido = [section, geracao, fila, entrada, tenantAtual] {
        return section && section->state().uploadGeneration == geracao &&
               fila.entrada(tenantAtual, entrada.codigo, entrada.itemId).has_value();
    };
    auto enviando = enviarFotosBalanceiro(m_section->dataSource(), entrada.codigo, entrada.itemId,
                                          entrada.arquivoPainel, entrada.arquivoPlataforma,
                                          Clock::current().nowMs(), valido);
    const BalanceiroFotosEnvioResultado resultado = co_await std::move(enviando);
    if (!self || !self->m_section) {
        co_return false;
    }
    if (resultado != BalanceiroFotosEnvioResultado::enviadas) {
        co_return false;
    }
    self->m_fila.remover(tenantAtual, entrada.codigo, entrada.itemId);
    if (self->m_section->state().codigoOperacao == entrada.codigo) {
        auto recarregando = self->m_section->atualizarOperacaoPorCodigo();
        co_await std::move(recarregando);
        if (!self) {
            co_return true;
        }
    }
    self->render();
    co_return true;
}

QCoro::Task<> BalanceiroMarcacaoTab::reenviarFotosItem(qint64 itemId) {
    const QPointer<BalanceiroMarcacaoTab> self(this);
    if (!m_section || m_section->state().busy || m_enviandoFila) {
        co_return;
    }
    const std::optional<BalanceiroFotosPendentesEntrada> entrada =
        m_fila.entrada(tenant(), m_section->state().codigoOperacao, itemId);
    if (!entrada) {
        render();
        co_return;
    }
    m_section->setBusy(true);
    auto enviando = enviarEntradaDaFila(*entrada);
    const bool enviado = co_await std::move(enviando);
    if (!self || !self->m_section) {
        co_return;
    }
    self->m_section->setBusy(false);
    self->mensagem(enviado ? kMsgFotosReenviadas
                           : QStringLiteral("Item %1 salvo, mas falha ao enviar fotos em segundo plano: %2")
                                 .arg(itemId)
                                 .arg(kFalhaFotos));
    Q_EMIT self->acaoConcluida();
}

QCoro::Task<> BalanceiroMarcacaoTab::reenviarFotosPendentes() {
    const QPointer<BalanceiroMarcacaoTab> self(this);
    if (!m_section || m_enviandoFila) {
        co_return;
    }
    const QList<BalanceiroFotosPendentesEntrada> entradas = m_fila.entradas(tenant());
    if (entradas.isEmpty()) {
        co_return;
    }
    m_enviandoFila = true;
    for (const BalanceiroFotosPendentesEntrada &entrada : entradas) {
        auto enviando = self->enviarEntradaDaFila(entrada);
        co_await std::move(enviando);
        if (!self) {
            co_return;
        }
    }
    self->m_enviandoFila = false;
    self->render();
    Q_EMIT self->acaoConcluida();
}

QCoro::Task<> BalanceiroMarcacaoTab::mostrarImagensItem(QJsonObject item) {
    if (!m_section) {
        co_return;
    }
    const QString rotulo = rotuloMaterial(item, m_section->materiais());
    auto mostrando = mostrarImagensItemBalanceiro(this, m_section->dataSource(), item, rotulo);
    co_await std::move(mostrando);
}

// ----- correcting and deleting from the rows -----

void BalanceiroMarcacaoTab::carregarItemParaEdicao(const QJsonObject &item) {
    if (!m_section) {
        return;
    }
    const std::optional<MaterialItem> material = materialDoItem(item, m_section->materiais());
    const qint64 id = balanceiroInteiro(item.value(QStringLiteral("id")));
    const QString peso = pesoParaEdicao(balanceiroPeso(item.value(QStringLiteral("peso"))));
    m_section->updateState([&](BalanceiroSectionState &s) {
        s.editingItemId = id;
        s.materialSelecionado = material;
        s.fotoPainel.reset();
        s.fotoPlataforma.reset();
        if (material) {
            s.materialText = material->displayLabel();
        }
        s.quantidadeText = peso;
    });
    agendarFoco(m_quantidade);
}

QCoro::Task<> BalanceiroMarcacaoTab::excluirItemBalanceiro(qint64 itemId) {
    const QPointer<BalanceiroMarcacaoTab> self(this);
    if (!m_section || itemId < 1 || m_section->state().busy || !m_section->state().hasOperacao()) {
        co_return;
    }
    const QString codigo = m_section->state().codigoOperacao.trimmed().toUpper();
    m_section->setBusy(true);
    std::exception_ptr falha;
    try {
        SalesLocalDataSource dataSource = m_section->dataSource();
        auto excluindo = dataSource.deleteBalanceiroItem(codigo, itemId);
        const std::optional<QJsonObject> resposta = co_await std::move(excluindo);
        if (!self || !self->m_section) {
            co_return;
        }
        if (!resposta) {
            throw UserFacingException(kMsgFalhaExcluir);
        }
        if (const std::optional<QJsonObject> operacao = objetoSob(*resposta, "operacao")) {
            self->m_section->applyOperacaoPayload(*operacao);
        } else {
            auto recarregando = self->m_section->atualizarOperacaoPorCodigo();
            co_await std::move(recarregando);
            if (!self || !self->m_section) {
                co_return;
            }
        }
        if (self->m_section->state().editingItemId == itemId) {
            self->m_section->limparCamposItemAtual();
        }
        // The item's queued pictures have nothing left to belong to.
        self->m_fila.remover(self->tenant(), codigo, itemId);
        self->m_section->setBusy(false);
        self->mensagem(kMsgExcluido);
        Q_EMIT self->acaoConcluida();
        co_return;
    } catch (...) {
        falha = std::current_exception();
    }
    if (!self || !self->m_section) {
        co_return;
    }
    self->m_section->setBusy(false);
    self->mensagem(userFacingError(falha, kMsgNaoExcluiu));
    Q_EMIT self->acaoConcluida();
}

}  // namespace qv
