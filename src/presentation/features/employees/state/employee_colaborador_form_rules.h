#pragma once

#include "domain/entities/employee.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace qv {

// The employee registration form as values: what it starts with, the masks of
// its document, phone and postal-code fields, its checks and the record it
// hands to the save. No widget: employees/widgets/employee_colaborador_form_dialog
// shows it.

struct EmployeeColaboradorFormTexts {
    static inline const QString kTituloNovo = QStringLiteral("Cadastrar colaborador");
    static inline const QString kTituloEdicao = QStringLiteral("Editar colaborador");
    static inline const QString kChipNovo = QStringLiteral("Novo cadastro");
    static inline const QString kChipEdicao = QStringLiteral("Edição");
    static inline const QString kAvisoRep = QStringLiteral(
        "Salve no Quarvex. Se houver REP compativel, voce pode enviar o cadastro ao dispositivo; a biometria facial "
        "e feita no equipamento.");
    static inline const QString kSecaoPrincipais = QStringLiteral("Dados principais");
    static inline const QString kSecaoEndereco = QStringLiteral("Endereco");
    static inline const QString kSecaoPagamento = QStringLiteral("Pagamento");
    static inline const QString kSecaoRep = QStringLiteral("Integracao REP");
    static inline const QString kNome = QStringLiteral("Nome completo *");
    static inline const QString kCodigo = QStringLiteral("Codigo (opcional)");
    static inline const QString kCpfCnpj = QStringLiteral("CPF / CNPJ");
    static inline const QString kEmail = QStringLiteral("E-mail (opcional)");
    static inline const QString kTelefone = QStringLiteral("Telefone");
    static inline const QString kCidade = QStringLiteral("Cidade");
    static inline const QString kUf = QStringLiteral("UF");
    static inline const QString kDataEfetivacao = QStringLiteral("Data efetivacao");
    static inline const QString kDataNascimento = QStringLiteral("Data nascimento");
    static inline const QString kRua = QStringLiteral("Rua");
    static inline const QString kNumero = QStringLiteral("Numero");
    static inline const QString kBairro = QStringLiteral("Bairro");
    static inline const QString kCep = QStringLiteral("CEP");
    static inline const QString kCtps = QStringLiteral("CTPS");
    static inline const QString kPeriodicidade = QStringLiteral("Periodicidade");
    static inline const QString kMatriculaRep = QStringLiteral("Matricula no REP (opcional)");
    static inline const QString kMatriculaRepAjuda =
        QStringLiteral("Se vazio, usa o CPF como referencia no equipamento.");
    static inline const QString kEnviarRep = QStringLiteral("Enviar cadastro ao dispositivo apos salvar");
    static inline const QString kEnviarRepAjuda =
        QStringLiteral("Cria o usuario no REP; biometria depois no equipamento.");
    static inline const QString kDispositivo = QStringLiteral("Dispositivo");
    static inline const QString kSemData = QStringLiteral("-");

    static inline const QString kInformeNome = QStringLiteral("Informe o nome");
    static inline const QString kCpfInvalido = QStringLiteral("CPF invalido");
    static inline const QString kCpfCnpjInvalido = QStringLiteral("CPF/CNPJ invalido");
    static inline const QString kSalarioInvalido =
        QStringLiteral("Valor inválido. Digite, por exemplo, 1.500,00 (até 2 casas decimais).");

    static inline const QString kSalvo = QStringLiteral("Colaborador salvo.");
    static inline const QString kSalvoCadastreBiometria = QStringLiteral("Colaborador salvo. Cadastre a biometria no REP.");
    static inline const QString kSalvoRepRecusou = QStringLiteral("Colaborador salvo, mas o REP recusou: ");
    static inline const QString kFalhaSalvar = QStringLiteral("Falha ao salvar colaborador.");
};

// The periodicities a pay can have, as the service writes them.
struct EmployeePeriodicidade {
    static inline const QString kDiaria = QStringLiteral("diaria");
    static inline const QString kSemanal = QStringLiteral("semanal");
    static inline const QString kQuinzenal = QStringLiteral("quinzenal");
    static inline const QString kMensal = QStringLiteral("mensal");
};

// What the form's fields hold, as typed.
struct EmployeeColaboradorFormValues {
    QString nome;
    QString codigo;
    QString cpfCnpj;
    QString email;
    QString telefone;
    QString cidade;
    QString uf;
    QString rua;
    QString numero;
    QString bairro;
    QString cep;
    QString ctps;
    QString salario;
    QString diaPagamento;
    QString matriculaPonto;
    std::optional<QDate> dataNascimento;
    std::optional<QDate> dataEfetivacao;
    std::optional<QString> periodicidade;

    bool operator==(const EmployeeColaboradorFormValues &other) const = default;
};

// The fields as the form opens: the stored texts unmasked, the salary with
// two decimals, the registration on the clock always empty; all empty for a
// new employee.
EmployeeColaboradorFormValues employeeColaboradorFormStart(const std::optional<Employee> &existente);

// The masks: digits only, cut to their maximum, separators written as soon as
// the digit before them is there.
// Up to 11 digits ddd.ddd.ddd-dd, 12 to 14 dd.ddd.ddd/dddd-dd.
QString employeeFormCpfCnpjMask(const QString &text);
// (dd) dddd-dddd for up to ten digits, (dd) ddddd-dddd for eleven.
QString employeeFormPhoneMask(const QString &text);
// ddddd-ddd from the sixth digit on.
QString employeeFormCepMask(const QString &text);

// The checks run at save; none when the text is accepted.
std::optional<QString> employeeFormNomeError(const QString &nome);
// A blank salary passes (none is sent); otherwise an amount of money to the
// centavo, read as every typed amount is ("1.500" is 1500, "1.234,56" is
// 1234.56): letters, an exponent, a sign or a third decimal are refused.
std::optional<QString> employeeFormSalarioError(const QString &salario);
// On the digits: none passes, 11 must be a valid CPF, 14 pass, any other
// count is refused.
std::optional<QString> employeeFormCpfCnpjError(const QString &cpfCnpj);

// The texts that follow the periodicity.
QString employeeFormSalarioLabel(const std::optional<QString> &periodicidade);
// None without a periodicity.
std::optional<QString> employeeFormPeriodicidadeHelper(const std::optional<QString> &periodicidade);
QString employeeFormDiaPagamentoLabel(const std::optional<QString> &periodicidade);

// The record handed to the save. For an edit, the PIX key the form has no
// field for goes as stored: the service blanks every text field it is not
// given. A street number that is no whole number ("S/N", "12A") goes as its
// trimmed text; a salary is read the Brazilian way ("1.500" is 1500) and
// left out when blank.
QVariantMap employeeColaboradorRecord(const EmployeeColaboradorFormValues &values,
                                      const std::optional<Employee> &existente);

// The code the record is saved under: always the stored one for an edit (the
// field is read-only there; another number would overwrite that employee);
// for a new employee the typed whole number, none when blank or not one.
std::optional<qint64> employeeColaboradorCodigo(const EmployeeColaboradorFormValues &values,
                                                const std::optional<Employee> &existente);

// The registration number the clock gets: the typed digits, else the CPF's.
QString employeeColaboradorMatriculaPonto(const EmployeeColaboradorFormValues &values);

}  // namespace qv
