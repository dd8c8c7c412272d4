#pragma once

// The "Alocadas" list: one card per active allocation of the screen's map
// list, in the service's order. A card shows its header line (id, dumpster,
// client, summary date) and, while it is the expanded one, its details: the
// allocation id label, the dumpster with its "alocada" chip, the client, the
// address, delivery, expected pick-up and elapsed time, and the buttons "Ver
// no mapa" and "Finalizar". A tap on a card expands it (and collapses the one
// expanded before); a tap on the expanded one collapses it; a row without an
// allocation id does not react. The card's outline is its dumpster's marker
// colour. With no allocation the list is the empty-state panel with the
// full-width "Alocar caçamba".
//
// The expanded id belongs to the screen (CacambasAlocadaExpandida): it
// survives reloads and the tab and the panel share it, so both show the same
// card expanded. The cards are painted by a delegate, so only those on the
// screen are drawn.
#include "presentation/features/sales/cacambas/state/cacambas_marker_colours.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_card_list.h"

#include <QDateTime>
#include <QFont>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QRect>
#include <QStyledItemDelegate>
#include <QWidget>

#include <optional>

class QListView;
class QPushButton;
class QStackedLayout;
class QVariantAnimation;

namespace qv {

class CacambasController;

// The screen's expanded allocation of the "Alocadas" list (at most one).
class CacambasAlocadaExpandida : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    std::optional<qint64> id() const { return m_id; }
    // The card `id` expanded, or none when it was the expanded one; ids below
    // 1 change nothing.
    void alternar(qint64 id);
    void definir(std::optional<qint64> id);

Q_SIGNALS:
    void changed();

private:
    std::optional<qint64> m_id;
};

struct LinhaCacambaAlocada {
    QJsonObject row;
    qint64 id = 0;  // the allocation id; 0 when the row has none
    QString cabecalho;
    QString codigo;  // "Sem código" when empty
    QString modelo;
    QString cliente;
    QString endereco;
    QString datas;
    cacambas::CorArgb cor = cacambas::kCorMarcadorPadrao;
    // Whether the texts above were read from the row: a card's texts are
    // read the first time the card is asked for (painted, expanded), not for
    // every row of a load.
    bool textosLidos = false;
    // The header as the card shows it, broken into its lines for a width
    // and font (kept between paints).
    mutable QString cabecalhoMostrado;
    mutable int cabecalhoLargura = -1;
    mutable QFont cabecalhoFonte;
};

class CacambasAlocadasModel : public ModeloCartoesCacambasDe<LinhaCacambaAlocada> {
    Q_OBJECT
public:
    using ModeloCartoesCacambasDe::ModeloCartoesCacambasDe;

    // The cards of the map list; the elapsed time is taken at `agora`.
    void setRows(const QList<QJsonObject> &rows, const QHash<qint64, cacambas::CorArgb> &cores,
                 const QDateTime &agora);
    // Tells the view the cards' heights changed (an expansion).
    void alturasMudaram();
    // A card with its texts (read from its row on the first ask).
    const LinhaCacambaAlocada &linha(int at) const;
    // A card's row, id and colour, its texts perhaps not read yet: what the
    // height of a closed card needs.
    const LinhaCacambaAlocada &linhaSemTextos(int at) const { return m_linhas.at(at); }

protected:
    QString textoDaLinha(int at) const override;

private:
    QDateTime m_agora;
};

enum class AcaoCartaoAlocada { verNoMapa, finalizar };

// A change of the expanded card while its height animates: the card opening
// grows from its header to its whole height as `t` goes from 0 to 1, the one
// closing shrinks back (ids of 0: none).
struct TransicaoCartaoAlocada {
    qint64 abrindo = 0;
    qint64 fechando = 0;
    qreal t = 1.0;
};

// Paints an allocated card, compressed or expanded, and reports a tap on a
// card or on one of its buttons.
class CacambaAlocadaCard : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRaio = 12;
    static constexpr int kEspacoAbaixo = 8;
    static constexpr int kPadding = 12;
    static constexpr int kAlturaCabecalho = 40;
    static constexpr int kAlturaBotao = 36;
    static constexpr int kDuracaoMs = 220;

    CacambaAlocadaCard(const CacambasAlocadaExpandida &expandida, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // Where a button of an expanded card sits inside the item's rectangle.
    static QRect botaoRect(const QRect &item, const LinhaCacambaAlocada &linha, AcaoCartaoAlocada acao);
    bool expandido(const LinhaCacambaAlocada &linha) const;
    void setTransicao(std::optional<TransicaoCartaoAlocada> transicao) { m_transicao = transicao; }
    bool emTransicao() const { return m_transicao.has_value(); }

Q_SIGNALS:
    void cartaoTocado(int row);
    void acionado(int row, AcaoCartaoAlocada acao);

private:
    const CacambasAlocadaExpandida &m_expandida;
    std::optional<TransicaoCartaoAlocada> m_transicao;
};

class CacambasAlocadasLista : public QWidget {
    Q_OBJECT
public:
    CacambasAlocadasLista(CacambasController &controller, CacambasAlocadaExpandida &expandida,
                          QWidget *parent = nullptr);

    // A tap on the card of `row`.
    void alternar(int row);
    // What a card's button does: "Ver no mapa" opens the map on this one row
    // (or tells that it has no usable position); "Finalizar" runs the
    // pick-up.
    void acionar(int row, AcaoCartaoAlocada acao);

    // The parts (tests).
    QListView *view() const { return m_view; }
    CacambasAlocadasModel *model() const { return m_model; }
    QWidget *vazioPanel() const { return m_vazio; }
    QPushButton *alocarButton() const { return m_alocar; }
    bool mostraVazio() const;
    // Whether a card's height is animating.
    bool animando() const;
    // A card's rectangle, or a button of an expanded one, in the viewport's
    // coordinates once the card was scrolled into view.
    QRect cartaoNaTela(int row);
    std::optional<QRect> botaoNaTela(int row, AcaoCartaoAlocada acao);

Q_SIGNALS:
    // The empty state's "Alocar caçamba".
    void alocarPedido();
    // "Ver no mapa" of a row with a position.
    void mapaPedido(QList<QJsonObject> itens, int indiceInicial);

private:
    void render();
    void expansaoMudou();

    CacambasController &m_controller;
    CacambasAlocadaExpandida &m_expandida;
    CacambasAlocadasModel *m_model = nullptr;
    CacambaAlocadaCard *m_delegate = nullptr;
    QListView *m_view = nullptr;
    QWidget *m_vazio = nullptr;
    QPushButton *m_alocar = nullptr;
    QStackedLayout *m_pages = nullptr;
    QVariantAnimation *m_animacao = nullptr;
    TransicaoCartaoAlocada m_transicao;
    std::optional<qint64> m_mostrado;  // the expanded id as this list last drew it
};

}  // namespace qv
