#pragma once

// A remote document as the service keeps it: the plain text the client reads
// and signs in the Velmora app ("texto") and the same facts as data
// ("estrutura": type, load data, materials, value, complementary text and the
// photos). The photos travel only in the structure; the text says how many
// there are. Pure: both operations read only the fields handed in.
//
// What is signed is what is stored: the text shows the load block (plate,
// driver, quantity mode, materials, value) only for "venda_materiais", while
// the structure carries whatever load data it is given for any type. The new
// document dialog therefore hands no plate, driver, CPF, value or materials
// for "termo" and "recibo".
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace qv {

struct VelmoraRemotoTexts {
    static inline const QString kTipoTermo = QStringLiteral("termo");
    static inline const QString kTipoRecibo = QStringLiteral("recibo");
    static inline const QString kTipoVendaMateriais = QStringLiteral("venda_materiais");
    static inline const QString kModoExata = QStringLiteral("exata");
    static inline const QString kModoAproximada = QStringLiteral("aproximada");
    static inline const QString kUnidadePadrao = QStringLiteral("kg");
    static inline const QString kMimeFoto = QStringLiteral("image/jpeg");

    static inline const QString kCabecalhoVenda = QStringLiteral("DOCUMENTO DE VENDA / CARGA DE MATERIAIS");
    static inline const QString kPlaca = QStringLiteral("Placa do caminhao: ");
    static inline const QString kMotorista = QStringLiteral("Motorista: ");
    static inline const QString kCpfMotorista = QStringLiteral("CPF do motorista: ");
    static inline const QString kQuantidade = QStringLiteral("Quantidade: ");
    static inline const QString kMateriais = QStringLiteral("Materiais carregados:");
    static inline const QString kMaterialSemNome = QStringLiteral("Material");
    static inline const QString kNenhumItem = QStringLiteral("  (nenhum item informado)");
    static inline const QString kValorTotal = QStringLiteral("Valor total: R$ ");
    static inline const QString kFotosAnexadas = QStringLiteral("Fotos anexadas: ");
    static inline const QString kFotosVisiveis = QStringLiteral(" (visiveis no app Velmora e no PDF assinado).");
    static inline const QString kObservacoes = QStringLiteral("Observacoes / texto complementar:");
    static inline const QString kDeclaracaoTermo =
        QStringLiteral("Ao assinar, o cliente declara ter lido e concordado com o teor deste termo de responsabilidade.");
    static inline const QString kDeclaracaoRecibo =
        QStringLiteral("Ao assinar, o cliente confirma o recebimento descrito neste recibo.");
    static inline const QString kDeclaracaoVenda = QStringLiteral(
        "Ao assinar, o motorista/cliente confirma a conferencia da carga, materiais, quantidades e valor informados "
        "neste documento.");
};

// The fields of one remote document, as the new document dialog gathers them.
// Texts are taken as typed; the builder trims them.
struct VelmoraRemotoCampos {
    QString tipo;            // "termo", "recibo" or "venda_materiais"
    QString titulo;
    QString placa;
    QString motoristaNome;
    QString motoristaCpf;
    QString quantidadeModo;  // "exata" or "aproximada"
    // Entries of VelmoraRemotoEstruturaBuilder::material, in line order.
    QJsonArray materiais;
    // The total typed, already read into centavos (readMoneyCents); none when
    // no value was typed.
    std::optional<qint64> valorTotalCentavos;
    // The complementary text (for "termo" and "recibo" the document's own
    // text); none when the field is empty.
    std::optional<QString> textoComplementar;
    // Entries of VelmoraRemotoEstruturaBuilder::foto, in attachment order.
    QJsonArray anexos;
};

class VelmoraRemotoEstruturaBuilder {
public:
    // One material entry: "descricao" and "quantidade" trimmed (the quantity
    // stays text and may be empty), "unidade" trimmed, "kg" when blank.
    static QJsonObject material(const QString &descricao, const QString &quantidade, const QString &unidade);

    // One photo entry: "nome", "mime" ("image/jpeg": the dialog holds every
    // photo as a JPEG) and "base64", the bytes in standard Base64 with padding
    // and no line breaks.
    static QJsonObject foto(const QString &nome, const QByteArray &jpegBytes);

    // The structure: "versao" 1, "tipo", "placa" (trimmed, upper case),
    // "motoristaNome", "motoristaCpf", "quantidadeModo" as given, "materiais"
    // as given, "valorTotal" (a number of reais), "observacoes" (trimmed) and
    // "anexos" as given. "placa", "motoristaNome", "motoristaCpf" and
    // "observacoes" are left out when blank, "valorTotal" when there is none.
    static QJsonObject montarEstrutura(const VelmoraRemotoCampos &campos);

    // The text the client signs: the title, the load block of a
    // "venda_materiais", the photo count, the complementary text and the
    // type's closing declaration, one line each ended by a line feed, the
    // whole trimmed at both ends. The photo count is the number of "anexos".
    static QString formatarTexto(const VelmoraRemotoCampos &campos);

    // A value in centavos as the text writes it: two decimals after a comma,
    // no grouping, a leading "-" when negative (150000 gives "1500,00").
    static QString valorTexto(qint64 centavos);
};

}  // namespace qv
