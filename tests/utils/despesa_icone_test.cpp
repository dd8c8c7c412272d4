/*
 * Pins down which icon an expense gets from its code and its name. One table of icons and codes
 * drives both the lookup test and the check of the full icon list, while a second table covers the
 * fallback to keywords in the name. A known code decides first, then the name, and "category" is
 * the answer when neither matches. A new icon chosen by code therefore needs a table row and
 * higher totals in two tests.
 */
#include "utils/despesa_icone.h"

#include <QSet>

#include <vector>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// The icon name is itself a code for that icon, so outros holds just the additional ones and may
// be empty, as for "flight".
struct IconeECodigos {
    const char *icone;
    std::vector<const char *> outros;
};

// Every icon with the further codes that choose it.
const std::vector<IconeECodigos> &iconesPorCodigo() {
    // Built once on the first call and kept until the program ends, so the returned reference
    // stays valid in both tests that loop over it.
    static const std::vector<IconeECodigos> tabela = {
        {"local_gas_station", {"combustivel", "diesel"}},
        {"verified_user", {"seguro", "verified"}},
        {"car_crash", {"franquia"}},
        {"build", {"manutencao"}},
        {"badge", {"ipva", "licenciamento", "alvaras"}},
        {"toll", {"pedagio"}},
        {"shield", {"epi", "epis", "epis_operacionais"}},
        {"restaurant", {"alimentacao", "vale_alimentacao", "copa_cozinha"}},
        {"directions_bus", {"transporte", "vale_transporte"}},
        {"checkroom", {"uniforme", "uniformes", "uniformes_administrativos"}},
        {"groups", {"pessoal", "terceirizacoes"}},
        {"water_drop", {"agua", "esgoto", "agua_da_producao"}},
        {"electrical_services", {"luz", "energia_eletrica", "energia_da_producao", "nr_10"}},
        {"home_work", {"aluguel"}},
        {"wifi", {"internet", "internet_administrativa"}},
        {"computer", {"software", "licencas_de_software"}},
        {"cloud", {"nuvem", "hospedagem"}},
        {"memory", {"hardware"}},
        {"cleaning_services", {"limpeza", "material_de_limpeza", "limpeza_terceirizada"}},
        {"inventory_2", {"estoque", "insumos_de_producao", "compra_de_materiais"}},
        {"account_balance", {"financeiro", "imposto", "inss_patronal", "fgts"}},
        {"storefront", {"comercial", "feiras"}},
        {"receipt_long",
         {"administrativa", "icms", "ipi", "pis", "cofins", "iss", "simples_nacional", "das", "irpj", "csll"}},
        {"gpp_good", {"seguranca"}},
        {"handyman", {"ferramentas", "compra_de_ferramentas"}},
        {"category", {}},
        {"edit_note", {"material_de_escritorio"}},
        {"local_shipping", {"correios", "fretes_operacionais"}},
        {"gavel", {"cartorio", "multas"}},
        {"calculate", {}},
        {"balance", {}},
        {"subscriptions", {"assinaturas", "assinaturas_saas"}},
        {"phone", {"telefonia", "telefonia_ip"}},
        {"flight", {}},
        {"school", {"treinamentos", "treinamentos_administrativos"}},
        {"whatshot", {"solda"}},
        {"propane_tank", {"gases_industriais"}},
        {"shopping_bag", {"consumiveis", "estoque_de_consumiveis"}},
        {"payments", {"salarios"}},
        {"schedule", {"horas_extras"}},
        {"beach_access", {"ferias"}},
        {"redeem", {"decimo_terceiro"}},
        {"medical_services", {"plano_de_saude", "medicina_do_trabalho"}},
        {"health_and_safety", {"exames_medicos"}},
        {"person_off", {"rescisoes"}},
        {"card_giftcard", {"outros_beneficios", "brindes"}},
        {"tire_repair", {"pneus"}},
        {"oil_barrel", {"lubrificantes"}},
        {"local_car_wash", {"lavagem"}},
        {"gps_fixed", {"rastreamento"}},
        {"rv_hookup", {"guincho"}},
        {"security", {"seguranca_patrimonial", "seguranca_da_informacao"}},
        {"videocam", {"monitoramento"}},
        {"construction", {"reforma"}},
        {"format_paint", {"pintura"}},
        {"plumbing", {"material_hidraulico"}},
        {"yard", {"jardinagem"}},
        {"chair", {"moveis"}},
        {"precision_manufacturing", {"equipamentos", "compra_de_equipamentos", "nr_12"}},
        {"recycling", {"compra_de_sucata"}},
        {"inventory", {"embalagens"}},
        {"settings", {"pecas_de_reposicao"}},
        {"campaign", {"marketing"}},
        {"ads_click", {"google_ads"}},
        {"thumb_up", {"facebook_instagram_ads"}},
        {"play_circle", {"tiktok_ads"}},
        {"handshake", {"comissoes"}},
        {"event", {"eventos"}},
        {"print", {"material_grafico", "impressoras"}},
        {"hotel", {"hospedagem_de_clientes"}},
        {"percent", {"juros_bancarios", "juros_por_atraso"}},
        {"qr_code", {"tarifas_pix"}},
        {"credit_card", {"tarifas_de_cartao"}},
        {"request_quote", {"emprestimos", "financiamentos"}},
        {"sell", {"descontos_concedidos"}},
        {"trending_down", {"perdas_financeiras"}},
        {"local_fire_department", {"ppci", "avcb"}},
        {"height", {"nr_35"}},
        {"fire_extinguisher", {"extintores"}},
        {"signpost", {"sinalizacao"}},
        {"description", {"laudos_tecnicos"}},
        {"fact_check", {"auditorias"}},
        {"tune", {"calibracao_de_equipamentos"}},
        {"science", {"produtos_quimicos"}},
        {"soap", {"papel_higienico"}},
        {"bug_report", {"dedetizacao"}},
        {"delete", {"coleta_de_lixo"}},
        {"sanitizer", {"higienizacao"}},
        {"code", {"desenvolvimento_de_software"}},
        {"dns", {"servidores"}},
        {"language", {"dominios"}},
        {"https", {"certificados_ssl"}},
        {"devices", {"equipamentos_de_ti"}},
        {"backup", {}},
    };
    return tabela;
}

// Without a nome the name is a null QString, which holds no keyword, so an unknown code ends at
// "category".
QString iconeDe(const char *codigo, const QString &nome = QString()) {
    return despesaIconePorCodigo(QString::fromUtf8(codigo), nome);
}

}  // namespace

// Each code chooses its icon whatever the name says (the name below would
// otherwise choose campaign), also in capitals with blanks around it.
TEST(DespesaIconeTest, EveryCodeChoosesItsIcon) {
    const QString nomeComPalavra = QStringLiteral("Marketing");
    // Sets rather than counters: a code or icon typed twice in the table counts once, and the
    // totals after the loop then no longer match.
    QSet<QString> codigos;
    QSet<QString> icones;
    for (const IconeECodigos &linha : iconesPorCodigo()) {
        icones.insert(QString::fromLatin1(linha.icone));
        // Joins the icon's own name with its further codes, so the "badge" row tries badge, ipva,
        // licenciamento and alvaras.
        std::vector<const char *> todos{linha.icone};
        todos.insert(todos.end(), linha.outros.begin(), linha.outros.end());
        for (const char *codigo : todos) {
            // Adds the code to the message of a failure in this pass; the EXPECT checks don't stop
            // the loop, so one run reports every wrong code.
            SCOPED_TRACE(codigo);
            codigos.insert(QString::fromLatin1(codigo));
            EXPECT_EQ(iconeDe(codigo, nomeComPalavra), QString::fromLatin1(linha.icone));
            // For "ipva" this gives a blank, a tab, "IPVA" and two blanks, so the lookup has to
            // trim both ends, tabs included, and ignore case.
            const QString escrito =
                QStringLiteral(" \t") + QString::fromLatin1(codigo).toUpper() + QStringLiteral("  ");
            EXPECT_EQ(despesaIconePorCodigo(escrito, nomeComPalavra), QString::fromLatin1(linha.icone));
        }
    }
    // Both totals are kept by hand. A new row with an icon and two further codes raises this one
    // by 3 and the next by 1.
    EXPECT_EQ(codigos.size(), 236);
    EXPECT_EQ(icones.size(), 94);
}

// The name decides when the code is none, blank or unknown: the first keyword
// of the list that it contains anywhere, in any letter case.
TEST(DespesaIconeTest, NameKeywordsInTheirOrder) {
    struct Caso {
        const char *nome;
        const char *icone;
    };
    // Name keywords are separate from the codes, and the same word can lead to different icons:
    // "Seguranca e Normas" gives "shield" here, while the code "seguranca" gives "gpp_good".
    // Likewise a name with "Salarios" gives "groups", but the code "salarios" gives "payments".
    // "Headsets" reaches "campaign" through the letters "ads" inside it, as "Google Ads" does.
    // Moving a keyword row can change the answer for names that hold two keywords, such as "Seguro
    // de combustível".
    const Caso casos[] = {
        {"Combustível da frota", "local_gas_station"},
        {"Diesel S10", "local_gas_station"},
        {"Seguro do galpão", "verified_user"},
        {"Franquia do carro", "car_crash"},
        {"SINISTRO", "car_crash"},
        {"Manutenção de empilhadeira", "build"},
        {"Compra de EPI", "shield"},
        {"Seguranca e Normas", "shield"},
        {"Água e Esgoto", "water_drop"},
        {"agua mineral", "water_drop"},
        {"Conta de luz", "electrical_services"},
        {"Energia solar", "electrical_services"},
        {"Internet fibra", "wifi"},
        {"WiFi da loja", "wifi"},
        {"Despesas com Veiculos", "directions_car"},
        {"Veículo reserva", "directions_car"},
        {"Despesas com Pessoal", "groups"},
        {"Salarios da equipe", "groups"},
        {"Limpeza e Conservacao", "cleaning_services"},
        {"Tecnologia", "computer"},
        {"Software de gestão", "computer"},
        {"Impostos e Taxas", "receipt_long"},
        {"Tributos federais", "receipt_long"},
        {"Marketing digital", "campaign"},
        {"Google Ads", "campaign"},
        // Keywords hit inside longer words, and an earlier row wins.
        {"Headsets", "campaign"},
        {"Seguro de combustível", "local_gas_station"},
        {"Manutenção do seguro", "verified_user"},
        {"Energia do software", "electrical_services"},
        // No keyword: the default icon. Keywords are matched letter for
        // letter, so an accent the list lacks misses ("salar", not "salár").
        {"Salários", "category"},
        {"Troca de óleo", "category"},
        {"", "category"},
        {"Despesas Administrativas", "category"},
        {"Despesas Operacionais", "category"},
        {"Despesas com Estrutura / Instalacoes", "category"},
        {"Despesas com Compras / Estoque", "category"},
        {"Despesas Comerciais", "category"},
        {"Despesas Financeiras", "category"},
        {"Embalagens e Logística", "category"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Names carry accents, and in UTF-8 an "í" takes two bytes; reading them as Latin-1 would
        // make two wrong characters and the accented keywords would miss. Icon names are plain
        // ASCII, where both readings agree.
        const QString nome = QString::fromUtf8(caso.nome);
        const QString esperado = QString::fromLatin1(caso.icone);
        // No code, a blank code and an unknown code must all hand the decision to the name with
        // the same result, so each name runs through all three.
        EXPECT_EQ(despesaIconePorCodigo(std::nullopt, nome), esperado);
        EXPECT_EQ(despesaIconePorCodigo(QStringLiteral("   "), nome), esperado);
        EXPECT_EQ(despesaIconePorCodigo(QStringLiteral("xyz"), nome), esperado);
    }
}

TEST(DespesaIconeTest, CodesOfOtherIconsAndUnknownCodes) {
    // A code that looks like an icon name need not be one: "verified" is just a further code of
    // "verified_user", whereas "devices" and "backup" answer with themselves.
    EXPECT_EQ(iconeDe("verified"), QStringLiteral("verified_user"));
    EXPECT_EQ(iconeDe("devices"), QStringLiteral("devices"));
    EXPECT_EQ(iconeDe("equipamentos_de_ti"), QStringLiteral("devices"));
    EXPECT_EQ(iconeDe("backup"), QStringLiteral("backup"));
    // Here "category" is a known code and not the fallback: the name "Diesel" alone would give
    // "local_gas_station", so the code has to win.
    EXPECT_EQ(iconeDe("category", QStringLiteral("Diesel")), QStringLiteral("category"));
    // directions_car is chosen only by a name.
    EXPECT_EQ(iconeDe("directions_car"), QStringLiteral("category"));
    // Codes are matched whole: a blank inside or a part of a code is unknown.
    EXPECT_EQ(iconeDe("vale alimentacao"), QStringLiteral("category"));
    EXPECT_EQ(iconeDe("combust"), QStringLiteral("category"));
}

// The list of every answer holds each icon once: the 94 of the codes and
// directions_car.
TEST(DespesaIconeTest, EveryIconOnceInTheList) {
    // Bound once so that begin and end below come from the same list.
    const QStringList &nomes = despesaIconeNomes();
    // A set drops repeats, so equal sizes mean that no icon appears twice.
    EXPECT_EQ(QSet<QString>(nomes.begin(), nomes.end()).size(), nomes.size());
    // The 95 must move together with the 94 in the code test when an icon is added or removed.
    EXPECT_EQ(nomes.size(), 95);
    EXPECT_TRUE(nomes.contains(QStringLiteral("directions_car")));
    // With no repeats, a size of 95, directions_car present and the table's 94 icons all found,
    // the list has no room for an icon that neither a code nor a name can choose. The order of the
    // list is left open.
    for (const IconeECodigos &linha : iconesPorCodigo()) {
        EXPECT_TRUE(nomes.contains(QString::fromLatin1(linha.icone))) << linha.icone;
    }
}
