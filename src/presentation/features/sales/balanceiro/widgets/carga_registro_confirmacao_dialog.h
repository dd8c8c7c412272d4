#pragma once

// The summary a load is confirmed from before it is registered: its header,
// its lines, for a departure whether the driver signs the load-out term, and
// the photos of the whole load, which are added and removed on the draft at
// once (they stay with it also when the operator goes back).
#include "presentation/features/sales/balanceiro/state/carga_rascunho_linha.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace qv {

struct CargaConfirmacaoTexts {
    static QString titulo(const QString &tipo) { return QStringLiteral("Confirmar ") + tipo; }
    static inline const QString dica = QStringLiteral(
        "Revise os dados antes de registrar. Tudo já está gravado no rascunho; se o app fechar, os dados voltam ao "
        "reabrir.");
    static inline const QString materiais = QStringLiteral("Materiais");
    static inline const QString termo = QStringLiteral("Exigir assinatura do termo (Velmora)");
    static inline const QString termoDica = QStringLiteral(
        "Somente saída: o motorista confirma no tablet o conteúdo da carga, a placa e o próprio nome. Não é o termo "
        "de compra/pedidos.");
    static inline const QString fotos = QStringLiteral("Fotos da carga (caçamba/carroceria)");
    static inline const QString fotosDica =
        QStringLiteral("Opcionais. Ficam gravadas na hora no rascunho (distintas das fotos de cada material).");
    static inline const QString semFotos = QStringLiteral("Nenhuma foto da carga ainda.");
    static inline const QString adicionarFoto = QStringLiteral("Adicionar foto da carga");
    static inline const QString voltar = QStringLiteral("Voltar");
    static inline const QString confirmar = QStringLiteral("Confirmar registro");
    static inline const QString semMotorista =
        QStringLiteral("Selecione o motorista para exigir a assinatura do termo.");
    static inline const QString naoIdentificado = QStringLiteral("Não identificado");
    static inline const QString vazio = QStringLiteral("—");
};

// The load as the dialog shows it; the texts are fixed when it opens.
struct CargaConfirmacaoResumo {
    QString sentido;          // "ENTRADA" or "SAIDA"
    QString codigoOperacao;   // empty without a number
    bool clienteNaoIdentificado = false;
    QString clienteNome;
    QString placa;
    QString motoristaNome;
    QList<ItemCargaRascunho> linhas;

    QString clienteTexto() const;
    QString placaTexto() const;
    QString motoristaTexto() const;
};

// The photos of the whole load, held by the tab.
struct CargaConfirmacaoFotos {
    std::function<QList<ImagemCargaRascunho>()> atuais;
    std::function<QCoro::Task<>()> adicionar;
    std::function<QCoro::Task<>(qint64 fotoId)> remover;
    // Reloads the list from the draft (nothing without a draft group).
    std::function<QCoro::Task<>()> recarregar;
};

struct CargaConfirmacaoResultado {
    bool exigirAssinaturaTermo = false;
    bool ok = false;
};

// The dialog's content.
class CargaRegistroConfirmacaoForm : public QWidget {
    Q_OBJECT
public:
    CargaRegistroConfirmacaoForm(CargaConfirmacaoResumo resumo, CargaConfirmacaoFotos fotos,
                                 QWidget *parent = nullptr);

    // Draws the photos again from the tab's current list.
    void redesenharFotos();
    // "Confirmar registro": closes with the answer, or keeps the dialog open
    // when the term is asked for without a driver.
    void confirmar();

    QCheckBox *termoCheck() const { return m_termo; }
    QPushButton *adicionarFotoButton() const { return m_adicionar; }
    QLabel *contadorFotos() const { return m_contador; }

private:
    QCoro::Task<> adicionarFoto();
    QCoro::Task<> removerFoto(qint64 fotoId);
    QWidget *miniatura(const ImagemCargaRascunho &foto, QWidget *parent);

    CargaConfirmacaoResumo m_resumo;
    CargaConfirmacaoFotos m_fotos;
    QCheckBox *m_termo = nullptr;
    QLabel *m_contador = nullptr;
    QWidget *m_galeria = nullptr;
    QLabel *m_semFotos = nullptr;
    QPushButton *m_adicionar = nullptr;
    bool m_ocupado = false;
};

// Opens the dialog; "Voltar" and any other way out give (false, false). A
// click beside it does not close it.
QCoro::Task<CargaConfirmacaoResultado> confirmarRegistroCarga(QWidget *context, CargaConfirmacaoResumo resumo,
                                                              CargaConfirmacaoFotos fotos);

}  // namespace qv
