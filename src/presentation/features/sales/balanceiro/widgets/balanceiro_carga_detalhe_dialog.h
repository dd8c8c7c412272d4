#pragma once

// The detail of a finished load operation (its header, its lines with their
// photos and the actions on it) and the cancelling of its active lines from
// the finished-operations list. Both take the scale-operator section as
// context: nothing is shown once it has gone away.
//
// Opening reads every line's photos behind a wait that cannot be dismissed
// (at most four requests at once); a photo that cannot be downloaded is
// shown broken, a failure the service calls do not absorb closes the wait,
// opens no dialog and is passed on to the caller.
#include "presentation/features/sales/balanceiro/controller/balanceiro_carga_fotos_loader.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QFrame;
class QHBoxLayout;
class QVBoxLayout;

namespace qv {

class QuarvFlowLayout;

// What the detail dialog shows; read once when it opens.
struct DetalheOperacaoCargaBody {
    QString codigo;
    QString sentidoLabel;  // "Entrada" or "Saída"
    QString placa;
    QString responsavel;
    QString cliente;
    QString motorista;
    QString statusLabel;
    QString dataHora;
    QList<QJsonObject> linhas;
    FotosCargaPorLinha fotosPorLinha;
    std::function<void(QByteArray)> onFotoTap;
};

// The actions the dialog offers beside "Fechar", each shown under its
// condition (status, direction, rights).
enum class DetalheOperacaoCargaAcao { imprimirCupom, pdfA4, verTermo, gerarTermo };

struct DetalheOperacaoCargaAcoes {
    bool imprimirCupom = false;
    bool pdfA4 = false;
    bool termo = false;  // "Ver termo" and "Gerar termo"
};

struct DetalheOperacaoCargaTexts {
    static inline const QString kTituloPrefixo = QStringLiteral("Operação ");
    static inline const QString kResponsavel = QStringLiteral("Responsável pela marcação");
    static inline const QString kCliente = QStringLiteral("Cliente");
    static inline const QString kMotorista = QStringLiteral("Motorista");
    static inline const QString kData = QStringLiteral("Data");
    static inline const QString kVazio = QStringLiteral("—");
    static inline const QString kSemFotos = QStringLiteral("Sem fotos");
    static inline const QString kImprimirCupom = QStringLiteral("Imprimir cupom");
    static inline const QString kPdfA4 = QStringLiteral("PDF A4");
    static inline const QString kVerTermo = QStringLiteral("Ver termo");
    static inline const QString kGerarTermo = QStringLiteral("Gerar termo");
    static inline const QString kFechar = QStringLiteral("Fechar");
    static inline const QString kJaCancelada = QStringLiteral("Operação já cancelada.");
    static inline const QString kFalhaCancelar = QStringLiteral("Falha ao cancelar.");
    static inline const QString kVoltar = QStringLiteral("Voltar");
};

// The dialog widget itself (tests reach its parts through it).
class DetalheOperacaoCargaView : public QWidget {
    Q_OBJECT
public:
    DetalheOperacaoCargaView(DetalheOperacaoCargaBody body, DetalheOperacaoCargaAcoes acoes,
                             QWidget *parent = nullptr);
    const DetalheOperacaoCargaBody &body() const { return m_body; }

Q_SIGNALS:
    void acaoEscolhida(qv::DetalheOperacaoCargaAcao acao);

private:
    // The steps of the constructor.
    void montarCabecalho(QWidget *conteudo, QVBoxLayout *corpo, qreal tamanhoTitulo);
    QFrame *montarCartaoLinha(const QJsonObject &linha, QWidget *conteudo);
    void montarFotos(QHBoxLayout *segunda, const QList<FotoCargaDetalhe> &fotos, QWidget *cartao);
    QuarvFlowLayout *montarAcoes(const DetalheOperacaoCargaAcoes &acoes);

    DetalheOperacaoCargaBody m_body;
};

// Shows the body; completes with the action chosen, or none when closed.
QCoro::Task<std::optional<DetalheOperacaoCargaAcao>> showDetalheOperacaoCargaDialog(QWidget *context,
                                                                                   DetalheOperacaoCargaBody body,
                                                                                   DetalheOperacaoCargaAcoes acoes);

// What the section does for the coupon of a load (printing it, or its
// preview when there is no printer).
using ImprimirCupomCarga = std::function<QCoro::Task<>(QWidget *context, QJsonObject operacao)>;

// Reads the photos, opens the detail and runs the action chosen: the coupon
// through imprimirCupom, the A4 document, the load term.
QCoro::Task<> abrirDetalheOperacaoCarga(QWidget *section, QJsonObject operacao, ImprimirCupomCarga imprimirCupom);

// Cancels the active lines of a load operation after one question, one
// request per line; a failure does not stop the others. Reports how many
// succeeded and, when any did, calls recarregar (the finished list's reload).
QCoro::Task<> cancelarSaidaCargaDaLista(QWidget *section, QJsonObject operacao, std::function<void()> recarregar);

}  // namespace qv
