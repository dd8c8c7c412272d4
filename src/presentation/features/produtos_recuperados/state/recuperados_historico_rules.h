#pragma once

// The texts and rules of the store's sales history: how a sale's date is
// written, and the messages of the detail, printing and cancellation.
#include <QList>
#include <QString>

#include <optional>

namespace qv {

struct RecuperadosHistoricoTexts {
    static inline const QString kTitulo = QStringLiteral("Movimentações");
    static inline const QString kAtualizar = QStringLiteral("Atualizar");
    static inline const QString kTentarNovamente = QStringLiteral("Tentar novamente");
    static inline const QString kVazio = QStringLiteral("Nenhuma venda registrada.");
    static inline const QString kVendaPrefixo = QStringLiteral("Venda #");
    static inline const QString kCancelada = QStringLiteral("Cancelada");
    static inline const QString kCliente = QStringLiteral("Cliente: ");
    static inline const QString kData = QStringLiteral("Data: ");
    static inline const QString kUsuario = QStringLiteral("Usuário: ");
    static inline const QString kTotal = QStringLiteral("Total: ");
    static inline const QString kSemValor = QStringLiteral("—");
    static inline const QString kToqueParaItens = QStringLiteral("Toque para ver os itens");
    static inline const QString kCancelarOperacao = QStringLiteral("Cancelar operação");
    static inline const QString kCarregandoDetalhes = QStringLiteral("Carregando detalhes da venda...");
    static inline const QString kOperacaoCancelada = QStringLiteral("Operação cancelada — estoque restituído");
    static inline const QString kItens = QStringLiteral("Itens");
    static inline const QString kMaterialOrigem = QStringLiteral("Material origem: ");
    static inline const QString kPrecoUnitario = QStringLiteral("Preço unitário: ");
    static inline const QString kTotalItem = QStringLiteral(" · Total: ");
    static inline const QString kImprimirCupom = QStringLiteral("Imprimir cupom");
    static inline const QString kVisualizarCupom = QStringLiteral("Visualizar cupom");
    static inline const QString kFechar = QStringLiteral("Fechar");
    static inline const QString kVoltar = QStringLiteral("Voltar");
    static inline const QString kFalhaImprimir = QStringLiteral("Nao foi possivel imprimir o cupom.");
};

// "—" for none or an empty text; an ISO 8601 date and time in this
// computer's local time as "dd/MM/yyyy HH:mm" (a time without a zone is taken
// as local); any other text as it came.
QString recuperadosFormatarData(const std::optional<QString> &texto);

// "Não foi possível carregar os detalhes da venda #7."
QString recuperadosDetalheFalhou(qint64 id);
// "Cupom da venda #7 enviado para impressão."
QString recuperadosCupomEnviado(qint64 id);
// "Cupom — venda #7", the receipt preview's title.
QString recuperadosTituloCupom(qint64 id);
// "Confirma o cancelamento da venda #7?\n\nO estoque de cada material origem
// será restituído automaticamente."
QString recuperadosConfirmarCancelamento(qint64 id);
// "Operação #7 cancelada. Estoque restituído."
QString recuperadosCancelamentoFeito(qint64 id);
// "Falha ao cancelar operação #7."
QString recuperadosCancelamentoFalhou(qint64 id);

}  // namespace qv

namespace qv {

// What the detail of a sale offers, in the order of its buttons.
enum class RecuperadoVendaDetalheAcao { cancelar, imprimir, visualizar, fechar };

// Cancelling only for a sale not cancelled and a user with the right; the
// receipt only with the print right; "Fechar" always.
QList<RecuperadoVendaDetalheAcao> recuperadosDetalheAcoes(bool cancelada, bool canCancelar, bool canImprimir);

}  // namespace qv
