// A term made speakable: numbers and money in words, digits one by one, the
// cleaning of symbols and the three sections read to the client.
#include "services/termo_digital/termo_speech_text.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::Literals::StringLiterals;

namespace termo_speech_text_test {

using namespace qv::termo_speech_text;

TEST(TermoSpeechTextTest, WholeNumbersInWords) {
    struct Case {
        qint64 n;
        const char *words;
    };
    // The cases sit where the wording changes: cem is said for 100 alone and cento from 101 on,
    // and 1000 is mil without a leading um. A million is past the range put into words and is read
    // digit by digit. The sign of -5 is dropped.
    for (const Case &c : {Case{0, "zero"}, Case{19, "dezenove"}, Case{20, "vinte"}, Case{21, "vinte e um"},
                          Case{100, "cem"}, Case{101, "cento e um"}, Case{115, "cento e quinze"},
                          Case{200, "duzentos"}, Case{999, "novecentos e noventa e nove"}, Case{1000, "mil"},
                          Case{1001, "mil e um"}, Case{1234, "mil e duzentos e trinta e quatro"},
                          Case{2000, "dois mil"}, Case{21000, "vinte e um mil"}, Case{1000000, "1 0 0 0 0 0 0"},
                          Case{-5, "5"}}) {
        EXPECT_EQ(numeroSimples(c.n), QString::fromUtf8(c.words)) << c.n;
    }
}

TEST(TermoSpeechTextTest, MoneyInWords) {
    struct Case {
        const char *amount;
        const char *words;
    };
    // A dot is read by what follows it: two digits make it a decimal sign, as in 12.50, three make
    // it a thousands separator, as in 1.234. Whole amounts get no centavos, an amount below one
    // real still says zero reais, and text that is no number is read out after the word valor.
    for (const Case &c : {Case{"1,00", "um real"}, Case{"12.50", "doze reais e cinquenta centavos"},
                          Case{"1.234", "mil e duzentos e trinta e quatro reais"},
                          Case{"1.234,56", "mil e duzentos e trinta e quatro reais e cinquenta e seis centavos"},
                          Case{"0.01", "zero reais e um centavo"}, Case{"abc", "valor abc"}}) {
        EXPECT_EQ(valorMonetarioParaFala(QString::fromUtf8(c.amount)), QString::fromUtf8(c.words)) << c.amount;
    }
}

TEST(TermoSpeechTextTest, CleaningSpellsOutSymbolsUnitsAndAmounts) {
    EXPECT_EQ(limparParaFala(u"R$ 12,50 por kg"_s), u"doze reais e cinquenta centavos por quilos"_s);
    EXPECT_EQ(limparParaFala(u"Art. 3º § 2ª — fim…"_s), u"Art. 3o paragrafo 2a . fim."_s);
    // UN becomes unidade whatever the count, and the line break turns into a full stop.
    EXPECT_EQ(limparParaFala(u"50% & 2 UN\nok"_s), u"50 por cento e 2 unidade. ok"_s);
    EXPECT_EQ(limparParaFala(u"cliente@mail.com"_s), u"cliente mail.com"_s);
    // Leading zeros are kept and the letters dropped; a text without a digit comes back trimmed
    // instead of empty.
    EXPECT_EQ(digitosUmAUm(u"PED-0042"_s), u"0 0 4 2"_s);
    EXPECT_EQ(digitosUmAUm(u"  sem digitos "_s), u"sem digitos"_s);
}

TEST(TermoSpeechTextTest, SectionsReadTheTermsDataMaterialsAndText) {
    TermoDigitalPayload p;
    p.orderNumber = u"PED-0042"_s;
    p.nomeEmpresa = u"Sucata Sul"_s;
    p.nomeQuemTrouxe = u"Ana"_s;
    // A lone dash stands for a missing document, so its sentence has to be left out.
    p.documentoQuemTrouxe = u"-"_s;
    p.chavePix = u"(11) 98765-4321"_s;
    p.totalPedido = 12.5;
    const QString dados = secaoDadosCliente(p);
    EXPECT_TRUE(dados.contains(u"Pedido numero 0 0 4 2."_s)) << dados.toStdString();
    EXPECT_FALSE(dados.contains(u"Documento de quem trouxe"_s));
    EXPECT_TRUE(dados.contains(u"Chave PIX: 1 1 9 8 7 6 5 4 3 2 1."_s)) << dados.toStdString();
    EXPECT_TRUE(dados.contains(u"Valor total do pedido: doze reais e cinquenta centavos."_s));

    // A key that is an e-mail address is cleaned as text, not cut down to its digits as the phone
    // number above is.
    p.chavePix = u"ana@sucata.com"_s;
    EXPECT_TRUE(secaoDadosCliente(p).contains(u"Chave PIX: ana sucata.com."_s));

    EXPECT_EQ(secaoMateriais(p), u"Materiais do pedido. Nenhum material informado."_s);
    // No unit is set here, and the item is read in quilos. Latas gets no price, so that part of
    // its sentence is left out, and its whole quantity is read as 3, not 3,00.
    TermoDigitalItem cobre;
    cobre.nome = u"Cobre"_s;
    cobre.quantidade = 12.5;
    cobre.valorUnitario = 30;
    TermoDigitalItem latas;
    latas.nome = u"Latas"_s;
    latas.quantidade = 3;
    latas.unidade = u"UN"_s;
    p.itens = {cobre, latas};
    EXPECT_EQ(secaoMateriais(p), u"Materiais do pedido. Cobre: quantidade 12,50 quilos, valor pago trinta reais por "
                                 u"quilos. Latas: quantidade 3 unidade."_s);
    EXPECT_TRUE(tudoEmSequencia(p).endsWith(u" Fim da leitura."_s));
}

}  // namespace termo_speech_text_test
