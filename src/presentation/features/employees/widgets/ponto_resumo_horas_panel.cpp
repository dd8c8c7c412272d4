/*
 * Shows the totals of a time-clock period as small cards, six in one row when wide and seven in
 * two columns when narrow. The panel creates the cards once and keeps filling them (preencher)
 * apart from placing them (arrumar), so new data does not move a card and a new arrangement does
 * not change a value. Each card keeps its full texts and cuts them to its width again on every
 * resize. The card for time beyond tolerance adds up its own minutes and offers the detail either
 * as a delayed tooltip or, in touch mode, as a dialog.
 */
#include "presentation/features/employees/widgets/ponto_resumo_horas_panel.h"

#include "core/async/spawn.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/paint/text_style.h"

#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolTip>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;
namespace R = PontoResumoHorasTexts;

namespace {

// Also part of the label width worked out in atualizarTextos(), so a change here moves where the
// label wraps.
constexpr int kResumoIcone = 16;
constexpr int kResumoPaddingH = 8;
constexpr int kResumoPaddingV = 10;

// A theme color may be unset, which is an invalid QColor; the second color then stands in and is
// not checked itself.
QColor resumoOuPadrao(const QColor &cor, const QColor &padrao) { return cor.isValid() ? cor : padrao; }

// Marks time beyond tolerance, both on the card's icon and as the accent of the detail dialog.
QColor resumoCorTerciaria() {
    const AppColors &cores = AppColors::current();
    return resumoOuPadrao(cores.tertiary, cores.secondary);
}

}  // namespace

// Neutral gives no color instead of a fixed one, so that setValor() falls back to the theme's
// normal text color.
std::optional<QColor> pontoCorSaldo(SaldoTom tom) {
    switch (tom) {
    case SaldoTom::positivo:
        return QColor(kPontoSaldoPositivo);
    case SaldoTom::negativo:
        return QColor(kPontoSaldoNegativo);
    case SaldoTom::neutro:
        break;
    }
    return std::nullopt;
}

// ----- card -----

PontoResumoHorasCard::PontoResumoHorasCard(QuarvIcon icone, QString rotulo, QWidget *parent)
    : QFrame(parent), m_icone(std::move(icone)), m_rotulo(std::move(rotulo)), m_valor(R::kSemValor) {
    // The style sheet below selects by this name; a card named otherwise would lose its background
    // and border.
    setObjectName(u"pontoResumoCard"_s);
    setAttribute(Qt::WA_StyledBackground);
    const AppColors &cores = AppColors::current();
    // HexArgb keeps the alpha in the color text. The default form of name() drops it, and the 0.6
    // opacity of the border would be lost.
    setStyleSheet(u"#pontoResumoCard { background: %1; border: 1px solid %2; border-radius: 12px; }"_s.arg(
        resumoOuPadrao(cores.surfaceContainerLow, cores.surface).name(QColor::HexArgb),
        withOpacity(resumoOuPadrao(cores.outlineVariant, cores.outline), 0.6).name(QColor::HexArgb)));
    // Equal shares of a row, whatever the texts.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

    auto *coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(kResumoPaddingH, kResumoPaddingV, kResumoPaddingH, kResumoPaddingV);
    coluna->setSpacing(4);
    auto *topo = new QHBoxLayout;
    // The same 6 is subtracted in atualizarTextos(), so the two must change together.
    topo->setSpacing(6);
    m_iconeLabel = new QLabel(this);
    m_iconeLabel->setFixedSize(kResumoIcone, kResumoIcone);
    topo->addWidget(m_iconeLabel, 0, Qt::AlignTop);
    const QColor apagado = resumoOuPadrao(cores.onSurfaceVariant, cores.onSurface);
    m_rotuloLabel = weightedTextLabel(QString(), 12, QFont::Medium, this, apagado);
    m_rotuloLabel->setObjectName(u"pontoResumoRotulo"_s);
    // The line breaks are put in by atualizarTextos(), so the label's own wrapping stays off. The
    // Ignored width policy below keeps a long text from widening the card.
    m_rotuloLabel->setWordWrap(false);
    m_rotuloLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_rotuloLabel->setMinimumWidth(1);
    m_rotuloLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    topo->addWidget(m_rotuloLabel, 1);
    coluna->addLayout(topo);
    m_valorLabel = weightedTextLabel(QString(), 16, QFont::Bold, this, cores.onSurface);
    m_valorLabel->setObjectName(u"pontoResumoValor"_s);
    m_valorLabel->setWordWrap(false);
    m_valorLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    coluna->addWidget(m_valorLabel);
    m_subLinhaLabel = weightedTextLabel(QString(), 11, QFont::DemiBold, this, apagado);
    m_subLinhaLabel->setObjectName(u"pontoResumoSubLinha"_s);
    m_subLinhaLabel->setWordWrap(false);
    m_subLinhaLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Hidden, it keeps its room: the cards of a row stay of one height.
    QSizePolicy retida = m_subLinhaLabel->sizePolicy();
    retida.setRetainSizeWhenHidden(true);
    m_subLinhaLabel->setSizePolicy(retida);
    m_subLinhaLabel->hide();
    coluna->addWidget(m_subLinhaLabel);
    // The label keeps the room of its two lines, so the cards of a row line up.
    m_rotuloLabel->setFixedHeight(QFontMetrics(m_rotuloLabel->font()).lineSpacing() * 2);
    // Both write to the labels created above, so they come last. The card may not have its final
    // width yet; the next resize cuts the texts anew.
    atualizarIcone();
    atualizarTextos();
}

void PontoResumoHorasCard::setRotulo(const QString &rotulo) {
    m_rotulo = rotulo;
    atualizarTextos();
}

// The color is applied on every call, so leaving it out takes the value back to the normal text
// color after a colored one.
void PontoResumoHorasCard::setValor(const QString &valor, std::optional<QColor> cor) {
    m_valor = valor;
    m_corValor = std::move(cor);
    setTextColor(m_valorLabel, m_corValor.value_or(AppColors::current().onSurface));
    atualizarTextos();
}

void PontoResumoHorasCard::setSubLinha(const QString &subLinha) {
    m_subLinha = subLinha;
    m_subLinhaLabel->setVisible(!subLinha.isEmpty());
    atualizarTextos();
}

// No color means the theme's primary. An unchanged color returns early, which spares painting the
// icon again on each refresh of the data.
void PontoResumoHorasCard::setCorDestaque(std::optional<QColor> cor) {
    if (cor == m_corDestaque) {
        return;
    }
    m_corDestaque = std::move(cor);
    atualizarIcone();
}

void PontoResumoHorasCard::atualizarIcone() {
    const QColor cor = m_corDestaque.value_or(AppColors::current().primary);
    // Drawn for the widget's device pixel ratio, so the icon stays sharp on scaled screens.
    m_iconeLabel->setPixmap(m_icone.pixmap(kResumoIcone, cor, devicePixelRatioF()));
}

void PontoResumoHorasCard::resizeEvent(QResizeEvent *event) {
    QFrame::resizeEvent(event);
    atualizarTextos();
}

// Starts from the full texts each time, so a card that grows gets back what was cut. A card 176
// wide leaves 176 - 16 = 160 for the value, and 160 - 16 - 6 = 138 for the label beside the icon.
// The floor of 24 keeps the widths positive on a very narrow card. The label is limited to two
// lines, the height reserved for it in the constructor.
void PontoResumoHorasCard::atualizarTextos() {
    const int rotuloLargura = std::max(width() - 2 * kResumoPaddingH - kResumoIcone - 6, 24);
    const int largura = std::max(width() - 2 * kResumoPaddingH, 24);
    m_rotuloLabel->setText(wrapTextLines(m_rotulo, m_rotuloLabel->font(), rotuloLargura, 2).join(u'\n'));
    m_valorLabel->setText(QFontMetrics(m_valorLabel->font()).elidedText(m_valor, Qt::ElideRight, largura));
    m_subLinhaLabel->setText(QFontMetrics(m_subLinhaLabel->font()).elidedText(m_subLinha, Qt::ElideRight, largura));
}

// ----- beyond tolerance -----

QCoro::Task<> mostrarDetalheAcimaTolerancia(QWidget *context, PontoApuracaoPeriodo periodo, QString formatoData) {
    // Late arrivals and early departures count together, as in totalMinutos(), so the dialog
    // agrees with the card: 12 and 8 minutes give 20. The period is a copy held by the coroutine,
    // so new data on the card does not affect an open dialog.
    const int total = periodo.minutosAtrasoAcimaTolerancia + periodo.minutosSaidaAntecipadaAcimaTolerancia;
    auto *detalhes = new QWidget;
    detalhes->setObjectName(u"pontoAcimaToleranciaDetalhes"_s);
    auto *linhas = new QVBoxLayout(detalhes);
    linhas->setContentsMargins(0, 0, 0, 4);
    linhas->setSpacing(4);
    const QColor apagado = resumoOuPadrao(AppColors::current().onSurfaceVariant, AppColors::current().onSurface);
    for (const QString &linha : periodo.linhasAcimaToleranciaDetalhe(formatoData)) {
        linhas->addWidget(plainTextLabel(linha, 13, apagado, detalhes));
    }
    QuarvDialogOptions options;
    options.icon = QuarvIcon(QuarvGlyph::warning);
    options.accentColor = resumoCorTerciaria();
    options.message = R::kTotal + (total == 0 ? R::kNenhum : PontoHorasResumo::formatarMinutos(total));
    options.details = detalhes;
    options.actions = QList<QuarvDialogAction>{{R::kFechar, QVariant(true), true, false}};
    co_await showQuarvDialog(context, R::kDetalheTitulo, QuarvDialogType::warning, std::move(options));
}

PontoAcimaToleranciaCard::PontoAcimaToleranciaCard(QString formatoData, QWidget *parent)
    : PontoResumoHorasCard(QuarvGlyph::warning, R::kAcimaTolerancia, parent), m_formatoData(std::move(formatoData)) {
    setObjectName(u"pontoResumoCard"_s);
    m_dica.setSingleShot(true);
    m_dica.setInterval(kAtrasoDicaMs);
    connect(&m_dica, &QTimer::timeout, this, [this] {
        // Asked again when the timer fires, because the data, the touch mode or the pointer may
        // have changed since it was started.
        const QString texto = textoDica();
        if (!texto.isEmpty() && underMouse()) {
            QToolTip::showText(QCursor::pos(), texto, this, rect());
        }
    });
    atualizar();
}

// Zero stands both for no data and for nothing beyond tolerance; atualizar() tells them apart by
// looking at m_apuracao.
int PontoAcimaToleranciaCard::totalMinutos() const {
    return m_apuracao ? m_apuracao->minutosAtrasoAcimaTolerancia + m_apuracao->minutosSaidaAntecipadaAcimaTolerancia
                      : 0;
}

// An empty text means no tooltip, which includes touch mode, where a tap opens the dialog instead.
// The dereference at the end relies on ofereceDetalhe() being true only when there is data.
QString PontoAcimaToleranciaCard::textoDica() const {
    if (!ofereceDetalhe() || m_toque) {
        return QString();
    }
    return m_apuracao->textoAcimaToleranciaDetalhe(m_formatoData);
}

void PontoAcimaToleranciaCard::setApuracao(std::optional<PontoApuracaoPeriodo> apuracao) {
    m_apuracao = std::move(apuracao);
    atualizar();
}

void PontoAcimaToleranciaCard::setToqueAbreDetalhe(bool toque) {
    m_toque = toque;
    atualizar();
}

// Runs after each change of data or touch mode. No data, a total of zero and a positive total give
// three different values, and the icon is highlighted from one minute on.
void PontoAcimaToleranciaCard::atualizar() {
    const int total = totalMinutos();
    if (!m_apuracao) {
        setValor(R::kSemValor);
    } else {
        setValor(total == 0 ? R::kNenhum : PontoHorasResumo::formatarMinutos(total));
    }
    setCorDestaque(total >= 1 ? std::optional<QColor>(resumoCorTerciaria()) : std::nullopt);
    setCursor(ofereceDetalhe() && m_toque ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // A tooltip still waiting for its delay is dropped once there is nothing left to show.
    if (textoDica().isEmpty()) {
        m_dica.stop();
    }
}

// Enter and leave only start and stop the delay and still reach the base class; the tooltip event
// alone ends here.
bool PontoAcimaToleranciaCard::event(QEvent *event) {
    switch (event->type()) {
    case QEvent::Enter:
        if (!textoDica().isEmpty()) {
            m_dica.start();
        }
        break;
    case QEvent::Leave:
        m_dica.stop();
        // The tooltip is shared by the whole application, so it is hidden only while it shows this
        // card's text.
        if (QToolTip::isVisible() && QToolTip::text() == textoDica()) {
            QToolTip::hideText();
        }
        break;
    case QEvent::ToolTip:
        // Our own delay shows the detail; the style's longer one would not.
        return true;
    default:
        break;
    }
    return PontoResumoHorasCard::event(event);
}

// Only a left release inside the card counts, so dragging off before letting go opens nothing.
// Outside touch mode, or with no detail to offer, the event goes to the base class.
void PontoAcimaToleranciaCard::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && m_toque && ofereceDetalhe() && rect().contains(event->position().toPoint())) {
        event->accept();
        Q_EMIT detalheAberto();
        // An event handler cannot wait, so the dialog runs as a task of its own, with copies of
        // the data and the date format.
        spawn(mostrarDetalheAcimaTolerancia(this, *m_apuracao, m_formatoData));
        return;
    }
    PontoResumoHorasCard::mouseReleaseEvent(event);
}

// ----- panel -----

PontoResumoHorasPanel::PontoResumoHorasPanel(QWidget *parent) : QWidget(parent) {
    setObjectName(u"pontoResumoHorasPanel"_s);
    m_grade = new QGridLayout(this);
    m_grade->setContentsMargins(0, 0, 0, 0);
    m_grade->setHorizontalSpacing(kEspaco);
    m_grade->setVerticalSpacing(kEspaco);
    // The cards are children of the panel and live as long as it does; changing the arrangement
    // moves or hides them but does not create new ones.
    m_batidas = new PontoResumoHorasCard(QuarvGlyph::touchApp, R::kBatidas, this);
    m_dias = new PontoResumoHorasCard(QuarvGlyph::calendarToday, R::kDias, this);
    m_trabalhadas = new PontoResumoHorasCard(QuarvGlyph::history, R::kHorasTrabalhadas, this);
    m_esperadas = new PontoResumoHorasCard(QuarvGlyph::schedule, R::kHorasEsperadas, this);
    m_saldo = new PontoResumoHorasCard(QuarvGlyph::swapHoriz, R::kSaldo, this);
    m_faltas = new PontoResumoHorasCard(QuarvGlyph::errorOutline, R::kFaltasHoras, this);
    m_tolerancia = new PontoAcimaToleranciaCard(u"dd/MM/yyyy"_s, this);
    // The window's width may not be final here, so the resize and show events arrange the cards
    // again.
    preencher();
    arrumar();
}

void PontoResumoHorasPanel::setDados(std::optional<PontoApuracaoPeriodo> apuracao,
                                     std::optional<PontoHorasResumo> resumo, bool diaria,
                                     std::optional<SaldoTom> tom) {
    m_apuracao = std::move(apuracao);
    m_resumo = std::move(resumo);
    m_diaria = diaria;
    m_tom = tom;
    preencher();
}

// Fixes the mode from here on, whatever the width. In narrow mode the width still decides how wide
// each card is.
void PontoResumoHorasPanel::setLargura(Modo modo) {
    m_modoFixo = modo;
    arrumar();
}

// A given width replaces the window's; passing none goes back to the window.
void PontoResumoHorasPanel::setLarguraTela(std::optional<int> largura) {
    m_larguraTela = largura;
    arrumar();
}

void PontoResumoHorasPanel::setToqueAbreDetalhe(bool toque) { m_tolerancia->setToqueAbreDetalhe(toque); }

// This order is also the order in the grid. It depends on m_modo, so arrumar() sets the mode
// before asking for the list.
QList<PontoResumoHorasCard *> PontoResumoHorasPanel::cartoes() const {
    if (m_modo == Modo::amplo) {
        return {m_batidas, m_dias, m_trabalhadas, m_esperadas, m_saldo, m_tolerancia};
    }
    return {m_trabalhadas, m_batidas, m_dias, m_esperadas, m_saldo, m_faltas, m_tolerancia};
}

void PontoResumoHorasPanel::preencher() {
    // Labels follow the daily mode even without data, so they are set before the early return
    // below.
    m_esperadas->setRotulo(m_diaria ? R::kDiasEsperados : R::kHorasEsperadas);
    m_faltas->setRotulo(m_diaria ? R::kDescontoHoras : R::kFaltasHoras);
    // Both parts are needed: with one missing, all cards fall back to the empty value and no stale
    // number stays on screen.
    if (!m_apuracao || !m_resumo) {
        for (PontoResumoHorasCard *cartao : {m_batidas, m_dias, m_trabalhadas, m_esperadas, m_saldo, m_faltas}) {
            cartao->setValor(R::kSemValor);
            cartao->setSubLinha(QString());
        }
        m_tolerancia->setApuracao(std::nullopt);
        return;
    }
    const PontoApuracaoPeriodo &apuracao = *m_apuracao;
    m_batidas->setValor(QString::number(m_resumo->quantidadeBatidas));
    m_dias->setValor(QString::number(m_resumo->quantidadeDias));
    m_trabalhadas->setValor(apuracao.horasTrabalhadasFmtCompacto());
    m_esperadas->setValor(apuracao.horasEsperadasFmt());
    const std::optional<int> percentual = apuracao.percentualJornadaConcluida();
    // Without a percentage the text is empty, which hides the line below the value.
    m_esperadas->setSubLinha(percentual ? QString::number(*percentual) + u'%' : QString());
    // A tone handed in by the caller wins; otherwise it is worked out from the period itself.
    m_saldo->setValor(apuracao.saldoLiquidoFmt(), pontoCorSaldo(m_tom.value_or(tomSaldoDiaApuracao(apuracao))));
    const QString falta = m_diaria ? apuracao.descontoHorasFmt() : apuracao.minutosFaltaFmt();
    m_faltas->setValor(falta.isEmpty() ? R::kSemValor : falta);
    m_tolerancia->setApuracao(m_apuracao);
}

int PontoResumoHorasPanel::larguraTela() const {
    if (m_larguraTela) {
        return *m_larguraTela;
    }
    return window() ? window()->width() : width();
}

// The threshold picks the mode unless one was fixed. In narrow mode a width of 400 gives cards of
// (400 - 48) / 2 = 176, and a width of 150 gives 51, raised to 60. In wide mode the card width is
// -1, for none, so resizing within that mode changes nothing.
void PontoResumoHorasPanel::arrumar() {
    const int largura = larguraTela();
    const Modo modo = m_modoFixo.value_or(largura >= kLarguraAmpla ? Modo::amplo : Modo::estreito);
    const int larguraCartao = modo == Modo::estreito ? std::max((largura - 48) / 2, 60) : -1;
    // Resize events come often, so an unchanged arrangement is left alone. The count lets the
    // first call through while the grid is still empty.
    if (modo == m_modo && larguraCartao == m_larguraCartao && m_grade->count() > 0) {
        return;
    }
    m_modo = modo;
    m_larguraCartao = larguraCartao;
    const QList<PontoResumoHorasCard *> todos{m_batidas, m_dias,  m_trabalhadas, m_esperadas,
                                              m_saldo,   m_faltas, m_tolerancia};
    for (PontoResumoHorasCard *cartao : todos) {
        // Takes the card out of the grid only; it remains a child of the panel.
        m_grade->removeWidget(cartao);
    }
    // Column stretch outlives the widgets, and what the wide row set would otherwise pull the two
    // narrow columns apart.
    for (int coluna = 0; coluna < 7; ++coluna) {
        m_grade->setColumnStretch(coluna, 0);
    }
    const QList<PontoResumoHorasCard *> mostrados = cartoes();
    // Leaving the grid does not hide a widget, so the card missing from the wide row has to be
    // hidden here.
    m_faltas->setVisible(modo == Modo::estreito);
    m_tolerancia->setRotulo(modo == Modo::amplo ? R::kFaltasAtrasos : R::kAcimaTolerancia);
    for (int i = 0; i < mostrados.size(); ++i) {
        PontoResumoHorasCard *cartao = mostrados.at(i);
        if (modo == Modo::amplo) {
            // Undoes the narrow branch, where setFixedWidth() set both the minimum and the maximum
            // width.
            cartao->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            cartao->setMinimumWidth(0);
            cartao->setMaximumWidth(QWIDGETSIZE_MAX);
            m_grade->addWidget(cartao, 0, i);
            m_grade->setColumnStretch(i, 1);
        } else {
            cartao->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            cartao->setFixedWidth(larguraCartao);
            // Card i goes to row i / 2 and column i % 2, so the seventh, i = 6, sits alone in row
            // 3, column 0.
            m_grade->addWidget(cartao, i / 2, i % 2, Qt::AlignLeft);
        }
    }
    if (modo == Modo::estreito) {
        // The pairs keep their width at the left; what is left over stays free.
        m_grade->setColumnStretch(2, 1);
    }
}

void PontoResumoHorasPanel::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    arrumar();
}

// The panel may have been put into another window since it was last arranged, so the width is read
// again when it is shown.
void PontoResumoHorasPanel::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    arrumar();
}

}  // namespace qv
