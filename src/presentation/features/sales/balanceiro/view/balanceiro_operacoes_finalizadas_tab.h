#pragma once

// The third tab of the scale-operator section, "Operações finalizadas": the
// finished weighing operations mixed with the finished loads, newest first,
// with a search field and a menu per row, and above them the operations that
// wait for a complement ("Aguardando complemento"), which can be finalized or
// reopened from there.
//
// The tab draws the lists the section keeps in its state and redraws on every
// change of it; the loads and the actions are those of
// widgets/balanceiro_operacoes_finalizadas_flow, which the section runs also
// while this tab was never built. The finished list goes through a model and
// a delegate, so only the rows on the screen are drawn.

#include <QAbstractListModel>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStyledItemDelegate>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListView;
class QStackedLayout;
class QVBoxLayout;

namespace qv {

class BalanceiroSection;

// The rows of the finished list as shown (after the search).
class BalanceiroOperacoesFinalizadasModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    void setOperacoes(QList<QJsonObject> operacoes);
    const QJsonObject &operacao(int row) const { return m_operacoes.at(row); }
    const QList<QJsonObject> &operacoes() const { return m_operacoes; }

private:
    QList<QJsonObject> m_operacoes;
};

// Draws one entry as a card: a load (teal, truck) or a weighing (violet,
// scale), with the "Ações" button at its right.
class BalanceiroOperacaoRow : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int kAcoesWidth = 44;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Where the "Ações" button of a row drawn in rect lies.
    static QRect acoesRect(const QRect &rect);
};

class BalanceiroOperacoesFinalizadasTab : public QWidget {
    Q_OBJECT

public:
    static inline const QString kTitulo = QStringLiteral("Códigos finalizados");
    static inline const QString kAtualizar = QStringLiteral("Atualizar");
    static inline const QString kBuscaHint = QStringLiteral("Buscar por código, placa ou material...");
    static inline const QString kNenhumaEncontrada = QStringLiteral("Nenhuma operação encontrada");
    static inline const QString kNenhumFinalizado = QStringLiteral("Nenhum código finalizado");
    static inline const QString kAguardando = QStringLiteral("Aguardando complemento");
    static inline const QString kAcoes = QStringLiteral("Ações");
    static inline const QString kFinalizar = QStringLiteral("Finalizar");
    static inline const QString kReabrir = QStringLiteral("Reabrir");

    explicit BalanceiroOperacoesFinalizadasTab(BalanceiroSection &section, QWidget *parent = nullptr);
    ~BalanceiroOperacoesFinalizadasTab() override;

    QListView *lista() const { return m_lista; }
    BalanceiroOperacoesFinalizadasModel *model() const { return m_model; }
    QLineEdit *busca() const { return m_busca; }
    QWidget *secaoAguardando() const { return m_aguardando; }

    // The row menu of a shown row, as the "Ações" button opens it.
    void abrirMenu(int row);

private:
    void render();
    void renderAguardando();
    void renderLista();
    void onRowClicked(const QModelIndex &index, const QPoint &pos);
    void runAcao(QJsonObject operacao, const QString &acao);
    bool eventFilter(QObject *watched, QEvent *event) override;

    BalanceiroSection &m_section;
    QLineEdit *m_busca = nullptr;
    QWidget *m_aguardando = nullptr;
    QVBoxLayout *m_aguardandoCards = nullptr;
    QStackedLayout *m_corpo = nullptr;
    QWidget *m_progresso = nullptr;
    QLabel *m_vazio = nullptr;
    QWidget *m_vazioPage = nullptr;
    QListView *m_lista = nullptr;
    BalanceiroOperacoesFinalizadasModel *m_model = nullptr;
    QList<QJsonObject> m_trancadasDesenhadas;
    bool m_busyDesenhado = false;
    bool m_aguardandoBuilt = false;
};

}  // namespace qv
