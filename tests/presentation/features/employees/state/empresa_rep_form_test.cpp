/*
 * Checks the form that holds the company's data for a time clock: which device it starts on, how
 * it is filled, how it is validated and what is written back. A company from the service passes
 * through empresaRepDoServico and then aplicarEmpresaMapRep, while a record from the device goes
 * straight to aplicarEmpresaMapRep. The resulting EmpresaRepCampos is what validarEmpresaRep
 * judges and empresaRepPayload turns into JSON. Filling can leave a document kind and number that
 * do not match, and validation is the step that reports it.
 */
#include "presentation/features/employees/state/empresa_rep_form.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

// The identifier doubles as the name, since the tests tell devices apart by the id returned.
PontoDispositivoConfig empresaRepDevice(const char *id, bool padrao) {
    PontoDispositivoConfig config;
    config.id = QString::fromLatin1(id);
    config.nome = QString::fromLatin1(id);
    config.padrao = padrao;
    return config;
}

}  // namespace

TEST(EmpresaRepFormTest, TheDialogStartsOnTheFirstDefaultDeviceElseTheFirst) {
    // An empty list gives no selection instead of an empty id.
    EXPECT_EQ(dispositivoInicialEmpresaRep({}), std::nullopt);
    EXPECT_EQ(dispositivoInicialEmpresaRep({empresaRepDevice("a", false), empresaRepDevice("b", false)}),
              std::optional<QString>(u"a"_s));
    // Two devices are marked as default; "b" comes before "c" in the list, so "b" is chosen.
    EXPECT_EQ(dispositivoInicialEmpresaRep(
                  {empresaRepDevice("a", false), empresaRepDevice("b", true), empresaRepDevice("c", true)}),
              std::optional<QString>(u"b"_s));
}

// The service's company written with points, a slash and a dash fills the
// field with its 14 digits, and the form is valid as it stands.
TEST(EmpresaRepFormTest, TheServicesCompanyFillsTheFormReadyToSave) {
    // The blank legal name lets the trade name take its place. The blank district must vanish
    // together with its comma, and the street number arrives as a JSON number, not as text.
    const QJsonObject empresa{{"razao_social", ""},
                              {"nome_fantasia", "Sucata Boa Vista"},
                              {"cnpj", "12.345.678/0001-90"},
                              {"logradouro", " Rua das Flores "},
                              {"numero", 120},
                              {"bairro", ""},
                              {"cidade", "Campinas"},
                              {"estado", "SP"}};
    EXPECT_EQ(enderecoEmpresaRep(empresa), u"Rua das Flores, 120, Campinas, SP"_s);
    EmpresaRepCampos antes;
    // A leftover complement number shows whether the filling clears what the company does not
    // supply.
    antes.numeroComplemento = u"999"_s;
    const EmpresaRepCampos campos = aplicarEmpresaMapRep(antes, empresaRepDoServico(empresa));
    EXPECT_EQ(campos.razaoSocial, u"Sucata Boa Vista"_s);
    EXPECT_EQ(campos.local, u"Rua das Flores, 120, Campinas, SP"_s);
    EXPECT_EQ(campos.tipoDocumento, u"cnpj"_s);
    EXPECT_EQ(campos.numeroDocumento, u"12345678000190"_s);
    // Every filling sets every text field.
    EXPECT_TRUE(campos.numeroComplemento.isEmpty());
    EXPECT_TRUE(validarEmpresaRep(campos).valido());
}

TEST(EmpresaRepFormTest, TheDevicesRecordReplacesEveryFieldAndUnknownKindsKeepTheKind) {
    // The kinds start as "cpf" and "cei", so a "CNPJ" or "CNO" accepted by mistake would change
    // them visibly.
    EmpresaRepCampos antes;
    antes.razaoSocial = u"Antiga"_s;
    antes.local = u"Rua A"_s;
    antes.tipoDocumento = u"cpf"_s;
    antes.numeroDocumento = u"12345678901"_s;
    antes.tipoComplemento = u"cei"_s;
    antes.numeroComplemento = u"111"_s;

    // A record without the complement empties it; capitals are not a kind.
    const EmpresaRepCampos semComplemento = aplicarEmpresaMapRep(
        antes, {{"social_reason", " Sucata Ltda "}, {"place", "Rua B"}, {"doc_type", "CNPJ"},
                {"doc_number", "12.345.678/0001-90"}, {"extra_type", "CNO"}});
    EXPECT_EQ(semComplemento.razaoSocial, u"Sucata Ltda"_s);
    EXPECT_EQ(semComplemento.local, u"Rua B"_s);
    // The kind stays "cpf" although the number now has 14 digits: filling does not derive one from
    // the other. Validation answers such a pair with "CPF invalido".
    EXPECT_EQ(semComplemento.tipoDocumento, u"cpf"_s);
    EXPECT_EQ(semComplemento.numeroDocumento, u"12345678000190"_s);
    EXPECT_EQ(semComplemento.tipoComplemento, u"cei"_s);
    EXPECT_TRUE(semComplemento.numeroComplemento.isEmpty());

    // Older key names, a null taking the next key, numbers as text.
    const EmpresaRepCampos antigas = aplicarEmpresaMapRep(
        antes, {{"social_reason", QJsonValue::Null}, {"razao_social", "Ferro Velho"}, {"endereco", "Av. C"},
                {"tipo_documento", "cnpj"}, {"documento", 12345678000190.0}, {"tipo_extra", "cno"},
                {"numero_extra", 5544}});
    EXPECT_EQ(antigas.razaoSocial, u"Ferro Velho"_s);
    EXPECT_EQ(antigas.local, u"Av. C"_s);
    EXPECT_EQ(antigas.tipoDocumento, u"cnpj"_s);
    // The number must become text without an exponent. QString::number's default of six
    // significant digits would give 1.23457e+13 and lose the document.
    EXPECT_EQ(antigas.numeroDocumento, u"12345678000190"_s);
    EXPECT_EQ(antigas.tipoComplemento, u"cno"_s);
    EXPECT_EQ(antigas.numeroComplemento, u"5544"_s);

    // An empty record empties every text field; absent kinds read as the
    // first ones.
    const EmpresaRepCampos vazio = aplicarEmpresaMapRep(antes, {});
    // An absent kind differs from an unknown one: "CNPJ" above kept the earlier kind, while a
    // missing doc_type goes back to the value of a new form.
    EXPECT_EQ(vazio, EmpresaRepCampos{});
}

TEST(EmpresaRepFormTest, ValidationCountsTheDocumentsDigitsByItsKind) {
    struct Case {
        const char *razao;
        const char *local;
        const char *tipo;
        const char *numero;
        // An empty optional means that the field has no error.
        std::optional<QString> razaoErro;
        std::optional<QString> localErro;
        std::optional<QString> documentoErro;
    };
    // Each field is judged on its own, so the last case returns three errors at once. Spaces alone
    // count as blank, and an empty document gets its kind's message, not "Obrigatorio".
    const Case cases[] = {
        {"Sucata", "Rua A", "cnpj", "12345678000190", std::nullopt, std::nullopt, std::nullopt},
        {"Sucata", "Rua A", "cpf", "12345678901", std::nullopt, std::nullopt, std::nullopt},
        // 14 digits typed as CNPJ, then CPF chosen.
        {"Sucata", "Rua A", "cpf", "12345678000190", std::nullopt, std::nullopt, u"CPF invalido"_s},
        {"Sucata", "Rua A", "cnpj", "12345678901", std::nullopt, std::nullopt, u"CNPJ invalido"_s},
        {"  ", "", "cnpj", "", u"Obrigatorio"_s, u"Obrigatorio"_s, u"CNPJ invalido"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.numero);
        // The complement keeps its defaults, as no case here depends on it.
        const EmpresaRepErros erros = validarEmpresaRep({.razaoSocial = QString::fromUtf8(c.razao),
                                                         .local = QString::fromUtf8(c.local),
                                                         .tipoDocumento = QString::fromUtf8(c.tipo),
                                                         .numeroDocumento = QString::fromUtf8(c.numero)});
        EXPECT_EQ(erros.razaoSocial, c.razaoErro);
        EXPECT_EQ(erros.local, c.localErro);
        EXPECT_EQ(erros.documento, c.documentoErro);
    }
}

TEST(EmpresaRepFormTest, TheWrittenRecordIsTrimmedWithTheDocumentsDigitsOnly) {
    const QJsonObject payload = empresaRepPayload({.razaoSocial = u" Sucata "_s,
                                                   .local = u" Rua A "_s,
                                                   .tipoDocumento = u"cnpj"_s,
                                                   .numeroDocumento = u"12.345.678/0001-90"_s,
                                                   .tipoComplemento = u"cei"_s,
                                                   .numeroComplemento = u"  "_s});
    // A blank complement is written as an empty string under its key, not left out; comparing the
    // whole object would catch a missing key. The kinds go out as they are, and only the document
    // loses its punctuation.
    EXPECT_EQ(payload, (QJsonObject{{"social_reason", "Sucata"},
                                    {"place", "Rua A"},
                                    {"doc_type", "cnpj"},
                                    {"doc_number", "12345678000190"},
                                    {"extra_type", "cei"},
                                    {"extra_number", ""}}));
}
