#pragma once

// What the dumpster screen's card lists have in common: the rows model, the
// list view set up for painted cards (no frame, no selection, scrolled by the
// pixel, on a transparent background), the stacked "empty" / list pages, a
// delegate base that paints a card's frame, its icon and text block and a row
// of outlined action buttons and reports a click on one of them, the dialog
// that holds a list, and the confirmed deletion of a row. Each list says what
// differs: the card's texts and icon, its actions, and the sizes.
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QAbstractListModel>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>

class QAbstractItemModel;
class QLabel;
class QListView;
class QPainter;
class QStackedLayout;
class QWidget;

namespace qv {

class CacambasController;
struct CacambasState;

// The rows of a card list: each row's JSON under Qt::UserRole, its card's
// texts as the display and accessible text.
class ModeloCartoesCacambas : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

protected:
    virtual int quantasLinhas() const = 0;
    virtual QString textoDaLinha(int at) const = 0;
    virtual QJsonObject jsonDaLinha(int at) const = 0;

    // Replaces `atuais` with `novas`; a list of the same length is changed in
    // place, so the view keeps its scroll position across a reload.
    // `alturasMudam`: a card may have changed height.
    template <typename Linha>
    void trocarLinhas(QList<Linha> &atuais, QList<Linha> novas, bool alturasMudam) {
        if (novas.size() == atuais.size()) {
            atuais = std::move(novas);
            if (!atuais.isEmpty()) {
                Q_EMIT dataChanged(index(0), index(static_cast<int>(atuais.size()) - 1));
            }
            if (alturasMudam) {
                Q_EMIT layoutChanged();
            }
            return;
        }
        beginResetModel();
        atuais = std::move(novas);
        endResetModel();
    }
};

// A card list's model over its own row type, which holds the row's JSON in
// `row`.
template <typename Linha>
class ModeloCartoesCacambasDe : public ModeloCartoesCacambas {
public:
    using ModeloCartoesCacambas::ModeloCartoesCacambas;

    const Linha &linha(int at) const { return m_linhas.at(at); }

protected:
    int quantasLinhas() const override { return static_cast<int>(m_linhas.size()); }
    QJsonObject jsonDaLinha(int at) const override { return m_linhas.at(at).row; }

    QList<Linha> m_linhas;
};

// One action button of a card, by its position in the row.
struct BotaoCartaoCacambas {
    int acao = 0;
    QuarvGlyph icone = QuarvGlyph::edit;
    QString rotulo;
    bool perigoso = false;
};

// The sizes of one kind of card.
struct MedidasCartaoCacambas {
    int icone = 28;
    int alturaBotao = 36;
    // The title and every detail line under it.
    int linhasDetalhe = 1;
};

// What a card shows.
struct ConteudoCartaoCacambas {
    QString titulo;
    QStringList detalhes;
    bool comAcoes = true;
};

class CartaoCacambasDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRaio = 12;
    static constexpr int kEspacoAbaixo = 8;
    static constexpr int kPadding = 12;
    static constexpr int kEspacoBotoes = 6;
    static constexpr int kEspacoAcoes = 10;
    static constexpr int kAlturaTitulo = 20;
    static constexpr int kAlturaLinha = 17;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // Where the button at `posicao` of a card sits inside the item's rectangle.
    static QRect retanguloBotao(const QRect &item, const MedidasCartaoCacambas &medidas, int quantos, int posicao);

protected:
    CartaoCacambasDelegate(MedidasCartaoCacambas medidas, QList<BotaoCartaoCacambas> botoes, QObject *parent);

    // The card of a row; none when the index is not of this list's model.
    virtual std::optional<ConteudoCartaoCacambas> conteudo(const QModelIndex &index) const = 0;
    // Whether the card at `index` has its buttons (it decides the height).
    virtual bool temAcoes(const QModelIndex &index) const = 0;
    virtual void pintarIcone(QPainter *painter, const QRect &icone, const QModelIndex &index) const = 0;
    // A click on the button `acao` of the card at `row`.
    virtual void aoAcionar(int row, int acao) = 0;

    const MedidasCartaoCacambas &medidas() const { return m_medidas; }
    int quantosBotoes() const { return static_cast<int>(m_botoes.size()); }

private:
    MedidasCartaoCacambas m_medidas;
    QList<BotaoCartaoCacambas> m_botoes;
};

// The "ID alocação: <id>" badge at the top of an allocation's card: a rounded
// badge in the primary-container colours, outlined in primary at 45 %, with a
// tag icon and the text in bold. Painted at the top left of `area` (elided to
// its width); nothing for an id below 1. Both give the height the badge takes
// with the gap of 8 under it, 0 when there is none.
int pintarRotuloIdAlocacaoCacambas(QPainter *painter, const QRect &area, qint64 id);
int alturaRotuloIdAlocacaoCacambas(qint64 id);

// The line a pen of `traco` in `cor` draws along the rounded rectangle
// `forma` (radius `raio`), filled as the ring it covers: the same pixels as
// the stroke at a fraction of its cost, for the outline of every card.
void contornarCartaoCacambas(QPainter *painter, const QRectF &forma, qreal raio, qreal traco, const QColor &cor);
QString textoRotuloIdAlocacaoCacambas(qint64 id);

// The empty state of a list: centred in the finance kit's dark panel, the icon
// (48, in the palette's accent colour), the title (section title at 18), the
// text (section subtitle), both centred, and the optional action under them.
struct VazioCacambas {
    QuarvGlyph icone = QuarvGlyph::info;
    QString titulo;
    QString texto;
    QWidget *acao = nullptr;  // taken over
};

// The panel's title and text labels are named <nome>Titulo and <nome>Texto
// and the panel itself <nome>.
QWidget *criarListaVaziaCacambas(const QString &nome, const VazioCacambas &vazio, QWidget *parent = nullptr);
// Changes what a panel made by criarListaVaziaCacambas shows (its action stays).
void mudarListaVaziaCacambas(QWidget *painel, QuarvGlyph icone, const QString &titulo, const QString &texto);

// The empty page and the list view in one stacked layout.
struct PaginasCartoesCacambas {
    QWidget *pages = nullptr;
    QStackedLayout *layout = nullptr;
    // The empty page's text: the page itself, or the text of its panel.
    QLabel *vazio = nullptr;
    // The empty page: the label, or the panel (OpcoesListaCartoesCacambas::painelVazio).
    QWidget *paginaVazia = nullptr;
    QListView *view = nullptr;

    void mostrar(bool vazia) const;
};

struct OpcoesListaCartoesCacambas {
    QString nomeVazio;
    QString textoVazio;
    QString nomeView;
    // Every card has the same height: the view need not ask each one.
    bool alturasUniformes = false;
    bool rastrearMouse = false;
    // The empty page as the panel of criarListaVaziaCacambas (named
    // nomeVazio) instead of a plain label of textoVazio.
    std::optional<VazioCacambas> painelVazio;
};

PaginasCartoesCacambas criarPaginasCartoesCacambas(QWidget *owner, QAbstractItemModel *model,
                                                   QStyledItemDelegate *delegate,
                                                   const OpcoesListaCartoesCacambas &opcoes);

// The dialog that holds a card list, with its create button and "Fechar"; a
// tap outside does not close it. The title and the create button follow every
// load.
struct DialogoListaCacambas {
    // The object names: <prefixo>Dialog, <prefixo>Cadastrar, <prefixo>Fechar.
    QString prefixo;
    QString rotuloFechar;
    QString rotuloCadastrar;
    QuarvGlyph iconeCadastrar = QuarvGlyph::add;
    QuarvGlyph icone = QuarvGlyph::add;
    qreal larguraDesktop = 860;
    qreal alturaDesktop = 0.88;
    std::function<QString(const CacambasState &)> titulo;
    // The create button, over the list.
    std::function<void(QWidget *lista, CacambasController &controller)> cadastrar;
};

// Whether a dialog over `context` has the desktop's sizes.
bool dialogoCacambasNoDesktop(const QWidget *context);

QCoro::Task<> mostrarDialogoListaCacambas(QPointer<QWidget> context, QPointer<CacambasController> controller,
                                          QWidget *lista, DialogoListaCacambas dialogo);

// The confirmed deletion of a row of a list.
struct ExclusaoCacambas {
    qint64 id = 0;
    QString semId;
    QString titulo;
    QString pergunta;
    QString excluida;
    std::function<QString(const SalesLocalDataSource::ResultadoOperacao &)> falha;
    std::function<QCoro::Task<SalesLocalDataSource::ResultadoOperacao>(SalesLocalDataSource &, qint64)> excluir;
};

// A row without an id only tells why; else it asks, deletes, reports the
// outcome and, when deleted, reloads the screen's lists.
QCoro::Task<> excluirLinhaCacambas(QWidget *context, CacambasController &controller, ExclusaoCacambas exclusao);

}  // namespace qv
