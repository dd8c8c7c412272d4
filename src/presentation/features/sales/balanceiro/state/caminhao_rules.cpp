/*
 * Builds truck labels and converts truck and vehicle data between JSON records, the load's truck
 * and the registration form. A record becomes a CaminhaoDaCarga through caminhaoDaCargaDe, which
 * the card label then reads; the list label works straight from the record. Vehicle data in the
 * shape dadosVeiculoFipe produces is written into the form fields by aplicarDadosVeiculo, so the
 * key names in those two must stay in step.
 */
#include "presentation/features/sales/balanceiro/state/caminhao_rules.h"

#include "core/utils/json_values.h"

namespace qv {

namespace {

// An owner that is missing or blank counts as the company, so what comes back is never empty and
// can be compared directly.
QString upperOwner(const QJsonValue &value) {
    const QString text = jsonIsPresent(value) ? jsonTextForm(value).trimmed().toUpper() : QString();
    return text.isEmpty() ? QStringLiteral("EMPRESA") : text;
}

}  // namespace

qint64 caminhaoIdDe(const QJsonValue &value) { return jsonIdFromText(value).value_or(0); }

QString caminhaoRotuloLista(const QJsonObject &caminhao) {
    QStringList parts;
    parts.append(jsonTextForm(caminhao.value(QLatin1String("placa"))));
    // Any owner type other than CLIENTE is labelled as the company, unknown values included.
    if (upperOwner(caminhao.value(QLatin1String("proprietario_tipo"))) == QLatin1String("CLIENTE")) {
        const QString cliente = jsonTextForm(caminhao.value(QLatin1String("cliente_nome"))).trimmed();
        parts.append(cliente.isEmpty() ? QStringLiteral("Cliente") : cliente);
    } else {
        parts.append(QStringLiteral("Empresa"));
    }
    for (const char *key : {"marca", "modelo", "descricao"}) {
        const QJsonValue value = caminhao.value(QLatin1String(key));
        if (!jsonIsPresent(value)) {
            continue;
        }
        const QString text = jsonTextForm(value).trimmed();
        if (!text.isEmpty()) {
            parts.append(text);
        }
        // Stops at the first key that is present, even when its text was blank. With `marca` not
        // present and `modelo` "X200", the label ends in "X200" and `descricao` is not looked at.
        break;
    }
    return parts.join(QStringLiteral(" · "));
}

QString caminhaoRotuloCard(const CaminhaoDaCarga &caminhao) {
    const QString placa = caminhao.placa.trimmed();
    if (placa.isEmpty()) {
        return QStringLiteral("—");
    }
    // Trimmed and upper-cased again because the struct can be filled by other means than
    // caminhaoDaCargaDe; an empty type falls back to the company as in upperOwner.
    QString tipo = caminhao.proprietarioTipo.trimmed().toUpper();
    if (tipo.isEmpty()) {
        tipo = QStringLiteral("EMPRESA");
    }
    if (tipo != QLatin1String("CLIENTE")) {
        return placa + QStringLiteral(" · Empresa");
    }
    const QString cliente = caminhao.clienteNome.value_or(QString()).trimmed();
    return cliente.isEmpty() ? placa + QStringLiteral(" · Cliente")
                             : placa + QStringLiteral(" · Cliente (") + cliente + u')';
}

CaminhaoDaCarga caminhaoDaCargaDe(const QJsonObject &caminhao) {
    CaminhaoDaCarga taken;
    // Kept as an optional, unlike caminhaoIdDe, so a truck without a readable id is distinct from
    // one with id 0.
    taken.id = jsonIdFromText(caminhao.value(QLatin1String("id")));
    taken.placa = jsonTextForm(caminhao.value(QLatin1String("placa"))).toUpper();
    taken.proprietarioTipo = upperOwner(caminhao.value(QLatin1String("proprietario_tipo")));
    const QString cliente = jsonTextForm(caminhao.value(QLatin1String("cliente_nome"))).trimmed();
    // A blank name is stored as no name, so two trucks that differ only in a blank or missing
    // client name compare equal.
    if (!cliente.isEmpty()) {
        taken.clienteNome = cliente;
    }
    return taken;
}

QString mensagemConsultaPlaca(const QString &failure) {
    QString text = failure;
    // The order matters: the FIPE prefix is looked for at the very start, where it may stand only
    // once "Exception: " is gone. "Exception: FIPE_SUGERIDA|Sem dados" becomes "Sem dados". The
    // counts 11 and 14 are the lengths of the two texts and must change with them.
    const qsizetype at = text.indexOf(QLatin1String("Exception: "));
    if (at >= 0) {
        text.remove(at, 11);
    }
    if (text.startsWith(QLatin1String("FIPE_SUGERIDA|"))) {
        text.remove(0, 14);
    }
    return text;
}

QJsonObject dadosVeiculoFipe(const QString &marca, const QString &modelo, const QString &tipo,
                             std::optional<qint64> ano) {
    QJsonObject dados{
        {QStringLiteral("marca"), marca},
        {QStringLiteral("modelo"), modelo},
        {QStringLiteral("tipo_veiculo"),
         tipo == QLatin1String("caminhoes") ? QStringLiteral("Caminhão") : QStringLiteral("Veículo")},
        {QStringLiteral("descricao"), marca + u' ' + modelo},
        {QStringLiteral("fonte"), QStringLiteral("fipe")},
    };
    // An unknown year leaves the key out, so aplicarDadosVeiculo finds no digits and keeps the
    // year already typed.
    if (ano) {
        dados.insert(QStringLiteral("ano"), *ano);
    }
    return dados;
}

// An empty or missing value never erases a field, so a partial lookup can be applied over a
// half-filled form.
void aplicarDadosVeiculo(const QJsonObject &dados, CaminhaoCamposVeiculo &campos) {
    auto trimmed = [&dados](const char *key) { return jsonTextForm(dados.value(QLatin1String(key))).trimmed(); };
    if (const QString marca = trimmed("marca"); !marca.isEmpty()) {
        campos.marca = marca;
    }
    if (const QString modelo = trimmed("modelo"); !modelo.isEmpty()) {
        campos.modelo = modelo;
    }
    QString ano = jsonTextForm(dados.value(QLatin1String("ano")));
    // Strips everything but digits, so "2014 Diesel" fills in 2014, and a text without digits
    // leaves the field as it was.
    ano.removeIf([](QChar c) { return !c.isDigit(); });
    if (!ano.isEmpty()) {
        campos.ano = ano;
    }
    if (const QString tipo = trimmed("tipo_veiculo"); !tipo.isEmpty()) {
        campos.tipoVeiculo = tipo;
    }
    if (const QString descricao = trimmed("descricao"); !descricao.isEmpty() && campos.descricao.trimmed().isEmpty()) {
        campos.descricao = descricao;
    }
    const QString capacidade = jsonTextForm(dados.value(QLatin1String("capacidade_kg")));
    if (!capacidade.isEmpty() && campos.capacidade.trimmed().isEmpty()) {
        campos.capacidade = capacidade;
    }
}

}  // namespace qv
