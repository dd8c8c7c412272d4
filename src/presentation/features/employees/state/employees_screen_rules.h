#pragma once

// The HR screen's texts and the pure rules behind its list rows, its status
// changes and the payment link a reminder sends it.
#include "domain/entities/employee.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace qv {

struct EmployeesScreenTexts {
    static inline const QString kTitle = QStringLiteral("RH");
    static inline const QString kTabColaboradores = QStringLiteral("Colaboradores");
    static inline const QString kTabPagamentos = QStringLiteral("Pagamentos");
    static inline const QString kTabPonto = QStringLiteral("Controle de Ponto");
    static inline const QString kSearchHint = QStringLiteral("Pesquisar por nome, CPF, cidade");
    static inline const QString kNovo = QStringLiteral("Novo Funcionário");
    static inline const QString kVazio = QStringLiteral("Nenhum funcionário encontrado.");

    static inline const QString kMenuTitulo = QStringLiteral("Ações do colaborador");
    static inline const QString kMenuPagamento = QStringLiteral("Adicionar pagamento");
    static inline const QString kMenuEditar = QStringLiteral("Editar");
    static inline const QString kMenuDesligar = QStringLiteral("Desligar funcionário");
    static inline const QString kMenuExcluir = QStringLiteral("Excluir cadastro");
    static inline const QString kSomenteAtivos = QStringLiteral("Somente funcionários ATIVO podem receber pagamentos.");
    static inline const QString kPagamentoRegistrado = QStringLiteral("Pagamento registrado");

    static inline const QString kDesligarTitulo = QStringLiteral("Confirmar desligamento");
    static inline const QString kDesligar = QStringLiteral("Desligar");
    static inline const QString kDesligado = QStringLiteral("Desligado");
    static inline const QString kFalhaDesligar = QStringLiteral("Falha ao desligar");
    static inline const QString kExcluirTitulo = QStringLiteral("Excluir cadastro?");
    static inline const QString kExcluir = QStringLiteral("Excluir");
    static inline const QString kExcluido = QStringLiteral("Cadastro excluido");

    static inline const QString kStatus = QStringLiteral("Status");
    static inline const QString kSalvarStatus = QStringLiteral("Salvar Status");
    static inline const QString kStatusAtualizado = QStringLiteral("Status atualizado");
    static inline const QString kFalhaStatus = QStringLiteral("Falha ao atualizar status");
    static inline const QString kDetalhesDados = QStringLiteral("Dados Cadastrais");
    static inline const QString kDetalhesPagamentos = QStringLiteral("Pagamentos");
    static inline const QString kSheetDados = QStringLiteral("Dados");
    static inline const QString kSheetPagamento = QStringLiteral("Pagamento");
    static inline const QString kPonto = QStringLiteral("Ponto");
    static inline const QString kFechar = QStringLiteral("Fechar");
    static inline const QString kEditar = QStringLiteral("Editar");

    static QString desligarMensagem(const QString &nome) { return QStringLiteral("Desligar colaborador ") + nome + u'?'; }
    static QString excluirMensagem(const QString &nome) {
        return QStringLiteral("Excluir definitivamente ") + nome +
               QStringLiteral("?\n\nSo funciona se nao houver batidas de ponto nem pagamentos (use para remover "
                              "duplicata vazia). Quem tem historico deve ser apenas desligado.");
    }
};

// The three statuses the details offer, in their order.
const QStringList &employeeStatusOptions();

// A row of the list: the avatar's letter ("-" for an empty name), the
// subtitle (CPF/CNPJ, then city " / " UF, joined by " • "; empty when
// neither is there) and the next payment in reais (empty when none).
QString employeeAvatarLetter(const Employee &e);
QString employeeListSubtitle(const Employee &e);
QString employeeNextPaymentText(const Employee &e);

// The data view's lines; a missing value shows as "-". The sheet writes
// "Codigo" without its accent.
QStringList employeeDataLines(const Employee &e, bool sheet);

// The upsert of a status change or a dismissal: the record's fields as
// listed (the service blanks a text field it is not sent), with the change
// laid over them.
QVariantMap employeeStatusChange(const Employee &e, const QString &status);
QVariantMap employeeDismissal(const Employee &e);

// What a reminder's link to "/sales/employees" asks: pay the employee of
// "open_payment_for", with the reminder, forecast and due date when given.
// The underscore key is read first, the camel-case one when it is absent; a
// value that does not read counts as absent.
struct EmployeeReminderLink {
    qint64 codigo = 0;
    std::optional<qint64> lembreteId;
    std::optional<double> valorPrevisto;
    std::optional<QDate> dataVencimento;

    bool operator==(const EmployeeReminderLink &) const = default;
};
// None unless "open_payment_for" is a whole number.
std::optional<EmployeeReminderLink> parseEmployeeReminderLink(const QString &location);

}  // namespace qv
