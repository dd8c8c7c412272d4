#pragma once

#include "domain/entities/employee_payment_entry.h"
#include "infrastructure/sales/sales_local_data_source_employees.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace qv {

// How long the history's messages stay, as every message of the HR screen.
inline constexpr std::chrono::milliseconds kPaymentsHistorySnack{4000};

struct PaymentsHistoryTexts {
    static inline const QString kAno = QStringLiteral("Ano:");
    static inline const QString kAtualizar = QStringLiteral("Atualizar");
    static inline const QString kVazio = QStringLiteral("Nenhum pagamento encontrado.");
    static inline const QString kFalhaCarregar = QStringLiteral("Falha ao carregar pagamentos. Tente atualizar.");
    static inline const QString kUsuario = QStringLiteral("Usuário: ");
    static inline const QString kSemData = QStringLiteral("-");
    static inline const QString kMenuTitulo = QStringLiteral("Ações do pagamento");
    static inline const QString kEditar = QStringLiteral("Editar pagamento");
    static inline const QString kExcluir = QStringLiteral("Excluir pagamento");
    static inline const QString kIndisponivel = QStringLiteral("Não disponível");
    static inline const QString kSemIdEdicao =
        QStringLiteral("Registro sem identificador (id); edição não é suportada.");
    static inline const QString kSemIdExclusao =
        QStringLiteral("Registro sem identificador (id); exclusão não é suportada.");
    static inline const QString kOk = QStringLiteral("OK");
    static inline const QString kEditarTitulo = QStringLiteral("Editar pagamento — ");
    static inline const QString kValor = QStringLiteral("Valor");
    static inline const QString kDataPagamento = QStringLiteral("Data pagamento");
    static inline const QString kTipo = QStringLiteral("Tipo");
    static inline const QString kEspecifique = QStringLiteral("Especifique");
    static inline const QString kObservacao = QStringLiteral("Observação");
    static inline const QString kCancelar = QStringLiteral("Cancelar");
    static inline const QString kSalvar = QStringLiteral("Salvar");
    static inline const QString kFalhaSalvar = QStringLiteral("Falha ao salvar pagamento.");
    static inline const QString kFalhaExcluir = QStringLiteral("Falha ao excluir pagamento.");
    static inline const QString kOutros = QStringLiteral("Outros");
};

// The year's payments of every employee: the year shown, whether it loads and
// the entries in the service's order.
struct PaymentsHistoryTabState {
    int year = 0;
    bool loading = false;
    QList<EmployeePaymentEntry> entries;
    // The last load was refused: the list is not known, so it is not shown
    // as empty.
    bool loadFailed = false;

    // The current year, not loading, no entries.
    static PaymentsHistoryTabState initial(const QDate &today);
    // The years of the drop-down: three before the current one to two after.
    static QList<int> yearsOffered(int currentYear);

    PaymentsHistoryTabState copyWith(std::optional<int> year, std::optional<bool> loading = std::nullopt,
                                     std::optional<QList<EmployeePaymentEntry>> entries = std::nullopt) const;

    bool operator==(const PaymentsHistoryTabState &other) const = default;
};

// The texts of one row: the name with " — " and the transaction when there is
// one; the shown date ("dd/MM/yyyy HH:mm:ss", "-" without one); "Usuário: "
// and the login when there is one; the amount in reais.
QString paymentsHistoryTitle(const EmployeePaymentEntry &entry);
QString paymentsHistoryDateText(const std::optional<QDateTime> &date);
QString paymentsHistorySubtitle(const EmployeePaymentEntry &entry);
QString paymentsHistoryValueText(const EmployeePaymentEntry &entry);

// The types the edit dialog offers, "Outros" last.
QStringList paymentEditTypes();
// The type a stored transaction starts the edit on: none when blank, else by
// what the lower-cased text contains ("sal", "adi", "bon"), else "Outros".
std::optional<QString> paymentEditInitialType(const QString &transaction);
// "1500.00": the amount the edit dialog starts with (the payment's centavos,
// written so that saving it unchanged sends the same amount).
QString paymentEditValueText(qint64 cents);

// What the edit dialog holds when "Salvar" is pressed.
struct PaymentEditFields {
    QString valor;
    std::optional<QDateTime> data;
    std::optional<QString> tipo;
    QString especifique;
    QString observacao;
};

// The change to send, or none when the amount is not above 0 (typed amounts
// are read as everywhere: "1.500" is 1500, "1500,5" is 1500.5) or there is no
// date. The type is the one chosen, or the trimmed "Especifique" text with none
// chosen or "Outros"; blank texts are not sent; the user is `login`, "api"
// when blank.
std::optional<SalesLocalDataSource::EmployeePaymentChange> paymentEditChange(const PaymentEditFields &fields,
                                                                             const QString &login);

// The date and time a chosen day and time make: that day at that hour and
// minute, 0 seconds.
QDateTime paymentEditPickedDateTime(const QDate &day, const QTime &time);

}  // namespace qv
