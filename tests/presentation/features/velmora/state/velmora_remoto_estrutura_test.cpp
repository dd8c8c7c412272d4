// The remote document's text and structure: the layout the client signs, the
// keys the structure holds for each set of fields, and the photo entries.
#include "test_environment.h"

#include "core/utils/money_cents.h"
#include "presentation/features/velmora/state/velmora_remoto_estrutura.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using VelmoraRemotoB = VelmoraRemotoEstruturaBuilder;

// Reads a fixture whole and decodes it as UTF-8. An unreadable file is recorded as a failure and
// gives a null string instead of stopping the test, so a caller that compares it with real text
// reports a second mismatch; the first message names the path to look at.
QString velmoraRemotoFixture(const QString &name) {
    QString root = testSourceDir();
    if (root.isEmpty()) {
        // Run by hand without ctest's environment: the tree this file is in.
        QDir dir = QFileInfo(QString::fromUtf8(__FILE__)).absoluteDir();
        // Five steps up from the directory of this file: state, velmora, features, presentation
        // and tests are left in turn, which ends at the root that holds tests/fixtures. Moving the
        // file to another depth means changing the count.
        for (int up = 0; up < 5; ++up) {
            dir.cdUp();
        }
        root = dir.path();
    }
    QFile file(QDir(root).filePath(u"tests/fixtures/velmora/"_s + name));
    // Opened without QIODevice::Text, so line endings are not translated: a fixture saved with
    // CRLF would no longer equal text joined by plain line feeds.
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << file.fileName().toStdString();
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// Turns the key list into a set, so a comparison ignores order but fails on an extra key as well
// as on a missing one.
QSet<QString> velmoraRemotoKeys(const QJsonObject &object) {
    const QStringList keys = object.keys();
    return {keys.begin(), keys.end()};
}

// The material sale the golden layout was written from, as the dialog hands
// it over: a lower-case plate, the value typed "1.500", two materials (the
// second without a quantity) and two photos.
VelmoraRemotoCampos velmoraRemotoVenda() {
    // The blanks around several values are part of the test. The expected text and structure hold
    // them trimmed, so these values must reach the builder untidied.
    VelmoraRemotoCampos campos;
    campos.tipo = u"venda_materiais"_s;
    campos.titulo = u"  Venda / carga de materiais "_s;
    campos.placa = u" abc1d23 "_s;
    campos.motoristaNome = u" Joao Pereira"_s;
    campos.motoristaCpf = u"12345678909 "_s;
    campos.quantidadeModo = u"aproximada"_s;
    // The second entry passes null strings for quantity and unit. It still gets the unit "kg" from
    // material(), and its empty quantity is what makes the layout leave out a quantity line for
    // it.
    campos.materiais = {VelmoraRemotoB::material(u" Cobre misto "_s, u" 120,5"_s, u"kg"_s),
                        VelmoraRemotoB::material(u"Aluminio latinha"_s, QString(), QString())};
    // The dot groups thousands here: "1.500" is fifteen hundred, written later as 1500,00, and not
    // one and a half.
    campos.valorTotalCentavos = readMoneyCents(u"1.500"_s);
    campos.textoComplementar = u"\nCarga conferida no patio.\nLacre 0042.\n  "_s;
    // The lengths are given by hand: four header bytes plus "one" make 7, four plus "two!" make 8.
    // The letter after each last escape is no hex digit, so the escape ends where it should; a
    // text starting with a to f would be swallowed into it.
    campos.anexos = {VelmoraRemotoB::foto(u"foto_1.jpg"_s, QByteArray("\xFF\xD8\xFF\xE0one", 7)),
                     VelmoraRemotoB::foto(u"carga.jpg"_s, QByteArray("\xFF\xD8\xFF\xE1two!", 8))};
    return campos;
}

}  // namespace

TEST(VelmoraRemotoEstrutura, MaterialSaleTextMatchesTheGoldenLayout) {
    const VelmoraRemotoCampos campos = velmoraRemotoVenda();
    const QString texto = VelmoraRemotoB::formatarTexto(campos);

    // Compares the complete text, blank lines and final characters included, so a change to the
    // layout has to be made in the fixture too.
    EXPECT_EQ(texto, velmoraRemotoFixture(u"remoto_venda_materiais.txt"_s));
    const QStringList lines = texto.split(u'\n');
    // Looks for complete lines, not substrings: anything before or after the upper-cased plate or
    // the value on the same line makes these fail.
    EXPECT_TRUE(lines.contains(u"Placa do caminhao: ABC1D23"_s));
    EXPECT_TRUE(lines.contains(u"Valor total: R$ 1500,00"_s));
}

TEST(VelmoraRemotoEstrutura, MaterialSaleStructureCarriesTheSameFacts) {
    const VelmoraRemotoCampos campos = velmoraRemotoVenda();
    const QJsonObject estrutura = VelmoraRemotoB::montarEstrutura(campos);

    // The title has no key here although it was set; it appears in the text only. The
    // complementary text is stored under "observacoes".
    EXPECT_EQ(velmoraRemotoKeys(estrutura),
              (QSet<QString>{u"versao"_s, u"tipo"_s, u"placa"_s, u"motoristaNome"_s, u"motoristaCpf"_s,
                             u"quantidadeModo"_s, u"materiais"_s, u"valorTotal"_s, u"observacoes"_s, u"anexos"_s}));
    // The type is checked apart from the value: the version must be a JSON number, and toInteger()
    // on a string would just give its default of 0.
    EXPECT_TRUE(estrutura.value(u"versao"_s).isDouble());
    EXPECT_EQ(estrutura.value(u"versao"_s).toInteger(), 1);
    EXPECT_EQ(estrutura.value(u"tipo"_s).toString(), u"venda_materiais"_s);
    EXPECT_EQ(estrutura.value(u"placa"_s).toString(), u"ABC1D23"_s);
    EXPECT_EQ(estrutura.value(u"motoristaNome"_s).toString(), u"Joao Pereira"_s);
    EXPECT_EQ(estrutura.value(u"motoristaCpf"_s).toString(), u"12345678909"_s);
    EXPECT_EQ(estrutura.value(u"quantidadeModo"_s).toString(), u"aproximada"_s);
    // The entries go in exactly as handed over. Their trimming and default unit were applied
    // earlier, by material(), not while the structure is built.
    EXPECT_EQ(estrutura.value(u"materiais"_s).toArray(), campos.materiais);
    // The amount is held in cents but stored as a plain number of reais, so 1500.0 is expected
    // here and neither the cents nor the formatted "1500,00".
    EXPECT_TRUE(estrutura.value(u"valorTotal"_s).isDouble());
    EXPECT_EQ(estrutura.value(u"valorTotal"_s).toDouble(), 1500.0);
    // Trimming takes the line breaks and blanks at both ends but keeps the break between the two
    // sentences.
    EXPECT_EQ(estrutura.value(u"observacoes"_s).toString(), u"Carga conferida no patio.\nLacre 0042."_s);
    EXPECT_EQ(estrutura.value(u"anexos"_s).toArray(), campos.anexos);
}

TEST(VelmoraRemotoEstrutura, TermWithoutLoadDataHoldsOnlyItsText) {
    VelmoraRemotoCampos campos;
    campos.tipo = u"termo"_s;
    campos.titulo = u"Termo de responsabilidade"_s;
    campos.quantidadeModo = u"exata"_s;
    campos.textoComplementar = u"  O cliente assume a origem licita do material entregue.  "_s;

    // Title, trimmed text and declaration are joined by one blank line each, with no line break
    // after the last. Nothing is written for the plate, driver, value or photos that were not set.
    EXPECT_EQ(VelmoraRemotoB::formatarTexto(campos),
              u"Termo de responsabilidade\n\nO cliente assume a origem licita do material entregue.\n\n"
              u"Ao assinar, o cliente declara ter lido e concordado com o teor deste termo de responsabilidade."_s);

    const QJsonObject estrutura = VelmoraRemotoB::montarEstrutura(campos);
    // Compared with a sale, the plate, driver name, CPF and value are gone as keys, while
    // "materiais" and "anexos" stay as empty arrays. A reader of the structure can therefore take
    // both lists as present.
    EXPECT_EQ(velmoraRemotoKeys(estrutura), (QSet<QString>{u"versao"_s, u"tipo"_s, u"quantidadeModo"_s, u"materiais"_s,
                                                           u"observacoes"_s, u"anexos"_s}));
    EXPECT_EQ(estrutura.value(u"tipo"_s).toString(), u"termo"_s);
    EXPECT_TRUE(estrutura.value(u"materiais"_s).isArray());
    EXPECT_TRUE(estrutura.value(u"materiais"_s).toArray().isEmpty());
    EXPECT_TRUE(estrutura.value(u"anexos"_s).isArray());
    EXPECT_TRUE(estrutura.value(u"anexos"_s).toArray().isEmpty());
    EXPECT_EQ(estrutura.value(u"observacoes"_s).toString(),
              u"O cliente assume a origem licita do material entregue."_s);
}

TEST(VelmoraRemotoEstrutura, BlankFieldsAreLeftOutOfTheStructure) {
    VelmoraRemotoCampos campos;
    campos.tipo = u"recibo"_s;
    campos.titulo = u"Recibo"_s;
    // Spaces, a tab and a line break stand for fields that were touched but hold nothing. They
    // must count as absent, not be stored as empty strings.
    campos.placa = u"   "_s;
    campos.motoristaNome = u" \t"_s;
    campos.motoristaCpf = u" "_s;
    campos.quantidadeModo = u"exata"_s;
    campos.textoComplementar = u"  \n "_s;

    const QJsonObject estrutura = VelmoraRemotoB::montarEstrutura(campos);
    // "observacoes" drops out here as well, since its text is blank after trimming; the mode and
    // the two arrays are what remains beside version and type.
    EXPECT_EQ(velmoraRemotoKeys(estrutura),
              (QSet<QString>{u"versao"_s, u"tipo"_s, u"quantidadeModo"_s, u"materiais"_s, u"anexos"_s}));
    // No complementary text: the title and the receipt's declaration alone.
    EXPECT_EQ(VelmoraRemotoB::formatarTexto(campos),
              u"Recibo\n\nAo assinar, o cliente confirma o recebimento descrito neste recibo."_s);
}

TEST(VelmoraRemotoEstrutura, PhotoEntriesCarryTheBytesGiven) {
    QByteArray bytes;
    // One of each byte value, so zero bytes, line feeds and bytes above 127 all pass through the
    // encoder. A conversion by way of text would damage some of them.
    for (int i = 0; i < 256; ++i) {
        bytes.append(static_cast<char>(i));
    }
    // Lengths that need two, one and no padding characters, and one long
    // enough that a line-wrapping encoder would break it.
    for (const QByteArray &foto : {bytes.left(1), bytes.left(2), bytes.left(3), bytes.repeated(40)}) {
        const QJsonObject entry = VelmoraRemotoB::foto(u"foto_1.jpg"_s, foto);
        EXPECT_EQ(velmoraRemotoKeys(entry), (QSet<QString>{u"nome"_s, u"mime"_s, u"base64"_s}));
        EXPECT_EQ(entry.value(u"nome"_s).toString(), u"foto_1.jpg"_s);
        // The bytes given are no JPEG, so the MIME type is not worked out from the content.
        EXPECT_EQ(entry.value(u"mime"_s).toString(), u"image/jpeg"_s);
        const QByteArray base64 = entry.value(u"base64"_s).toString().toLatin1();
        // The longest input is 256 x 40 = 10240 bytes, which encodes to 13656 characters; an
        // encoder that wraps its lines would put a break in that.
        EXPECT_FALSE(base64.contains('\n'));
        // One input byte gives two characters and two "=", two bytes give three and one, three
        // give four and none: each time a multiple of four.
        EXPECT_EQ(base64.size() % 4, 0) << "padded";
        // The strict option turns a character outside the alphabet into an error. By default Qt
        // skips such characters, and a damaged text could still decode to something.
        const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
        ASSERT_TRUE(decoded) << foto.size();
        EXPECT_EQ(*decoded, foto);
    }
}

TEST(VelmoraRemotoEstrutura, PhotoLineForEveryTypeOnlyWithPhotos) {
    // "outro" is not one of the three types that have a declaration, and it still gets the photo
    // line: the line depends on the entries, not on the type.
    for (const QString &tipo : {u"termo"_s, u"recibo"_s, u"venda_materiais"_s, u"outro"_s}) {
        VelmoraRemotoCampos campos;
        campos.tipo = tipo;
        campos.titulo = u"Documento"_s;
        campos.textoComplementar = u"Texto do documento."_s;
        // Searches for the bare start of the line, so a line reading "Fotos anexadas: 0" would
        // fail too; without photos there must be no line.
        EXPECT_FALSE(VelmoraRemotoB::formatarTexto(campos).contains(u"Fotos anexadas"_s)) << tipo.toStdString();

        campos.anexos = {VelmoraRemotoB::foto(u"a.jpg"_s, QByteArray("a")),
                         VelmoraRemotoB::foto(u"b.jpg"_s, QByteArray("b")),
                         VelmoraRemotoB::foto(u"c.jpg"_s, QByteArray("c"))};
        EXPECT_TRUE(VelmoraRemotoB::formatarTexto(campos)
                        .split(u'\n')
                        .contains(u"Fotos anexadas: 3 (visiveis no app Velmora e no PDF assinado)."_s))
            << tipo.toStdString();
    }
}

TEST(VelmoraRemotoEstrutura, ValueIsWrittenWithTwoDecimalsAndNoGrouping) {
    struct Case {
        QString typed;
        QString line;
        double reais;
    };
    // In "1.234,56" the dot groups and the comma starts the cents. "-0,05" is there for its sign:
    // the whole part is zero, and -5 / 100 in integers is 0, so the minus has to be written
    // separately from the reais.
    const Case cases[] = {
        {u"1.500"_s, u"Valor total: R$ 1500,00"_s, 1500.0},
        {u"1.234,56"_s, u"Valor total: R$ 1234,56"_s, 1234.56},
        {u"0,5"_s, u"Valor total: R$ 0,50"_s, 0.5},
        {u"1.048.576"_s, u"Valor total: R$ 1048576,00"_s, 1048576.0},
        {u"-12,5"_s, u"Valor total: R$ -12,50"_s, -12.5},
        {u"-0,05"_s, u"Valor total: R$ -0,05"_s, -0.05},
        {u"0"_s, u"Valor total: R$ 0,00"_s, 0.0},
    };
    for (const Case &c : cases) {
        VelmoraRemotoCampos campos;
        campos.tipo = u"venda_materiais"_s;
        campos.titulo = u"Venda"_s;
        campos.valorTotalCentavos = readMoneyCents(c.typed);
        // Tests that a value is present, not that it differs from zero. The "0" case must pass
        // here too and still write its line, unlike a sale with no value.
        ASSERT_TRUE(campos.valorTotalCentavos) << c.typed.toStdString();

        const QStringList lines = VelmoraRemotoB::formatarTexto(campos).split(u'\n');
        const qsizetype at = lines.indexOf(c.line);
        ASSERT_GE(at, 0) << c.typed.toStdString();
        EXPECT_EQ(lines.value(at + 1), QString()) << "an empty line follows the value";
        // Amounts such as 1234.56 have no exact binary form, so the comparison allows the few
        // last-place units that dividing cents may leave.
        EXPECT_DOUBLE_EQ(VelmoraRemotoB::montarEstrutura(campos).value(u"valorTotal"_s).toDouble(), c.reais)
            << c.typed.toStdString();
    }
}

TEST(VelmoraRemotoEstrutura, LoadBlockIsWrittenOnlyForAMaterialSale) {
    // The fields of a full sale stay in place and only the type changes, so whatever disappears
    // from the text does so because of the type.
    VelmoraRemotoCampos campos = velmoraRemotoVenda();
    for (const QString &tipo : {u"termo"_s, u"recibo"_s}) {
        campos.tipo = tipo;
        const QString texto = VelmoraRemotoB::formatarTexto(campos);
        // The search is case-sensitive, and that matters: the title still contains "materiais" in
        // lower case, while the load block would write "Materiais".
        for (const QString &piece : {u"DOCUMENTO DE VENDA"_s, u"Placa"_s, u"Motorista"_s, u"CPF"_s, u"Quantidade"_s,
                                     u"Materiais"_s, u"Cobre"_s, u"Valor total"_s, u"Observacoes"_s}) {
            EXPECT_FALSE(texto.contains(piece)) << tipo.toStdString() << ": " << piece.toStdString();
        }
        // The free text runs straight into the declaration with one blank line between them, so
        // the line for the two photos cannot stand between the two.
        EXPECT_TRUE(texto.contains(u"\n\nCarga conferida no patio.\nLacre 0042.\n\nAo assinar, o cliente"_s))
            << texto.toStdString();
        // The structure still holds what it was handed: the dialog is the one
        // that hands no load data for these types.
        const QJsonObject estrutura = VelmoraRemotoB::montarEstrutura(campos);
        EXPECT_EQ(estrutura.value(u"placa"_s).toString(), u"ABC1D23"_s);
        EXPECT_EQ(estrutura.value(u"motoristaNome"_s).toString(), u"Joao Pereira"_s);
        EXPECT_EQ(estrutura.value(u"valorTotal"_s).toDouble(), 1500.0);
        EXPECT_EQ(estrutura.value(u"materiais"_s).toArray().size(), 2);
    }
}

TEST(VelmoraRemotoEstrutura, MaterialLinesOfTheSale) {
    VelmoraRemotoCampos campos;
    campos.tipo = u"venda_materiais"_s;
    campos.titulo = u"Venda"_s;
    // An unknown mode is treated differently by the two outputs: the text reads "exata", while the
    // structure keeps "qualquer" as given.
    campos.quantidadeModo = u"qualquer"_s;
    EXPECT_TRUE(VelmoraRemotoB::formatarTexto(campos).contains(
        u"Quantidade: exata\n\nMateriais carregados:\n  (nenhum item informado)\n\nAo assinar"_s))
        << "no material, and a mode outside the two reads exata";
    EXPECT_EQ(VelmoraRemotoB::montarEstrutura(campos).value(u"quantidadeModo"_s).toString(), u"qualquer"_s);

    // Entries as another caller may build them: a name under "nome", blank
    // descriptions, a missing or blank unit.
    campos.materiais = {
        QJsonObject{{u"nome"_s, u" Ferro pesado "_s}, {u"quantidade"_s, u"2"_s}, {u"unidade"_s, u"t"_s}},
        QJsonObject{{u"descricao"_s, u"  "_s}, {u"quantidade"_s, u" 3 "_s}},
        QJsonObject{{u"descricao"_s, u"Bateria"_s}, {u"quantidade"_s, u"4"_s}, {u"unidade"_s, u" "_s}},
        QJsonObject{{u"descricao"_s, u"Sucata mista"_s}, {u"quantidade"_s, u"  "_s}, {u"unidade"_s, u"un"_s}},
    };
    // Entry 1 is found under "nome"; entry 2 has a blank description and becomes "Material", with
    // its quantity trimmed and "kg" for the missing unit; entry 3 gets "kg" for a blank unit;
    // entry 4 has a unit but a blank quantity, so its quantity line is left out. Numbers follow
    // the position in the array.
    EXPECT_TRUE(VelmoraRemotoB::formatarTexto(campos).contains(u"Materiais carregados:\n"
                                                  u"  1. Ferro pesado\n"
                                                  u"     Quantidade: 2 t\n"
                                                  u"  2. Material\n"
                                                  u"     Quantidade: 3 kg\n"
                                                  u"  3. Bateria\n"
                                                  u"     Quantidade: 4 kg\n"
                                                  u"  4. Sucata mista\n"
                                                  u"\n"
                                                  u"Ao assinar"_s))
        << VelmoraRemotoB::formatarTexto(campos).toStdString();
}

TEST(VelmoraRemotoEstrutura, MaterialEntryTrimsAndDefaultsTheUnit) {
    EXPECT_EQ(VelmoraRemotoB::material(u" Cobre "_s, u" 10,5 "_s, u" t "_s),
              (QJsonObject{{u"descricao"_s, u"Cobre"_s}, {u"quantidade"_s, u"10,5"_s}, {u"unidade"_s, u"t"_s}}));
    // A null quantity is stored as an empty string instead of being dropped, so this entry has the
    // same three keys as a complete one.
    EXPECT_EQ(VelmoraRemotoB::material(u"Cobre"_s, QString(), u"  "_s),
              (QJsonObject{{u"descricao"_s, u"Cobre"_s}, {u"quantidade"_s, QString()}, {u"unidade"_s, u"kg"_s}}));
}

TEST(VelmoraRemotoEstrutura, TypeOutsideTheThreeHasNoDeclaration) {
    VelmoraRemotoCampos campos;
    campos.tipo = u"contrato"_s;
    campos.titulo = u"Contrato"_s;
    campos.placa = u"abc1d23"_s;
    campos.textoComplementar = u"Texto livre do contrato."_s;
    // The text ends with the free text: no declaration and no trailing blank line. The plate is
    // missing from it as well, yet the structure below stores it in upper case.
    EXPECT_EQ(VelmoraRemotoB::formatarTexto(campos), u"Contrato\n\nTexto livre do contrato."_s);
    EXPECT_EQ(VelmoraRemotoB::montarEstrutura(campos).value(u"placa"_s).toString(), u"ABC1D23"_s);
}
