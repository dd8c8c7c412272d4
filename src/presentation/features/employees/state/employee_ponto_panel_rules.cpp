/*
 * Builds the link record sent for an employee and a time-clock device, and turns link and punch
 * maps into display texts. The employee's reference from employeePontoRef is also what the link
 * record carries as its clock registration. The functions depend only on their arguments; the
 * punch classification is computed elsewhere and looked up here by punch id.
 */
#include "presentation/features/employees/state/employee_ponto_panel_rules.h"

#include "core/utils/json_values.h"
#include "core/utils/number_text.h"
#include "domain/entities/ponto_registro.h"
#include "presentation/features/employees/state/employee_colaborador_form_rules.h"
#include "services/ponto/ponto_data_hora.h"

namespace qv {

using namespace Qt::StringLiterals;

namespace {

QString employeePontoTexto(const QJsonObject &map, const QString &key) {
    const QJsonValue value = map.value(key);
    if (value.isUndefined() || value.isNull()) {
        return {};
    }
    return jsonTextForm(value).trimmed();
}

}  // namespace

QString employeePontoRef(const Employee &employee) {
    const QString cpf = digitsOnly(employee.cpfCnpj.value_or(QString()));
    // A 14-digit CNPJ or an incomplete CPF fails this test and falls through to the code.
    if (cpf.size() == 11) {
        return cpf;
    }
    if (employee.codigo) {
        // Padding never cuts: code 12345 stays "12345".
        return QString::number(*employee.codigo).rightJustified(4, u'0');
    }
    return {};
}

QString employeePontoDispositivoRotulo(const PontoDispositivoConfig &dispositivo) {
    return dispositivo.nome + u" ("_s + dispositivo.rotuloConexao() + u')';
}

std::optional<QJsonObject> employeePontoVinculoBody(const Employee &employee, const PontoDispositivoConfig &dispositivo,
                                                    const EmployeePontoVinculoEnvio &envio) {
    const std::optional<qint64> dispositivoId = dispositivo.dispositivoApiId();
    // Both values are dereferenced below, so this check has to stay ahead of the body.
    if (!employee.codigo || !dispositivoId) {
        return std::nullopt;
    }
    QJsonObject body{{u"codigo_funcionario"_s, *employee.codigo},
                     {u"ponto_dispositivo_id"_s, *dispositivoId},
                     {u"matricula_ponto"_s, employeePontoRef(employee)},
                     {u"status_sync"_s, envio.status}};
    // Unset options leave their keys out of the body instead of writing null; a biometrics flag
    // set to false is still written.
    if (envio.ultimoErro) {
        body.insert(u"ultimo_erro"_s, *envio.ultimoErro);
    }
    if (envio.temBiometria) {
        body.insert(u"tem_biometria"_s, *envio.temBiometria);
    }
    return body;
}

QString employeePontoVinculoTitulo(const QJsonObject &vinculo) {
    const QJsonValue nome = vinculo.value(u"nome_dispositivo"_s);
    // Only a missing or null name gets the default; an empty text is returned as it is.
    if (nome.isUndefined() || nome.isNull()) {
        return EmployeePontoPanelTexts::kDispositivoSemNome;
    }
    return jsonTextForm(nome);
}

QString employeePontoVinculoSubtitulo(const QJsonObject &vinculo) {
    const QJsonValue status = vinculo.value(u"status_sync"_s);
    QString texto = EmployeePontoPanelTexts::kStatus +
                    (status.isUndefined() || status.isNull() ? EmployeePontoPanelTexts::kSemMatricula
                                                             : jsonTextForm(status));
    const QJsonValue erro = vinculo.value(u"ultimo_erro"_s);
    if (!erro.isUndefined() && !erro.isNull()) {
        texto += u'\n' + jsonTextForm(erro);
    }
    return texto;
}

EmployeePontoRegistroLinha employeePontoRegistroLinha(const QJsonObject &registro,
                                                      const QHash<qint64, BatidaClassificada> &classificacao) {
    EmployeePontoRegistroLinha linha;
    const std::optional<qint64> id = pontoCodigoDoValor(registro.value(u"id"_s));
    const std::optional<QDateTime> dataHora = PontoDataHora::parseRegistro(registro.value(u"data_hora"_s));
    QString tipoBruto = employeePontoTexto(registro, u"tipo_registro"_s);
    // The second spelling is read only when the first key is missing or null; a blank first value
    // is kept.
    if (!registro.contains(u"tipo_registro"_s) || registro.value(u"tipo_registro"_s).isNull()) {
        tipoBruto = employeePontoTexto(registro, u"tipoRegistro"_s);
    }
    const QString status = employeePontoTexto(registro, u"status"_s).toUpper();

    QString tipo = tipoBruto;
    if (id) {
        // The classified type replaces the stored one. A punch without a readable id, or absent
        // from the classification, keeps its stored text.
        if (const auto it = classificacao.constFind(*id); it != classificacao.constEnd()) {
            tipo = rotuloTipoBatidaPonto(it->tipo);
        }
    }
    // The status was upper-cased above, so "invalido" blocks the row as well.
    linha.bloqueado = status == u"INVALIDO"_s || status == u"INVALIDADO"_s;
    linha.dataHora = dataHora ? dataHora->toString(u"dd/MM/yyyy HH:mm"_s) : u"-"_s;
    QStringList partes;
    if (!tipo.isEmpty()) {
        partes << tipo;
    }
    // A blocked punch still shows its status: an unclassified "entrada" with status "invalido"
    // reads "entrada · INVALIDO", while an active one reads just "entrada".
    if (!status.isEmpty() && status != u"ATIVO"_s) {
        partes << status;
    }
    linha.detalhe = partes.join(u" \u00B7 "_s);
    return linha;
}

}  // namespace qv
