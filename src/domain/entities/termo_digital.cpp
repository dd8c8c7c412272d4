#include "domain/entities/termo_digital.h"

#include <QJsonArray>

namespace qv {

namespace {

QJsonValue termoDateValue(const std::optional<QDateTime> &time) {
    if (!time || !time->isValid()) {
        return QJsonValue::Null;
    }
    return time->toString(Qt::ISODateWithMs);
}

QJsonValue termoOptionalNumber(const std::optional<double> &value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

}  // namespace

QJsonObject TermoDigitalItemImagem::toJson() const {
    return {{QStringLiteral("tipo"), tipo}, {QStringLiteral("data_url"), dataUrl}, {QStringLiteral("dataUrl"), dataUrl}};
}

QJsonObject TermoDigitalItem::toJson(bool incluirImagens) const {
    QJsonObject json{{QStringLiteral("nome"), nome},
                     {QStringLiteral("quantidade"), quantidade},
                     {QStringLiteral("unidade"), unidade},
                     {QStringLiteral("valor_unitario"), valorUnitario},
                     {QStringLiteral("valorUnitario"), valorUnitario}};
    const QString embalagem = embalagemNome.trimmed();
    if (!embalagem.isEmpty()) {
        json.insert(QStringLiteral("embalagem_nome"), embalagem);
        json.insert(QStringLiteral("embalagemNome"), embalagem);
    }
    if (embalagemQtd && *embalagemQtd > 0) {
        json.insert(QStringLiteral("embalagem_qtd"), *embalagemQtd);
        json.insert(QStringLiteral("embalagemQtd"), *embalagemQtd);
    }
    json.insert(QStringLiteral("temImagens"), temImagens());
    if (incluirImagens) {
        QJsonArray list;
        for (const TermoDigitalItemImagem &imagem : imagens) {
            list.append(imagem.toJson());
        }
        json.insert(QStringLiteral("imagens"), list);
    }
    return json;
}

QJsonObject TermoDigitalPayload::toJson() const {
    QJsonObject json;
    json.insert(QStringLiteral("orderNumber"), orderNumber);
    json.insert(QStringLiteral("textoLegal"), textoLegal);
    QJsonArray list;
    for (const TermoDigitalItem &item : itens) {
        list.append(item.toJson());
    }
    json.insert(QStringLiteral("itens"), list);
    if (!imagensExtras.isEmpty()) {
        QJsonArray extras;
        for (const TermoDigitalItemImagem &imagem : imagensExtras) {
            extras.append(imagem.toJson());
        }
        json.insert(QStringLiteral("imagensExtras"), extras);
    }
    json.insert(QStringLiteral("nomeQuemTrouxe"), nomeQuemTrouxe);
    json.insert(QStringLiteral("documentoQuemTrouxe"), documentoQuemTrouxe);
    json.insert(QStringLiteral("nomeBeneficiario"), nomeBeneficiario);
    json.insert(QStringLiteral("documentoBeneficiario"), documentoBeneficiario);
    json.insert(QStringLiteral("chavePix"), chavePix);
    json.insert(QStringLiteral("nomeEmpresa"), nomeEmpresa);
    json.insert(QStringLiteral("totalPedido"), termoOptionalNumber(totalPedido));
    json.insert(QStringLiteral("dataHoraPedido"), termoDateValue(dataHoraPedido));
    json.insert(QStringLiteral("tipoFluxo"), tipoFluxo);
    json.insert(QStringLiteral("tipo_fluxo"), tipoFluxo);
    json.insert(QStringLiteral("placa"), placa);
    json.insert(QStringLiteral("motoristaNome"), motoristaNome);
    json.insert(QStringLiteral("motorista_nome"), motoristaNome);
    json.insert(QStringLiteral("motoristaDocumento"), motoristaDocumento);
    json.insert(QStringLiteral("motorista_documento"), motoristaDocumento);
    json.insert(QStringLiteral("destinatarioNome"), destinatarioNome);
    json.insert(QStringLiteral("destinatario_nome"), destinatarioNome);
    json.insert(QStringLiteral("responsavelMarcacao"), responsavelMarcacao);
    json.insert(QStringLiteral("responsavel_marcacao"), responsavelMarcacao);
    const QString embalagem = embalagemCargaNome.trimmed();
    if (!embalagem.isEmpty()) {
        json.insert(QStringLiteral("embalagem_carga_nome"), embalagem);
    }
    if (embalagemCargaQtd && *embalagemCargaQtd > 0) {
        json.insert(QStringLiteral("embalagem_carga_qtd"), *embalagemCargaQtd);
    }
    return json;
}

QList<QPair<QString, QJsonValue>> TermoDigitalPayload::toVelmoraApiExtras() const {
    QList<QPair<QString, QJsonValue>> extras{
        {QStringLiteral("tipo_fluxo"), tipoFluxo},
        {QStringLiteral("tipoFluxo"), tipoFluxo},
        {QStringLiteral("placa"), placa},
        {QStringLiteral("motorista_nome"), motoristaNome},
        {QStringLiteral("motoristaNome"), motoristaNome},
        {QStringLiteral("motorista_documento"), motoristaDocumento},
        {QStringLiteral("motoristaDocumento"), motoristaDocumento},
        {QStringLiteral("destinatario_nome"), destinatarioNome},
        {QStringLiteral("destinatarioNome"), destinatarioNome},
        {QStringLiteral("responsavel_marcacao"), responsavelMarcacao},
        {QStringLiteral("responsavelMarcacao"), responsavelMarcacao},
        {QStringLiteral("data_hora_carga"), termoDateValue(dataHoraPedido)},
        {QStringLiteral("dataHoraCarga"), termoDateValue(dataHoraPedido)},
    };
    const QString embalagem = embalagemCargaNome.trimmed();
    if (!embalagem.isEmpty()) {
        extras.append({QStringLiteral("embalagem_carga_nome"), embalagem});
    }
    if (embalagemCargaQtd && *embalagemCargaQtd > 0) {
        extras.append({QStringLiteral("embalagem_carga_qtd"), *embalagemCargaQtd});
    }
    return extras;
}

bool TermoDigitalPayload::isCargaSaida() const {
    return tipoFluxo.trimmed().toLower() == QLatin1String("carga_saida");
}

QString termoDigitalFaseText(TermoDigitalFase fase) {
    switch (fase) {
    case TermoDigitalFase::aguardandoCliente:
        return QStringLiteral("TermoDigitalFase.aguardandoCliente");
    case TermoDigitalFase::lendo:
        return QStringLiteral("TermoDigitalFase.lendo");
    case TermoDigitalFase::assinado:
        return QStringLiteral("TermoDigitalFase.assinado");
    case TermoDigitalFase::selfieCapturada:
        return QStringLiteral("TermoDigitalFase.selfieCapturada");
    case TermoDigitalFase::aceito:
        return QStringLiteral("TermoDigitalFase.aceito");
    case TermoDigitalFase::cancelado:
        return QStringLiteral("TermoDigitalFase.cancelado");
    }
    return {};
}

TermoDigitalFase termoDigitalFaseFromRemote(const QString &fase) {
    if (fase == QLatin1String("lendo") || fase == QLatin1String("em_assinatura")) {
        return TermoDigitalFase::lendo;
    }
    if (fase == QLatin1String("assinado")) {
        return TermoDigitalFase::assinado;
    }
    if (fase == QLatin1String("selfie_capturada")) {
        return TermoDigitalFase::selfieCapturada;
    }
    if (fase == QLatin1String("aceito")) {
        return TermoDigitalFase::aceito;
    }
    if (fase == QLatin1String("cancelado")) {
        return TermoDigitalFase::cancelado;
    }
    return TermoDigitalFase::aguardandoCliente;
}

}  // namespace qv
