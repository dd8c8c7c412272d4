/*
 * Shows a punch's history in a sheet whose body is a stack of three pages: progress ring, event
 * list and message. The constructor builds the widgets, draws the loading state and starts
 * carregar, which the refresh button also runs. carregar changes the state fields and calls
 * render, the one place that brings the widgets in line with them. The rules module turns the
 * service's answer into events and a message, and each event into the texts of its row.
 * estadoMudou is emitted at the end of each render, once the right page is current.
 */
#include "presentation/features/employees/widgets/ponto_historico_sheet.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/employees/state/ponto_historico_rules.h"
#include "presentation/widgets/dialog/quarv_bottom_sheet.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/layout_helpers.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// Page indexes of m_corpo. The constructor must insert the pages in this same ascending order,
// because inserting at a lower index later would shift the others.
enum HistoricoPagina { historicoCarregando = 0, historicoLista = 1, historicoMensagem = 2 };

// escala multiplies the label's own point size, so a 10 pt font at 0.85 becomes 8.5 pt. An invalid
// colour, passed as {}, leaves the label's palette untouched.
QLabel *historicoTexto(const QString &texto, qreal escala, const QColor &cor, QWidget *parent) {
    QLabel *label = plainTextLabel(texto, parent);
    label->setWordWrap(true);
    QFont fonte = label->font();
    fonte.setPointSizeF(fonte.pointSizeF() * escala);
    label->setFont(fonte);
    if (cor.isValid()) {
        QPalette cores = label->palette();
        cores.setColor(QPalette::WindowText, cor);
        label->setPalette(cores);
    }
    return label;
}

// The event's round badge with the history icon.
QLabel *historicoSelo(QWidget *parent) {
    const AppColors &colors = AppColors::current();
    const QColor fundo = colors.primaryContainer.isValid() ? colors.primaryContainer : colors.primary;
    // Tests primaryContainer and not its own colour, so background and icon always come from the
    // same pair.
    const QColor frente = colors.primaryContainer.isValid() ? colors.onPrimaryContainer : colors.onPrimary;
    const qreal dpr = parent ? parent->devicePixelRatioF() : 1.0;
    // The pixmap is sized in real pixels and then given the ratio, so drawing stays in logical
    // units: at 1.5 it holds 48 x 48 pixels but is painted as 32 x 32.
    QPixmap selo(QSize(32, 32) * dpr);
    selo.setDevicePixelRatio(dpr);
    selo.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixmap is handed to the label.
        QPainter p(&selo);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(fundo);
        p.drawEllipse(QRectF(0, 0, 32, 32));
        // The 16-pixel icon is centred in the 32-pixel circle: (32 - 16) / 2 = 8 on each side.
        QuarvIcon(QuarvGlyph::history).paint(&p, QRectF(8, 8, 16, 16), frente);
    }
    auto *label = new QLabel(parent);
    label->setFixedSize(32, 32);
    label->setPixmap(selo);
    return label;
}

// Builds one row from the raw event. The user and detail labels exist only when the rule gave a
// value, so a missing one leaves no blank line or extra spacing.
QWidget *historicoLinhaEvento(const QJsonObject &evento, QWidget *parent) {
    const PontoHistoricoEventoLinha linha = montarLinhaEventoHistorico(evento);
    const QColor apagado = AppColors::current().onSurfaceVariant;
    auto *caixa = new QWidget(parent);
    caixa->setObjectName(u"pontoHistoricoEvento"_s);
    auto *layout = new QHBoxLayout(caixa);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(historicoSelo(caixa), 0, Qt::AlignTop);
    auto *textos = new QVBoxLayout;
    textos->setSpacing(2);
    QLabel *titulo = historicoTexto(linha.titulo, 1.0, {}, caixa);
    titulo->setObjectName(u"pontoHistoricoEventoTitulo"_s);
    // Starts from the label's current font, so the scaling done by historicoTexto is kept and only
    // the weight changes.
    QFont forte = titulo->font();
    forte.setWeight(QFont::Medium);
    titulo->setFont(forte);
    textos->addWidget(titulo);
    QLabel *quando = historicoTexto(linha.dataHora, 0.9, apagado, caixa);
    quando->setObjectName(u"pontoHistoricoEventoDataHora"_s);
    textos->addWidget(quando);
    if (linha.usuario) {
        QLabel *usuario = historicoTexto(*linha.usuario, 0.85, apagado, caixa);
        usuario->setObjectName(u"pontoHistoricoEventoUsuario"_s);
        textos->addWidget(usuario);
    }
    if (linha.detalhe) {
        QLabel *detalhe = historicoTexto(*linha.detalhe, 0.9, apagado, caixa);
        detalhe->setObjectName(u"pontoHistoricoEventoDetalhe"_s);
        textos->addWidget(detalhe);
    }
    layout->addLayout(textos, 1);
    return caixa;
}

QToolButton *historicoBotao(QuarvGlyph glyph, const QString &dica, const QString &nome, QWidget *parent) {
    auto *botao = new QToolButton(parent);
    botao->setObjectName(nome);
    botao->setToolTip(dica);
    // The button shows only an icon, so the tooltip text also serves as its name for screen
    // readers.
    botao->setAccessibleName(dica);
    botao->setIcon(QuarvIcon(glyph).toQIcon(20, AppColors::current().onSurface));
    botao->setAutoRaise(true);
    return botao;
}

}  // namespace

// All widgets that render touches must exist before its first call at the end. batidaTexto is only
// shown in the header, while registroId is kept because each reload needs it.
PontoRegistroHistoricoSheet::PontoRegistroHistoricoSheet(SalesLocalDataSource client, qint64 registroId,
                                                         QString batidaTexto, QWidget *parent)
    : QWidget(parent), m_client(std::move(client)), m_registroId(registroId) {
    setObjectName(u"pontoRegistroHistoricoSheet"_s);
    const AppColors &colors = AppColors::current();
    auto *coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);

    auto *cabecalho = new QWidget(this);
    auto *cabecalhoLayout = new QHBoxLayout(cabecalho);
    cabecalhoLayout->setContentsMargins(16, 0, 8, 8);
    cabecalhoLayout->setSpacing(4);
    auto *titulos = new QVBoxLayout;
    titulos->setSpacing(0);
    QLabel *titulo = historicoTexto(PontoHistoricoTexts::kTitulo, 1.15, {}, cabecalho);
    titulo->setObjectName(u"pontoHistoricoTitulo"_s);
    QFont fonteTitulo = titulo->font();
    fonteTitulo.setWeight(QFont::DemiBold);
    titulo->setFont(fonteTitulo);
    titulos->addWidget(titulo);
    QLabel *batida = historicoTexto(batidaTexto, 0.85, colors.onSurfaceVariant, cabecalho);
    batida->setObjectName(u"pontoHistoricoBatida"_s);
    titulos->addWidget(batida);
    cabecalhoLayout->addLayout(titulos, 1);
    m_atualizar = historicoBotao(QuarvGlyph::refresh, PontoHistoricoTexts::kAtualizar, u"pontoHistoricoAtualizar"_s,
                                 cabecalho);
    // The sheet is the connection's context object, so the handler is dropped with it. render
    // disables the button during a load, so clicks cannot start a second one.
    connect(m_atualizar, &QToolButton::clicked, this, [this] { spawn(carregar()); });
    cabecalhoLayout->addWidget(m_atualizar, 0, Qt::AlignTop);
    QToolButton *fechar =
        historicoBotao(QuarvGlyph::close, PontoHistoricoTexts::kFechar, u"pontoHistoricoFechar"_s, cabecalho);
    connect(fechar, &QToolButton::clicked, this, [this] { closeQuarvDialog(this); });
    cabecalhoLayout->addWidget(fechar, 0, Qt::AlignTop);
    coluna->addWidget(cabecalho);

    auto *divisor = new QFrame(this);
    divisor->setFrameShape(QFrame::HLine);
    divisor->setFixedHeight(1);
    coluna->addWidget(divisor);

    m_corpo = new QStackedWidget(this);
    auto *carregando = new QWidget(m_corpo);
    auto *carregandoLayout = new QVBoxLayout(carregando);
    carregandoLayout->addStretch(1);
    auto *anel = new QuarvProgressRing(36, colors.primary, carregando);
    anel->setObjectName(u"pontoHistoricoCarregando"_s);
    carregandoLayout->addWidget(anel, 0, Qt::AlignCenter);
    carregandoLayout->addStretch(1);
    m_corpo->insertWidget(historicoCarregando, carregando);

    auto *scroll = new QScrollArea(m_corpo);
    scroll->setObjectName(u"pontoHistoricoLista"_s);
    // Lets the list follow the width of the viewport, so the rows' texts wrap instead of needing a
    // horizontal scroll.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it.
    m_lista = new QWidget;
    m_listaLayout = new QVBoxLayout(m_lista);
    m_listaLayout->setContentsMargins(12, 12, 12, 12);
    m_listaLayout->setSpacing(8);
    scroll->setWidget(m_lista);
    m_corpo->insertWidget(historicoLista, scroll);

    m_mensagemLabel = plainTextLabel(QString(), m_corpo);
    m_mensagemLabel->setObjectName(u"pontoHistoricoMensagem"_s);
    m_mensagemLabel->setAlignment(Qt::AlignCenter);
    m_mensagemLabel->setWordWrap(true);
    m_mensagemLabel->setContentsMargins(24, 24, 24, 24);
    m_corpo->insertWidget(historicoMensagem, m_mensagemLabel);
    coluna->addWidget(m_corpo, 1);

    // m_loading starts as true, so this first call shows the ring.
    render();
    spawn(carregar());
}

// While loading, only the page is switched and the old rows stay in the hidden list. Otherwise
// events win over a message: the message page appears only when there are no events, with kVazio
// as the text if m_mensagem is unset.
void PontoRegistroHistoricoSheet::render() {
    m_atualizar->setEnabled(!m_loading);
    if (m_loading) {
        m_corpo->setCurrentIndex(historicoCarregando);
        Q_EMIT estadoMudou();
        return;
    }
    // Must come before refilling. Three events make four layout items with the stretch; without
    // emptying, a reload would append four more.
    esvaziarLayout(m_listaLayout);
    if (!m_eventos.isEmpty()) {
        for (const QJsonObject &evento : std::as_const(m_eventos)) {
            m_listaLayout->addWidget(historicoLinhaEvento(evento, m_lista));
        }
        // Takes up the spare height, so a few rows stay at the top instead of spreading out.
        m_listaLayout->addStretch(1);
        m_corpo->setCurrentIndex(historicoLista);
    } else {
        m_mensagemLabel->setText(m_mensagem.value_or(PontoHistoricoTexts::kVazio));
        m_corpo->setCurrentIndex(historicoMensagem);
    }
    Q_EMIT estadoMudou();
}

// m_eventos is not cleared at the start, so eventos() still returns the previous list until the
// answer has been read.
QCoro::Task<> PontoRegistroHistoricoSheet::carregar() {
    m_loading = true;
    m_mensagem.reset();
    render();
    std::optional<QJsonObject> resposta;
    try {
        auto lendo = m_client.fetchPontoRegistroHistorico(m_registroId);
        // The two optionals mean different things: an empty outer one says the sheet is gone, an
        // empty inner one that the service gave no answer.
        const std::optional<std::optional<QJsonObject>> lida = co_await guarded(this, std::move(lendo));
        // Leaves before touching any member, since the sheet may no longer exist at this point.
        if (!lida) {
            co_return;
        }
        resposta = *lida;
    } catch (...) {
        // Read as no answer: the failure message shows.
    }
    // Reached after a failure too, with resposta still empty, so success and failure share one
    // path and m_loading is always cleared below.
    PontoHistoricoLeitura leitura = lerHistoricoPonto(resposta);
    // Events and message are replaced together, so nothing from an earlier load is mixed with the
    // new reading. m_loading must be false before render, or the ring would stay.
    m_eventos = std::move(leitura.eventos);
    m_mensagem = std::move(leitura.mensagem);
    m_loading = false;
    render();
}

// The arguments are taken by value and moved into the sheet, which keeps the client for later
// reloads.
QCoro::Task<> mostrarPontoRegistroHistoricoSheet(QWidget *parent, SalesLocalDataSource client, qint64 id,
                                                 QString punchText) {
    auto *sheet = new PontoRegistroHistoricoSheet(std::move(client), id, std::move(punchText));
    auto mostrando = showQuarvBottomSheet(parent, sheet);
    co_await std::move(mostrando);
}

}  // namespace qv
