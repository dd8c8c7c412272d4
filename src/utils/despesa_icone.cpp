/*
 * Picks an icon name for an expense from its code or, failing that, from words in its name. One
 * table maps codes to icons and is turned into a hash on first use; a second, ordered table maps
 * word fragments to icons. despesaIconePorCodigo tries the hash, then the fragments, then a
 * default, so it returns an icon for every input. despesaIconeNomes lists the icons that both
 * tables can yield.
 */
#include "utils/despesa_icone.h"

#include <QHash>

namespace qv {
namespace {

// One row yields several hash keys: the icon name and each word of outros. An empty outros leaves
// the icon name as the only key. Codes are written in lower case because the lookup lower-cases
// its input before comparing.
struct DespesaIconeCodigos {
    const char *icone;   // the Material icon name, itself a code of the icon
    const char *outros;  // the further codes, separated by blanks
};

// Every code is distinct, so the order of the rows decides nothing.
constexpr DespesaIconeCodigos kDespesaIconeCodigos[] = {
    {"local_gas_station", "combustivel diesel"},
    {"verified_user", "seguro verified"},
    {"car_crash", "franquia"},
    {"build", "manutencao"},
    {"badge", "ipva licenciamento alvaras"},
    {"toll", "pedagio"},
    {"shield", "epi epis epis_operacionais"},
    {"restaurant", "alimentacao vale_alimentacao copa_cozinha"},
    {"directions_bus", "transporte vale_transporte"},
    {"checkroom", "uniforme uniformes uniformes_administrativos"},
    {"groups", "pessoal terceirizacoes"},
    {"water_drop", "agua esgoto agua_da_producao"},
    {"electrical_services", "luz energia_eletrica energia_da_producao nr_10"},
    {"home_work", "aluguel"},
    {"wifi", "internet internet_administrativa"},
    {"computer", "software licencas_de_software"},
    {"cloud", "nuvem hospedagem"},
    {"memory", "hardware"},
    {"cleaning_services", "limpeza material_de_limpeza limpeza_terceirizada"},
    {"inventory_2", "estoque insumos_de_producao compra_de_materiais"},
    {"account_balance", "financeiro imposto inss_patronal fgts"},
    {"storefront", "comercial feiras"},
    {"receipt_long", "administrativa icms ipi pis cofins iss simples_nacional das irpj csll"},
    {"gpp_good", "seguranca"},
    {"handyman", "ferramentas compra_de_ferramentas"},
    {"category", ""},
    {"edit_note", "material_de_escritorio"},
    {"local_shipping", "correios fretes_operacionais"},
    {"gavel", "cartorio multas"},
    {"calculate", ""},
    {"balance", ""},
    {"subscriptions", "assinaturas assinaturas_saas"},
    {"phone", "telefonia telefonia_ip"},
    {"flight", ""},
    {"school", "treinamentos treinamentos_administrativos"},
    {"whatshot", "solda"},
    {"propane_tank", "gases_industriais"},
    {"shopping_bag", "consumiveis estoque_de_consumiveis"},
    {"payments", "salarios"},
    {"schedule", "horas_extras"},
    {"beach_access", "ferias"},
    {"redeem", "decimo_terceiro"},
    {"medical_services", "plano_de_saude medicina_do_trabalho"},
    {"health_and_safety", "exames_medicos"},
    {"person_off", "rescisoes"},
    {"card_giftcard", "outros_beneficios brindes"},
    {"tire_repair", "pneus"},
    {"oil_barrel", "lubrificantes"},
    {"local_car_wash", "lavagem"},
    {"gps_fixed", "rastreamento"},
    {"rv_hookup", "guincho"},
    {"security", "seguranca_patrimonial seguranca_da_informacao"},
    {"videocam", "monitoramento"},
    {"construction", "reforma"},
    {"format_paint", "pintura"},
    {"plumbing", "material_hidraulico"},
    {"yard", "jardinagem"},
    {"chair", "moveis"},
    {"precision_manufacturing", "equipamentos compra_de_equipamentos nr_12"},
    {"recycling", "compra_de_sucata"},
    {"inventory", "embalagens"},
    {"settings", "pecas_de_reposicao"},
    {"campaign", "marketing"},
    {"ads_click", "google_ads"},
    {"thumb_up", "facebook_instagram_ads"},
    {"play_circle", "tiktok_ads"},
    {"handshake", "comissoes"},
    {"event", "eventos"},
    {"print", "material_grafico impressoras"},
    {"hotel", "hospedagem_de_clientes"},
    {"percent", "juros_bancarios juros_por_atraso"},
    {"qr_code", "tarifas_pix"},
    {"credit_card", "tarifas_de_cartao"},
    {"request_quote", "emprestimos financiamentos"},
    {"sell", "descontos_concedidos"},
    {"trending_down", "perdas_financeiras"},
    {"local_fire_department", "ppci avcb"},
    {"height", "nr_35"},
    {"fire_extinguisher", "extintores"},
    {"signpost", "sinalizacao"},
    {"description", "laudos_tecnicos"},
    {"fact_check", "auditorias"},
    {"tune", "calibracao_de_equipamentos"},
    {"science", "produtos_quimicos"},
    {"soap", "papel_higienico"},
    {"bug_report", "dedetizacao"},
    {"delete", "coleta_de_lixo"},
    {"sanitizer", "higienizacao"},
    {"code", "desenvolvimento_de_software"},
    {"dns", "servidores"},
    {"language", "dominios"},
    {"https", "certificados_ssl"},
    {"devices", "equipamentos_de_ti"},
    {"backup", ""},
};

// palavra is UTF-16 because some fragments carry accents, while icone stays plain Latin-1 text.
// Fragments must be lower case, since they are compared with a lower-cased name.
struct DespesaIconePalavra {
    const char16_t *palavra;
    const char *icone;
};

// Searched in this order inside the lower-cased name; the first found decides.
constexpr DespesaIconePalavra kDespesaIconePalavras[] = {
    {u"combust", "local_gas_station"},
    {u"diesel", "local_gas_station"},
    {u"seguro", "verified_user"},
    {u"franquia", "car_crash"},
    {u"sinistro", "car_crash"},
    {u"manut", "build"},
    {u"epi", "shield"},
    {u"seguran", "shield"},
    {u"água", "water_drop"},
    {u"agua", "water_drop"},
    {u"luz", "electrical_services"},
    {u"energia", "electrical_services"},
    {u"internet", "wifi"},
    {u"wifi", "wifi"},
    {u"veicul", "directions_car"},
    {u"veícul", "directions_car"},
    {u"pessoal", "groups"},
    {u"salar", "groups"},
    {u"limpeza", "cleaning_services"},
    {u"tecnolog", "computer"},
    {u"software", "computer"},
    {u"imposto", "receipt_long"},
    {u"tribut", "receipt_long"},
    {u"marketing", "campaign"},
    {u"ads", "campaign"},
};

// Also a row of the code table, so the default appears in despesaIconeNomes without being added
// there.
constexpr char kDespesaIconePadrao[] = "category";

// Builds the hash once, at the first call, and hands out a reference to that static object, which
// later calls share.
const QHash<QString, QString> &despesaIconePorCodigoIndice() {
    static const QHash<QString, QString> indice = [] {
        QHash<QString, QString> out;
        for (const DespesaIconeCodigos &linha : kDespesaIconeCodigos) {
            const QString icone = QString::fromLatin1(linha.icone);
            out.insert(icone, icone);
            // SkipEmptyParts makes an empty outros give no codes; without it the split would yield
            // one empty string and insert an empty key. For "pessoal terceirizacoes" the loop adds
            // two keys, both leading to "groups".
            const QStringList outros = QString::fromLatin1(linha.outros).split(u' ', Qt::SkipEmptyParts);
            for (const QString &codigo : outros) {
                out.insert(codigo, icone);
            }
        }
        return out;
    }();
    return indice;
}

}  // namespace

// A known code wins over the name: code "seguranca" gives "gpp_good" even if the name is
// "Segurança", which by its words alone would give "shield". A code that is absent, blank or
// unknown is no error and just passes the choice on to the name.
QString despesaIconePorCodigo(std::optional<QString> codigo, const QString &nome) {
    // Trimming and lower-casing let " IPVA " find "ipva". Accents are kept, so "manutenção" does
    // not match the code "manutencao" and falls through to the name.
    const QString chave = codigo.value_or(QString()).trimmed().toLower();
    if (!chave.isEmpty()) {
        const QHash<QString, QString> &indice = despesaIconePorCodigoIndice();
        const auto it = indice.constFind(chave);
        if (it != indice.constEnd()) {
            return it.value();
        }
    }
    const QString nomeMinusculo = nome.toLower();
    // Row order matters when a name holds several fragments: "Seguro de veículo" contains both
    // "seguro" and "veícul" and gets "verified_user", because that row comes first. Put a new
    // fragment before any row it should win over.
    for (const DespesaIconePalavra &palavra : kDespesaIconePalavras) {
        // Matches anywhere in the name, even inside a longer word, which is how "manut" covers
        // "Manutenção". Accents count here too, hence the rows with both spellings, such as "água"
        // and "agua".
        if (nomeMinusculo.contains(QStringView(palavra.palavra))) {
            return QString::fromLatin1(palavra.icone);
        }
    }
    return QString::fromLatin1(kDespesaIconePadrao);
}

// The order is stable: first the icons of the code table in row order, then those found only in
// the word table. Built once and shared by reference, like the hash.
const QStringList &despesaIconeNomes() {
    static const QStringList nomes = [] {
        QStringList out;
        for (const DespesaIconeCodigos &linha : kDespesaIconeCodigos) {
            out.append(QString::fromLatin1(linha.icone));
        }
        for (const DespesaIconePalavra &palavra : kDespesaIconePalavras) {
            const QString icone = QString::fromLatin1(palavra.icone);
            // Several fragments share an icon, and most of those icons are already in the code
            // table. The check keeps each name single: "directions_car" is added for "veicul" and
            // skipped for "veícul".
            if (!out.contains(icone)) {
                out.append(icone);
            }
        }
        return out;
    }();
    return nomes;
}

}  // namespace qv
