/*
 * Builds the searchable list of finished allocations: a shared filter object, a row model, a
 * delegate that paints cards and catches clicks on them, a date-bound field and the widget that
 * joins them. User edits go into the filter; its changed() signal brings control back to
 * aplicarFiltro, which syncs the inputs, selects the passing rows and refills the model.
 * Controller changes take the same path through recarregar, which first rebuilds the index if the
 * history differs. The delegate measures, paints and hit-tests from shared geometry helpers, so
 * those have to change together. A click on a card's button travels as a row number to excluir,
 * which starts the deletion coroutine with a copy of the raw row.
 */
#include "presentation/features/sales/cacambas/widgets/cacambas_finalizadas_lista.h"

#include "core/async/spawn.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/sales/cacambas/controller/cacambas_controller.h"
#include "presentation/features/sales/cacambas/state/cacambas_registry_rules.h"
#include "presentation/features/sales/cacambas/state/cacambas_value_readers.h"
#include "presentation/widgets/date_picker/pt_br_date_picker.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/text_style.h"

#include <QAction>
#include <QBoxLayout>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStackedLayout>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace qv {

using namespace Qt::StringLiterals;
using TextosListaFinalizadasCacamba = cacambas::CacambasFinalizadasTexts;

namespace {

// These sizes feed both corpoFinalizada, which predicts a card's height, and paint, which advances
// through it. A line added to one has to be added to the other, or the button lands on top of
// text.
constexpr int kFinalizadaPadding = 12;
constexpr int kFinalizadaIcone = 24;
constexpr int kFinalizadaTitulo = 20;
constexpr int kFinalizadaCliente = 18;
constexpr int kFinalizadaLinha = 18;
constexpr int kFinalizadaEspacoBotao = 8;
constexpr int kFinalizadaChipAltura = 22;
// Colours are written as ARGB, so the leading FF means opaque. The lighter border and chip fill
// are derived from this one through withOpacity.
constexpr QRgb kFinalizadaVerde = 0xFF388E3C;
constexpr QRgb kFinalizadaVerdeTexto = 0xFF2E7D32;

// Gives null when the index is invalid or belongs to another kind of model, so each delegate
// method tests the result before reading a row.
const CacambasFinalizadasModel *modeloFinalizadasDe(const QModelIndex &index) {
    return qobject_cast<const CacambasFinalizadasModel *>(index.model());
}

// Turns the view's item rectangle into the visible card by cutting the spacing below it. sizeHint
// adds exactly these amounts, including the extra 88 pixels under the last row, so the two must
// stay in step.
QRect cartaoFinalizadaDoItem(const QRect &item, bool ultimo) {
    return item.adjusted(0, 0, 0, -(CartaoCacambasDelegate::kEspacoAbaixo + (ultimo ? CacambaFinalizadaCard::kMargemFinal : 0)));
}

// Whether a row is last depends on the current row count, so the same card changes height when
// rows are added or removed after it.
bool ultimaFinalizada(const QModelIndex &index) {
    return index.model() && index.row() == index.model()->rowCount() - 1;
}

// The height of the card's content above its button.
int corpoFinalizada(const cacambas::CartaoFinalizadaTextos &cartao) {
    // Adds up the same steps that paint takes. With a client and a note the sum is 20 + 18 + 4 +
    // 36 + 18 = 96 pixels plus the id badge; with neither it is 20 + 4 + 36 = 60 plus the badge.
    int altura = alturaRotuloIdAlocacaoCacambas(cartao.idAlocacao);
    altura += kFinalizadaTitulo + (cartao.cliente.isEmpty() ? 0 : kFinalizadaCliente) + 4;
    altura += 2 * kFinalizadaLinha;  // address and dates
    if (!cartao.observacao.isEmpty()) {
        altura += kFinalizadaLinha;
    }
    return altura;
}

// One font serves both for measuring the button and for drawing its label; with two different ones
// the label could outgrow the outline.
QFont fonteBotaoFinalizada() { return pixelFont(13, QFont::DemiBold); }

}  // namespace

// ---- filter ----------------------------------------------------------------------

void CacambasFinalizadasFiltro::setBusca(const QString &busca) {
    // An unchanged value stays silent. The list answers changed() by updating its inputs, so this
    // test also keeps a value that comes back from ending in another round of filtering. The
    // comparison is exact: an added trailing space counts as a change.
    if (busca == m_valor.busca) {
        return;
    }
    m_valor.busca = busca;
    Q_EMIT changed();
}

// An empty optional means no lower bound, and clearing a bound that is already clear emits
// nothing.
void CacambasFinalizadasFiltro::setDe(std::optional<QDate> de) {
    if (de == m_valor.de) {
        return;
    }
    m_valor.de = de;
    Q_EMIT changed();
}

// Works as setDe does, for the upper bound; the two are stored independently of each other.
void CacambasFinalizadasFiltro::setAte(std::optional<QDate> ate) {
    if (ate == m_valor.ate) {
        return;
    }
    m_valor.ate = ate;
    Q_EMIT changed();
}

// ---- model -----------------------------------------------------------------------

QString CacambasFinalizadasModel::textoDaLinha(int at) const {
    // Joins the card's texts in the order they are painted. Client and note are skipped when empty
    // so that they leave no blank line, while address and dates are added unconditionally.
    const cacambas::CartaoFinalizadaTextos &cartao = m_linhas.at(at).cartao;
    QStringList linhas{cartao.titulo};
    if (!cartao.cliente.isEmpty()) {
        linhas << cartao.cliente;
    }
    linhas << cartao.endereco << cartao.datas;
    if (!cartao.observacao.isEmpty()) {
        linhas << cartao.observacao;
    }
    return linhas.join(u'\n');
}

void CacambasFinalizadasModel::setLinhas(QList<Linha> linhas) {
    // The last card carries the free margin, and cards differ in height.
    trocarLinhas(m_linhas, std::move(linhas), true);
}

// ---- card ------------------------------------------------------------------------

CacambaFinalizadaCard::CacambaFinalizadaCard(QObject *parent) : QStyledItemDelegate(parent) {}

// Finds the button from the card's top and right edges alone, so the result is the same whether or
// not the caller has trimmed the spacing at the bottom. Painting, clicks and botaoExcluirNaTela
// all rely on it.
std::optional<QRect> CacambaFinalizadaCard::botaoExcluirRect(const QRect &item,
                                                             const cacambas::CartaoFinalizadaTextos &cartao) {
    // Ids start at 1 here; zero or a negative value means there is no record to delete. sizeHint
    // applies the same test before reserving room for the button.
    if (cartao.idAlocacao < 1) {
        return std::nullopt;
    }
    const QRect card = item.adjusted(0, 0, 0, 0);
    const QFontMetrics metrics(fonteBotaoFinalizada());
    // From left to right: padding 14, icon 18, gap 6, the measured label, padding 14. A label 90
    // pixels wide gives a button of 142.
    const int largura = 14 + 18 + 6 + metrics.horizontalAdvance(TextosListaFinalizadasCacamba::excluirRegistro) + 14;
    const int top = card.top() + kFinalizadaPadding + corpoFinalizada(cartao) + kFinalizadaEspacoBotao;
    const int right = card.right() - kFinalizadaPadding;
    // QRect::right() is the last pixel inside the rectangle, hence the + 1. For a card at x = 0
    // and 320 wide, right is 319 - 12 = 307; a button of 142 then starts at 166 and ends at 307.
    return QRect(right - largura + 1, top, largura, kAlturaBotao);
}

QSize CacambaFinalizadaCard::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    const auto *model = modeloFinalizadasDe(index);
    // The option may arrive without a laid-out width, in which case 320 stands in. The height does
    // not depend on it, since texts are elided instead of wrapped.
    const int width = option.rect.width() > 0 ? option.rect.width() : 320;
    // An index that no longer matches a row gets zero height, and paint draws nothing for it.
    if (!model || index.row() >= model->rowCount()) {
        return {width, 0};
    }
    const cacambas::CartaoFinalizadaTextos &cartao = model->linha(index.row()).cartao;
    // A card with an id but no client or note takes 24 + 60 + 8 + 34 = 126 pixels plus the badge
    // and the spacing below; as the last row it takes 88 more.
    int altura = 2 * kFinalizadaPadding + corpoFinalizada(cartao);
    if (cartao.idAlocacao >= 1) {
        altura += kFinalizadaEspacoBotao + kAlturaBotao;
    }
    altura += CartaoCacambasDelegate::kEspacoAbaixo + (ultimaFinalizada(index) ? kMargemFinal : 0);
    return {width, altura};
}

void CacambaFinalizadaCard::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const {
    const auto *model = modeloFinalizadasDe(index);
    if (!model || index.row() >= model->rowCount()) {
        return;
    }
    const cacambas::CartaoFinalizadaTextos &cartao = model->linha(index.row()).cartao;
    const AppColors &colors = AppColors::current();
    const QColor verde = QColor::fromRgba(kFinalizadaVerde);
    // Saved after the early return above, so each save is paired with the restore at the end and
    // the next item starts with an unchanged painter.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    const QRect card = cartaoFinalizadaDoItem(option.rect, ultimaFinalizada(index));
    QPainterPath forma;
    // The half-pixel inset puts the centre of the one-pixel pen in the middle of a pixel, which
    // keeps the straight edges sharp under antialiasing.
    forma.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), CartaoCacambasDelegate::kRaio,
                         CartaoCacambasDelegate::kRaio);
    painter->fillPath(forma, colors.surface);
    painter->setPen(QPen(withOpacity(verde, 0.45), 1));
    painter->drawPath(forma);

    const int left = card.left() + kFinalizadaPadding;
    const int right = card.right() - kFinalizadaPadding;
    int y = card.top() + kFinalizadaPadding;
    // The badge painter returns how far to move down. That has to equal what
    // alturaRotuloIdAlocacaoCacambas reports for the same id, because the button's position is
    // computed from the latter.
    y += pintarRotuloIdAlocacaoCacambas(painter, QRect(left, y, right - left + 1, 24), cartao.idAlocacao);

    // The check, the title and client, the chip at the right.
    QuarvIcon(QuarvGlyph::checkCircle).paint(painter, QRectF(left, y, kFinalizadaIcone, kFinalizadaIcone), verde);
    const QFont fonteChip = pixelFont(12, QFont::DemiBold);
    const QFontMetrics metricsChip(fonteChip);
    const int larguraChip = metricsChip.horizontalAdvance(TextosListaFinalizadasCacamba::statusFinalizada) + 20;
    // The chip is laid out before the title because its left edge limits the title's width.
    const QRect chip(right - larguraChip + 1, y, larguraChip, kFinalizadaChipAltura);
    painter->setPen(QPen(verde, 1));
    painter->setBrush(withOpacity(verde, 0.15));
    painter->drawRoundedRect(QRectF(chip).adjusted(0.5, 0.5, -0.5, -0.5), chip.height() / 2.0, chip.height() / 2.0);
    painter->setFont(fonteChip);
    painter->setPen(QColor::fromRgba(kFinalizadaVerdeTexto));
    painter->drawText(chip, Qt::AlignCenter, TextosListaFinalizadasCacamba::statusFinalizada);

    const int textLeft = left + kFinalizadaIcone + 10;
    // In a 320-pixel card with a chip 90 wide, the chip starts at 218 and the text at 46, which
    // leaves 218 - 8 - 46 = 164. On a very narrow card the difference would turn negative, so it
    // is held at zero.
    const int textWidth = std::max(0, chip.left() - 8 - textLeft);
    const QFont fonteTitulo = pixelFont(15, QFont::Bold);
    painter->setFont(fonteTitulo);
    painter->setPen(colors.onSurface);
    painter->drawText(QRect(textLeft, y, textWidth, kFinalizadaTitulo), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(fonteTitulo).elidedText(cartao.titulo, Qt::ElideRight, textWidth));
    y += kFinalizadaTitulo;
    const QFont fonteTexto = pixelFont(13, QFont::Normal);
    const QFontMetrics metricsTexto(fonteTexto);
    painter->setFont(fonteTexto);
    // Without a client the following lines move up by its height, matching the condition in
    // corpoFinalizada.
    if (!cartao.cliente.isEmpty()) {
        painter->setPen(colors.onSurfaceVariant);
        painter->drawText(QRect(textLeft, y, textWidth, kFinalizadaCliente), Qt::AlignLeft | Qt::AlignVCenter,
                          metricsTexto.elidedText(cartao.cliente, Qt::ElideRight, textWidth));
        y += kFinalizadaCliente;
    }
    // Title plus this gap is 20 + 4 = 24, the height of the check icon, so even without a client
    // line the address starts below the icon.
    y += 4;

    // Address, dates and the note, each on one line elided to the card.
    const int larguraLinha = right - left + 1;
    painter->setPen(colors.onSurface);
    painter->drawText(QRect(left, y, larguraLinha, kFinalizadaLinha), Qt::AlignLeft | Qt::AlignVCenter,
                      metricsTexto.elidedText(cartao.endereco, Qt::ElideRight, larguraLinha));
    y += kFinalizadaLinha;
    const QFont fontePequena = pixelFont(12, QFont::Normal);
    painter->setFont(fontePequena);
    painter->setPen(colors.onSurfaceVariant);
    painter->drawText(QRect(left, y, larguraLinha, kFinalizadaLinha), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(fontePequena).elidedText(cartao.datas, Qt::ElideRight, larguraLinha));
    y += kFinalizadaLinha;
    // The note is the last text, so y is not advanced past it; the button takes its place from
    // botaoExcluirRect, not from y.
    if (!cartao.observacao.isEmpty()) {
        QFont italico = fontePequena;
        italico.setItalic(true);
        painter->setFont(italico);
        // Measured with the italic font, since its glyph widths can differ from those of the
        // upright one.
        painter->drawText(QRect(left, y, larguraLinha, kFinalizadaLinha), Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(italico).elidedText(cartao.observacao, Qt::ElideRight, larguraLinha));
    }

    // "Excluir registro": outlined in the error colour, at the right.
    if (const std::optional<QRect> botao = botaoExcluirRect(card, cartao)) {
        const QColor erro = colors.error;
        painter->setPen(QPen(withOpacity(erro, 0.6), 1));
        // Drops the translucent green brush left over from the chip, which would otherwise fill
        // the button.
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(*botao).adjusted(0.5, 0.5, -0.5, -0.5), botao->height() / 2.0,
                                 botao->height() / 2.0);
        // In a button 34 pixels high, center().y() is 16 below the top, so the 18-pixel icon
        // covers 8 to 26 and leaves 8 above and 8 below.
        QuarvIcon(QuarvGlyph::deleteOutline).paint(painter, QRectF(botao->left() + 14, botao->center().y() - 8, 18, 18), erro);
        painter->setFont(fonteBotaoFinalizada());
        painter->setPen(erro);
        painter->drawText(QRect(botao->left() + 14 + 18 + 6, botao->top(), botao->width() - 14 - 18 - 6, botao->height()),
                          Qt::AlignLeft | Qt::AlignVCenter, TextosListaFinalizadasCacamba::excluirRegistro);
    }
    painter->restore();
}

// The button is a painted area, not a widget, so its click is detected here by recomputing the
// rectangle for the row under the mouse. Just the release of the left button inside it emits
// excluirPedido; other event types go to the base class.
bool CacambaFinalizadaCard::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) {
    if (event->type() != QEvent::MouseButtonRelease) {
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const auto *finalizadas = modeloFinalizadasDe(index);
    if (mouse->button() != Qt::LeftButton || !finalizadas || index.row() >= finalizadas->rowCount()) {
        return false;
    }
    const QRect card = cartaoFinalizadaDoItem(option.rect, ultimaFinalizada(index));
    const std::optional<QRect> botao = botaoExcluirRect(card, finalizadas->linha(index.row()).cartao);
    if (botao && botao->contains(mouse->position().toPoint())) {
        // Reports a row of the filtered model, not a position in the history; the receiver must
        // look it up in the same model.
        Q_EMIT excluirPedido(index.row());
        return true;
    }
    return false;
}

// ---- date bound ------------------------------------------------------------------

CacambasCampoDataFiltro::CacambasCampoDataFiltro(QString rotulo, std::function<void(std::optional<QDate>)> aoMudar,
                                                 QWidget *parent)
    : QWidget(parent), m_rotulo(std::move(rotulo)), m_aoMudar(std::move(aoMudar)) {
    auto *coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(4);
    auto *label = new QLabel(m_rotulo, this);
    coluna->addWidget(label);
    auto *linha = new QHBoxLayout;
    linha->setSpacing(4);
    m_campo = new QToolButton(this);
    m_campo->setObjectName(u"cacambasFinalizadasCampoData"_s);
    m_campo->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_campo->setLayoutDirection(Qt::RightToLeft);  // the calendar icon at its end
    m_campo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_campo->setAccessibleName(m_rotulo);
    m_campo->setCursor(Qt::PointingHandCursor);
    m_limpar = new QToolButton(this);
    m_limpar->setObjectName(u"cacambasFinalizadasLimparData"_s);
    m_limpar->setToolTip(TextosListaFinalizadasCacamba::limparData);
    m_limpar->setAccessibleName(TextosListaFinalizadasCacamba::limparData);
    m_limpar->setIcon(QIcon(QuarvIcon(QuarvGlyph::close).pixmap(18, palette().text().color())));
    linha->addWidget(m_campo, 1);
    linha->addWidget(m_limpar);
    coluna->addLayout(linha);
    // The flag stays set while a calendar is open, so further clicks do not open a second one.
    connect(m_campo, &QToolButton::clicked, this, [this] {
        if (!m_escolhendo) {
            spawn(escolher());
        }
    });
    // The field is updated before the callback runs. When the filter then notifies the list,
    // valor() already equals the new bound and the list leaves the field alone.
    connect(m_limpar, &QToolButton::clicked, this, [this] {
        mostrar(std::nullopt);
        m_aoMudar(std::nullopt);
    });
    // Sets the initial text, icon and hidden clear button through the same path as later changes,
    // without calling the callback.
    mostrar(std::nullopt);
}

QString CacambasCampoDataFiltro::textoMostrado() const {
    // The fifth of March 2024 reads 05/03/2024; an unset bound shows the placeholder word instead.
    return m_valor ? m_valor->toString(u"dd/MM/yyyy"_s) : TextosListaFinalizadasCacamba::qualquer;
}

// Sets value, text, icon and clear button together so that they cannot disagree. It leaves out the
// callback, which lets aplicarFiltro push the filter's value in without it being written back.
void CacambasCampoDataFiltro::mostrar(std::optional<QDate> valor) {
    m_valor = valor;
    m_campo->setText(textoMostrado());
    m_campo->setIcon(m_valor ? QIcon()
                             : QIcon(QuarvIcon(QuarvGlyph::calendarToday).pixmap(18, palette().text().color())));
    m_limpar->setVisible(m_valor.has_value());
}

QCoro::Task<> CacambasCampoDataFiltro::escolher() {
    // The coroutine can outlive the field while the calendar is open. The guarded pointer becomes
    // null when the field is destroyed, so after the await it is checked before any member is
    // touched.
    const QPointer<CacambasCampoDataFiltro> self(this);
    m_escolhendo = true;
    PtBrDatePickerOptions opcoes;
    opcoes.helpText = m_rotulo;
    opcoes.cancelText = TextosListaFinalizadasCacamba::cancelar;
    opcoes.confirmText = TextosListaFinalizadasCacamba::confirmar;
    auto picking = pickDate(this, m_valor.value_or(QDate::currentDate()), QDate(2020, 1, 1), QDate(2100, 1, 1),
                            std::move(opcoes));
    const std::optional<QDate> escolhido = co_await std::move(picking);
    if (!self) {
        co_return;
    }
    // Reset for a cancelled calendar too, or the field could not be opened again.
    m_escolhendo = false;
    if (escolhido) {
        mostrar(*escolhido);
        m_aoMudar(*escolhido);
    }
}

// ---- list ------------------------------------------------------------------------

CacambasFinalizadasLista::CacambasFinalizadasLista(CacambasController &controller, CacambasFinalizadasFiltro &filtro,
                                                   QWidget *parent)
    : QWidget(parent), m_controller(controller), m_filtro(filtro) {
    setObjectName(u"cacambasFinalizadasLista"_s);
    // Two outer pages: one for a history with no finished rows, the other with inputs and cards.
    // The latter nests its own pair of pages for the case where the filter lets nothing through.
    m_paginas = new QStackedLayout(this);

    m_semFinalizadas = criarListaVaziaCacambas(u"cacambasSemFinalizadas"_s,
                                               {.icone = QuarvGlyph::history,
                                                .titulo = TextosListaFinalizadasCacamba::nenhumaFinalizada,
                                                .texto = TextosListaFinalizadasCacamba::nenhumaFinalizadaTexto},
                                               this);
    m_paginas->addWidget(m_semFinalizadas);

    m_conteudo = new QWidget(this);
    auto *coluna = new QVBoxLayout(m_conteudo);
    coluna->setContentsMargins(12, 12, 12, 0);
    coluna->setSpacing(8);

    auto *rotuloBusca = new QLabel(TextosListaFinalizadasCacamba::busca, m_conteudo);
    coluna->addWidget(rotuloBusca);
    m_busca = new QLineEdit(m_conteudo);
    m_busca->setObjectName(u"cacambasFinalizadasBusca"_s);
    m_busca->setPlaceholderText(TextosListaFinalizadasCacamba::dicaBusca);
    m_busca->setAccessibleName(TextosListaFinalizadasCacamba::busca);
    rotuloBusca->setBuddy(m_busca);
    m_busca->addAction(QIcon(QuarvIcon(QuarvGlyph::search).pixmap(18, palette().text().color())),
                       QLineEdit::LeadingPosition);
    m_limparBusca = new QAction(QIcon(QuarvIcon(QuarvGlyph::close).pixmap(18, palette().text().color())),
                                TextosListaFinalizadasCacamba::limparBusca, m_busca);
    m_limparBusca->setToolTip(TextosListaFinalizadasCacamba::limparBusca);
    m_limparBusca->setObjectName(u"cacambasFinalizadasLimparBusca"_s);
    m_busca->addAction(m_limparBusca, QLineEdit::TrailingPosition);
    coluna->addWidget(m_busca);

    // The starting direction is provisional; ajustarCampos replaces it at the end of the
    // constructor and on later resizes and shows.
    m_datas = new QBoxLayout(QBoxLayout::LeftToRight);
    m_datas->setSpacing(8);
    m_de = new CacambasCampoDataFiltro(
        TextosListaFinalizadasCacamba::dataDe, [this](std::optional<QDate> data) { m_filtro.setDe(data); },
        m_conteudo);
    m_de->setObjectName(u"cacambasFinalizadasDataDe"_s);
    m_ate = new CacambasCampoDataFiltro(
        TextosListaFinalizadasCacamba::dataAte, [this](std::optional<QDate> data) { m_filtro.setAte(data); },
        m_conteudo);
    m_ate->setObjectName(u"cacambasFinalizadasDataAte"_s);
    m_datas->addWidget(m_de, 1);
    m_datas->addWidget(m_ate, 1);
    coluna->addLayout(m_datas);

    m_contagem = new QLabel(m_conteudo);
    m_contagem->setObjectName(u"cacambasFinalizadasContagem"_s);
    coluna->addWidget(m_contagem);

    m_model = new CacambasFinalizadasModel(this);
    m_delegate = new CacambaFinalizadaCard(this);
    m_lista = criarPaginasCartoesCacambas(m_conteudo, m_model, m_delegate,
                                          {.nomeVazio = u"cacambasFinalizadasSemResultado"_s,
                                           .nomeView = u"cacambasFinalizadasView"_s,
                                           .painelVazio = VazioCacambas{
                                               .icone = QuarvGlyph::search,
                                               .titulo = TextosListaFinalizadasCacamba::nenhumResultado,
                                               .texto = TextosListaFinalizadasCacamba::nenhumResultadoTexto}});
    m_semResultado = m_lista.paginaVazia;
    m_view = m_lista.view;
    coluna->addWidget(m_lista.pages, 1);
    m_paginas->addWidget(m_conteudo);

    // textEdited reports typing but not setText, so the text written back by aplicarFiltro does
    // not re-enter the filter.
    connect(m_busca, &QLineEdit::textEdited, this, [this](const QString &texto) { m_filtro.setBusca(texto); });
    // clear() is a programmatic change that textEdited does not report, so the filter has to be
    // emptied explicitly.
    connect(m_limparBusca, &QAction::triggered, this, [this] {
        m_busca->clear();
        m_filtro.setBusca(QString());
    });
    connect(m_delegate, &CacambaFinalizadaCard::excluirPedido, this, [this](int row) { excluir(row); });
    connect(&m_filtro, &CacambasFinalizadasFiltro::changed, this, [this] { aplicarFiltro(); });
    connect(&m_controller, &CacambasController::changed, this, [this] { recarregar(); });
    // Fills the list from the current state and filter at once, as neither signal need fire after
    // construction; a filter already in use therefore appears in the inputs.
    recarregar();
    ajustarCampos();
}

void CacambasFinalizadasLista::recarregar() {
    // The history is compared by value with the copy from the last indexing. An empty index is
    // rebuilt on every call, which also covers the first one. The filter is applied in either
    // case.
    const QList<QJsonObject> &historico = m_controller.state().historico;
    // The loading flag changes the state too: index the history only when it is a new one.
    if (m_finalizadas.isEmpty() || historico != m_historicoIndexado) {
        m_historicoIndexado = historico;
        m_finalizadas = cacambas::indexarFinalizadas(historico);
    }
    aplicarFiltro();
}

void CacambasFinalizadasLista::aplicarFiltro() {
    const cacambas::FiltroFinalizadas &filtro = m_filtro.valor();
    // setText moves the cursor to the end and clears the undo history. Skipping it when the text
    // already matches lets the user type in the middle of a word undisturbed.
    if (m_busca->text() != filtro.busca) {
        m_busca->setText(filtro.busca);
    }
    // A search made of spaces alone counts as empty for the clear button.
    m_limparBusca->setVisible(!filtro.busca.trimmed().isEmpty());
    if (m_de->valor() != filtro.de) {
        m_de->mostrar(filtro.de);
    }
    if (m_ate->valor() != filtro.ate) {
        m_ate->mostrar(filtro.ate);
    }

    // The result holds positions in m_finalizadas, not model rows: if positions 0 and 3 pass, they
    // become model rows 0 and 1. The raw row is carried along with its texts because the deletion
    // needs it.
    const QList<int> passam = cacambas::filtrarFinalizadas(m_finalizadas, filtro);
    QList<LinhaCacambaFinalizada> linhas;
    linhas.reserve(passam.size());
    for (const int i : passam) {
        const cacambas::FinalizadaIndexada &linha = m_finalizadas.at(i);
        linhas.append({linha.row, linha.cartao});
    }
    m_model->setLinhas(std::move(linhas));

    // Decided by the unfiltered list, so a search without matches keeps its inputs on the screen
    // and can still be changed.
    m_paginas->setCurrentWidget(m_finalizadas.isEmpty() ? m_semFinalizadas : m_conteudo);
    m_contagem->setVisible(filtro.ativo());
    m_contagem->setText(cacambas::linhaContagemFinalizadas(static_cast<int>(passam.size()),
                                                           static_cast<int>(m_finalizadas.size())));
    m_lista.mostrar(passam.isEmpty());
}

bool CacambasFinalizadasLista::camposLadoALado() const { return m_datas->direction() == QBoxLayout::LeftToRight; }

void CacambasFinalizadasLista::ajustarCampos() {
    const QBoxLayout::Direction direcao =
        dialogoCacambasNoDesktop(this) ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // Leaves the layout alone when the direction is already right, so that a resize does not
    // trigger needless relayout.
    if (m_datas->direction() != direcao) {
        m_datas->setDirection(direcao);
    }
}

void CacambasFinalizadasLista::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    ajustarCampos();
}

// Checked on show as well, since a widget can become visible without being resized.
void CacambasFinalizadasLista::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    ajustarCampos();
}

// Takes a model row, and an out-of-range one is ignored. The raw row is passed by value, so
// refilling the model while the deletion waits does not change which record is deleted.
void CacambasFinalizadasLista::excluir(int row) {
    if (row < 0 || row >= m_model->rowCount()) {
        return;
    }
    spawn(excluirRegistroFinalizacao(this, m_controller, m_model->linha(row).row));
}

std::optional<QRect> CacambasFinalizadasLista::botaoExcluirNaTela(int row) {
    const QModelIndex index = m_model->index(row);
    if (!index.isValid()) {
        return std::nullopt;
    }
    // Scrolling has to come first: visualRect gives viewport coordinates, which depend on the
    // scroll position.
    m_view->scrollTo(index, QAbstractItemView::PositionAtCenter);
    const QRect item = m_view->visualRect(index);
    const bool ultimo = row == m_model->rowCount() - 1;
    return CacambaFinalizadaCard::botaoExcluirRect(
        item.adjusted(0, 0, 0, -(CartaoCacambasDelegate::kEspacoAbaixo + (ultimo ? CacambaFinalizadaCard::kMargemFinal : 0))),
        m_model->linha(row).cartao);
}

// ---- delete ----------------------------------------------------------------------

QCoro::Task<> excluirRegistroFinalizacao(QWidget *context, CacambasController &controller, QJsonObject row) {
    // Supplies the texts, the id and the delete call to the shared deletion routine. The lambdas
    // capture nothing and the row is a by-value parameter kept in the coroutine frame, so neither
    // depends on the caller's variables during the await.
    auto excluindo = excluirLinhaCacambas(
        context, controller,
        {.id = cacambas::alocacao::id(row),
         .semId = TextosListaFinalizadasCacamba::semId,
         .titulo = TextosListaFinalizadasCacamba::tituloExcluir,
         .pergunta = cacambas::mensagemExcluirFinalizada(row),
         .excluida = TextosListaFinalizadasCacamba::excluido,
         .falha =
             [](const SalesLocalDataSource::ResultadoOperacao &result) {
                 return cacambas::mensagemDeFalha(result, TextosListaFinalizadasCacamba::falhaExclusao);
             },
         .excluir = [](SalesLocalDataSource &source, qint64 id) { return source.deleteCacambaAlocacao(id); }});
    co_await std::move(excluindo);
}

}  // namespace qv
