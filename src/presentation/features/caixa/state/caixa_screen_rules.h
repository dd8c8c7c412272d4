#pragma once

#include <QString>

#include <optional>

namespace qv {

// The rules of the cash desk screen that follow from its settings and its
// session, and the texts it shows.
struct CaixaScreenTexts {
    static inline const QString kTabCaixa = QStringLiteral("Caixa");
    static inline const QString kTabMovimentacoes = QStringLiteral("Movimentações");
    static inline const QString kTabRecebimentos = QStringLiteral("Recebimentos");
    static inline const QString kLoadFailed = QStringLiteral("Nao foi possivel carregar o caixa.");
    static inline const QString kUnavailable = QStringLiteral("INDISPONÍVEL");
    static inline const QString kOpen = QStringLiteral("Abrir Caixa");
    static inline const QString kOpenMessage = QStringLiteral("Informe o saldo inicial em dinheiro.");
    static inline const QString kOpenField = QStringLiteral("Saldo inicial");
    static inline const QString kOpenConfirm = QStringLiteral("Abrir");
    static inline const QString kCancel = QStringLiteral("Cancelar");
    static inline const QString kInvalidAmount = QStringLiteral("Valor inválido.");
    static inline const QString kInactive = QStringLiteral("Caixa está desativado nas configurações");
    static inline const QString kInvalidUser = QStringLiteral("Usuário inválido para abrir caixa");
    static inline const QString kOpened = QStringLiteral("Caixa aberto com sucesso");
    static inline const QString kOpenFailed = QStringLiteral("Nao foi possivel abrir o caixa.");
    static inline const QString kNoSessionToClose = QStringLiteral("Nenhuma sessão aberta para fechar");
    static inline const QString kCloseTitle = QStringLiteral("Fechar Caixa");
    static inline const QString kCloseMessage = QStringLiteral("Deseja fechar o caixa atual?");
    static inline const QString kCloseConfirm = QStringLiteral("Fechar caixa");
    static inline const QString kClosed = QStringLiteral("Caixa fechado com sucesso");
    static inline const QString kCloseFailed = QStringLiteral("Nao foi possivel fechar o caixa.");
    static inline const QString kCloseNeedsFigures =
        QStringLiteral("Os valores do período não foram carregados. Atualize o caixa antes de fechar.");
    static inline const QString kScan = QStringLiteral("Escanear QR Code");
    static inline const QString kEntry = QStringLiteral("Registrar entrada");
    static inline const QString kExit = QStringLiteral("Registrar saída");
    static inline const QString kHistory = QStringLiteral("Histórico de sessões");
    static inline const QString kSummaryTitle = QStringLiteral("Resumo financeiro");
    static inline const QString kActionsMenuTitle = QStringLiteral("Ações do caixa");
    static inline const QString kActionsMenuCollapse = QStringLiteral("Toque para recolher");
    static inline const QString kActionsMenuExpand = QStringLiteral("Toque para expandir");
    static inline const QString kActionsMenuHint =
        QStringLiteral("Caixa físico fechado: entradas/saídas só em PIX, cartão ou transferência.");
    static inline const QString kPeriodCardTitle = QStringLiteral("Filtro por período");
    static inline const QString kDrawerExpandedTitle = QStringLiteral("Filtros e status");
    static inline const QString kDrawerCollapsedTitle = QStringLiteral("Puxe ou toque para filtros");
};

// 0 ("Caixa"), 1 ("Movimentações") or 2 ("Recebimentos") for the route's tab.
int caixaInitialTabIndex(const std::optional<QString> &tab);

// The local settings and the session as the screen reads them.
struct CaixaScreenMode {
    bool active = true;
    QString mode = QStringLiteral("hibrido");
    bool sessionOpen = false;
    bool busy = false;

    // The electronic and hybrid desks take payments without an open session.
    bool allowsElectronicWithoutOpenSession() const;
    bool mayOpen() const;
    bool mayScan() const;
    bool mayClose() const;
};

// The opening balance typed by the cashier: an amount of money of 0 or more,
// to the centavo (0 when nothing was typed); none for a text that is no
// amount, one with more than two decimals, or a negative one.
std::optional<double> caixaOpeningBalance(const QString &text);

}  // namespace qv
