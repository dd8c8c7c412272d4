#pragma once

// The punch list of the time-clock tab and of its records sheet: a model of
// the punches' row contents, a delegate that paints each punch as a compact
// row or as a card and turns clicks on its action icons into actions, and the
// list view that picks the layout from the window's width.
#include "domain/entities/ponto_categoria_invalidacao.h"
#include "presentation/features/employees/state/ponto_registro_linha.h"

#include <QAbstractListModel>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QListView>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QRect>
#include <QStaticText>
#include <QStringList>
#include <QStyledItemDelegate>

#include <memory>
#include <optional>
#include <utility>

class QLabel;

namespace qv {

// The colours of a badge kind.
struct PontoBadgeCores {
    QColor fundo;
    QColor texto;
};
PontoBadgeCores pontoBadgeCores(PontoBadgeTipo tipo);

// Where everything of a painted row goes, from the row's top-left corner.
struct PontoRegistroRowPlano {
    enum class Fonte { principal, pequena, titulo, horaGrande };
    struct Texto {
        QRect rect;
        QStaticText texto;
        Fonte fonte = Fonte::principal;
        bool apagado = false;  // on-surface-variant
        bool riscado = false;
    };
    struct Badge {
        PontoBadge badge;
        QRect rect;
        QStaticText texto;  // elided to the room
    };
    struct Acao {
        PontoRegistroAcaoItem acao;
        QRect rect;
    };
    int altura = 0;
    QRect cartao;
    QList<Texto> textos;
    QList<Badge> badges;  // in the order shown
    QList<Acao> acoes;
};

// The punches the list shows, each with its row contents made once when the
// punches arrive. Punches given again in the same order (a reload after an
// action) keep their rows: only the rows that changed are reported, so the
// list keeps its scroll position.
class PontoRegistrosModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    void setRegistros(QList<QJsonObject> registros, PontoRegistroLinhaContexto contexto);

    const QList<QJsonObject> &registros() const { return m_registros; }
    const PontoRegistroLinha &linha(int row) const { return m_linhas.at(row); }
    const PontoRegistroLinhaContexto &contexto() const { return m_contexto; }

    // The plan a delegate laid a row out with, under the delegate's key
    // (width and layout); kept until the row changes.
    std::shared_ptr<const PontoRegistroRowPlano> planoGuardado(int row, quint64 chave) const;
    void guardarPlano(int row, quint64 chave, std::shared_ptr<const PontoRegistroRowPlano> plano) const;

private:
    struct PlanoGuardado {
        quint64 chave = 0;
        std::shared_ptr<const PontoRegistroRowPlano> plano;
    };
    QList<QJsonObject> m_registros;
    QList<PontoRegistroLinha> m_linhas;
    PontoRegistroLinhaContexto m_contexto;
    mutable QList<PlanoGuardado> m_planos;
};

// Paints the rows of a PontoRegistrosModel, as compact rows (one text at the
// left, badges and action icons at the right) or as cards; a card on a
// window at least 960 wide that lists one employee's punches puts the date
// alone at its left and wraps its actions and badges at its right. Only the
// rows on screen are drawn, from plans kept in the model. A click on an
// action icon, pressed and released on it, gives acaoAcionada; tooltips of
// badges and icons come from the same plans.
class PontoRegistroRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using Plano = PontoRegistroRowPlano;
    enum class Modo { compacto, cartao };

    static constexpr int kLarguraAmpla = 960;
    static constexpr int kGapEntreLinhas = 4;
    static constexpr int kPaddingH = 12;
    static constexpr int kPaddingV = 8;
    static constexpr int kRaioCartao = 12;
    static constexpr int kIconeAcao = 20;
    static constexpr int kAcaoHistorico = 32;
    static constexpr int kAcaoOutras = 36;
    static constexpr int kBadgeRaio = 10;
    static constexpr int kBadgePaddingH = 8;
    static constexpr int kBadgePaddingV = 2;
    static constexpr qreal kOpacidadeInvalidada = 0.55;

    explicit PontoRegistroRowDelegate(QObject *parent = nullptr);

    // Both re-measure every row (sizeHintChanged) when they change.
    void setModo(Modo modo);
    Modo modo() const { return m_modo; }
    void setLarguraTela(int largura);
    int larguraTela() const { return m_larguraTela; }

    // The plan of a row contents at a width, from (0, 0).
    Plano montarPlano(const PontoRegistroLinha &linha, int largura) const;
    // The same for a row of the model, kept in the model.
    std::shared_ptr<const Plano> plano(const QModelIndex &index, int largura) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

Q_SIGNALS:
    void acaoAcionada(qv::PontoRegistroAcao acao, qint64 punchId, QString punchText,
                      qv::PontoCategoriaInvalidacao inicial);

private:
    struct Montagem;
    bool amplo() const { return m_larguraTela >= kLarguraAmpla; }
    const QFont &fonte(Plano::Fonte fonte) const;
    int larguraBadge(const QString &texto) const;
    QPixmap iconeAcao(PontoRegistroAcao acao, qreal dpr) const;

    Modo m_modo = Modo::compacto;
    int m_larguraTela = 0;
    QFont m_principal, m_pequena, m_titulo, m_horaGrande, m_badge;
    mutable QHash<QString, int> m_larguraBadge;
    mutable QHash<quint64, QPixmap> m_icones;
    // The action pressed and not yet released (row, index of the action).
    std::optional<std::pair<QPersistentModelIndex, int>> m_pressionada;
};

// The punch list with its own model and delegate: the painted rows, or the
// centred "Nenhum registro no periodo selecionado." without punches. The
// layout follows the width of the window the list is in (or the width it is
// told): compact rows from 520 up unless the list is the employee-detail one
// (its context's detalheColaborador), cards otherwise. Its acaoAcionada
// repeats its delegate's.
class PontoRegistrosListView : public QListView {
    Q_OBJECT
public:
    static constexpr int kLarguraCompacta = 520;
    static constexpr int kLarguraAmpla = 960;

    explicit PontoRegistrosListView(QWidget *parent = nullptr);

    void setRegistros(QList<QJsonObject> registros, PontoRegistroLinhaContexto contexto);
    // The width the layout is chosen by; none: the window's.
    void setLarguraTela(std::optional<int> largura);

    void setModel(QAbstractItemModel *model) override;

    // The list's model and delegate (its own unless others were set).
    PontoRegistrosModel *registrosModel() const;
    PontoRegistroRowDelegate *rowDelegate() const;
    PontoRegistroRowDelegate::Modo modo() const;
    bool mostraVazio() const;
    QLabel *rotuloVazio() const { return m_vazio; }

    // Where a row's action icon, or its first badge of a kind, is in the
    // viewport; none when the row does not show it.
    std::optional<QRect> retanguloAcao(int row, PontoRegistroAcao acao) const;
    std::optional<QRect> retanguloBadge(int row, PontoBadgeTipo tipo) const;
    // What a row shows: its badges' texts and its actions' tooltips in their
    // order, and its texts top to bottom.
    QStringList badgesMostrados(int row) const;
    QStringList acoesMostradas(int row) const;
    QStringList textosMostrados(int row) const;

Q_SIGNALS:
    void acaoAcionada(qv::PontoRegistroAcao acao, qint64 punchId, QString punchText,
                      qv::PontoCategoriaInvalidacao inicial);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void atualizarModo();
    void atualizarVazio();
    std::shared_ptr<const PontoRegistroRowPlano> planoVisivel(int row, QPoint *origem) const;

    QLabel *m_vazio = nullptr;
    std::optional<int> m_larguraTela;
    QList<QMetaObject::Connection> m_ligacoesModelo;
};

}  // namespace qv
