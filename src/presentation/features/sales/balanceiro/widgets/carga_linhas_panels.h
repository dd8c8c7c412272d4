#pragma once

// The two panels of the load tab around its material lines.
//
// Left: the direction ("Chegada" / "Saída"), the notice about a draft of
// another computer, the "Cliente", "Caminhão" and "Motorista" chips, the row
// of actions, and the line-entry fields: "Material" with its suggestion list
// (Down and Up move the highlight, Escape hides it, Enter takes the
// highlighted row) and "Quantidade" (blank = a line without weight; a
// barcode reader's Enter adds nothing). While the load is being registered the
// whole panel ignores input and is drawn dimmed.
//
// Right: the summary box (operation, client, direction, total weight, lines,
// truck, driver, date with its calendar button) and the lines, each with its
// weight, its photos, its removal and its packaging.
//
// Both draw from the tab's state, in place, on every change of it; the texts
// of the fields live in that state, so a panel made again (the tab changes
// its layout) shows what was typed.
#include "domain/entities/material_item.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QButtonGroup;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace qv {

class EntradaSaidaCargaTab;
enum class QuarvGlyph;
struct ItemCargaRascunho;

// A chip of a party of the load: pressing it picks, its clear button (present
// only while the party is set) clears.
class CargaParteChip : public QFrame {
    Q_OBJECT
public:
    CargaParteChip(const QString &rotulo, const QString &dicaLimpar, QWidget *parent = nullptr);

    void setSelecionado(bool selecionado, QuarvGlyph glyph);
    bool selecionado() const { return m_selecionado; }
    QToolButton *botao() const { return m_botao; }
    QToolButton *botaoLimpar() const { return m_limpar; }

Q_SIGNALS:
    void escolher();
    void limpar();

private:
    QToolButton *m_botao = nullptr;
    QToolButton *m_limpar = nullptr;
    bool m_selecionado = false;
};

class CargaPainelEsquerdo : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAlturaMaximaSugestoes = 220;

    CargaPainelEsquerdo(EntradaSaidaCargaTab &tab, bool preencherAltura, QWidget *parent = nullptr);
    ~CargaPainelEsquerdo() override;

    QLineEdit *materialField() const { return m_material; }
    QLineEdit *quantidadeField() const { return m_quantidade; }
    QListWidget *sugestoesLista() const { return m_sugestoes; }
    QPushButton *botaoChegada() const { return m_chegada; }
    QPushButton *botaoSaida() const { return m_saida; }
    QLabel *avisoLabel() const { return m_aviso; }
    CargaParteChip *chipCliente() const { return m_chipCliente; }
    CargaParteChip *chipCaminhao() const { return m_chipCaminhao; }
    CargaParteChip *chipMotorista() const { return m_chipMotorista; }

    // The matches of the material text now (at most 40).
    QList<MaterialItem> materiaisFiltrados() const;
    // Takes a material into the fields, then the focus to "Quantidade" with
    // its text selected, so typing replaces it.
    // By value: the material often comes from the suggestion list, which the
    // change it makes rebuilds.
    void aplicarMaterialSelecionado(MaterialItem material);
    // Enter in "Material".
    void onMaterialFieldSubmitted();
    void focarMaterial();

    // Draws from the tab's state.
    void render();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildSentido();
    QWidget *buildChips();
    QWidget *buildCamposItem();
    void renderSugestoes();
    void onMaterialEditado(const QString &texto);
    void onQuantidadeEditada(const QString &texto);

    QPointer<EntradaSaidaCargaTab> m_tab;
    bool m_preencherAltura = false;
    QButtonGroup *m_sentido = nullptr;
    QPushButton *m_chegada = nullptr;
    QPushButton *m_saida = nullptr;
    QLabel *m_aviso = nullptr;
    CargaParteChip *m_chipCliente = nullptr;
    CargaParteChip *m_chipCaminhao = nullptr;
    CargaParteChip *m_chipMotorista = nullptr;
    QFrame *m_entrada = nullptr;
    QLineEdit *m_material = nullptr;
    QLineEdit *m_quantidade = nullptr;
    QListWidget *m_sugestoes = nullptr;
    // What the suggestion list was last filled from.
    QString m_sugestoesTexto;
    QList<MaterialItem> m_sugestoesMateriais;
    QList<MaterialItem> m_sugestoesCatalogo;
    bool m_sugestoesPreenchidas = false;
};

// One line of the load: material, weight, "Ver fotos" with the photo count,
// the removal, and below them the truck's plate with the line's packaging.
class CargaLinhaRow : public QFrame {
    Q_OBJECT
public:
    CargaLinhaRow(const ItemCargaRascunho &linha, const QString &placa, bool registrando, QWidget *parent = nullptr);

    QString chave() const { return m_chave; }
    QLabel *pesoLabel() const { return m_peso; }
    QPushButton *botaoFotos() const { return m_fotos; }
    QLabel *fotosBadge() const { return m_badge; }
    QToolButton *botaoRemover() const { return m_remover; }
    QPushButton *botaoEmbalagem() const { return m_embalagem; }

Q_SIGNALS:
    void verFotos();
    void remover();
    void escolherEmbalagem();

private:
    QString m_chave;
    QLabel *m_peso = nullptr;
    QPushButton *m_fotos = nullptr;
    QLabel *m_badge = nullptr;
    QToolButton *m_remover = nullptr;
    QPushButton *m_embalagem = nullptr;
};

// A small label over a one-line value, both cut with an ellipsis.
class CargaResumoCelula : public QWidget {
    Q_OBJECT
public:
    CargaResumoCelula(const QString &rotulo, Qt::Alignment alinhamentoValor = Qt::AlignLeft | Qt::AlignVCenter,
                      std::optional<QColor> valorColor = std::nullopt, QWidget *parent = nullptr);

    void setValor(const QString &valor);
    QString valor() const { return m_valorTexto; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void elidir();

    QLabel *m_rotulo = nullptr;
    QLabel *m_valor = nullptr;
    QString m_rotuloTexto;
    QString m_valorTexto;
};

class CargaPainelDireito : public QWidget {
    Q_OBJECT
public:
    explicit CargaPainelDireito(EntradaSaidaCargaTab &tab, QWidget *parent = nullptr);

    CargaResumoCelula *celulaOperacao() const { return m_operacao; }
    CargaResumoCelula *celulaCliente() const { return m_cliente; }
    CargaResumoCelula *celulaSentido() const { return m_sentido; }
    CargaResumoCelula *celulaPesoTotal() const { return m_pesoTotal; }
    CargaResumoCelula *celulaItens() const { return m_itens; }
    CargaResumoCelula *celulaCaminhao() const { return m_caminhao; }
    CargaResumoCelula *celulaMotorista() const { return m_motorista; }
    CargaResumoCelula *celulaData() const { return m_data; }
    QToolButton *botaoDataHora() const { return m_dataHora; }
    // The rows in list order.
    QList<CargaLinhaRow *> linhas() const;

    // Draws from the tab's state.
    void render();

private:
    QWidget *buildResumo();
    void renderLinhas();

    QPointer<EntradaSaidaCargaTab> m_tab;
    CargaResumoCelula *m_operacao = nullptr;
    CargaResumoCelula *m_cliente = nullptr;
    CargaResumoCelula *m_sentido = nullptr;
    CargaResumoCelula *m_pesoTotal = nullptr;
    CargaResumoCelula *m_itens = nullptr;
    CargaResumoCelula *m_caminhao = nullptr;
    CargaResumoCelula *m_motorista = nullptr;
    CargaResumoCelula *m_data = nullptr;
    QToolButton *m_dataHora = nullptr;
    QWidget *m_lista = nullptr;
    QVBoxLayout *m_listaLayout = nullptr;
    // What the rows were last drawn from.
    QString m_linhasChave;
};

// The line actions of the tab, each checking afterwards that the tab is still
// there. The removal and the packaging name the line by its key.
QCoro::Task<> removerItemCarga(QPointer<EntradaSaidaCargaTab> tab, QString key);
QCoro::Task<> escolherEmbalagemLinha(QPointer<EntradaSaidaCargaTab> tab, QString key);
// The calendar button: a day, then a time; cancelling either changes nothing.
QCoro::Task<> alterarDataHoraCarga(QPointer<EntradaSaidaCargaTab> tab);

}  // namespace qv
