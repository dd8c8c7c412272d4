/*
 * Builds the two panels of the load tab, the chips, line rows and summary cells they are made of,
 * and the actions that open dialogs from them. The tab's state is the single source: the left
 * panel writes what the user types or picks into it, and both panels redraw from it on
 * estadoAlterado. Handlers listen to signals that come from the user, so filling a widget from the
 * state does not write back. The actions at the end are coroutines that hold the tab by QPointer
 * and test it again after each dialog or request.
 */
#include "presentation/features/sales/balanceiro/widgets/carga_linhas_panels.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/sales/balanceiro/controller/carga_linhas_acoes.h"
#include "presentation/features/sales/balanceiro/state/caminhao_rules.h"
#include "presentation/features/sales/balanceiro/state/carga_linha_rules.h"
#include "presentation/features/sales/balanceiro/view/entrada_saida_carga_tab.h"
#include "presentation/features/sales/balanceiro/widgets/carga_fotos_linha.h"
#include "presentation/features/sales/balanceiro/widgets/embalagem_carga_dialog.h"
#include "presentation/features/sales/widgets/sales_operation_field_style.h"
#include "presentation/widgets/date_picker/finalize_date_time_picker.h"
#include "presentation/widgets/date_picker/pt_br_date_picker.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/input/scanner_enter_guard.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFocusEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qv {

namespace {

using LinhasTexts = CargaLinhasTexts;

// The tab's accent: the colour of "Adicionar".
const QColor kCorDestaque(0x00, 0x83, 0x8F);
const QColor kCorPesoTotal(0x15, 0x65, 0xC0);

// The orientation is that of the line itself: Horizontal separates what lies above and below. A
// Plain frame is drawn in the foreground colour, which the style sheet's color sets.
QFrame *divisor(Qt::Orientation orientacao, QWidget *parent) {
    auto *linha = new QFrame(parent);
    linha->setFrameShape(orientacao == Qt::Horizontal ? QFrame::HLine : QFrame::VLine);
    linha->setFrameShadow(QFrame::Plain);
    linha->setStyleSheet(QStringLiteral("color: #D0D7DE;"));
    return linha;
}

QLabel *rotuloCampo(const QString &texto, QWidget *parent) {
    auto *label = new QLabel(texto, parent);
    label->setTextFormat(Qt::PlainText);
    QFont fonte = label->font();
    fonte.setWeight(QFont::DemiBold);
    label->setFont(fonte);
    return label;
}

// Makes a missing text and an empty one the same to the callers.
QString textoOuVazio(const std::optional<QString> &texto) { return texto.value_or(QString()); }

}  // namespace

// ----- chips -----

CargaParteChip::CargaParteChip(const QString &rotulo, const QString &dicaLimpar, QWidget *parent) : QFrame(parent) {
    // The chip keeps no choice of its own. Its two buttons just emit escolher and limpar, and the
    // owner answers with setSelecionado once the state has changed.
    setObjectName(QStringLiteral("cargaParteChip"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    m_botao = new QToolButton(this);
    m_botao->setObjectName(QStringLiteral("cargaParteChipBotao"));
    m_botao->setText(rotulo);
    m_botao->setAccessibleName(rotulo);
    m_botao->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_botao->setAutoRaise(true);
    m_botao->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_botao);
    m_limpar = new QToolButton(this);
    m_limpar->setObjectName(QStringLiteral("cargaParteChipLimpar"));
    m_limpar->setToolTip(dicaLimpar);
    m_limpar->setAccessibleName(dicaLimpar);
    m_limpar->setAutoRaise(true);
    m_limpar->setIcon(QuarvIcon(QuarvGlyph::close).toQIcon(14, AppColors::current().onSurfaceVariant));
    m_limpar->hide();
    layout->addWidget(m_limpar);
    connect(m_botao, &QToolButton::clicked, this, &CargaParteChip::escolher);
    connect(m_limpar, &QToolButton::clicked, this, &CargaParteChip::limpar);
    // Gives the chip a defined look before the owner's first render; the glyph is replaced there.
    setSelecionado(false, QuarvGlyph::person);
}

// The clear button is visible only while something is chosen, so an empty chip offers nothing to
// clear. The same flag is published as a dynamic property, readable from outside without a cast.
void CargaParteChip::setSelecionado(bool selecionado, QuarvGlyph glyph) {
    m_selecionado = selecionado;
    const AppColors &cores = AppColors::current();
    const QColor cor = selecionado ? cores.primary : cores.onSurfaceVariant;
    m_botao->setIcon(QuarvIcon(glyph).toQIcon(18, cor));
    m_limpar->setVisible(selecionado);
    setProperty("selecionado", selecionado);
    setStyleSheet(QStringLiteral("#cargaParteChip { border: 1px solid %1; border-radius: 14px; background: %2; }")
                      .arg(selecionado ? cores.primary.name() : cores.outlineVariant.name(),
                           selecionado ? withOpacity(cores.primary, 0.10).name(QColor::HexArgb)
                                       : QStringLiteral("transparent")));
}

// ----- left panel -----

CargaPainelEsquerdo::CargaPainelEsquerdo(EntradaSaidaCargaTab &tab, bool preencherAltura, QWidget *parent)
    : QWidget(parent), m_tab(&tab), m_preencherAltura(preencherAltura) {
    // With m_preencherAltura the item box takes the spare height and the suggestions grow with it;
    // otherwise a stretch at the bottom takes it and the suggestions get a height computed from
    // their rows.
    setObjectName(QStringLiteral("cargaPainelEsquerdo"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(12);
    root->addWidget(buildSentido());

    m_aviso = new QLabel(this);
    m_aviso->setObjectName(QStringLiteral("cargaAviso"));
    m_aviso->setTextFormat(Qt::PlainText);
    m_aviso->setWordWrap(true);
    m_aviso->setStyleSheet(QStringLiteral(
        "#cargaAviso { background: #E3F2FD; color: #0D47A1; border: 1px solid #90CAF9; border-radius: 8px; "
        "padding: 8px 12px; }"));
    m_aviso->hide();
    root->addWidget(m_aviso);

    root->addWidget(buildChips());
    root->addWidget(tab.criarAcoesCarga());
    root->addWidget(buildCamposItem(), m_preencherAltura ? 1 : 0);
    if (!m_preencherAltura) {
        root->addStretch(1);
    }

    // Made once and owned by the widget from here on; render() finds it through graphicsEffect()
    // and just changes the opacity.
    auto *efeito = new QGraphicsOpacityEffect(this);
    efeito->setOpacity(1.0);
    setGraphicsEffect(efeito);

    // The signal reports later changes, so the state that already exists is drawn by hand. This
    // has to stay last: render() touches the widgets built above without testing them.
    connect(&tab, &EntradaSaidaCargaTab::estadoAlterado, this, &CargaPainelEsquerdo::render);
    render();
}

CargaPainelEsquerdo::~CargaPainelEsquerdo() {
    // The field is a child and is destroyed later, by the QWidget base. It is taken off the filter
    // here, while the panel's own members still exist.
    if (m_material) {
        m_material->removeEventFilter(this);
    }
}

QWidget *CargaPainelEsquerdo::buildSentido() {
    auto *host = new QWidget(this);
    host->setObjectName(QStringLiteral("cargaSentido"));
    auto *layout = new QHBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_sentido = new QButtonGroup(host);
    // Exclusive, so clicking the checked segment does not uncheck it and one direction stays
    // shown.
    m_sentido->setExclusive(true);
    // The outer lambda captures by reference because it runs only inside this function. The click
    // handler outlives it and therefore copies valor.
    const auto segmento = [&](const QString &texto, QuarvGlyph glyph, const QString &valor, const char *nome) {
        auto *botao = new QPushButton(QuarvIcon(glyph).toQIcon(18, kCorDestaque), texto, host);
        botao->setObjectName(QLatin1String(nome));
        botao->setCheckable(true);
        botao->setMinimumHeight(36);
        botao->setCursor(Qt::PointingHandCursor);
        botao->setStyleSheet(QStringLiteral(
            "QPushButton { border: 1px solid #00838F; padding: 6px 12px; background: transparent; }"
            "QPushButton:checked { background: #B2EBF2; font-weight: 600; }"));
        m_sentido->addButton(botao);
        layout->addWidget(botao, 1);
        // clicked comes from the user and not from setChecked, so the render that follows a change
        // does not call setSentido again. Clicking the direction already in the state does
        // nothing.
        connect(botao, &QPushButton::clicked, this, [this, valor] {
            if (m_tab && m_tab->state().sentido != valor) {
                m_tab->setSentido(valor);
            }
        });
        return botao;
    };
    m_chegada = segmento(LinhasTexts::chegada, QuarvGlyph::arrowBack, kCargaSentidoEntrada, "cargaSentidoChegada");
    m_saida = segmento(LinhasTexts::saida, QuarvGlyph::logout, kCargaSentidoSaida, "cargaSentidoSaida");
    return host;
}

QWidget *CargaPainelEsquerdo::buildChips() {
    auto *host = new QWidget(this);
    host->setObjectName(QStringLiteral("cargaChips"));
    auto *layout = new QuarvFlowLayout(8, host);
    layout->setContentsMargins(0, 0, 0, 0);
    m_chipCliente = new CargaParteChip(LinhasTexts::cliente, LinhasTexts::limparCliente, host);
    m_chipCliente->setObjectName(QStringLiteral("cargaChipCliente"));
    m_chipCaminhao = new CargaParteChip(LinhasTexts::caminhao, LinhasTexts::limparCaminhao, host);
    m_chipCaminhao->setObjectName(QStringLiteral("cargaChipCaminhao"));
    m_chipMotorista = new CargaParteChip(LinhasTexts::motorista, LinhasTexts::limparMotorista, host);
    m_chipMotorista->setObjectName(QStringLiteral("cargaChipMotorista"));
    layout->addWidget(m_chipCliente);
    layout->addWidget(m_chipCaminhao);
    layout->addWidget(m_chipMotorista);

    // The handlers capture a guarded pointer of their own and test it, so a click that arrives
    // while the tab is going away is ignored. Choosing is a coroutine and goes through spawn;
    // clearing is a plain call.
    const QPointer<EntradaSaidaCargaTab> tab = m_tab;
    connect(m_chipCliente, &CargaParteChip::escolher, this, [tab] {
        if (tab) {
            spawn(tab->selecionarCliente());
        }
    });
    connect(m_chipCliente, &CargaParteChip::limpar, this, [tab] {
        if (tab) {
            tab->limparCliente();
        }
    });
    connect(m_chipCaminhao, &CargaParteChip::escolher, this, [tab] {
        if (tab) {
            spawn(tab->selecionarCaminhao());
        }
    });
    connect(m_chipCaminhao, &CargaParteChip::limpar, this, [tab] {
        if (tab) {
            tab->limparCaminhao();
        }
    });
    connect(m_chipMotorista, &CargaParteChip::escolher, this, [tab] {
        if (tab) {
            spawn(tab->selecionarMotorista());
        }
    });
    connect(m_chipMotorista, &CargaParteChip::limpar, this, [tab] {
        if (tab) {
            tab->limparMotorista();
        }
    });
    return host;
}

QWidget *CargaPainelEsquerdo::buildCamposItem() {
    m_entrada = new QFrame(this);
    m_entrada->setObjectName(QStringLiteral("cargaEntradaItem"));
    m_entrada->setStyleSheet(QStringLiteral(
        "#cargaEntradaItem { border: 1px solid #D0D7DE; border-radius: 10px; background: palette(base); }"));
    auto *coluna = new QVBoxLayout(m_entrada);
    coluna->setContentsMargins(12, 12, 12, 12);
    coluna->setSpacing(8);

    auto *campos = new QHBoxLayout();
    campos->setSpacing(12);
    campos->setAlignment(Qt::AlignTop);

    auto *materialColuna = new QVBoxLayout();
    materialColuna->setAlignment(Qt::AlignTop);
    QLabel *materialRotulo = rotuloCampo(LinhasTexts::material, m_entrada);
    materialColuna->addWidget(materialRotulo);
    m_material = new QLineEdit(m_entrada);
    m_material->setObjectName(QStringLiteral("cargaMaterial"));
    m_material->setAccessibleName(LinhasTexts::material);
    m_material->setPlaceholderText(LinhasTexts::materialDica);
    m_material->setMinimumHeight(36);
    m_material->addAction(QuarvIcon(QuarvGlyph::search).toQIcon(18, AppColors::current().onSurfaceVariant),
                          QLineEdit::LeadingPosition);
    // The arrow keys, Escape and the focus changes of this field drive the suggestion list; see
    // eventFilter.
    m_material->installEventFilter(this);
    aplicarCampoOperacao(m_material, materialRotulo);
    materialColuna->addWidget(m_material);
    campos->addLayout(materialColuna, 2);

    auto *quantidadeColuna = new QVBoxLayout();
    quantidadeColuna->setAlignment(Qt::AlignTop);
    QLabel *quantidadeRotulo = rotuloCampo(LinhasTexts::quantidade, m_entrada);
    quantidadeColuna->addWidget(quantidadeRotulo);
    m_quantidade = new QLineEdit(m_entrada);
    m_quantidade->setObjectName(QStringLiteral("cargaQuantidade"));
    m_quantidade->setAccessibleName(LinhasTexts::quantidade);
    m_quantidade->setMinimumHeight(36);
    m_quantidade->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Limits the characters, not the form: "1.234,5" passes, the k of "12kg" is refused, but ",,"
    // and an empty text pass as well. Whoever reads quantidadeTexto must still parse and check it.
    m_quantidade->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), m_quantidade));
    aplicarCampoOperacao(m_quantidade, quantidadeRotulo);
    quantidadeColuna->addWidget(m_quantidade);
    auto *ajuda = new QLabel(LinhasTexts::quantidadeAjuda, m_entrada);
    ajuda->setObjectName(QStringLiteral("cargaQuantidadeAjuda"));
    ajuda->setTextFormat(Qt::PlainText);
    ajuda->setStyleSheet(QStringLiteral("color: #6B7280; font-size: 11px;"));
    quantidadeColuna->addWidget(ajuda);
    campos->addLayout(quantidadeColuna, 1);
    coluna->addLayout(campos);

    m_sugestoes = new QListWidget(m_entrada);
    m_sugestoes->setObjectName(QStringLiteral("cargaSugestoesMaterial"));
    // Counts as the material field as far as the focus goes: pressing a row
    // leaves the focus where it is, so the list does not close under the press.
    m_sugestoes->setFocusPolicy(Qt::NoFocus);
    m_sugestoes->setSelectionMode(QAbstractItemView::NoSelection);
    m_sugestoes->setUniformItemSizes(true);
    m_sugestoes->hide();
    coluna->addWidget(m_sugestoes, m_preencherAltura ? 1 : 0);
    // While the list is hidden this spacer takes the free height and keeps the fields at the top.
    // Once the list shows, its stretch of 1 wins over the 0 here.
    if (m_preencherAltura) {
        coluna->addStretch(0);
    }

    // textEdited is emitted for typing and not for setText. With textChanged, the setText in
    // render() would land in onMaterialEditado and drop the material just chosen.
    connect(m_material, &QLineEdit::textEdited, this, &CargaPainelEsquerdo::onMaterialEditado);
    connect(m_material, &QLineEdit::returnPressed, this, &CargaPainelEsquerdo::onMaterialFieldSubmitted);
    connect(m_quantidade, &QLineEdit::textEdited, this, &CargaPainelEsquerdo::onQuantidadeEditada);
    // Row n of the list stands for entry n of m_sugestoesMateriais; renderSugestoes fills both
    // from the same result. The range test covers a press on a row that has no entry.
    connect(m_sugestoes, &QListWidget::itemPressed, this, [this](QListWidgetItem *item) {
        const int linha = m_sugestoes->row(item);
        if (linha >= 0 && linha < m_sugestoesMateriais.size()) {
            aplicarMaterialSelecionado(m_sugestoesMateriais.at(linha));
        }
    });
    // Enter in the quantity goes through the guard, which decides whether the item is added. The
    // callback captures the tab by itself and so does not rely on this panel.
    ScannerEnterGuard::registerField(m_quantidade);
    connect(m_quantidade, &QLineEdit::returnPressed, this, [this] {
        const QPointer<EntradaSaidaCargaTab> tab = m_tab;
        ScannerEnterGuard::runIfHumanEnter([tab] {
            if (tab) {
                spawn(tab->adicionarItem());
            }
        });
    });
    return m_entrada;
}

QList<MaterialItem> CargaPainelEsquerdo::materiaisFiltrados() const {
    if (!m_tab) {
        return {};
    }
    // The qualification is needed: inside the class the plain name finds this member, which takes
    // no arguments and hides the free function.
    return qv::materiaisFiltrados(m_tab->state().materiais, m_tab->state().materialTexto);
}

void CargaPainelEsquerdo::onMaterialEditado(const QString &texto) {
    if (!m_tab) {
        return;
    }
    // Counted with the new text, which the state does not hold yet; the member
    // materiaisFiltrados() would still count the matches of the old one.
    const qsizetype correspondencias = qv::materiaisFiltrados(m_tab->state().materiais, texto).size();
    m_tab->updateState([&](EntradaSaidaCargaState &s) {
        s.materialTexto = texto;
        // Typing after a choice undoes it.
        s.materialSelecionado.reset();
        // The rules for showing the list live in SugestoesMaterialEstado. The two fields are
        // copied into it, changed by it and copied back within one update, so observers do not see
        // one without the other.
        SugestoesMaterialEstado sugestoes{s.sugestoesVisiveis, s.sugestaoDestacada};
        sugestoes.aoMudarTexto(texto, correspondencias);
        s.sugestoesVisiveis = sugestoes.visivel;
        s.sugestaoDestacada = sugestoes.destacado;
    });
}

void CargaPainelEsquerdo::onQuantidadeEditada(const QString &texto) {
    if (m_tab) {
        m_tab->updateState([&texto](EntradaSaidaCargaState &s) { s.quantidadeTexto = texto; });
    }
}

// Taken by value on purpose: callers pass entries of m_sugestoesMateriais or the material in the
// state, and the update below can refill the one and overwrites the other while the material is
// still needed.
void CargaPainelEsquerdo::aplicarMaterialSelecionado(MaterialItem material) {
    if (!m_tab) {
        return;
    }
    m_tab->updateState([&material](EntradaSaidaCargaState &s) {
        s.materialSelecionado = material;
        s.materialTexto = material.displayLabel();
        s.sugestoesVisiveis = false;
        // -1 stands for no highlighted row.
        s.sugestaoDestacada = -1;
    });
    m_material->setText(material.displayLabel());
    m_material->setCursorPosition(static_cast<int>(m_material->text().size()));
    // The state is complete before the focus moves, because leaving the material field runs
    // eventFilter, which reads it. Selecting the whole quantity lets the next digit replace the
    // old value.
    m_quantidade->setFocus(Qt::OtherFocusReason);
    m_quantidade->selectAll();
}

// Enter in the material field, tried in this order: a visible suggestion, the material already
// chosen, a blank text (nothing happens), the first material that matches the text, and last a
// message that returns the focus to the field.
void CargaPainelEsquerdo::onMaterialFieldSubmitted() {
    if (!m_tab) {
        return;
    }
    const EntradaSaidaCargaState &state = m_tab->state();
    const QList<MaterialItem> correspondencias = materiaisFiltrados();
    if (state.sugestoesVisiveis && !correspondencias.isEmpty()) {
        const int destacado = state.sugestaoDestacada;
        // Without a valid highlight the first match is taken. With three matches, a highlight of 2
        // picks the third, while -1 picks the first.
        const bool dentro = destacado >= 0 && destacado < correspondencias.size();
        aplicarMaterialSelecionado(correspondencias.at(dentro ? destacado : 0));
        return;
    }
    // Choosing the same material again restores its label and moves on to the quantity, so a
    // second Enter does not get stuck in this field.
    if (state.materialSelecionado) {
        aplicarMaterialSelecionado(MaterialItem(*state.materialSelecionado));
        return;
    }
    if (state.materialTexto.trimmed().isEmpty()) {
        return;
    }
    const std::optional<MaterialItem> achado = primeiroMaterialCorrespondente(state.materiais, state.materialTexto);
    if (achado) {
        aplicarMaterialSelecionado(*achado);
        return;
    }
    m_tab->mensagem(LinhasTexts::selecioneMaterial);
    focarMaterial();
}

void CargaPainelEsquerdo::focarMaterial() { m_material->setFocus(Qt::OtherFocusReason); }

bool CargaPainelEsquerdo::eventFilter(QObject *watched, QEvent *event) {
    // Asked without a cast: while the tab is being destroyed its window
    // closes, and the focus leaving this field comes here once the tab is only
    // a QWidget (those events stop below, before the tab is used).
    if (watched != m_material || m_tab.isNull()) {
        return QWidget::eventFilter(watched, event);
    }
    using Tecla = SugestoesMaterialEstado::Tecla;
    // Runs a change on the suggestion state inside one updateState and hands back what the change
    // returned. The caller must have tested m_tab, which the check at the top has done.
    const auto aplicar = [this](const std::function<bool(SugestoesMaterialEstado &)> &mudanca) {
        bool tratou = false;
        m_tab->updateState([&](EntradaSaidaCargaState &s) {
            SugestoesMaterialEstado sugestoes{s.sugestoesVisiveis, s.sugestaoDestacada};
            tratou = mudanca(sugestoes);
            s.sugestoesVisiveis = sugestoes.visivel;
            s.sugestaoDestacada = sugestoes.destacado;
        });
        return tratou;
    };
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        std::optional<Tecla> tecla;
        if (key == Qt::Key_Down) {
            tecla = Tecla::baixo;
        } else if (key == Qt::Key_Up) {
            tecla = Tecla::cima;
        } else if (key == Qt::Key_Escape) {
            tecla = Tecla::escape;
        }
        // Other keys, Enter and letters among them, go on to the field, which reports them through
        // its own signals.
        if (!tecla) {
            break;
        }
        const qsizetype correspondencias = materiaisFiltrados().size();
        // The key is swallowed only if the suggestion state used it. Otherwise, an Escape it has
        // no use for for example, it takes its normal way.
        if (aplicar([&](SugestoesMaterialEstado &s) { return s.aoTeclar(*tecla, correspondencias); })) {
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        // The window going to the background (another window, a dialog, a
        // menu, the window closing) keeps the list as it is: only the focus
        // moving inside the window shows or hides it.
        const Qt::FocusReason motivo = static_cast<QFocusEvent *>(event)->reason();
        if (motivo == Qt::ActiveWindowFocusReason || motivo == Qt::PopupFocusReason) {
            break;
        }
        // Focus events are observed and not consumed: the break leads to the base class, so the
        // field still handles its own cursor and selection. The true returned inside is needed for
        // the signature and is not read.
        const bool ganhou = event->type() == QEvent::FocusIn;
        const QString texto = m_tab->state().materialTexto;
        const qsizetype correspondencias = materiaisFiltrados().size();
        aplicar([&](SugestoesMaterialEstado &s) {
            s.aoMudarFoco(ganhou, texto, correspondencias);
            return true;
        });
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Copies the whole state into the widgets and can be called at any time, as it compares before it
// touches the text fields and reads nothing back from the widgets into the state.
void CargaPainelEsquerdo::render() {
    if (!m_tab) {
        return;
    }
    const EntradaSaidaCargaState &state = m_tab->state();

    // A direction other than kCargaSentidoEntrada counts as departure. In an exclusive group the
    // checked button ignores setChecked(false), so going from arrival to departure takes effect at
    // the second call, which unchecks the first button.
    m_chegada->setChecked(state.sentido == kCargaSentidoEntrada);
    m_saida->setChecked(state.sentido != kCargaSentidoEntrada);

    // A notice of blanks alone is treated as none and hides the box.
    const QString aviso = textoOuVazio(state.aviso).trimmed();
    m_aviso->setText(aviso);
    m_aviso->setVisible(!aviso.isEmpty());

    const bool temCliente = cargaTemCliente(state);
    m_chipCliente->setSelecionado(temCliente, temCliente ? QuarvGlyph::person : QuarvGlyph::personAdd);
    m_chipCaminhao->setSelecionado(!textoOuVazio(state.placa).trimmed().isEmpty(), QuarvGlyph::localShipping);
    const bool temMotorista = !textoOuVazio(state.motoristaNome).trimmed().isEmpty();
    m_chipMotorista->setSelecionado(temMotorista, temMotorista ? QuarvGlyph::badge : QuarvGlyph::person);

    // Written only when different. After typing, the state already equals the text, and a setText
    // on each change would throw the cursor to the end while the user edits in the middle.
    if (m_material->text() != state.materialTexto) {
        m_material->setText(state.materialTexto);
        m_material->setCursorPosition(static_cast<int>(state.materialTexto.size()));
    }
    if (m_quantidade->text() != state.quantidadeTexto) {
        m_quantidade->setText(state.quantidadeTexto);
    }
    renderSugestoes();

    // While the load is registered the panel takes no input and is dimmed.
    setEnabled(!state.registrando);
    // The effect dims the panel as a whole, including the widget that the tab supplied through
    // criarAcoesCarga.
    if (auto *efeito = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect())) {
        efeito->setOpacity(state.registrando ? 0.6 : 1.0);
    }
}

// Called from render(), which has tested m_tab. Filling the list is kept apart from marking the
// highlighted row, so moving with the arrow keys does not rebuild the items.
void CargaPainelEsquerdo::renderSugestoes() {
    const EntradaSaidaCargaState &state = m_tab->state();
    // The matches change with the text and the catalogue only.
    if (!m_sugestoesPreenchidas || m_sugestoesTexto != state.materialTexto ||
        !m_sugestoesCatalogo.isSharedWith(state.materiais)) {
        // The catalogue is compared by shared storage and not by content, which costs the same for
        // ten materials as for thousands. A new list with equal entries just leads to one more
        // refill.
        const QList<MaterialItem> correspondencias = qv::materiaisFiltrados(state.materiais, state.materialTexto);
        m_sugestoes->clear();
        for (const MaterialItem &material : correspondencias) {
            m_sugestoes->addItem(material.displayLabel());
        }
        m_sugestoesTexto = state.materialTexto;
        m_sugestoesMateriais = correspondencias;
        // Keeping this copy also keeps the storage alive, so a later catalogue cannot take the
        // same address and pass for the old one.
        m_sugestoesCatalogo = state.materiais;
        // Needed for the first call: an empty text and an empty catalogue would match the initial
        // members and look as if the list had been filled.
        m_sugestoesPreenchidas = true;
    }
    const qsizetype linhas = m_sugestoes->count();
    const SugestoesMaterialEstado sugestoes{state.sugestoesVisiveis, state.sugestaoDestacada};
    const bool mostrar = sugestoes.mostrada(linhas);
    const QColor tinta = withOpacity(AppColors::current().primary, 0.12);
    for (int row = 0; row < linhas; ++row) {
        QListWidgetItem *item = m_sugestoes->item(row);
        const bool destacado = row == state.sugestaoDestacada;
        QFont fonte = m_sugestoes->font();
        fonte.setBold(destacado);
        item->setFont(fonte);
        // Each row is set on each pass, so the row highlighted before loses its mark; an empty
        // brush gives back the default background.
        item->setBackground(destacado ? QBrush(tinta) : QBrush());
    }
    if (mostrar && state.sugestaoDestacada >= 0 && state.sugestaoDestacada < linhas) {
        m_sugestoes->scrollToItem(m_sugestoes->item(state.sugestaoDestacada));
    }
    if (!m_preencherAltura && linhas > 0) {
        // sizeHintForRow can give -1, hence the floor of 1. Three rows of 20 pixels with a frame
        // of 1 give 3 * 20 + 2 = 62, and longer lists stop at kAlturaMaximaSugestoes and scroll.
        const int alturaLinha = std::max(m_sugestoes->sizeHintForRow(0), 1);
        const int altura = static_cast<int>(linhas) * alturaLinha + 2 * m_sugestoes->frameWidth();
        m_sugestoes->setFixedHeight(std::min(altura, kAlturaMaximaSugestoes));
    }
    // Last, so that the list appears with its rows and height already set.
    m_sugestoes->setVisible(mostrar);
}

// ----- a line row -----

CargaLinhaRow::CargaLinhaRow(const ItemCargaRascunho &linha, const QString &placa, bool registrando,
                             QWidget *parent)
    : QFrame(parent), m_chave(linha.key) {
    // A picture of the line at the time of construction: nothing here follows later changes, and
    // renderLinhas makes new rows instead. Only the key is kept of the line, not a pointer to it.
    setObjectName(QStringLiteral("cargaLinha"));
    const AppColors &cores = AppColors::current();
    auto *coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(12, 8, 12, 8);
    coluna->setSpacing(4);

    auto *primeira = new QHBoxLayout();
    primeira->setSpacing(8);
    auto *nome = new QLabel(this);
    nome->setObjectName(QStringLiteral("cargaLinhaMaterial"));
    nome->setTextFormat(Qt::PlainText);
    // Ignored lets the name shrink below its text, so a long one cannot widen the row and push the
    // buttons out. What is cut off can be read in the tooltip.
    nome->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    nome->setText(linha.materialNome);
    nome->setToolTip(linha.materialNome);
    QFont negrito = nome->font();
    negrito.setWeight(QFont::DemiBold);
    nome->setFont(negrito);
    primeira->addWidget(nome, 1);
    m_peso = new QLabel(pesoLinhaTexto(linha), this);
    m_peso->setObjectName(QStringLiteral("cargaLinhaPeso"));
    m_peso->setTextFormat(Qt::PlainText);
    primeira->addWidget(m_peso);

    m_fotos = new QPushButton(QuarvIcon(QuarvGlyph::image).toQIcon(16, cores.primary), LinhasTexts::verFotos, this);
    m_fotos->setObjectName(QStringLiteral("cargaLinhaFotos"));
    m_fotos->setEnabled(!registrando);
    m_fotos->setFlat(true);
    primeira->addWidget(m_fotos);
    const qsizetype quantas = linha.imagens.size();
    m_badge = new QLabel(QString::number(quantas), this);
    m_badge->setObjectName(QStringLiteral("cargaLinhaFotosBadge"));
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setMinimumWidth(18);
    m_badge->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 9px; padding: 0 5px;")
                               .arg(cores.primary.name()));
    // The count label exists in each row but is hidden at zero, so a line without photos shows the
    // button alone.
    m_badge->setVisible(quantas > 0);
    primeira->addWidget(m_badge);

    m_remover = new QToolButton(this);
    m_remover->setObjectName(QStringLiteral("cargaLinhaRemover"));
    m_remover->setToolTip(LinhasTexts::removerMaterial);
    m_remover->setAccessibleName(LinhasTexts::removerMaterial);
    m_remover->setAutoRaise(true);
    m_remover->setIcon(QuarvIcon(QuarvGlyph::deleteOutline).toQIcon(18, cores.error));
    m_remover->setEnabled(!registrando);
    primeira->addWidget(m_remover);
    coluna->addLayout(primeira);

    const bool temEmbalagem = linha.temEmbalagem();
    const QColor corEmbalagem = temEmbalagem ? cores.primary : cores.onSurfaceVariant;
    m_embalagem = new QPushButton(this);
    m_embalagem->setObjectName(QStringLiteral("cargaLinhaEmbalagem"));
    m_embalagem->setFlat(true);
    m_embalagem->setEnabled(!registrando);
    m_embalagem->setCursor(Qt::PointingHandCursor);
    // The second row is a layout placed inside the button, which makes the whole strip one click
    // target. Its labels have to let mouse events through, or clicks on the text and icons would
    // miss the button.
    auto *segunda = new QHBoxLayout(m_embalagem);
    segunda->setContentsMargins(4, 2, 4, 2);
    segunda->setSpacing(6);
    // Appends to segunda, so the order of the calls is the order from left to right: truck and
    // plate if there is one, packaging, edit sign.
    const auto icone = [&](QuarvGlyph glyph, const QColor &cor, int tamanho) {
        auto *label = new QLabel(m_embalagem);
        label->setPixmap(QuarvIcon(glyph).pixmap(tamanho, cor, devicePixelRatioF()));
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        segunda->addWidget(label);
    };
    // The plate belongs to the load and is the same in each row; it comes as an argument because
    // the line does not hold it.
    const QString placaTexto = placa.trimmed();
    if (!placaTexto.isEmpty()) {
        icone(QuarvGlyph::localShipping, cores.onSurfaceVariant, 16);
        auto *placaLabel = new QLabel(placaTexto, m_embalagem);
        placaLabel->setObjectName(QStringLiteral("cargaLinhaPlaca"));
        placaLabel->setTextFormat(Qt::PlainText);
        placaLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        segunda->addWidget(placaLabel);
        segunda->addSpacing(8);
    }
    icone(QuarvGlyph::inventory, corEmbalagem, 16);
    auto *embalagemTexto = new QLabel(embalagemLinhaTexto(linha), m_embalagem);
    embalagemTexto->setObjectName(QStringLiteral("cargaLinhaEmbalagemTexto"));
    embalagemTexto->setTextFormat(Qt::PlainText);
    embalagemTexto->setAttribute(Qt::WA_TransparentForMouseEvents);
    embalagemTexto->setStyleSheet(QStringLiteral("color: %1; font-weight: %2;")
                                      .arg(corEmbalagem.name(), temEmbalagem ? QStringLiteral("600")
                                                                             : QStringLiteral("normal")));
    segunda->addWidget(embalagemTexto);
    icone(QuarvGlyph::edit, cores.onSurfaceVariant, 14);
    segunda->addStretch(1);
    // A QPushButton computes its size from its own text and icon, both empty here, and not from a
    // layout inside it. Without this height the labels could be cut off.
    m_embalagem->setMinimumHeight(segunda->sizeHint().height());
    coluna->addWidget(m_embalagem);

    // The signals are passed on as they are; renderLinhas adds the line's key when it connects
    // them.
    connect(m_fotos, &QPushButton::clicked, this, &CargaLinhaRow::verFotos);
    connect(m_remover, &QToolButton::clicked, this, &CargaLinhaRow::remover);
    connect(m_embalagem, &QPushButton::clicked, this, &CargaLinhaRow::escolherEmbalagem);
}

// ----- summary cells -----

CargaResumoCelula::CargaResumoCelula(const QString &rotulo, Qt::Alignment alinhamentoValor,
                                     std::optional<QColor> valorColor, QWidget *parent)
    : QWidget(parent), m_rotuloTexto(rotulo) {
    auto *coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(8, 6, 8, 6);
    coluna->setSpacing(2);
    m_rotulo = new QLabel(rotulo, this);
    m_rotulo->setTextFormat(Qt::PlainText);
    // With Ignored the text does not count for the width. The summary's stretch factors decide it,
    // and shortening a text cannot in turn resize the cell.
    m_rotulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_rotulo->setStyleSheet(QStringLiteral("color: #4B5563; font-size: 11px;"));
    m_rotulo->setAlignment(alinhamentoValor);
    coluna->addWidget(m_rotulo);
    m_valor = new QLabel(this);
    m_valor->setObjectName(QStringLiteral("cargaResumoValor"));
    m_valor->setTextFormat(Qt::PlainText);
    m_valor->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_valor->setAlignment(alinhamentoValor);
    QFont fonte = m_valor->font();
    fonte.setWeight(QFont::DemiBold);
    m_valor->setFont(fonte);
    if (valorColor) {
        m_valor->setStyleSheet(QStringLiteral("color: %1;").arg(valorColor->name()));
    }
    coluna->addWidget(m_valor);
}

void CargaResumoCelula::setValor(const QString &valor) {
    // The second test lets the first call through even for an empty value, which equals the
    // initial m_valorTexto. Later calls with the same text skip the measuring.
    if (valor == m_valorTexto && !m_valor->text().isEmpty()) {
        return;
    }
    m_valorTexto = valor;
    // The tooltip gets the full value, since the label may show just a part of it.
    m_valor->setToolTip(valor);
    elidir();
}

// The cut depends on the width, so it is made again after each change of size.
void CargaResumoCelula::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    elidir();
}

// Cuts from the stored full texts and not from what the labels show, so a cell that grows gets its
// text back. The floor of 1 keeps the width positive before the cell has been laid out.
void CargaResumoCelula::elidir() {
    const int largura = std::max(m_valor->width(), 1);
    m_valor->setText(m_valor->fontMetrics().elidedText(m_valorTexto, Qt::ElideRight, largura));
    m_rotulo->setText(m_rotulo->fontMetrics().elidedText(m_rotuloTexto, Qt::ElideRight, std::max(m_rotulo->width(), 1)));
}

// ----- right panel -----

CargaPainelDireito::CargaPainelDireito(EntradaSaidaCargaTab &tab, QWidget *parent) : QWidget(parent), m_tab(&tab) {
    setObjectName(QStringLiteral("cargaPainelDireito"));
    auto *coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(12);
    coluna->addWidget(buildResumo());

    auto *cartao = new QFrame(this);
    cartao->setObjectName(QStringLiteral("cargaLinhasCartao"));
    cartao->setStyleSheet(QStringLiteral(
        "#cargaLinhasCartao { border: 1px solid #D0D7DE; border-radius: 10px; background: palette(base); }"));
    auto *cartaoLayout = new QVBoxLayout(cartao);
    cartaoLayout->setContentsMargins(0, 0, 0, 0);
    auto *rolagem = new QScrollArea(cartao);
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setWidgetResizable(true);
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lista = new QWidget(rolagem);
    m_lista->setObjectName(QStringLiteral("cargaLinhas"));
    m_listaLayout = new QVBoxLayout(m_lista);
    m_listaLayout->setContentsMargins(0, 0, 0, 0);
    m_listaLayout->setSpacing(0);
    // This stretch keeps the rows at the top. It must remain the last item of the layout:
    // renderLinhas inserts before it and clears down to it.
    m_listaLayout->addStretch(1);
    rolagem->setWidget(m_lista);
    cartaoLayout->addWidget(rolagem);
    coluna->addWidget(cartao, 1);

    connect(&tab, &EntradaSaidaCargaTab::estadoAlterado, this, &CargaPainelDireito::render);
    render();
}

QWidget *CargaPainelDireito::buildResumo() {
    auto *caixa = new QFrame(this);
    caixa->setObjectName(QStringLiteral("cargaResumo"));
    caixa->setStyleSheet(QStringLiteral("#cargaResumo { border: 1.5px solid %1; border-radius: 12px; }")
                             .arg(kCorDestaque.name()));
    auto *coluna = new QVBoxLayout(caixa);
    coluna->setContentsMargins(6, 4, 6, 4);
    coluna->setSpacing(2);

    const Qt::Alignment esquerda = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment centro = Qt::AlignHCenter | Qt::AlignVCenter;

    auto *primeira = new QHBoxLayout();
    primeira->setSpacing(0);
    m_operacao = new CargaResumoCelula(LinhasTexts::resumoOperacao, esquerda, std::nullopt, caixa);
    m_cliente = new CargaResumoCelula(LinhasTexts::resumoCliente, esquerda, std::nullopt, caixa);
    m_sentido = new CargaResumoCelula(LinhasTexts::resumoSentido, centro, std::nullopt, caixa);
    m_pesoTotal = new CargaResumoCelula(LinhasTexts::resumoPesoTotal, centro, kCorPesoTotal, caixa);
    m_itens = new CargaResumoCelula(LinhasTexts::resumoItens, centro, std::nullopt, caixa);
    m_operacao->setObjectName(QStringLiteral("cargaResumoOperacao"));
    m_cliente->setObjectName(QStringLiteral("cargaResumoCliente"));
    m_sentido->setObjectName(QStringLiteral("cargaResumoSentido"));
    m_pesoTotal->setObjectName(QStringLiteral("cargaResumoPesoTotal"));
    m_itens->setObjectName(QStringLiteral("cargaResumoItens"));
    // The numbers are shares of the width. Of 12 parts the client gets 4, as the longest text is
    // expected there, and the item count 1; the divider has no share and keeps its own width.
    primeira->addWidget(m_operacao, 2);
    primeira->addWidget(m_cliente, 4);
    primeira->addWidget(m_sentido, 2);
    primeira->addWidget(divisor(Qt::Vertical, caixa));
    primeira->addWidget(m_pesoTotal, 3);
    primeira->addWidget(m_itens, 1);
    coluna->addLayout(primeira);
    coluna->addWidget(divisor(Qt::Horizontal, caixa));

    auto *segunda = new QHBoxLayout();
    segunda->setSpacing(0);
    m_caminhao = new CargaResumoCelula(LinhasTexts::resumoCaminhao, esquerda, std::nullopt, caixa);
    m_motorista = new CargaResumoCelula(LinhasTexts::resumoMotorista, esquerda, std::nullopt, caixa);
    m_data = new CargaResumoCelula(LinhasTexts::resumoData, esquerda, std::nullopt, caixa);
    m_caminhao->setObjectName(QStringLiteral("cargaResumoCaminhao"));
    m_motorista->setObjectName(QStringLiteral("cargaResumoMotorista"));
    m_data->setObjectName(QStringLiteral("cargaResumoData"));
    segunda->addWidget(m_caminhao, 3);
    segunda->addWidget(m_motorista, 3);
    segunda->addWidget(m_data, 3);
    m_dataHora = new QToolButton(caixa);
    m_dataHora->setObjectName(QStringLiteral("cargaAlterarDataHora"));
    m_dataHora->setToolTip(LinhasTexts::alterarDataHora);
    m_dataHora->setAccessibleName(LinhasTexts::alterarDataHora);
    m_dataHora->setAutoRaise(true);
    m_dataHora->setIcon(QuarvIcon(QuarvGlyph::history).toQIcon(18, kCorDestaque));
    segunda->addWidget(m_dataHora);
    coluna->addLayout(segunda);

    const QPointer<EntradaSaidaCargaTab> tab = m_tab;
    // Needs no test of the tab here, because alterarDataHoraCarga starts with one.
    connect(m_dataHora, &QToolButton::clicked, this, [tab] { spawn(alterarDataHoraCarga(tab)); });
    return caixa;
}

// Reads the rows back from the layout, in display order, instead of keeping a second list.
// Dividers are other widgets and the stretch has none, so the cast gives null for both.
QList<CargaLinhaRow *> CargaPainelDireito::linhas() const {
    QList<CargaLinhaRow *> rows;
    for (int at = 0; at < m_listaLayout->count(); ++at) {
        if (auto *row = qobject_cast<CargaLinhaRow *>(m_listaLayout->itemAt(at)->widget())) {
            rows.append(row);
        }
    }
    return rows;
}

void CargaPainelDireito::render() {
    if (!m_tab) {
        return;
    }
    const EntradaSaidaCargaState &state = m_tab->state();
    m_operacao->setValor(cargaCodigoOperacao(state).value_or(LinhasTexts::vazio));
    m_cliente->setValor(clienteResumoTexto(state.clienteNaoIdentificado, state.clienteNome));
    m_sentido->setValor(sentidoResumoTexto(state.sentido));
    m_pesoTotal->setValor(pesoTotalTexto(pesoTotalItens(state.itens)));
    m_itens->setValor(QString::number(state.itens.size()));
    // The truck's fields lie separately in the state; they are gathered here because
    // caminhaoRotuloCard takes them as one value.
    CaminhaoDaCarga caminhao;
    caminhao.id = state.caminhaoId;
    caminhao.placa = textoOuVazio(state.placa);
    caminhao.proprietarioTipo = textoOuVazio(state.proprietarioTipo);
    caminhao.clienteNome = state.proprietarioClienteNome;
    m_caminhao->setValor(caminhaoRotuloCard(caminhao));
    m_motorista->setValor(textoOuTraco(textoOuVazio(state.motoristaNome)));
    m_data->setValor(dataResumoTexto(state.dataHora));
    renderLinhas();
}

void CargaPainelDireito::renderLinhas() {
    // Called from render(), which has tested m_tab.
    const EntradaSaidaCargaState &state = m_tab->state();
    // What a row shows; the rows are made again only when one of these changed.
    QString chave = textoOuVazio(state.placa) + u'|' + QString::number(int(state.registrando));
    for (const ItemCargaRascunho &linha : state.itens) {
        // Missing numbers enter as -1. A photo more changes the count and so the text; typing in
        // the material field, or bytes arriving for a photo already listed, leaves it alone and
        // the rows stay.
        chave += QStringLiteral("|%1;%2;%3;%4;%5;%6;%7;%8;%9")
                     .arg(linha.key, linha.materialNome, pesoLinhaTexto(linha), embalagemLinhaTexto(linha))
                     .arg(linha.id.value_or(-1))
                     .arg(linha.imagens.size())
                     .arg(linha.embalagemItemId.value_or(-1))
                     .arg(linha.embalagemNome.value_or(QString()))
                     .arg(linha.embalagemQtd.value_or(-1));
    }
    // The text is not empty even without plate and lines ("|0"), so the first call does not match
    // the initial m_linhasChave.
    if (chave == m_linhasChave) {
        return;
    }
    m_linhasChave = chave;
    // Stops at one item, the closing stretch. Three rows with their two dividers and the stretch
    // make six items, of which five are taken.
    while (m_listaLayout->count() > 1) {
        QLayoutItem *item = m_listaLayout->takeAt(0);
        if (QWidget *widget = item->widget()) {
            // The widgets are not deleted on the spot because the change may have started in a
            // click on one of these rows, whose handler is still running. Hiding keeps them from
            // showing until the event loop deletes them.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const QPointer<EntradaSaidaCargaTab> tab = m_tab;
    int posicao = 0;
    for (const ItemCargaRascunho &linha : state.itens) {
        if (posicao > 0) {
            // count() - 1 is the place just before the stretch. A divider goes in front of each
            // row except the first, so none is left hanging at the end.
            m_listaLayout->insertWidget(m_listaLayout->count() - 1, divisor(Qt::Horizontal, m_lista));
        }
        auto *row = new CargaLinhaRow(linha, textoOuVazio(state.placa), state.registrando, m_lista);
        // Copied for the handlers: linha refers to an entry of the state's list, which can be
        // replaced before the click.
        const QString key = linha.key;
        // Tested here because fotosHost() is called on the tab before the coroutine starts; the
        // two actions below take the pointer itself and test it inside.
        connect(row, &CargaLinhaRow::verFotos, this, [tab, key] {
            if (tab) {
                spawn(abrirImagensLinha(tab->fotosHost(), key));
            }
        });
        connect(row, &CargaLinhaRow::remover, this, [tab, key] { spawn(removerItemCarga(tab, key)); });
        connect(row, &CargaLinhaRow::escolherEmbalagem, this, [tab, key] { spawn(escolherEmbalagemLinha(tab, key)); });
        m_listaLayout->insertWidget(m_listaLayout->count() - 1, row);
        ++posicao;
    }
}

// ----- line actions -----

QCoro::Task<> removerItemCarga(QPointer<EntradaSaidaCargaTab> tab, QString key) {
    // The result of removerLinhaCarga is empty on success and otherwise the text to show. The tab
    // may have closed during the request, and then the text is dropped.
    if (!tab) {
        co_return;
    }
    auto removendo = removerLinhaCarga(&tab->rascunho(), std::move(key));
    const std::optional<QString> falha = co_await std::move(removendo);
    if (falha && tab) {
        tab->mensagem(*falha);
    }
}

// Lets the user pick the packaging of one line and stores the answer. It repeats the test on
// registrando although the rows are disabled then, so the rule holds for other callers as well. A
// line without an id is not offered the dialog.
QCoro::Task<> escolherEmbalagemLinha(QPointer<EntradaSaidaCargaTab> tab, QString key) {
    if (!tab || tab->state().registrando) {
        co_return;
    }
    // Points into the state's list and is valid just until the first co_await. After the dialog
    // only the key and the returned record are used.
    const ItemCargaRascunho *linha = nullptr;
    for (const ItemCargaRascunho &l : tab->state().itens) {
        if (l.key == key) {
            linha = &l;
        }
    }
    if (!linha || !linha->id) {
        co_return;
    }
    auto escolhendo = selecionarEmbalagemCarga(tab, linha->materialNome, tab->state().embalagens,
                                               linha->embalagemItemId, linha->embalagemQtd);
    const std::optional<QJsonObject> registro = co_await std::move(escolhendo);
    // An empty answer from the dialog leaves the line as it is.
    if (!registro || !tab) {
        co_return;
    }
    auto gravando = gravarEmbalagemLinha(&tab->rascunho(), std::move(key), *registro);
    const std::optional<QString> falha = co_await std::move(gravando);
    if (falha && tab) {
        tab->mensagem(*falha);
    }
}

// Asks for the day and then for the time, and writes both in one update at the end. Cancelling
// either step leaves the old date and time in place.
QCoro::Task<> alterarDataHoraCarga(QPointer<EntradaSaidaCargaTab> tab) {
    if (!tab) {
        co_return;
    }
    const QDateTime atual = tab->state().dataHora;
    // The latest day offered is tomorrow by the draft's own clock: at 23:50 on 31 December it is 1
    // January. The earliest is fixed at 1 January 2020.
    const QDate ultimo = tab->rascunho().agora().addDays(1).date();
    auto escolhendoDia = pickDate(tab, atual.date(), QDate(2020, 1, 1), ultimo);
    const std::optional<QDate> dia = co_await std::move(escolhendoDia);
    if (!dia || !tab) {
        co_return;
    }
    // The local shared pointer lives in the coroutine's frame and keeps the picker alive while its
    // answer is awaited.
    std::shared_ptr<FinalizeDateTimePicker> relogio = AppScope::root().share<FinalizeDateTimePicker>();
    const QTime inicial(atual.time().hour(), atual.time().minute());
    auto escolhendoHora = relogio->pickTime(tab, inicial);
    const std::optional<QTime> hora = co_await std::move(escolhendoHora);
    if (!hora || !tab) {
        co_return;
    }
    // Seconds are set to zero: with 14:32:45 stored, the clock opens at 14:32, and confirming it
    // gives 14:32:00 local time on the chosen day.
    const QDateTime escolhido(*dia, QTime(hora->hour(), hora->minute(), 0), Qt::LocalTime);
    tab->updateState([&escolhido](EntradaSaidaCargaState &s) { s.dataHora = escolhido; });
}

}  // namespace qv
