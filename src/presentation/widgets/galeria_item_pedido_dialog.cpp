/*
 * Sorts and labels the photos of an order item and shows them in a modal gallery where they can be
 * paged, zoomed, saved and shared. The two entry functions at the end turn JSON rows or pending
 * local files into slides and hand them to abrirGaleriaItemPedido, which opens the route, starts
 * the loading and waits for the route to end. Pictures are read one after another, and each result
 * is stored under its slide's index and given to the page of that index. Arrows, keys and drags
 * all end in GaleriaPaginas::animarPara, whose assentou signal moves the dialog's current index.
 * Titles, buttons, file name and caption are worked out from that index, so they follow the
 * settled page and not the one still sliding in.
 */
#include "presentation/widgets/galeria_item_pedido_dialog.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "infrastructure/sales/sales_local_data_source_orders_attachments.h"
#include "presentation/widgets/arquivo_plataforma.h"
#include "presentation/widgets/botao_navegacao.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/route_end_watcher.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "services/dvr/item_pedido_imagens_pendentes.h"

#include <QBoxLayout>
#include <QEasingCurve>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QVariantAnimation>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

namespace qv {

namespace {

using namespace galeria_textos;

// Both constants must stay in lower case, because they are compared with text that has been
// trimmed and lowered.
const QString kTipoPainel = QStringLiteral("painel_balanca");
const QString kTipoPlataforma = QStringLiteral("plataforma_pesagem");

// Sort rank of a photo type: panel first, platform second, everything else (absent and blank
// included) last. " Painel_Balanca " still gives 0, since case and outer spaces are dropped before
// the comparison.
int prioridadeTipoImagemItemPedido(const std::optional<QString> &tipo) {
    const QString normalizado = tipo.value_or(QString()).trimmed().toLower();
    if (normalizado == kTipoPainel) {
        return 0;
    }
    if (normalizado == kTipoPlataforma) {
        return 1;
    }
    return 2;
}

// Keeps "no value" apart from "empty text": a missing or null entry gives nullopt, while an empty
// string comes back as an empty string. Other kinds of value are turned into text by the data
// source's own conversion.
std::optional<QString> textoOuNada(const QJsonValue &value) {
    if (value.isString()) {
        return value.toString();
    }
    if (value.isUndefined() || value.isNull()) {
        return std::nullopt;
    }
    return SalesLocalDataSource::stringValue(value);
}

// The id as an integer read from its text; 0 when absent or not a number.
qint64 idDaImagem(const QJsonObject &imagem) {
    const QJsonValue value = imagem.value(QStringLiteral("id"));
    if (value.isDouble()) {
        const double numero = value.toDouble();
        // Only whole numbers count as ids: 12.0 gives 12, while 12.5 gives 0, the same as an
        // absent id.
        return std::floor(numero) == numero ? static_cast<qint64>(numero) : 0;
    }
    if (value.isString()) {
        bool ok = false;
        // Ids sent as text are accepted too: " 42 " gives 42, while "42a" or a value beyond 64
        // bits clears ok and gives 0.
        const qint64 numero = value.toString().trimmed().toLongLong(&ok);
        return ok ? numero : 0;
    }
    return 0;
}

// Reads a field that may come under two spellings. The alias counts only when the main key is
// missing or null; an empty string under the main key wins, so {"caminho_arquivo": "",
// "caminhoArquivo": "a.jpg"} gives an empty text.
QString primeiroTexto(const QJsonObject &imagem, const char *chave, const char *alias) {
    const QJsonValue principal = imagem.value(QLatin1String(chave));
    if (!principal.isUndefined() && !principal.isNull()) {
        return textoOuNada(principal).value_or(QString());
    }
    return textoOuNada(imagem.value(QLatin1String(alias))).value_or(QString());
}

// The text cut to at most two lines of the width, with an ellipsis.
QString elidirDuasLinhas(const QString &texto, const QFont &fonte, int largura) {
    // Before the first layout there is no usable width to break against, so the text goes back
    // whole; the dialog's resizeEvent asks again with the real width.
    if (largura <= 0) {
        return texto;
    }
    QTextLayout layout(texto, fonte);
    layout.beginLayout();
    QTextLine primeira = layout.createLine();
    if (!primeira.isValid()) {
        layout.endLayout();
        return texto;
    }
    primeira.setLineWidth(largura);
    QTextLine segunda = layout.createLine();
    if (!segunda.isValid()) {
        layout.endLayout();
        return texto;
    }
    segunda.setLineWidth(largura);
    // A third line can be created only when text is left over after the second, so this one probe
    // tells whether anything has to be cut.
    const bool sobra = layout.createLine().isValid();
    layout.endLayout();
    if (!sobra) {
        return texto;
    }
    // The cut happens at the start of the second line: the first line stays as it was broken, and
    // all that follows is elided as a single line of the same width. The ellipsis therefore lands
    // at the end of line two.
    const QString inicio = texto.left(segunda.textStart());
    const QString resto = texto.mid(segunda.textStart());
    return inicio + QFontMetrics(fonte).elidedText(resto, Qt::ElideRight, largura);
}

// Reads one page's picture. Nothing here touches the gallery, which may be
// gone when it ends.
QCoro::Task<SlideCarregado> carregarSlide(SlideImagemItemPedido slide, std::optional<SalesLocalDataSource> fonte) {
    // A local path decides the source: such a slide is read from disk and does not fall back to
    // the network. The slide and the data source are taken by value, so the coroutine's frame
    // holds its own copies while it is suspended.
    if (slide.caminhoLocal) {
        std::optional<QByteArray> bytes;
        bool falhou = false;
        try {
            auto lendo = ItemPedidoImagensPendentes::lerBytes(slide.caminhoLocal);
            bytes = co_await std::move(lendo);
        } catch (...) {
            // Failures become a result with a message instead of leaving the task, so
            // carregarTodas can go on to the next slide.
            falhou = true;
        }
        // Three outcomes are kept apart: an exception or a file of zero bytes is a loading
        // failure, no value at all means the file was not found, and the rest is a picture.
        if (falhou || (bytes && bytes->isEmpty())) {
            co_return SlideCarregado::carregado(std::nullopt, kFalhaCarregar);
        }
        if (!bytes) {
            co_return SlideCarregado::carregado(std::nullopt, kArquivoNaoEncontrado);
        }
        co_return SlideCarregado::carregado(std::move(bytes), std::nullopt);
    }
    QString endereco = slide.contentUrl.trimmed();
    // The content address is preferred; the file path stands in only when the address is blank
    // after trimming.
    if (endereco.isEmpty()) {
        endereco = slide.caminhoArquivo.trimmed();
    }
    if (!fonte || endereco.isEmpty()) {
        co_return SlideCarregado::carregado(std::nullopt, kUrlAusente);
    }
    std::optional<QByteArray> bytes;
    try {
        auto buscando = fonte->fetchItemPedidoImagemBytes(endereco);
        bytes = co_await std::move(buscando);
    } catch (...) {
        // Dropping the bytes makes an exception end in the same branch as an empty answer.
        bytes.reset();
    }
    if (!bytes || bytes->isEmpty()) {
        co_return SlideCarregado::carregado(std::nullopt, kFalhaCarregar);
    }
    co_return SlideCarregado::carregado(std::move(bytes), std::nullopt);
}

// The modal layer of the gallery: the route with an almost black barrier.
class GaleriaRoute final : public QuarvDialogRoute {
public:
    using QuarvDialogRoute::QuarvDialogRoute;

protected:
    // Paints the whole layer itself, without calling the base class, in black of alpha 224 (255 *
    // 0.88 = 224.4, rounded).
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, qRound(255 * 0.88)));
    }
};

// The logger is built on first use, which keeps it out of the static initialisation of the
// program.
const Logger &logGaleria() {
    static const Logger log(QStringLiteral("GaleriaItemPedido"));
    return log;
}

}  // namespace

// --- the photo maps ---

QList<QJsonObject> ordenarImagensItemPedido(const QList<QJsonObject> &imagens) {
    if (imagens.size() <= 1) {
        return imagens;
    }
    QList<QJsonObject> ordenadas = imagens;
    // Orders by type rank, then by id. For example platform 3, panel 9, panel 4 becomes panel 4,
    // panel 9, platform 3. The sort is stable, so photos with equal rank and id keep the order
    // they came in; this matters for photos without a usable id, which all compare as 0 and stand
    // first within their rank.
    std::stable_sort(ordenadas.begin(), ordenadas.end(), [](const QJsonObject &a, const QJsonObject &b) {
        const int pa = prioridadeTipoImagemItemPedido(textoOuNada(a.value(QStringLiteral("tipo"))));
        const int pb = prioridadeTipoImagemItemPedido(textoOuNada(b.value(QStringLiteral("tipo"))));
        if (pa != pb) {
            return pa < pb;
        }
        return idDaImagem(a) < idDaImagem(b);
    });
    return ordenadas;
}

// Reads the photo list out of an item, already in display order. A missing or non-array "imagens"
// gives an empty list, and array entries that are not objects are dropped.
QList<QJsonObject> imagensDoItemPedido(const QJsonObject &item) {
    const QJsonValue imagens = item.value(QStringLiteral("imagens"));
    if (!imagens.isArray()) {
        return {};
    }
    QList<QJsonObject> objetos;
    for (const QJsonValue &imagem : imagens.toArray()) {
        if (imagem.isObject()) {
            objetos.append(imagem.toObject());
        }
    }
    return ordenarImagensItemPedido(objetos);
}

// A true flag is enough even when the list itself is not in the item. A false, missing or
// non-boolean flag does not settle the matter: {"temImagens": false, "imagens": [{}]} still gives
// true through the list.
bool itemPedidoTemImagens(const QJsonObject &item) {
    const QJsonValue tem = item.value(QStringLiteral("temImagens"));
    if (tem.isBool() && tem.toBool()) {
        return true;
    }
    const QJsonValue imagens = item.value(QStringLiteral("imagens"));
    return imagens.isArray() && !imagens.toArray().isEmpty();
}

// Known types get their fixed label. Another type is shown as it came, trimmed but with its own
// case, so " Lateral " gives "Lateral"; a blank or absent one gives "Foto".
QString rotuloTipoImagemItemPedido(const std::optional<QString> &tipo) {
    const QString aparado = tipo.value_or(QString()).trimmed();
    const QString normalizado = aparado.toLower();
    if (normalizado == kTipoPainel) {
        return kRotuloPainel;
    }
    if (normalizado == kTipoPlataforma) {
        return kRotuloPlataforma;
    }
    return aparado.isEmpty() ? QStringLiteral("Foto") : aparado;
}

// Having caminhoLocal set is what sends carregarSlide to the disk. The two remote fields stay
// empty.
SlideImagemItemPedido SlideImagemItemPedido::offline(QString caminhoLocal, QString rotulo) {
    return {.rotulo = std::move(rotulo), .caminhoLocal = std::move(caminhoLocal), .contentUrl = {}, .caminhoArquivo = {}};
}

// caminhoLocal must stay nullopt here, not an empty string: carregarSlide tests only whether a
// value is present, and an empty path would count as a local file.
SlideImagemItemPedido SlideImagemItemPedido::remota(QString caminhoArquivo, QString contentUrl, QString rotulo) {
    return {.rotulo = std::move(rotulo),
            .caminhoLocal = std::nullopt,
            .contentUrl = std::move(contentUrl),
            .caminhoArquivo = std::move(caminhoArquivo)};
}

// --- the page view ---

GaleriaPaginas::GaleriaPaginas(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("galeriaPaginas"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Takes over the page as a child and lays it out at once. Changing the parent hides a widget in
// Qt, so without the show() the page would stay invisible.
void GaleriaPaginas::adicionarPagina(QWidget *pagina) {
    pagina->setParent(this);
    m_paginas.append(pagina);
    pagina->show();
    posicionar();
}

bool GaleriaPaginas::animando() const {
    return m_animacao && m_animacao->state() == QAbstractAnimation::Running;
}

// m_posicao is a page number with a fraction, and page i stands at (i - m_posicao) widths from the
// left edge. With a width of 400 and a position of 1.25, page 1 is at -100 and page 2 at 300, so a
// slide or a drag only has to change that one number.
void GaleriaPaginas::posicionar() {
    const int largura = width();
    for (qsizetype i = 0; i < m_paginas.size(); ++i) {
        const int x = static_cast<int>(std::lround((static_cast<qreal>(i) - m_posicao) * largura));
        m_paginas.at(i)->setGeometry(x, 0, largura, height());
    }
}

// Ends a movement: position, current page and target agree before the signal goes out, so a
// receiver that asks for any of them sees the final state.
void GaleriaPaginas::assentar(int pagina) {
    m_posicao = pagina;
    m_pagina = pagina;
    m_alvo = pagina;
    posicionar();
    Q_EMIT assentou(pagina);
}

// Slides to a page from wherever the view stands now. The target is clamped, so callers may ask
// for one page too far; assentou follows only when the slide reaches its end, or at once when
// there is nothing to animate.
void GaleriaPaginas::animarPara(int pagina, std::chrono::milliseconds duracao) {
    if (m_paginas.isEmpty()) {
        return;
    }
    pagina = std::clamp(pagina, 0, quantidade() - 1);
    // Only one animation may drive m_posicao; a second one left running would keep moving the
    // pages against the new one.
    if (m_animacao) {
        m_animacao->stop();
        m_animacao->deleteLater();
    }
    m_alvo = pagina;
    // qFuzzyCompare does not work when a value is 0, which page 0 would be, so both sides are
    // shifted by 1. An arrival without movement still goes through assentar and emits the signal.
    if (duracao.count() <= 0 || qFuzzyCompare(m_posicao + 1, pagina + 1.0)) {
        assentar(pagina);
        return;
    }
    auto *animacao = new QVariantAnimation(this);
    m_animacao = animacao;
    animacao->setDuration(static_cast<int>(duracao.count()));
    // Starting from the present position, not from the last settled page, keeps the pages from
    // jumping when a slide is redirected halfway or begins after a drag.
    animacao->setStartValue(m_posicao);
    animacao->setEndValue(static_cast<qreal>(pagina));
    // Easing out: the cubic curve from (0, 0) to (1, 1) through (0.58, 1).
    QEasingCurve curva(QEasingCurve::BezierSpline);
    curva.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    animacao->setEasingCurve(curva);
    // Frames move only the position; m_pagina keeps the settled page until assentar.
    connect(animacao, &QVariantAnimation::valueChanged, this, [this](const QVariant &valor) {
        m_posicao = valor.toReal();
        posicionar();
    });
    connect(animacao, &QVariantAnimation::finished, this, [this, animacao, pagina] {
        // An animation that has been replaced must not settle the view on its old page, so only
        // the one still held in m_animacao counts.
        if (m_animacao == animacao) {
            assentar(pagina);
        }
        animacao->deleteLater();
    });
    animacao->start();
}

void GaleriaPaginas::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    posicionar();
}

// Starts a drag, also in the middle of a slide, which is stopped where it is. The width is checked
// because the move and release handlers divide by it.
void GaleriaPaginas::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || width() <= 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (m_animacao) {
        m_animacao->stop();
        m_animacao->deleteLater();
    }
    // The interrupted target is given up, so a later step with the arrows counts from the last
    // settled page.
    m_alvo = m_pagina;
    m_inicioArrasto = event->position().x();
    // The drag is measured from the position at the press, which may be a fraction when a slide
    // was caught halfway.
    m_posicaoInicioArrasto = m_posicao;
    event->accept();
}

void GaleriaPaginas::mouseMoveEvent(QMouseEvent *event) {
    if (!m_inicioArrasto) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const qreal deslocamento = (event->position().x() - *m_inicioArrasto) / width();
    // Dragging left is negative and moves forward: 100 px to the left on a width of 500 turns
    // position 1.0 into 1.2. The clamp holds the first and last page at the edges.
    m_posicao = std::clamp(m_posicaoInicioArrasto - deslocamento, 0.0, static_cast<qreal>(quantidade() - 1));
    posicionar();
    event->accept();
}

void GaleriaPaginas::mouseReleaseEvent(QMouseEvent *event) {
    if (!m_inicioArrasto) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const qreal deslocamento = (event->position().x() - *m_inicioArrasto) / width();
    m_inicioArrasto.reset();
    // A fifth of the width turns the page.
    int alvo = m_pagina;
    // The turn is decided by the distance of the pointer alone: with a width of 500, 100 px to the
    // left goes one page forward and 99 px does not. However long the drag, it turns at most one
    // page from the settled one.
    if (deslocamento <= -0.2) {
        alvo = m_pagina + 1;
    } else if (deslocamento >= 0.2) {
        alvo = m_pagina - 1;
    }
    // Also runs when the page does not change, to slide the pages back into place. On the first
    // page a drag to the right asks for -1, which animarPara clamps to 0.
    animarPara(alvo, GaleriaItemPedidoDialog::kDuracaoAnimacao);
    event->accept();
}

// --- the gallery ---

GaleriaItemPedidoDialog::GaleriaItemPedidoDialog(QList<SlideImagemItemPedido> slides, QString titulo,
                                                 std::optional<SalesLocalDataSource> dataSource, QWidget *parent)
    : QWidget(parent), m_slides(std::move(slides)), m_titulo(std::move(titulo)), m_dataSource(std::move(dataSource)) {
    setObjectName(QStringLiteral("galeriaItemPedidoDialog"));
    setFocusPolicy(Qt::StrongFocus);
    // One default entry per slide has to exist from the start, because carregarTodas writes its
    // results by index and atualizarEstado reads the current one straight away.
    m_carregados.reserve(m_slides.size());
    for (qsizetype i = 0; i < m_slides.size(); ++i) {
        m_carregados.append(SlideCarregado{});
    }
    // The order matters: montar creates the widgets that the next two calls change. The wide
    // layout is only a starting point until adaptToScreen knows the screen.
    montar();
    aplicarLayout(false);
    atualizarEstado();
}

GaleriaItemPedidoDialog::~GaleriaItemPedidoDialog() = default;

void GaleriaItemPedidoDialog::montar() {
    const AppColors &colors = AppColors::current();
    setAutoFillBackground(true);
    QPalette fundo = palette();
    fundo.setColor(QPalette::Window, colors.surfaceContainerHigh);
    setPalette(fundo);

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(16, 12, 16, 12);
    raiz->setSpacing(10);

    auto *cabecalho = new QHBoxLayout;
    cabecalho->setSpacing(8);
    auto *textos = new QVBoxLayout;
    textos->setSpacing(2);
    m_tituloLabel = new QLabel(this);
    m_tituloLabel->setObjectName(QStringLiteral("galeriaTitulo"));
    // The title comes from outside the dialog, so it is shown as plain text and any markup in it
    // is not interpreted.
    m_tituloLabel->setTextFormat(Qt::PlainText);
    m_tituloLabel->setWordWrap(true);
    QFont fonteTitulo = m_tituloLabel->font();
    fonteTitulo.setPixelSize(18);
    fonteTitulo.setBold(true);
    m_tituloLabel->setFont(fonteTitulo);
    // With the Ignored policy a long title does not widen the dialog; the layout sets the width
    // and atualizarTitulo cuts the text to it.
    m_tituloLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_subtituloLabel = new QLabel(this);
    m_subtituloLabel->setObjectName(QStringLiteral("galeriaSubtitulo"));
    m_subtituloLabel->setTextFormat(Qt::PlainText);
    QPalette sub = m_subtituloLabel->palette();
    sub.setColor(QPalette::WindowText, colors.onSurfaceVariant);
    m_subtituloLabel->setPalette(sub);
    textos->addWidget(m_tituloLabel);
    textos->addWidget(m_subtituloLabel);
    cabecalho->addLayout(textos, 1);
    m_fecharTopo = new QToolButton(this);
    m_fecharTopo->setObjectName(QStringLiteral("galeriaFecharTopo"));
    m_fecharTopo->setToolTip(QStringLiteral("Fechar (Esc)"));
    m_fecharTopo->setAccessibleName(QStringLiteral("Fechar (Esc)"));
    // The keyboard focus has to remain on the gallery for the arrows, Esc and zoom keys to reach
    // keyPressEvent. The footer buttons refuse it for the same reason.
    m_fecharTopo->setFocusPolicy(Qt::NoFocus);
    m_fecharTopo->setAutoRaise(true);
    m_fecharTopo->setIcon(QuarvIcon(QuarvGlyph::close).toQIcon(24, colors.onSurface));
    m_fecharTopo->setIconSize(QSize(24, 24));
    connect(m_fecharTopo, &QToolButton::clicked, this, [this] { fechar(); });
    cabecalho->addWidget(m_fecharTopo, 0, Qt::AlignTop);
    raiz->addLayout(cabecalho);

    auto *corpo = new QHBoxLayout;
    corpo->setSpacing(8);
    m_anterior = new BotaoNavegacao(QuarvGlyph::chevronLeft, QStringLiteral("Foto anterior"), nullptr, this);
    m_anterior->setObjectName(QStringLiteral("galeriaAnterior"));
    m_proxima = new BotaoNavegacao(QuarvGlyph::chevronRight, QStringLiteral("Proxima foto"), nullptr, this);
    m_proxima->setObjectName(QStringLiteral("galeriaProxima"));
    m_paginas = new GaleriaPaginas(this);
    for (qsizetype i = 0; i < m_slides.size(); ++i) {
        auto *area = new AreaImagemZoomavel;
        // areaPagina looks the page up by this name, so the prefix and the index must be the same
        // in both places.
        area->setObjectName(QStringLiteral("galeriaPagina_") + QString::number(i));
        m_paginas->adicionarPagina(area);
    }
    // The one place from which the current index follows the pages, whatever started the movement.
    connect(m_paginas, &GaleriaPaginas::assentou, this, [this](int pagina) { definirIndice(pagina); });
    corpo->addWidget(m_anterior);
    corpo->addWidget(m_paginas, 1);
    corpo->addWidget(m_proxima);
    raiz->addLayout(corpo, 1);

    m_rodape = new QBoxLayout(QBoxLayout::LeftToRight);
    m_rodape->setSpacing(8);
    m_dica = new QLabel(this);
    m_dica->setObjectName(QStringLiteral("galeriaDica"));
    m_dica->setTextFormat(Qt::PlainText);
    m_dica->setWordWrap(true);
    QPalette dica = m_dica->palette();
    dica.setColor(QPalette::WindowText, colors.onSurfaceVariant);
    m_dica->setPalette(dica);
    auto *botoes = new QHBoxLayout;
    botoes->setSpacing(8);
    botoes->addStretch(1);
    m_progresso = new QuarvProgressRing(18, {}, this);
    m_progresso->setObjectName(QStringLiteral("galeriaCarregando"));
    // Save and share start without an action; atualizarEstado gives them one when the current
    // picture is there.
    m_salvar = new QuarvDialogPrimaryButton({.label = QStringLiteral("Salvar"), .icon = QuarvGlyph::save}, this);
    m_compartilhar =
        new QuarvDialogPrimaryButton({.label = QStringLiteral("Compartilhar"), .icon = QuarvGlyph::send}, this);
    m_fechar = new QuarvDialogSecondaryButton(
        {.label = QStringLiteral("Fechar"), .onPressed = [this] { fechar(); }, .fullWidth = false}, this);
    for (QWidget *botao : {static_cast<QWidget *>(m_salvar), static_cast<QWidget *>(m_compartilhar),
                           static_cast<QWidget *>(m_fechar)}) {
        botao->setFocusPolicy(Qt::NoFocus);
    }
    botoes->addWidget(m_progresso, 0, Qt::AlignVCenter);
    botoes->addWidget(m_salvar);
    botoes->addWidget(m_compartilhar);
    botoes->addWidget(m_fechar);
    m_rodape->addWidget(m_dica, 1);
    m_rodape->addLayout(botoes);
    raiz->addLayout(m_rodape);

    // The message is in no layout: it floats over the other widgets, and mostrarMensagem sets its
    // size and place each time.
    m_mensagem = new QLabel(this);
    m_mensagem->setObjectName(QStringLiteral("galeriaMensagem"));
    m_mensagem->setTextFormat(Qt::PlainText);
    m_mensagem->setAlignment(Qt::AlignCenter);
    m_mensagem->setWordWrap(true);
    m_mensagem->setMargin(12);
    m_mensagem->setAutoFillBackground(true);
    QPalette mensagem = m_mensagem->palette();
    mensagem.setColor(QPalette::Window, colors.inverseSurface);
    mensagem.setColor(QPalette::WindowText, colors.onInverseSurface);
    m_mensagem->setPalette(mensagem);
    m_mensagem->hide();
    m_mensagemTimer = new ClockTimer(this);
    m_mensagemTimer->setSingleShot(true);
    connect(m_mensagemTimer, &ClockTimer::timeout, m_mensagem, &QWidget::hide);
}

// Switches between the wide and the compact arrangement, and does nothing when the asked one is
// already in place. m_layoutAplicado lets the first call through even if m_compacto already has
// the asked value.
void GaleriaItemPedidoDialog::aplicarLayout(bool compacto) {
    if (m_layoutAplicado && compacto == m_compacto) {
        return;
    }
    m_layoutAplicado = true;
    m_compacto = compacto;
    m_anterior->setVisible(!compacto);
    m_proxima->setVisible(!compacto);
    m_rodape->setDirection(compacto ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_dica->setText(compacto ? kDicaCompacta : kDicaLarga);
    // With a single photo there is nothing to page through, so the hint is left out.
    m_dica->setVisible(m_slides.size() > 1);
}

void GaleriaItemPedidoDialog::adaptToScreen(const QuarvScreenMetrics &metrics) {
    const QSize tela = metrics.size;
    if (tela.isEmpty()) {
        return;
    }
    const bool compacto = tela.width() < kLarguraCompacta;
    aplicarLayout(compacto);
    QSize tamanho;
    if (compacto) {
        // The smaller of the percentage and a margin of 16 px in total wins for each side. A
        // compact screen of 360 by 740 gives 344 by 710: 353 is cut to 344 in width, while 710 is
        // already below 724 in height.
        tamanho = QSize(qMin(qRound(tela.width() * 0.98), tela.width() - 16),
                        qMin(qRound(tela.height() * 0.96), tela.height() - 16));
    } else {
        tamanho = QSize(qRound(tela.width() * 0.92), qRound(tela.height() * 0.92));
    }
    // On a very small screen the subtraction of 16 can reach zero or less, so the size is kept at
    // 1 by 1 or more.
    tamanho = tamanho.expandedTo(QSize(1, 1));
    if (size() != tamanho || minimumSize() != tamanho) {
        setFixedSize(tamanho);
    }
}

// Gives null when no page has this index, which the callers check.
AreaImagemZoomavel *GaleriaItemPedidoDialog::areaPagina(int indice) const {
    return findChild<AreaImagemZoomavel *>(QStringLiteral("galeriaPagina_") + QString::number(indice));
}

QString GaleriaItemPedidoDialog::mensagemAtual() const {
    // Asks whether the label is hidden in itself, not whether it is on the screen, so the answer
    // also holds while the gallery is not shown. The cast is there because isVisibleTo takes a
    // non-const parent.
    return m_mensagem->isVisibleTo(const_cast<GaleriaItemPedidoDialog *>(this)) ? m_mensagem->text() : QString();
}

QString GaleriaItemPedidoDialog::textoTitulo() const {
    const QString aparado = m_titulo.trimmed();
    return aparado.isEmpty() ? QStringLiteral("Fotos da pesagem") : QStringLiteral("Fotos - ") + aparado;
}

// The index counts from 0 and the shown number from 1: index 1 of three slides ends in "2 de 3".
QString GaleriaItemPedidoDialog::textoSubtitulo() const {
    const QString rotulo = m_slides.value(m_indiceAtual).rotulo;
    return rotulo + QStringLiteral("  \u00B7  ") + QString::number(m_indiceAtual + 1) + QStringLiteral(" de ") +
           QString::number(m_slides.size());
}

// Builds an ASCII file name from the page number and the label. On the first page "Balança (lado)"
// becomes "balan_a_lado_" and then "pesagem_1_balan_a_lado.jpg"; accented letters turn into
// underscores like any other sign.
QString GaleriaItemPedidoDialog::nomeArquivoCompartilhamento() const {
    static const QRegularExpression foraDoPadrao(QStringLiteral("[^a-z0-9]+"));
    QString base = m_slides.value(m_indiceAtual).rotulo.toLower();
    base.replace(foraDoPadrao, QStringLiteral("_"));
    // The pattern replaces a whole run, underscores included, by one underscore, so removing a
    // single one at each end is enough.
    if (base.startsWith(QLatin1Char('_'))) {
        base.remove(0, 1);
    }
    if (base.endsWith(QLatin1Char('_'))) {
        base.chop(1);
    }
    return QStringLiteral("pesagem_") + QString::number(m_indiceAtual + 1) + QLatin1Char('_') +
           (base.isEmpty() ? QStringLiteral("foto") : base) + QStringLiteral(".jpg");
}

QString GaleriaItemPedidoDialog::legendaCompartilhamento() const {
    QString legenda;
    const QString aparado = m_titulo.trimmed();
    if (!aparado.isEmpty()) {
        legenda = QStringLiteral("Material: ") + aparado + QLatin1Char('\n');
    }
    return legenda + m_slides.value(m_indiceAtual).rotulo;
}

// A step made while the pages slide counts from the page they slide to.
void GaleriaItemPedidoDialog::irParaAnterior() {
    const int base = m_paginas->paginaAlvo();
    if (base > 0) {
        m_paginas->animarPara(base - 1, kDuracaoAnimacao);
    }
}

// Two quick steps from page 0 aim at 1 and then at 2, because the target moves ahead of the
// settled page. At the last page the step is dropped.
void GaleriaItemPedidoDialog::irParaProxima() {
    const int base = m_paginas->paginaAlvo();
    if (base < m_slides.size() - 1) {
        m_paginas->animarPara(base + 1, kDuracaoAnimacao);
    }
}

// Called when the pages settle, so during a slide saving and sharing still work on the page being
// left.
void GaleriaItemPedidoDialog::definirIndice(int indice) {
    if (indice < 0 || indice >= m_slides.size()) {
        return;
    }
    m_indiceAtual = indice;
    atualizarEstado();
}

// The cut depends on the label's width, so this must run again after each resize; the tooltip
// keeps the full title.
void GaleriaItemPedidoDialog::atualizarTitulo() {
    m_tituloLabel->setText(elidirDuasLinhas(textoTitulo(), m_tituloLabel->font(), m_tituloLabel->width()));
    m_tituloLabel->setToolTip(textoTitulo());
}

// Works everything out anew from m_indiceAtual and m_carregados, and has to be called after either
// of them changes.
void GaleriaItemPedidoDialog::atualizarEstado() {
    atualizarTitulo();
    m_subtituloLabel->setText(textoSubtitulo());
    const int ultimo = static_cast<int>(m_slides.size()) - 1;
    m_anterior->setAcao(m_indiceAtual > 0 ? std::function<void()>([this] { irParaAnterior(); }) : nullptr);
    m_proxima->setAcao(m_indiceAtual < ultimo ? std::function<void()>([this] { irParaProxima(); }) : nullptr);

    const SlideCarregado atual = m_carregados.value(m_indiceAtual);
    // A page that ended with an error is no longer loading but has no bytes, so its ring
    // disappears while save and share stay without an action.
    const bool pronto = !atual.carregando && atual.bytes.has_value();
    m_progresso->setVisible(atual.carregando);
    m_salvar->setConfig({.label = QStringLiteral("Salvar"),
                         .onPressed = pronto ? std::function<void()>([this] { spawn(salvarAtual()); }) : nullptr,
                         .icon = QuarvGlyph::save});
    m_compartilhar->setConfig(
        {.label = QStringLiteral("Compartilhar"),
         .onPressed = pronto ? std::function<void()>([this] { spawn(compartilharAtual()); }) : nullptr,
         .icon = QuarvGlyph::send});
}

void GaleriaItemPedidoDialog::mostrarMensagem(const QString &mensagem) {
    m_mensagem->setText(mensagem);
    // The width is that of the gallery less 32, held between 160 and 480: 400 gives 368, 1200
    // gives 480. It is fixed before adjustSize so that the height is worked out for the wrapped
    // text.
    const int largura = qMax(160, qMin(width() - 32, 480));
    m_mensagem->setFixedWidth(largura);
    m_mensagem->adjustSize();
    m_mensagem->move((width() - largura) / 2, qMax(0, height() - m_mensagem->height() - 72));
    m_mensagem->show();
    // The label overlaps its siblings and must be on top of them to be seen.
    m_mensagem->raise();
    // A new message restarts the single-shot timer, so it gets its full time even when it replaces
    // an older one.
    m_mensagemTimer->start(kDuracaoMensagem);
}

// Tries to end the dialog route around the gallery first; when that reports false, the widget
// closes itself.
void GaleriaItemPedidoDialog::fechar() {
    if (!closeQuarvDialog(this)) {
        close();
    }
}

void GaleriaItemPedidoDialog::keyPressEvent(QKeyEvent *event) {
    const int tecla = event->key();
    const bool nossa = tecla == Qt::Key_Left || tecla == Qt::Key_Right || tecla == Qt::Key_Escape;
    // Paging and closing react once per key press; the repeats of a held key go on to the base
    // class, so holding an arrow does not race through the photos.
    if (nossa && !event->isAutoRepeat()) {
        if (tecla == Qt::Key_Left) {
            irParaAnterior();
        } else if (tecla == Qt::Key_Right) {
            irParaProxima();
        } else {
            fechar();
        }
        event->accept();
        return;
    }
    if (!event->isAutoRepeat()) {
        // Other keys are offered to the current page for zooming, and one it does not take goes on
        // to the base class.
        if (AreaImagemZoomavel *area = areaPagina(m_indiceAtual); area && area->aplicarTeclaZoom(tecla)) {
            event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void GaleriaItemPedidoDialog::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    atualizarTitulo();
}

// Fills the pages in slide order, one read at a time. It works on copies of the slides and the
// source, and touches no member after a wait until guarded has shown that the gallery still
// exists.
QCoro::Task<> GaleriaItemPedidoDialog::carregarTodas() {
    const QList<SlideImagemItemPedido> slides = m_slides;
    const std::optional<SalesLocalDataSource> fonte = m_dataSource;
    for (qsizetype i = 0; i < slides.size(); ++i) {
        auto carregando = carregarSlide(slides.at(i), fonte);
        const std::optional<SlideCarregado> carregado = co_await guarded(this, std::move(carregando));
        if (!carregado) {
            co_return;  // the gallery is gone
        }
        // The result belongs to slide i, whatever page is shown by now. It is stored before
        // atualizarEstado, which reads it when i is the current page.
        m_carregados[i] = *carregado;
        if (AreaImagemZoomavel *area = areaPagina(static_cast<int>(i))) {
            area->setSlide(*carregado);
        }
        atualizarEstado();
    }
}

// Saves the picture of the page shown at the moment of the call. Bytes and file name are taken
// before the wait, so turning the page while the file is being saved does not change what is
// written.
QCoro::Task<> GaleriaItemPedidoDialog::salvarAtual() {
    const SlideCarregado atual = m_carregados.value(m_indiceAtual);
    if (atual.carregando) {
        mostrarMensagem(kAguardeCarregar);
        co_return;
    }
    if (!atual.bytes) {
        mostrarMensagem(kSemImagemSalvar);
        co_return;
    }
    ArquivoParaSalvar arquivo{.titulo = kTituloSalvar,
                              .nomeArquivo = nomeArquivoCompartilhamento(),
                              .extensoes = {QStringLiteral("jpg"), QStringLiteral("jpeg")},
                              .bytes = *atual.bytes};
    const std::shared_ptr<ArquivoPlataforma> plataforma = AppScope::root().share<ArquivoPlataforma>();
    // Two levels of "nothing": the outer one is empty when the gallery went away during the wait,
    // the inner one when the save ended without a path.
    std::optional<std::optional<QString>> caminho;
    std::exception_ptr falha;
    try {
        auto salvando = plataforma->salvarArquivo(this, std::move(arquivo));
        caminho = co_await guarded(this, std::move(salvando));
    } catch (...) {
        falha = std::current_exception();
    }
    if (falha) {
        // guarded raises only while the gallery lives.
        logGaleria().severe(QStringLiteral("Erro ao salvar imagem do item: ") + describeException(falha),
                            describeException(falha));
        mostrarMensagem(kFalhaSalvar);
        co_return;
    }
    if (!caminho) {
        co_return;  // the gallery is gone
    }
    // Ending without a path, or with an empty one, is not reported as an error; it simply shows no
    // message.
    if (*caminho && !(*caminho)->isEmpty()) {
        mostrarMensagem(kSalvaComSucesso);
    }
}

// Follows the same steps as salvarAtual, with the bytes, name and caption fixed before the wait.
QCoro::Task<> GaleriaItemPedidoDialog::compartilharAtual() {
    const SlideCarregado atual = m_carregados.value(m_indiceAtual);
    if (atual.carregando) {
        mostrarMensagem(kAguardeCarregar);
        co_return;
    }
    if (!atual.bytes) {
        mostrarMensagem(kSemImagemCompartilhar);
        co_return;
    }
    ArquivoParaCompartilhar arquivo{.bytes = *atual.bytes,
                                    .tipoMime = QStringLiteral("image/jpeg"),
                                    .nomeArquivo = nomeArquivoCompartilhamento(),
                                    .texto = legendaCompartilhamento(),
                                    .assunto = m_titulo.trimmed()};
    const std::shared_ptr<ArquivoPlataforma> plataforma = AppScope::root().share<ArquivoPlataforma>();
    std::optional<QString> caminho;
    std::exception_ptr falha;
    try {
        auto compartilhando = plataforma->compartilharArquivo(this, std::move(arquivo));
        caminho = co_await guarded(this, std::move(compartilhando));
    } catch (...) {
        falha = std::current_exception();
    }
    if (falha) {
        logGaleria().severe(QStringLiteral("Erro ao compartilhar imagem do item: ") + describeException(falha),
                            describeException(falha));
        mostrarMensagem(kFalhaCompartilhar);
        co_return;
    }
    if (!caminho) {
        co_return;  // the gallery is gone
    }
    // Unlike saving, the returned path is not examined: a share that ends without an exception
    // counts as done.
    mostrarMensagem(kCompartilhadaAreaTransferencia);
}

// --- opening ---

QCoro::Task<> abrirGaleriaItemPedido(QWidget *contexto, QList<SlideImagemItemPedido> slides, QString titulo,
                                     std::optional<SalesLocalDataSource> dataSource) {
    // The gallery presumes at least one slide, for its "1 de n" subtitle and for the range of the
    // drag, so an empty list opens nothing.
    if (slides.isEmpty()) {
        co_return;
    }
    QWidget *host = dialogHost(contexto, true);
    auto *galeria = new GaleriaItemPedidoDialog(std::move(slides), std::move(titulo), std::move(dataSource));
    // The route can be destroyed during the long wait below; the QPointer then turns null and the
    // cleanup at the end is skipped.
    QPointer<QuarvDialogRoute> route =
        new GaleriaRoute(host, galeria, QuarvRouteOptions{.barrierDismissible = true,
                                                          .useRootNavigator = true,
                                                          .insets = QMargins(8, 8, 8, 8)});
    route->setObjectName(QStringLiteral("galeriaItemPedidoRoute"));
    // Both signals are connected before the route opens. Listening to destroyed as well ends the
    // wait when the route is deleted without finishing; otherwise this coroutine would stay
    // suspended.
    auto watcher = std::make_unique<RouteEndWatcher>();
    QObject::connect(route, &QDialog::finished, watcher.get(), &RouteEndWatcher::fire);
    QObject::connect(route, &QObject::destroyed, watcher.get(), &RouteEndWatcher::fire);
    route->open();
    galeria->setFocus(Qt::OtherFocusReason);
    // Asks for the focus once more on the next turn of the event loop, after opening may have
    // moved it. With the gallery as context object the call is dropped if the gallery is gone by
    // then.
    QTimer::singleShot(0, galeria, [galeria] { galeria->setFocus(Qt::OtherFocusReason); });
    // Loading runs beside the wait, so the gallery appears at once and its pages fill in one by
    // one.
    spawn(galeria->carregarTodas());
    co_await qCoro(watcher.get(), &RouteEndWatcher::ended);
    if (route) {
        route->hide();
        route->deleteLater();
    }
}

QCoro::Task<> mostrarImagensRemotasItemPedido(QWidget *contexto, SalesLocalDataSource dataSource,
                                              QList<QJsonObject> imagens, std::optional<qint64> itemId,
                                              QString titulo) {
    // The fetch below suspends this coroutine and the calling widget may be deleted meanwhile; the
    // QPointer is how that is noticed.
    const QPointer<QWidget> vivo(contexto);
    QList<QJsonObject> ordenadas = ordenarImagensItemPedido(imagens);
    // The photos passed in are used when there are some; the source is asked only for an empty
    // list and an id of at least 1. An exception from this fetch is not caught here and reaches
    // whoever awaits the task.
    if (ordenadas.isEmpty() && itemId && *itemId >= 1) {
        auto buscando = dataSource.fetchItemPedidoImagens(*itemId);
        const QList<QJsonObject> buscadas = co_await std::move(buscando);
        ordenadas = ordenarImagensItemPedido(buscadas);
    }
    // A null context is accepted from the start; only one that existed and has since been deleted
    // ends the call.
    if (contexto && !vivo) {
        co_return;
    }
    if (ordenadas.isEmpty()) {
        QuarvFeedback::showInfoSnack(contexto, kNenhumaFoto, GaleriaItemPedidoDialog::kDuracaoMensagem);
        co_return;
    }
    QList<SlideImagemItemPedido> slides;
    for (const QJsonObject &imagem : ordenadas) {
        const QString rotulo = rotuloTipoImagemItemPedido(textoOuNada(imagem.value(QStringLiteral("tipo"))));
        // Each field is looked up under its snake_case name first and its camelCase name second.
        slides.append(SlideImagemItemPedido::remota(primeiroTexto(imagem, "caminho_arquivo", "caminhoArquivo"),
                                                    primeiroTexto(imagem, "content_url", "contentUrl"), rotulo));
    }
    // The source is moved away only here, after the fetch above has had its use of it.
    std::optional<SalesLocalDataSource> fonte = std::move(dataSource);
    auto abrindo = abrirGaleriaItemPedido(contexto, std::move(slides), std::move(titulo), std::move(fonte));
    co_await std::move(abrindo);
}

QCoro::Task<> mostrarImagensOfflineItemPedido(QWidget *contexto, QString chaveLinha, QString material) {
    const std::optional<ItemPedidoImagensOffline> fotos = ItemPedidoImagensPendentes::obter(chaveLinha);
    // Only a photo still on disk opens the gallery: files removed after the
    // row was drawn would show only "not found" pages.
    if (!fotos || !fotos->temAlguma()) {
        QuarvFeedback::showInfoSnack(contexto, kNenhumaFotoOffline, GaleriaItemPedidoDialog::kDuracaoMensagem);
        co_return;
    }
    // The panel comes before the platform, the same order the sorting gives to remote photos. A
    // photo without a path is left out, so the gallery may have a single page.
    QList<SlideImagemItemPedido> slides;
    if (fotos->caminhoPainel && !fotos->caminhoPainel->isEmpty()) {
        slides.append(SlideImagemItemPedido::offline(*fotos->caminhoPainel, kRotuloPainel));
    }
    if (fotos->caminhoPlataforma && !fotos->caminhoPlataforma->isEmpty()) {
        slides.append(SlideImagemItemPedido::offline(*fotos->caminhoPlataforma, kRotuloPlataforma));
    }
    // No data source is passed: these slides carry a local path, and carregarSlide returns before
    // it would need one.
    auto abrindo = abrirGaleriaItemPedido(contexto, std::move(slides), std::move(material));
    co_await std::move(abrindo);
}

}  // namespace qv
