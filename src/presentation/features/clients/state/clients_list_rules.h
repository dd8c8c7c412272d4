#pragma once

// The rules of the clients list that need no widget: which accounts owe or are
// owed, the order the rows are listed in, the "Total a receber", the local
// filter applied to the service's answer and the paging limits.
#include "domain/entities/contact_summary.h"

#include <QList>
#include <QString>

#include <optional>

namespace qv {

struct ClientsListTexts {
    static inline const QString kTitle = QStringLiteral("Clientes");
    static inline const QString kTabClientes = QStringLiteral("Clientes");
    static inline const QString kTabContaPix = QStringLiteral("Conta e PIX");
    static inline const QString kFechar = QStringLiteral("Fechar");
    static inline const QString kSearchHint = QStringLiteral("Pesquisar por nome, código ou documento");
    static inline const QString kAtualizar = QStringLiteral("Atualizar");
    static inline const QString kCadastrar = QStringLiteral("Cadastrar");
    static inline const QString kTotalAReceber = QStringLiteral("Total a receber");
    static inline const QString kMaisSelecionados = QStringLiteral("Mais selecionados");
    static inline const QString kTentarNovamente = QStringLiteral("Tentar novamente");
    static inline const QString kNenhum = QStringLiteral("Nenhum cadastro encontrado.");
    static inline const QString kRoleParaMais = QStringLiteral("Role para carregar mais clientes");
    static inline const QString kFalhaCarregar = QStringLiteral("Falha ao carregar clientes.");
    static inline const QString kDevedorTag = QStringLiteral("DEVEDOR");
    static inline const QString kDeve = QStringLiteral("Cliente deve à empresa: ");
    static inline const QString kAFavor = QStringLiteral("Saldo a favor do cliente: ");
    static inline const QString kEmDia = QStringLiteral("Conta em dia");
    static inline const QString kSaldoIndisponivel = QStringLiteral("Saldo indisponível");
    static inline const QString kCodigo = QStringLiteral("Código: ");
    static inline const QString kDocumento = QStringLiteral("Documento: ");
    static inline const QString kTabela = QStringLiteral("Tabela: ");
    static inline const QString kPagamento = QStringLiteral("Pagamento: #");
    static inline const QString kAcoes = QStringLiteral("Ações do cliente");
    static inline const QString kSemPermissaoExtrato = QStringLiteral("Sem permissão para ver conta corrente.");
    static inline const QString kSemPermissaoLancamento =
        QStringLiteral("Sem permissão para lançamentos na conta corrente.");
    static inline const QString kFalhaPerfil = QStringLiteral("Falha ao carregar perfil.");
    static inline const QString kNovoLancamento = QStringLiteral("Novo lançamento");
    static inline const QString kLancamentoRegistrado = QStringLiteral("Lancamento registrado. Novo saldo: ");
};

// Money below this many reais either way counts as an even account.
inline constexpr double kSaldoTolerance = 0.009;

// The client owes the yard: a balance below -0.009.
bool isSaldoDevedor(std::optional<double> saldo);
// The yard owes the client: a balance above 0.009.
bool isSaldoCredor(std::optional<double> saldo);

// "Cliente deve à empresa: R$ 1.250,50", "Saldo a favor do cliente: R$ 0,01",
// "Conta em dia"; none without a balance.
std::optional<QString> formatClientSaldoLabel(std::optional<double> saldo);

// Debtors first, the largest debt first (equal debts keep their order); then
// the others by lower-cased name in code-unit order. Without the right to see
// accounts, every row by name.
void sortClientsForDisplay(QList<ContactSummary> &rows, bool canViewAccount);

// What the debtors of the rows owe, in whole centavos (each debt rounded to
// the cent before it is added).
qint64 totalAReceberCents(const QList<ContactSummary> &rows);
// The total as the card shows it ("R$ 1.234,56").
QString formatTotalAReceber(qint64 cents);
// Whether the card is drawn in the error colours.
bool totalAReceberIsDue(qint64 cents);

// The rows of an answer that the query keeps, matched in lower case (accents as
// they stand). A blank query keeps all. With `exactName` the rows whose trimmed
// name is the query, when there is one; otherwise, and without it, the rows
// whose name, code or document contains the query.
QList<ContactSummary> filterClientsByQuery(const QList<ContactSummary> &rows, const QString &query, bool exactName);

// The list's paging: the whole list is asked again with a larger limit.
struct ClientsPaging {
    static constexpr qint64 kFirstLimit = 500;
    static constexpr qint64 kStep = 500;
    static constexpr qint64 kMaxLimit = 1500;
    // Within this many pixels of the end the next page is asked.
    static constexpr int kLoadMoreDistance = 240;

    static qint64 nextLimit(qint64 limit);
    // Whether an answer may have more rows: only unfiltered, when it filled
    // the limit and the limit can still grow.
    static bool hasMoreAfter(const QString &query, qsizetype answered, qint64 limit);
};

// One answer of the service made ready for the list.
struct ClientsAnswerView {
    QList<ContactSummary> rows;
    bool hasMore = false;
    // Set only for an unfiltered answer: a search keeps the last total.
    std::optional<qint64> totalCents;
};

ClientsAnswerView viewOfClientsAnswer(const QList<ContactSummary> &answer, const QString &query, bool exactName,
                                      qint64 limit, bool canViewAccount);

}  // namespace qv
