/*
 * Supplies the fiscal hub's texts: the service's status line, the warning about a pending schema
 * and the menu entries. Each function works from its arguments alone and keeps nothing.
 */
#include "presentation/features/fiscal/state/nfe_hub_rules.h"

#include "core/utils/json_values.h"

namespace qv {

using namespace Qt::StringLiterals;

QString nfeHubStatusText(const std::optional<QJsonObject> &status) {
    // No answer and an answer whose "ok" is not true read the same. After that "sefaz" wins over
    // "mock": with both true, the SEFAZ text is returned and the mock flag is not mentioned.
    if (!status || !jsonIsTrue(status->value("ok"_L1))) {
        return NfeHubTexts::kOff;
    }
    if (jsonIsTrue(status->value("sefaz"_L1))) {
        return NfeHubTexts::kSefaz;
    }
    // "sefaz" is not true at this point, which is why "SEFAZ=off" can be fixed text.
    return u"API fiscal DEV ativa (mock="_s + (jsonIsTrue(status->value("mock"_L1)) ? u"true"_s : u"false"_s) +
           u", SEFAZ=off)"_s;
}

std::optional<QString> nfeHubSchemaWarning(const std::optional<QJsonObject> &emitente) {
    // toString gives an empty string when "_error" is missing or not a string, so only this exact
    // code raises the warning; other errors give none.
    if (emitente && emitente->value("_error"_L1).toString() == u"schema_pendente"_s) {
        return NfeHubTexts::kSchemaPendente;
    }
    return std::nullopt;
}

// Each entry ties its NfeHubEntry value to a title and a description, so reordering the list does
// not change which entry a text belongs to.
QList<NfeHubEntryTexts> nfeHubEntries() {
    return {
        {NfeHubEntry::emitente, u"Emitente"_s, u"CNPJ MEI, CRT, IE, endereco, ambiente homologacao"_s},
        {NfeHubEntry::naturezas, u"Naturezas / perfis fiscais"_s, u"CFOP, CSOSN/CST, PIS/COFINS, gavetas IBS/CBS"_s},
        {NfeHubEntry::materiais, u"Configuracao de materiais"_s,
         u"NCM + vinculo ao perfil (badge Configurado/Pendente)"_s},
        {NfeHubEntry::documentos, u"Documentos NF-e"_s, u"Historico, DANFE PDF, XML, cancelamento e CC-e"_s},
        {NfeHubEntry::mockEmissao, u"Emissao mock (tenant)"_s, u"Simula autorizacao local sem microservico"_s},
        {NfeHubEntry::microservico, u"Microservico :5052"_s, u"Certificado, numeracao, fila SEFAZ homolog"_s},
    };
}

}  // namespace qv
