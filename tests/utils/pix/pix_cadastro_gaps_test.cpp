/*
 * Checks how a registration record is judged to have an address, a photo and a document, and how a
 * policy turns whatever is absent into blocks or warnings. The first test runs a table of JSON
 * records through the three presence checks, so a row also shows that data for one item does not
 * count for another. The second hands records and policies to evaluate and looks at the resulting
 * flags. A record that could not be read is passed as nullopt.
 */
#include "utils/pix/pix_cadastro_gaps.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// JSON that fails to parse gives an empty object here, not nullopt, so a mistyped literal behaves
// like the {} row.
std::optional<QJsonObject> record(const char *json) { return QJsonDocument::fromJson(json).object(); }

}  // namespace

TEST(PixCadastroGapsTest, PresenceOfAddressPhotoAndDocument) {
    struct Case {
        const char *json;
        bool endereco;
        bool foto;
        bool documento;
    };
    // Accepted value types differ by item: a photo flag must be a real boolean, while a document
    // count may be the string "2". A count of 0 does not settle the matter, since a non-empty
    // documentos list still counts.
    const Case cases[] = {
        {R"({})", false, false, false},
        // A CEP counts with its hyphen, only with exactly 8 digits.
        {R"({"endereco": {"cep": "80010-000"}})", true, false, false},
        {R"({"endereco": {"cep": "8001-000"}})", false, false, false},
        {R"({"endereco": {"cep": "80010-0000"}})", false, false, false},
        {R"({"endereco": {"cep": 80010000}})", true, false, false},
        {R"({"endereco": {"city": " Curitiba "}})", true, false, false},
        {R"({"endereco": {"rua": "Rua XV"}})", true, false, false},
        {R"({"endereco": {"street": "Rua XV"}})", true, false, false},
        // Number, complement or district alone are not an address.
        {R"({"endereco": {"bairro": "Centro", "numero": "10", "cidade": "  ", "logradouro": ""}})", false, false,
         false},
        {R"({"endereco": "Rua XV, Curitiba"})", false, false, false},
        {R"({"tem_foto": true})", false, true, false},
        {R"({"temFoto": "true"})", false, false, false},
        {R"({"fotoUrl": "https://x/f.jpg"})", false, true, false},
        {R"({"foto_path": "  "})", false, false, false},
        {R"({"foto_path": "a/b.jpg"})", false, true, false},
        {R"({"documentos_count": "2"})", false, false, true},
        {R"({"documentosCount": 1})", false, false, true},
        {R"({"documentos_count": "dois"})", false, false, false},
        {R"({"documentos_count": 0, "documentos": [{"id": 1}]})", false, false, true},
        {R"({"documentos": []})", false, false, false},
    };
    for (const Case &c : cases) {
        const std::optional<QJsonObject> r = record(c.json);
        EXPECT_EQ(PixCadastroGaps::enderecoPresente(r), c.endereco) << c.json;
        EXPECT_EQ(PixCadastroGaps::fotoPresente(r), c.foto) << c.json;
        EXPECT_EQ(PixCadastroGaps::documentoPresente(r), c.documento) << c.json;
    }
    EXPECT_FALSE(PixCadastroGaps::enderecoPresente(std::nullopt));
    EXPECT_FALSE(PixCadastroGaps::fotoPresente(std::nullopt));
    EXPECT_FALSE(PixCadastroGaps::documentoPresente(std::nullopt));
}

TEST(PixCadastroGapsTest, EvaluateBlocksOrWarnsPerItem) {
    const PixCadastroFieldPolicy obrigatorio{.aceitarSem = false, .avisar = false};
    const PixCadastroFieldPolicy aviso{.aceitarSem = true, .avisar = true};
    // Rests on the member defaults, which must neither block nor warn: the empty record below has
    // no document and still gets no document flag.
    const PixCadastroFieldPolicy livre{};
    // Each item has a different policy, so flags swapped between items would fail the comparison.
    const PixCadastroPolicy policy{.endereco = aviso, .foto = obrigatorio, .documento = livre};

    const PixCadastroGaps empty = PixCadastroGaps::evaluate(policy, record("{}"));
    EXPECT_EQ(empty, (PixCadastroGaps{.enderecoBloqueia = false,
                                      .fotoBloqueia = true,
                                      .documentoBloqueia = false,
                                      .enderecoAviso = true,
                                      .fotoAviso = false,
                                      .documentoAviso = false}));
    EXPECT_TRUE(empty.hasAny());
    EXPECT_TRUE(empty.hasBlocking());
    // The address only warns under this policy, so a warning is enough to make a gap.
    EXPECT_TRUE(empty.hasEnderecoGap());

    const PixCadastroGaps complete =
        PixCadastroGaps::evaluate(policy, record(R"({"endereco": {"cidade": "Curitiba"}, "tem_foto": true})"));
    // The document is still absent from this record, but its policy raises nothing, so absence
    // alone is not a gap.
    EXPECT_FALSE(complete.hasAny());

    // An unreadable record lacks everything; the defaults never find a gap.
    const PixCadastroPolicy strict{.endereco = obrigatorio, .foto = obrigatorio, .documento = aviso};
    const PixCadastroGaps unread = PixCadastroGaps::evaluate(strict, std::nullopt);
    EXPECT_TRUE(unread.enderecoBloqueia && unread.fotoBloqueia && unread.documentoAviso);
    EXPECT_FALSE(unread.documentoBloqueia);
    EXPECT_FALSE(PixCadastroGaps::evaluate(PixCadastroPolicy::defaults(), std::nullopt).hasAny());
}
