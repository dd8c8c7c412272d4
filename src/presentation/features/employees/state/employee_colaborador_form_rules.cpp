/*
 * Carries an employee between the stored entity and the text fields of the form.
 * employeeColaboradorFormStart fills the values, the masks and error checks work on single fields,
 * the labels follow the pay periodicity, and employeeColaboradorRecord with
 * employeeColaboradorCodigo turn the values into what is saved. Masks are only for display: the
 * document check and the record strip the text back to digits, so masked and plain input give the
 * same result. The record does not validate, so the error checks have to pass before it is built.
 */
#include "presentation/features/employees/state/employee_colaborador_form_rules.h"

#include "core/utils/json_values.h"
#include "core/utils/money_cents.h"
#include "core/utils/number_text.h"
#include "utils/pix/payment_beneficiary_rules.h"

namespace qv {

using namespace Qt::StringLiterals;

namespace {

QString employeeFormStoredText(const std::optional<QString> &value) { return value.value_or(QString()); }

// A missing date and an invalid one both become none, so a date held by the form is one that can
// be sent.
std::optional<QDate> employeeFormStoredDate(const std::optional<QDateTime> &value) {
    if (!value || !value->isValid()) {
        return std::nullopt;
    }
    return value->date();
}

// The whole trimmed text must be a number: "12" reads, while "", "12a" and a value beyond 64 bits
// give none.
std::optional<qint64> employeeFormWholeNumber(const QString &text) {
    bool ok = false;
    const qint64 number = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

// Inserts `separator` after the digit at each of `after` (1-based positions).
QString employeeFormWithSeparators(const QString &digits, std::initializer_list<std::pair<int, QChar>> after) {
    // A separator is written as soon as its digit is there, even with nothing after it: with the
    // CPF positions, "123" becomes "123." and "1234" becomes "123.4".
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        out += digits.at(i);
        for (const auto &[position, separator] : after) {
            if (i + 1 == position) {
                out += separator;
            }
        }
    }
    return out;
}

}  // namespace

EmployeeColaboradorFormValues employeeColaboradorFormStart(const std::optional<Employee> &existente) {
    EmployeeColaboradorFormValues values;
    // A new employee starts with the defaults of the values struct.
    if (!existente) {
        return values;
    }
    const Employee &e = *existente;
    values.nome = e.nome;
    values.codigo = e.codigo ? QString::number(*e.codigo) : QString();
    values.cpfCnpj = employeeFormStoredText(e.cpfCnpj);
    values.email = employeeFormStoredText(e.email);
    values.telefone = employeeFormStoredText(e.telefone);
    values.cidade = employeeFormStoredText(e.cidade);
    values.uf = employeeFormStoredText(e.uf);
    values.rua = employeeFormStoredText(e.rua);
    values.numero = jsonTextForm(e.numero);
    values.bairro = employeeFormStoredText(e.bairro);
    values.cep = employeeFormStoredText(e.cep);
    values.ctps = employeeFormStoredText(e.ctps);
    // The salary passes through whole cents before it is formatted for editing. When there is no
    // stored salary, or moneyCents gives no value for it, the field starts blank.
    const std::optional<qint64> salario = e.salarioBase ? moneyCents(*e.salarioBase) : std::nullopt;
    values.salario = salario ? moneyEditText(*salario) : QString();
    values.diaPagamento = e.diaPagamento ? QString::number(*e.diaPagamento) : QString();
    values.dataNascimento = employeeFormStoredDate(e.dataNascimento);
    values.dataEfetivacao = employeeFormStoredDate(e.dataEfetivacao);
    values.periodicidade = e.periodicidadePagamento;
    return values;
}

QString employeeFormCpfCnpjMask(const QString &text) {
    // Digits beyond 14 are dropped. Up to 11 digits are grouped as a CPF, and the twelfth regroups
    // the whole text as a CNPJ: "123.456.789-01" plus a 2 becomes "12.345.678/9012-". Working from
    // the bare digits each time is what makes that switch possible.
    const QString digits = digitsOnly(text).left(14);
    if (digits.size() <= 11) {
        return employeeFormWithSeparators(digits, {{3, u'.'}, {6, u'.'}, {9, u'-'}});
    }
    return employeeFormWithSeparators(digits, {{2, u'.'}, {5, u'.'}, {8, u'/'}, {12, u'-'}});
}

QString employeeFormPhoneMask(const QString &text) {
    const QString d = digitsOnly(text).left(11);
    if (d.isEmpty()) {
        return {};
    }
    // The closing parenthesis waits for a third digit: "11" shows as "(11" and "113" as "(11) 3".
    if (d.size() <= 2) {
        return u'(' + d;
    }
    const QString ddd = u'(' + d.left(2) + u") "_s;
    if (d.size() <= 6) {
        return ddd + d.mid(2);
    }
    // Eleven digits put five before the hyphen, fewer put four: "1134567890" gives "(11)
    // 3456-7890" and "11987654321" gives "(11) 98765-4321". The hyphen therefore moves by one
    // place when the eleventh digit arrives.
    const qsizetype primeira = d.size() == 11 ? 5 : 4;
    return ddd + d.mid(2, primeira) + u'-' + d.mid(2 + primeira);
}

QString employeeFormCepMask(const QString &text) {
    const QString d = digitsOnly(text).left(8);
    // Unlike the document mask, the hyphen appears only once a digit follows it: "12345" stays as
    // it is and "123456" becomes "12345-6".
    return d.size() < 6 ? d : d.left(5) + u'-' + d.mid(5);
}

std::optional<QString> employeeFormNomeError(const QString &nome) {
    if (nome.trimmed().isEmpty()) {
        return EmployeeColaboradorFormTexts::kInformeNome;
    }
    return std::nullopt;
}

std::optional<QString> employeeFormSalarioError(const QString &salario) {
    const TypedNumber lido = readMoneyAmount(salario);
    // The salary is optional, so a blank field is no error; only text that was typed and does not
    // read is refused.
    if (lido.blank() || lido.ok()) {
        return std::nullopt;
    }
    return EmployeeColaboradorFormTexts::kSalarioInvalido;
}

std::optional<QString> employeeFormCpfCnpjError(const QString &cpfCnpj) {
    const QString digits = digitsOnly(cpfCnpj);
    // The document is optional, so an empty field passes. Lengths are counted on digits alone,
    // which lets the mask's punctuation through; a partial entry of, say, 12 digits ends at
    // kCpfCnpjInvalido.
    if (digits.isEmpty() || digits.size() == 14) {
        return std::nullopt;
    }
    if (digits.size() == 11) {
        return PaymentBeneficiaryRules::isValidCpfDigits(digits)
                   ? std::nullopt
                   : std::optional<QString>(EmployeeColaboradorFormTexts::kCpfInvalido);
    }
    return EmployeeColaboradorFormTexts::kCpfCnpjInvalido;
}

QString employeeFormSalarioLabel(const std::optional<QString> &periodicidade) {
    // A missing or unknown periodicity falls through to the monthly label.
    const QString p = periodicidade.value_or(QString());
    if (p == EmployeePeriodicidade::kDiaria) {
        return u"Valor por diaria"_s;
    }
    if (p == EmployeePeriodicidade::kSemanal) {
        return u"Valor semanal"_s;
    }
    if (p == EmployeePeriodicidade::kQuinzenal) {
        return u"Valor quinzenal"_s;
    }
    return u"Salario mensal"_s;
}

std::optional<QString> employeeFormPeriodicidadeHelper(const std::optional<QString> &periodicidade) {
    // Without a periodicity there is no helper text, although the salary label then already reads
    // as monthly.
    if (!periodicidade) {
        return std::nullopt;
    }
    if (*periodicidade == EmployeePeriodicidade::kDiaria) {
        return u"Pagamento por dia trabalhado: presenca no dia conta integral, mesmo com escala parcial (ex.: sabado "
               u"4h)."_s;
    }
    if (*periodicidade == EmployeePeriodicidade::kSemanal) {
        return u"Valor fixo da semana; proporcional aos dias com presenca no periodo apurado."_s;
    }
    if (*periodicidade == EmployeePeriodicidade::kQuinzenal) {
        return u"Valor fixo da quinzena; proporcional aos dias com presenca no periodo apurado."_s;
    }
    return u"Salario mensal; extras e faltas calculados por horas no periodo."_s;
}

QString employeeFormDiaPagamentoLabel(const std::optional<QString> &periodicidade) {
    const QString p = periodicidade.value_or(QString());
    if (p == EmployeePeriodicidade::kDiaria) {
        return u"Dia de referencia (opcional, 1-31)"_s;
    }
    if (p == EmployeePeriodicidade::kSemanal) {
        return u"Dia da semana (1=Seg .. 7=Dom)"_s;
    }
    // Fortnightly pay shares this label with monthly pay and with no choice at all.
    return u"Dia do mes (1-31)"_s;
}

QString employeeColaboradorMatriculaPonto(const EmployeeColaboradorFormValues &values) {
    const QString matricula = digitsOnly(values.matriculaPonto);
    // Without a typed matricula the document's digits identify the employee at the clock. The
    // result is empty only when neither field holds a digit, and the record then leaves the key
    // out.
    return matricula.isEmpty() ? digitsOnly(values.cpfCnpj) : matricula;
}

QVariantMap employeeColaboradorRecord(const EmployeeColaboradorFormValues &values,
                                      const std::optional<Employee> &existente) {
    QVariantMap record;
    // Blank text adds no key, so the record carries only the fields that were filled in. nome is
    // inserted without this test and relies on employeeFormNomeError having refused a blank one.
    auto putTrimmed = [&](const QString &key, const QString &text) {
        if (const QString trimmed = text.trimmed(); !trimmed.isEmpty()) {
            record.insert(key, trimmed);
        }
    };
    record.insert(u"nome"_s, values.nome.trimmed());
    const QString documento = digitsOnly(values.cpfCnpj);
    if (!documento.isEmpty()) {
        record.insert(u"cpf_cnpj"_s, documento);
    }
    // Only a CPF is sent under this key; a 14-digit CNPJ goes out as cpf_cnpj alone, or also as
    // the matricula when none was typed.
    if (documento.size() == 11) {
        record.insert(u"cpf_ponto"_s, documento);
    }
    if (const QString matricula = employeeColaboradorMatriculaPonto(values); !matricula.isEmpty()) {
        record.insert(u"matricula_ponto"_s, matricula);
    }
    putTrimmed(u"email"_s, values.email);
    if (!values.telefone.trimmed().isEmpty()) {
        record.insert(u"telefone"_s, digitsOnly(values.telefone));
    }
    putTrimmed(u"cidade"_s, values.cidade);
    putTrimmed(u"uf"_s, values.uf);
    if (values.dataEfetivacao) {
        record.insert(u"data_efetivacao"_s, *values.dataEfetivacao);
    }
    if (values.dataNascimento) {
        record.insert(u"data_nascimento"_s, *values.dataNascimento);
    }
    putTrimmed(u"rua"_s, values.rua);
    if (const QString numero = values.numero.trimmed(); !numero.isEmpty()) {
        // "S/N" is an address too: kept as typed rather than dropped.
        const std::optional<qint64> inteiro = employeeFormWholeNumber(numero);
        // The value's type depends on the text: "120" is stored as an integer, "12A" as a string.
        record.insert(u"numero"_s, inteiro ? QVariant(*inteiro) : QVariant(numero));
    }
    putTrimmed(u"bairro"_s, values.bairro);
    if (!values.cep.trimmed().isEmpty()) {
        record.insert(u"cep"_s, digitsOnly(values.cep));
    }
    putTrimmed(u"ctps"_s, values.ctps);
    // The form refuses a salary that does not read (employeeFormSalarioError)
    // before it asks for the record; a blank one is not sent.
    if (const std::optional<double> salario = readMoneyAmount(values.salario).value()) {
        record.insert(u"salario_base"_s, *salario);
    }
    if (values.periodicidade) {
        record.insert(u"periodicidade_pagamento"_s, *values.periodicidade);
    }
    if (!values.diaPagamento.trimmed().isEmpty()) {
        const std::optional<qint64> dia = employeeFormWholeNumber(values.diaPagamento);
        // A day that does not read as a whole number is sent as a null value, whereas a blank one
        // adds no key.
        record.insert(u"dia_pagamento"_s, dia ? QVariant(*dia) : QVariant());
    }
    // The Pix key is taken from the stored employee, not from the form values, and goes out as an
    // empty string when there is none. ativo is set only for a new employee, so saving an edit
    // sends nothing about whether the employee is active.
    if (existente) {
        record.insert(u"chave_pix"_s, existente->chavePix.value_or(QString()));
    } else {
        record.insert(u"ativo"_s, true);
    }
    return record;
}

std::optional<qint64> employeeColaboradorCodigo(const EmployeeColaboradorFormValues &values,
                                                const std::optional<Employee> &existente) {
    // The stored code wins over the text in the field, so editing that text cannot redirect the
    // save to another employee.
    if (existente) {
        return existente->codigo;
    }
    if (values.codigo.trimmed().isEmpty()) {
        return std::nullopt;
    }
    // A typed code that is not a whole number gives none, the same answer as a blank field.
    return employeeFormWholeNumber(values.codigo);
}

}  // namespace qv
