#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

class SalesController;

inline const QString kTabelaDesteClienteTitle = QStringLiteral("Tabela deste cliente");
inline const QString kQualClienteTitle = QStringLiteral("Qual cliente?");
inline const QString kTabelaPrecosIlegivel = QStringLiteral("Não foi possível ler os preços desta tabela.");

// What became of the offer of the payee's linked price table, for the
// finalize flow.
enum class OfertaTabelaPagamento {
    seguir,     // go on finalizing
    voltar,     // back to the finalize dialog
    aplicada,   // the table's prices were applied: the operator reviews them
    cancelada,  // the application was abandoned; prices unchanged
};

// A purchase without an identified supplier: blank, "não identificado" or
// "nao identificado" (with a blank or an underscore), any case.
bool fornecedorCompraAusente(const std::optional<QString> &supplier);

// Before a purchase without a named supplier is finalized: when the chosen
// payee is linked to clients with a price table, offers to apply that table
// to the lines. Messages and dialogs appear over the context; when the
// context goes away meanwhile the offer ends quietly.
QCoro::Task<OfertaTabelaPagamento> oferecerTabelaDoPagamentoVinculado(QWidget *context, SalesController *controller,
                                                                      std::optional<qint64> pagamentoId,
                                                                      std::optional<QString> supplier);

// The operator's answer to the choice among several linked clients.
struct EscolhaClienteDaConta {
    enum class Kind { voltar, manter, cliente };
    Kind kind = Kind::voltar;
    QJsonObject client;
};
QCoro::Task<EscolhaClienteDaConta> escolherClienteDaConta(QWidget *context, QList<QJsonObject> clients);

// Shows each line's current and table price and, when confirmed, makes the
// client the supplier and applies the prices that differ by more than 0.009.
QCoro::Task<OfertaTabelaPagamento> confirmarPrecosDaTabela(QWidget *context, SalesController *controller,
                                                           QJsonObject client, qint64 pagamentoId);

}  // namespace qv
