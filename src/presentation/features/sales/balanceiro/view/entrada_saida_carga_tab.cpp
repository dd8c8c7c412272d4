/*
 * Builds the tab that drafts a truck load: a stack of three pages (progress, error, content) over
 * a CargaRascunhoController that holds the draft. Data flows one way: a choice in a dialog edits
 * the draft's state and then asks for the header to be saved, and the draft's changed signal makes
 * the tab pick its page and emit estadoAlterado for the panels. The panels are built on the first
 * render that shows the content page and again when the width crosses the two-column limit.
 * Dialogs and requests are coroutines awaited through guarded, and callbacks that may outlive the
 * tab hold a QPointer and test it first.
 */
#include "presentation/features/sales/balanceiro/view/entrada_saida_carga_tab.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/utils/user_facing_error.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/pesagem/widgets/motorista_cadastro_dialog.h"
#include "presentation/features/sales/balanceiro/state/caminhao_rules.h"
#include "presentation/features/sales/balanceiro/view/balanceiro_section.h"
#include "presentation/features/sales/balanceiro/widgets/caminhao_cadastro_dialog.h"
#include "presentation/features/sales/balanceiro/widgets/carga_fotos_linha.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/widgets/carga_foto_zoom_dialog.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/selection/selection_dialog.h"
#include "utils/access/permission_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// The teal of "Adicionar" and of the tab's accents.
constexpr QRgb kCorAdicionar = 0xFF00838F;
const QString kPermissaoCaminhoes = u"balanceiro.caminhoes.gerenciar"_s;

// Fills in the section's SalesController only where the caller left vendas empty, so dependencies
// given to the longer constructor win over the section's own.
CargaRascunhoController::Dependencias completar(CargaRascunhoController::Dependencias deps,
                                                BalanceiroSection &section) {
    if (!deps.vendas) {
        deps.vendas = section.salesController();
    }
    return deps;
}

// Sets only the client; vendas stays unset here because the constructor passes every set of
// dependencies through completar, which adds it.
CargaRascunhoController::Dependencias dependenciasDaSecao(BalanceiroSection &section) {
    CargaRascunhoController::Dependencias deps;
    deps.client = section.dataSource();
    return deps;
}

// The disabled colours come from the theme's onSurface with only the alpha digits changed.
// name(HexArgb) gives "#aarrggbb", so replace(1, 2, ...) skips the "#" and overwrites the alpha:
// an opaque black "#ff000000" becomes "#1f000000" (about 12 %) for the background and "#61000000"
// (about 38 %) for the text.
QPushButton *botaoPreenchido(const QString &texto, QuarvGlyph glyph, const QColor &fundo, const QColor &frente,
                             QWidget *parent) {
    auto *button = new QPushButton(texto, parent);
    button->setIcon(QuarvIcon(glyph).toQIcon(18, frente));
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(40);
    button->setStyleSheet(
        u"QPushButton { background: %1; color: %2; border: none; border-radius: 8px; padding: 0 12px; "
        "font-weight: 600; } QPushButton:disabled { background: %3; color: %4; }"_s.arg(
            fundo.name(QColor::HexArgb), frente.name(QColor::HexArgb),
            AppColors::current().onSurface.name(QColor::HexArgb).replace(1, 2, u"1f"_s),
            AppColors::current().onSurface.name(QColor::HexArgb).replace(1, 2, u"61"_s)));
    return button;
}

}  // namespace

BalanceiroSection *EntradaSaidaCargaTab::section() const { return m_section; }

EntradaSaidaCargaTab::EntradaSaidaCargaTab(BalanceiroSection &section, std::function<void()> aposRegistrar,
                                           QWidget *parent)
    : EntradaSaidaCargaTab(section, std::move(aposRegistrar), dependenciasDaSecao(section), parent) {}

// The order matters: the draft exists and its signals are connected before build() makes the
// pages, and render() needs those pages. Loading is only queued, so it cannot report a change to a
// tab that is still being constructed.
EntradaSaidaCargaTab::EntradaSaidaCargaTab(BalanceiroSection &section, std::function<void()> aposRegistrar,
                                           CargaRascunhoController::Dependencias deps, QWidget *parent)
    : QWidget(parent), m_section(&section), m_aposRegistrar(std::move(aposRegistrar)) {
    setObjectName(u"entradaSaidaCargaTab"_s);
    m_rascunho = new CargaRascunhoController(completar(std::move(deps), section), this);
    const QPointer<EntradaSaidaCargaTab> self(this);
    // The draft calls this when it wants a row's photos loaded. The closure keeps a QPointer
    // instead of this, because the draft may call it at a time the tab does not choose.
    m_rascunho->setCarregarFotosLinha([self](QString key) -> QCoro::Task<> {
        if (!self) {
            // Gives the draft an already finished task to await when the tab is gone. The inner
            // lambda captures nothing, so its coroutine does not depend on the temporary closure,
            // which dies at the end of the statement.
            return []() -> QCoro::Task<> { co_return; }();
        }
        return carregarImagensLinha(self->fotosHost(), std::move(key));
    });
    // render() goes first: on the change that ends loading it builds the panels, so they already
    // exist when estadoAlterado is emitted and can draw that same state.
    connect(m_rascunho, &CargaRascunhoController::changed, this, [this] {
        render();
        Q_EMIT estadoAlterado();
    });
    connect(m_rascunho, &CargaRascunhoController::mensagem, this, &EntradaSaidaCargaTab::mensagem);
    build();
    render();
    // The load starts right after the tab is made, so its first frame shows
    // the progress indicator.
    QTimer::singleShot(0, this, [this] { spawn(carregar()); });
}

EntradaSaidaCargaTab::~EntradaSaidaCargaTab() {
    // The panels are deleted after this body; a change the draft reports while
    // they go must not redraw a half-destroyed tab.
    if (m_rascunho) {
        m_rascunho->blockSignals(true);
    }
}

// Also the receiver of the draft's own messages. The section shows the text; without a section it
// is dropped.
void EntradaSaidaCargaTab::mensagem(const QString &text) {
    if (m_section) {
        m_section->showMessage(text);
    }
}

void EntradaSaidaCargaTab::aposRegistrar() const {
    if (m_aposRegistrar) {
        m_aposRegistrar();
    }
}

// Takes no values and returns without waiting, so callers put their change into the state before
// calling it. A caller cannot learn from it when, or whether, the save finished.
void EntradaSaidaCargaTab::persistirCabecalhoRascunho() { spawn(m_rascunho->persistirCabecalhoRascunho()); }

// Gives the photo code access to the draft through callbacks, without a direct pointer to it. Each
// closure tests its own QPointer to the draft, so a photo request that ends late finds no row, no
// keys and nothing to redraw.
CargaFotosHost EntradaSaidaCargaTab::fotosHost() {
    CargaFotosHost host;
    host.tab = this;
    host.client = dataSource();
    const QPointer<CargaRascunhoController> rascunho(m_rascunho);
    // Looks the row up by key on each call. Code that waits should ask again afterwards and not
    // keep the pointer, since rows can be removed meanwhile; null means there is no such row or no
    // draft.
    host.linha = [rascunho](const QString &key) -> ItemCargaRascunho * {
        return rascunho ? rascunho->linhaPorChave(key) : nullptr;
    };
    host.chavesComId = [rascunho]() {
        QStringList keys;
        if (rascunho) {
            for (const ItemCargaRascunho &item : rascunho->state().itens) {
                // Rows without an id are left out. With rows a (id 7), b (no id) and c (id 9), the
                // answer is a and c, in the draft's order.
                if (item.id) {
                    keys.append(item.key);
                }
            }
        }
        return keys;
    };
    host.redesenhar = [rascunho] {
        if (rascunho) {
            rascunho->notificarAlteracao();
        }
    };
    host.zoom = [](QWidget *context, QByteArray bytes) -> QCoro::Task<> {
        return showCargaFotoZoomDialog(context, std::move(bytes));
    };
    return host;
}

// ----- loading -----

QCoro::Task<> EntradaSaidaCargaTab::carregar() {
    // Shared by the first load and the retry button. When guarded answers false the coroutine ends
    // without touching the tab again. The closing signal carries no result; whether the error page
    // shows is decided by erroCarga in render().
    auto loading = m_rascunho->carregar();
    const bool loaded = co_await guarded(this, std::move(loading));
    if (!loaded) {
        co_return;
    }
    Q_EMIT carregamentoConcluido();
}

// ----- frame and layout -----

void EntradaSaidaCargaTab::build() {
    // Creates the three pages once; later only the current one changes. The progress page is added
    // first, and a QStackedLayout makes its first widget current, so it is the page in front until
    // render() decides otherwise.
    m_paginas = new QStackedLayout(this);
    m_paginas->setContentsMargins(0, 0, 0, 0);

    m_carregandoPagina = new QWidget(this);
    m_carregandoPagina->setObjectName(u"cargaCarregando"_s);
    auto *carregandoLayout = new QVBoxLayout(m_carregandoPagina);
    auto *progress = new QProgressBar(m_carregandoPagina);
    // An equal minimum and maximum of 0 turns the bar into a busy indicator without a percentage.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setMaximumWidth(240);
    carregandoLayout->addStretch(1);
    carregandoLayout->addWidget(progress, 0, Qt::AlignHCenter);
    carregandoLayout->addStretch(1);
    m_paginas->addWidget(m_carregandoPagina);

    m_erroPagina = new QWidget(this);
    m_erroPagina->setObjectName(u"cargaErro"_s);
    auto *erroLayout = new QVBoxLayout(m_erroPagina);
    m_erroTexto = new QLabel(m_erroPagina);
    m_erroTexto->setAlignment(Qt::AlignCenter);
    m_erroTexto->setWordWrap(true);
    auto *tentar = new QPushButton(EntradaSaidaCargaTexts::tentarDeNovo, m_erroPagina);
    tentar->setFlat(true);
    tentar->setCursor(Qt::PointingHandCursor);
    connect(tentar, &QPushButton::clicked, this, [this] { spawn(carregar()); });
    erroLayout->addStretch(1);
    erroLayout->addWidget(m_erroTexto, 0, Qt::AlignHCenter);
    erroLayout->addWidget(tentar, 0, Qt::AlignHCenter);
    erroLayout->addStretch(1);
    m_paginas->addWidget(m_erroPagina);

    // Starts empty: montarPaineis() fills this layout once there is something to show, so neither
    // panel is built while the first load runs or if it fails.
    m_conteudoPagina = new QWidget(this);
    m_conteudoPagina->setObjectName(u"cargaConteudo"_s);
    m_conteudoLayout = new QVBoxLayout(m_conteudoPagina);
    m_conteudoLayout->setContentsMargins(0, 0, 0, 0);
    m_paginas->addWidget(m_conteudoPagina);
}

// Loading wins over an error, and an error over the content. A retry that still carries the old
// erroCarga therefore shows the progress page while carregando is set.
void EntradaSaidaCargaTab::render() {
    const EntradaSaidaCargaState &s = state();
    QWidget *pagina = m_conteudoPagina;
    if (s.carregando) {
        pagina = m_carregandoPagina;
    } else if (s.erroCarga) {
        m_erroTexto->setText(*s.erroCarga);
        pagina = m_erroPagina;
    }
    // The flag keeps later state changes from rebuilding the panels, which would throw away their
    // scroll position and focus on each change.
    if (pagina == m_conteudoPagina && !m_paineisMontados) {
        montarPaineis();
    }
    if (m_paginas->currentWidget() != pagina) {
        m_paginas->setCurrentWidget(pagina);
    }
}

QWidget *EntradaSaidaCargaTab::paginaAtual() const { return m_paginas->currentWidget(); }

// Rebuilds only when the limit is crossed: with 900 px, going from 899 to 900 switches to two
// columns, while 900 to 1200 does nothing here. Before the panels exist only the flag is stored,
// and the first montarPaineis() reads it.
void EntradaSaidaCargaTab::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    const bool duas = event->size().width() >= kLarguraDuasColunas;
    if (duas != m_duasColunas) {
        m_duasColunas = duas;
        if (m_paineisMontados) {
            montarPaineis();
        }
    }
}

// The two panels, side by side from 900 px on, else one scrolling column.
// Made again only when the layout changes: the panels follow the state by
// themselves (estadoAlterado).
void EntradaSaidaCargaTab::montarPaineis() {
    // Set before the panels are made, so that a render() set off during their construction does
    // not enter here a second time.
    m_paineisMontados = true;
    if (m_conteudo) {
        // deleteLater() leaves the old panels alive until control returns to the event loop, since
        // an event of theirs may still be running. Hiding them at once keeps them from taking
        // space beside the new ones in the meantime.
        m_conteudo->hide();
        m_conteudo->deleteLater();
        m_conteudo = nullptr;
    }
    if (m_duasColunas) {
        m_conteudo = new QWidget(m_conteudoPagina);
        auto *row = new QHBoxLayout(m_conteudo);
        row->setContentsMargins(24, 24, 24, 24);
        row->setSpacing(24);
        m_painelEsquerdo = criarPainelEsquerdo(true);
        m_painelDireito = criarPainelDireito();
        m_painelEsquerdo->setParent(m_conteudo);
        m_painelDireito->setParent(m_conteudo);
        // The free width is shared 3 to 4 as far as the panels' size limits allow. At 1000 px, 48
        // go to the margins and 24 to the gap, and the remaining 928 split into about 398 and 530.
        row->addWidget(m_painelEsquerdo, 3);
        row->addWidget(m_painelDireito, 4);
    } else {
        auto *scroll = new QScrollArea(m_conteudoPagina);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *column = new QWidget(scroll);
        auto *layout = new QVBoxLayout(column);
        layout->setContentsMargins(12, 12, 12, 12);
        layout->setSpacing(12);
        m_painelEsquerdo = criarPainelEsquerdo(false);
        m_painelDireito = criarPainelDireito();
        m_painelEsquerdo->setParent(column);
        m_painelDireito->setParent(column);
        // Inside a scrolling column no outer height limits the right panel, so it gets a fixed
        // one.
        m_painelDireito->setFixedHeight(420);
        layout->addWidget(m_painelEsquerdo);
        layout->addWidget(m_painelDireito);
        // Takes up the spare height when the window is taller than both panels, which keeps them
        // at the top.
        layout->addStretch(1);
        scroll->setWidget(column);
        m_conteudo = scroll;
    }
    m_conteudo->setObjectName(m_duasColunas ? u"cargaDuasColunas"_s : u"cargaUmaColuna"_s);
    m_conteudoLayout->addWidget(m_conteudo);
}

// ----- the row of actions -----

QWidget *EntradaSaidaCargaTab::criarAcoesCarga() {
    // Makes a new row on each call and points m_adicionar and m_cancelar at its buttons, so these
    // members refer to the row made last. The widths share the space 2 : 1 : 2, with the cancel
    // button the narrowest.
    auto *row = new QWidget(this);
    row->setObjectName(u"cargaAcoes"_s);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    m_adicionar = botaoPreenchido(EntradaSaidaCargaTexts::adicionar, QuarvGlyph::add, QColor::fromRgba(kCorAdicionar),
                                  Qt::white, row);
    m_adicionar->setObjectName(u"cargaAdicionar"_s);
    connect(m_adicionar, &QPushButton::clicked, this, [this] { spawn(adicionarItem()); });

    const QColor erro = AppColors::current().error;
    m_cancelar = new QPushButton(EntradaSaidaCargaTexts::cancelar, row);
    m_cancelar->setObjectName(u"cargaCancelar"_s);
    m_cancelar->setIcon(QuarvIcon(QuarvGlyph::close).toQIcon(18, erro));
    m_cancelar->setCursor(Qt::PointingHandCursor);
    m_cancelar->setMinimumHeight(40);
    m_cancelar->setStyleSheet(u"QPushButton { background: transparent; color: %1; border: 1px solid %1; "
                              "border-radius: 8px; padding: 0 12px; font-weight: 600; }"_s.arg(erro.name()));
    connect(m_cancelar, &QPushButton::clicked, this, [this] { spawn(cancelarRascunho()); });

    QWidget *registrar = criarBotaoRegistrar();
    registrar->setParent(row);

    layout->addWidget(m_adicionar, 2);
    layout->addWidget(m_cancelar, 1);
    layout->addWidget(registrar, 2);
    return row;
}

// ----- header choices -----

void EntradaSaidaCargaTab::setSentido(const QString &sentido) {
    // Anything other than kCargaSentidoEntrada, an empty text included, is stored as
    // kCargaSentidoSaida, so the state holds one of two values. Unlike the clearing methods below,
    // this saves whether or not the draft has a grupoId.
    const QString valor = sentido == kCargaSentidoEntrada ? kCargaSentidoEntrada : kCargaSentidoSaida;
    updateState([&](EntradaSaidaCargaState &s) { s.sentido = valor; });
    persistirCabecalhoRascunho();
}

QCoro::Task<> EntradaSaidaCargaTab::selecionarCliente() {
    // Reads the client names, offers them in a dialog and stores the pick. A missing controller or
    // a failed read still leads to the dialog, then with the unidentified client as the only
    // choice.
    QStringList nomes;
    const QPointer<SalesController> vendas(m_section ? m_section->salesController() : nullptr);
    if (vendas) {
        try {
            auto fetching = vendas->fetchClients();
            const std::optional<QStringList> lidos = co_await guarded(this, std::move(fetching));
            if (!lidos) {
                co_return;
            }
            nomes = *lidos;
        } catch (...) {
            nomes.clear();  // the unidentified client is still offered
        }
    }
    // The unidentified client goes in once, at the front, and is skipped if the read names contain
    // it too: A, unidentified, B becomes unidentified, A, B.
    QList<QString> opcoes{kCargaClienteNaoIdentificado};
    for (const QString &nome : std::as_const(nomes)) {
        if (nome != kCargaClienteNaoIdentificado) {
            opcoes.append(nome);
        }
    }
    SelectionDialogOptions<QString> options;
    options.pageSize = 50;
    options.itemLabel = [](const QString &nome) { return nome; };
    // The list is sorted by name: the unidentified client leads as the chip
    // above it.
    options.topItems = {kCargaClienteNaoIdentificado};
    options.topItemsLabel = QString();
    options.compactTopItems = true;
    // The dialog takes a task for its items, so the ready list is wrapped in one. It goes in as a
    // parameter and not as a capture, because a coroutine keeps its parameters in its own frame
    // while the closure here is destroyed at once.
    auto items = [](QList<QString> list) -> QCoro::Task<QList<QString>> { co_return list; }(opcoes);
    auto picking = showSelectionDialog<QString>(this, std::move(items), EntradaSaidaCargaTexts::selecionarCliente,
                                                std::move(options));
    const std::optional<std::optional<QString>> escolha = co_await guarded(this, std::move(picking));
    // Two levels of optional: the outer one is empty when guarded gives no result, the inner one
    // when the dialog closed without a choice. Either way the client stays as it was.
    if (!escolha || !*escolha) {
        co_return;
    }
    const QString nome = **escolha;
    // The flag and the name exclude each other: choosing the unidentified client empties the name,
    // and choosing a name drops the flag.
    updateState([&](EntradaSaidaCargaState &s) {
        if (nome == kCargaClienteNaoIdentificado) {
            s.clienteNaoIdentificado = true;
            s.clienteNome.clear();
        } else {
            s.clienteNaoIdentificado = false;
            s.clienteNome = nome;
        }
    });
    persistirCabecalhoRascunho();
}

// Leaves neither a name nor the unidentified flag, which is a different state from having chosen
// the unidentified client. The cleared header is saved only if the draft already has a grupoId;
// otherwise the change stays local.
void EntradaSaidaCargaTab::limparCliente() {
    updateState([](EntradaSaidaCargaState &s) {
        s.clienteNaoIdentificado = false;
        s.clienteNome.clear();
    });
    if (state().grupoId) {
        persistirCabecalhoRascunho();
    }
}

QCoro::Task<> EntradaSaidaCargaTab::selecionarCaminhao() {
    // The choice arrives through the callbacks, not as the result of the dialog, so nothing is
    // left to do after the wait. The management permission is read once, when the dialog opens.
    const QPointer<EntradaSaidaCargaTab> self(this);
    CaminhaoPickerConfig config;
    config.client = dataSource();
    const PermissionService &permissions = permissionServiceProvider();
    config.podeGerenciar = permissions.has(kPermissaoCaminhoes);
    // A callback rather than a value, so the dialog can ask for the id that is current at that
    // moment, even after a choice or a delete made while it is open.
    config.caminhaoAtualId = [self]() -> std::optional<qint64> {
        return self ? self->state().caminhaoId : std::nullopt;
    };
    config.aoEscolher = [self](const QJsonObject &caminhao) {
        if (!self) {
            return;
        }
        const CaminhaoDaCarga escolhido = caminhaoDaCargaDe(caminhao);
        // All four fields are replaced together, so the new truck never shows with the owner of
        // the previous one.
        self->updateState([&](EntradaSaidaCargaState &s) {
            s.caminhaoId = escolhido.id;
            s.placa = escolhido.placa;
            s.proprietarioTipo = escolhido.proprietarioTipo;
            s.proprietarioClienteNome = escolhido.clienteNome;
        });
        self->persistirCabecalhoRascunho();
    };
    config.aoExcluirAtual = [self] {
        if (self) {
            self->limparCaminhao();
        }
    };
    // The qv:: is needed: inside the class the plain name finds the member of the same name, not
    // the free function that opens the dialog.
    auto picking = qv::selecionarCaminhao(this, std::move(config));
    co_await guarded(this, std::move(picking));
}

void EntradaSaidaCargaTab::limparCaminhao() {
    updateState([](EntradaSaidaCargaState &s) {
        s.caminhaoId.reset();
        s.placa.reset();
        s.proprietarioTipo.reset();
        s.proprietarioClienteNome.reset();
    });
    if (state().grupoId) {
        persistirCabecalhoRascunho();
    }
}

QCoro::Task<> EntradaSaidaCargaTab::selecionarMotorista() {
    const QPointer<EntradaSaidaCargaTab> self(this);
    MotoristaPickerConfig config;
    config.tela = MotoristaPickerConfig::Tela::cargaTab;
    config.client = dataSource();
    config.motoristaAtualId = [self]() -> std::optional<qint64> {
        return self ? self->state().motoristaId : std::nullopt;
    };
    // Used both for a choice and for an edit of the current driver, so an edited name or document
    // reaches the draft and is saved like a new pick.
    const auto tomar = [self](const MotoristaItem &motorista) {
        if (!self) {
            return;
        }
        const QString nome = motorista.nome.trimmed();
        const QString cpf = motorista.cpf.value_or(QString()).trimmed();
        self->updateState([&](EntradaSaidaCargaState &s) {
            // Empty values are stored as none, not as blanks. A record with id 0, a name of spaces
            // and no cpf leaves all three fields unset; an id counts from 1 on.
            s.motoristaId = motorista.id >= 1 ? std::optional<qint64>(motorista.id) : std::nullopt;
            s.motoristaNome = nome.isEmpty() ? std::nullopt : std::optional<QString>(nome);
            s.motoristaDocumento = cpf.isEmpty() ? std::nullopt : std::optional<QString>(cpf);
        });
        self->persistirCabecalhoRascunho();
    };
    config.aoEscolher = tomar;
    config.aoEditarAtual = tomar;
    config.aoExcluirAtual = [self] {
        if (self) {
            self->limparMotorista();
        }
    };
    auto picking = qv::selecionarMotorista(this, std::move(config));
    co_await guarded(this, std::move(picking));
}

// Called by the picker when the current driver is deleted there. It follows the rule of the other
// clearing methods: the state is emptied in any case, the save needs a grupoId.
void EntradaSaidaCargaTab::limparMotorista() {
    updateState([](EntradaSaidaCargaState &s) {
        s.motoristaId.reset();
        s.motoristaNome.reset();
        s.motoristaDocumento.reset();
    });
    if (state().grupoId) {
        persistirCabecalhoRascunho();
    }
}

// ----- discarding -----

QCoro::Task<> EntradaSaidaCargaTab::cancelarRascunho() {
    // An empty draft ends here without a question. Otherwise the user is asked, with the
    // operation's code in the text when there is one, and only a clear yes goes on to the discard;
    // a closed dialog or an empty result from guarded counts as no.
    if (!cargaTemConteudo(state())) {
        co_return;
    }
    const std::optional<QString> codigo = codigoOperacao();
    const QString texto = codigo ? EntradaSaidaCargaTexts::cancelarComCodigo(*codigo)
                                 : EntradaSaidaCargaTexts::cancelarSemCodigo;
    QuarvConfirmActionOptions options;
    options.cancelLabel = EntradaSaidaCargaTexts::voltar;
    options.destructive = true;
    auto asking = showConfirmActionDialog(this, EntradaSaidaCargaTexts::cancelarTitulo, texto,
                                          EntradaSaidaCargaTexts::cancelar, options);
    const std::optional<bool> confirmado = co_await guarded(this, std::move(asking));
    if (!confirmado || !*confirmado) {
        co_return;
    }
    // The discard itself belongs to the draft controller, so no field is reset here. An exception
    // becomes a notice with a text made for the user instead of leaving the spawned coroutine.
    try {
        auto discarding = m_rascunho->descartarRascunho();
        co_await guarded(this, std::move(discarding));
    } catch (...) {
        mensagem(userFacingError(std::current_exception()));
    }
}

// Matches the shape of the section's cargaTab builder. No parent is passed, so whoever receives
// the widget has to place it in a layout or give it an owner.
QWidget *criarEntradaSaidaCargaTab(BalanceiroSection &section, std::function<void()> aposRegistrar) {
    return new EntradaSaidaCargaTab(section, std::move(aposRegistrar));
}

}  // namespace qv
