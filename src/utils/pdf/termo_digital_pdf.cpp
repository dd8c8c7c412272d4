/*
 * Builds the evidence PDF of a signed term. Photos are decoded and hashed first, then the session
 * data and those hashes go into one compact JSON record, whose SHA-256 is printed throughout the
 * document. The main section runs through the same layout function twice, once to count pages and
 * once to draw, because its footers show the total; the photo sheets follow, six to a landscape
 * page. One timestamp taken at the start serves wherever the acceptance time is absent, so record
 * and print agree. The exact bytes of the record decide the hash, so key order, number format and
 * escaping are part of the result.
 */
#include "utils/pdf/termo_digital_pdf.h"

#include "core/crypto/crypto.h"
#include "utils/pdf/pdf_writer.h"

#include <QLocale>
#include <QUrl>

#include <charconv>
#include <cmath>
#include <functional>

namespace qv {

using namespace Qt::StringLiterals;

namespace termo_digital_pdf {

namespace {

QString termoHex(const QByteArray &bytes) { return QString::fromLatin1(crypto::sha256(bytes).toHex()); }

// ---- compact JSON with keys in the order written ----

QByteArray termoJsonString(const QString &text) {
    QString out = u"\""_s;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'"':
            out += u"\\\""_s;
            break;
        case u'\\':
            out += u"\\\\"_s;
            break;
        case u'\n':
            out += u"\\n"_s;
            break;
        case u'\r':
            out += u"\\r"_s;
            break;
        case u'\t':
            out += u"\\t"_s;
            break;
        case u'\b':
            out += u"\\b"_s;
            break;
        case u'\f':
            out += u"\\f"_s;
            break;
        default:
            if (u < 0x20) {
                out += u"\\u"_s + QString::number(u, 16).rightJustified(4, u'0');
            } else {
                out += c;
            }
        }
    }
    out += u'"';
    // Non-ASCII characters are written as they are, in UTF-8.
    return out.toUtf8();
}

QByteArray termoJsonReal(double value) {
    // JSON has no notation for infinity or NaN, so both become null.
    if (!std::isfinite(value)) {
        return "null";
    }
    char buffer[64];
    // to_chars ignores the locale and writes the shortest digits that read back as the same
    // double, so 0.1 stays 0.1. The 64 bytes are ample for that form, hence no check of the error
    // code.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    QByteArray text(buffer, static_cast<qsizetype>(result.ptr - buffer));
    // Whole numbers get ".0" so that they still read as reals: 3 becomes 3.0. Text with an
    // exponent is left alone; 100000 comes out as 1e+05, because that is shorter than its plain
    // form.
    if (!text.contains('.') && !text.contains('e') && !text.contains('E')) {
        text += ".0";
    }
    return text;
}

QByteArray termoJsonTime(const std::optional<QDateTime> &time) {
    // An absent time and an invalid one both give null, so the record doesn't tell them apart.
    if (!time || !time->isValid()) {
        return "null";
    }
    // Local time with three digits of milliseconds and no zone suffix; half past nine ends in
    // T09:30:00.000.
    return termoJsonString(time->toLocalTime().toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s));
}

QByteArray termoJsonOptText(const std::optional<QString> &text) { return text ? termoJsonString(*text) : QByteArray("null"); }

QByteArray termoJsonOptReal(const std::optional<double> &value) { return value ? termoJsonReal(*value) : QByteArray("null"); }

class TermoJsonWriter {
public:
    // Takes a value that is already encoded as JSON and copies it verbatim, so plain text has to
    // go through termoJsonString first. Keys keep the order of the calls, and a key added twice is
    // written twice.
    TermoJsonWriter &add(const char *key, const QByteArray &encoded) {
        // The body is empty only before the first pair, so this test puts commas between pairs and
        // none at the start.
        if (!m_body.isEmpty()) {
            m_body += ',';
        }
        m_body += termoJsonString(QString::fromUtf8(key)) + ':' + encoded;
        return *this;
    }
    QByteArray done() const { return '{' + m_body + '}'; }

private:
    QByteArray m_body;
};

// Encodes one item for the evidence record without its image data; temImagens says only whether
// there are any. The photo contents enter the record through the hashes in fotos_sha256. The unit
// price and the packaging fields are written under a snake_case and a camelCase key with the same
// value, and both spellings count towards the hash.
QByteArray termoItemSemImagens(const TermoDigitalItem &item) {
    TermoJsonWriter w;
    w.add("nome", termoJsonString(item.nome))
        .add("quantidade", termoJsonReal(item.quantidade))
        .add("unidade", termoJsonString(item.unidade))
        .add("valor_unitario", termoJsonReal(item.valorUnitario))
        .add("valorUnitario", termoJsonReal(item.valorUnitario));
    // A blank packaging name leaves both of its keys out instead of writing an empty string. The
    // name is stored trimmed, while nome and unidade are stored as they come.
    const QString embalagem = item.embalagemNome.trimmed();
    if (!embalagem.isEmpty()) {
        w.add("embalagem_nome", termoJsonString(embalagem)).add("embalagemNome", termoJsonString(embalagem));
    }
    // A missing, zero or negative quantity drops these keys, independently of whether a packaging
    // name was written.
    if (item.embalagemQtd && *item.embalagemQtd > 0) {
        w.add("embalagem_qtd", termoJsonReal(*item.embalagemQtd)).add("embalagemQtd", termoJsonReal(*item.embalagemQtd));
    }
    w.add("temImagens", item.temImagens() ? "true" : "false");
    return w.done();
}

template <typename T, typename F>
QByteArray termoJsonList(const QList<T> &values, F encode) {
    // An empty list gives "[]". The elements keep the order of the list, which makes that order
    // part of the hash.
    QByteArray out = "[";
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += encode(values.at(i));
    }
    return out + ']';
}

}  // namespace

QString textoPdfSeguro(const QString &text) {
    // Only the characters listed here change; accented letters pass through. The text can grow, as
    // "…" becomes three dots and "§" becomes "par.", so this has to run before wrapping. Item
    // names also pass through here on their way into the photo labels, which are hashed, so a new
    // replacement can change the evidence hash of a term.
    QString t = text;
    t.replace(u"•"_s, u"-"_s);
    t.replace(u"—"_s, u"-"_s);
    t.replace(u"–"_s, u"-"_s);
    t.replace(u"…"_s, u"..."_s);
    t.replace(u"“"_s, u"\""_s);
    t.replace(u"”"_s, u"\""_s);
    t.replace(u"‘"_s, u"'"_s);
    t.replace(u"’"_s, u"'"_s);
    t.replace(u"º"_s, u"o"_s);
    t.replace(u"ª"_s, u"a"_s);
    t.replace(u"§"_s, u"par."_s);
    return t;
}

// Accepts a data URL or bare base64. Blank or malformed text gives nullopt, but a URL with nothing
// after the marker gives an engaged, empty array, so callers have to test for both.
std::optional<QByteArray> bytesDeDataUrl(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    // The 7 is the length of "base64,". From "data:image/png;base64,QUJD" the part "QUJD" remains,
    // which decodes to "ABC"; without the marker the whole text is taken as base64.
    const qsizetype marker = trimmed.indexOf(u"base64,"_s);
    const QString data = marker >= 0 ? trimmed.mid(marker + 7) : trimmed;
    // The abort option makes one illegal character fail the whole decode. The default would skip
    // such characters and return bytes that differ from the photo, and those would then be hashed
    // as evidence.
    auto decoded = QByteArray::fromBase64Encoding(data.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return std::nullopt;
    }
    return QByteArray(decoded.decoded.constData(), decoded.decoded.size());
}

// The order built here is used three times: in the two photo arrays of the record, in the
// numbering of the labels, and in the placing on the sheets. Each hash is taken over the decoded
// bytes, not over the base64 text.
QList<FotoEvidencia> coletarFotosEvidencia(const TermoDigitalPayload &payload) {
    QList<FotoEvidencia> fotos;
    int numero = 0;
    for (const TermoDigitalItemImagem &imagem : payload.imagensExtras) {
        const std::optional<QByteArray> bytes = bytesDeDataUrl(imagem.dataUrl);
        if (!bytes || bytes->isEmpty()) {
            continue;
        }
        const QString tipo = imagem.tipo.trimmed().isEmpty() ? u"foto_carga"_s : imagem.tipo.trimmed();
        // The number goes up only once a photo is accepted, so skipped ones leave no gap: with
        // three load photos and the second undecodable, the labels are "Carga #1" and "Carga #2".
        ++numero;
        fotos.append({u"Carga #"_s + QString::number(numero) + u" ("_s + tipo + u")"_s, *bytes, termoHex(*bytes)});
    }
    for (const TermoDigitalItem &item : payload.itens) {
        // Numbering starts again for each item, so two items can both have a photo #1; the item
        // name in the label tells them apart.
        int n = 0;
        for (const TermoDigitalItemImagem &imagem : item.imagens) {
            const std::optional<QByteArray> bytes = bytesDeDataUrl(imagem.dataUrl);
            if (!bytes || bytes->isEmpty()) {
                continue;
            }
            const QString tipo = imagem.tipo.trimmed().isEmpty() ? u"foto"_s : imagem.tipo.trimmed();
            ++n;
            fotos.append({textoPdfSeguro(item.nome) + u" #"_s + QString::number(n) + u" ("_s + tipo + u")"_s, *bytes,
                          termoHex(*bytes)});
        }
    }
    return fotos;
}

// `fotos` must come from coletarFotosEvidencia for the same payload, because the record takes the
// photo hashes and labels from it and does not decode the images again. The two photo arrays run
// in parallel: entry i of fotos_labels names the photo hashed at entry i of fotos_sha256.
QByteArray registroEvidencia(const TermoDigitalSession &s, const QList<FotoEvidencia> &fotos,
                             const QDateTime &agora) {
    const TermoDigitalPayload &p = s.payload;
    TermoJsonWriter w;
    // Adding, renaming or moving a key changes the hash of the same term. Texts go in as the
    // session holds them, before the replacements made for printing. Absent optional values are
    // written as null rather than left out, so the set of top-level keys stays the same from term
    // to term.
    w.add("pedido", termoJsonString(p.orderNumber))
        .add("tipo_fluxo", termoJsonString(p.tipoFluxo))
        .add("texto", termoJsonString(p.textoLegal))
        .add("itens", termoJsonList(p.itens, termoItemSemImagens))
        .add("fotos_sha256", termoJsonList(fotos, [](const FotoEvidencia &f) { return termoJsonString(f.sha256); }))
        .add("fotos_labels", termoJsonList(fotos, [](const FotoEvidencia &f) { return termoJsonString(f.rotulo); }))
        .add("quem_trouxe", termoJsonString(p.nomeQuemTrouxe))
        .add("documento", termoJsonString(p.documentoQuemTrouxe))
        .add("beneficiario", termoJsonString(p.nomeBeneficiario))
        .add("documento_beneficiario", termoJsonString(p.documentoBeneficiario))
        .add("chave_pix", termoJsonString(p.chavePix))
        .add("placa", termoJsonString(p.placa))
        .add("motorista", termoJsonString(p.motoristaNome))
        .add("destinatario", termoJsonString(p.destinatarioNome))
        .add("ip", termoJsonOptText(s.clientIp))
        .add("dispositivo", termoJsonOptText(s.deviceId))
        .add("user_agent", termoJsonOptText(s.userAgent))
        .add("lat", termoJsonOptReal(s.latitude))
        .add("lng", termoJsonOptReal(s.longitude))
        .add("assinado_em", termoJsonTime(s.assinadoEm))
        .add("selfie_em", termoJsonTime(s.selfieEm))
        .add("assinatura_sha", s.assinatura ? termoJsonString(termoHex(*s.assinatura)) : QByteArray("null"))
        .add("selfie_sha", s.selfie ? termoJsonString(termoHex(*s.selfie)) : QByteArray("null"))
        .add("operador", termoJsonString(s.operador))
        .add("aceito_em", termoJsonTime(s.aceitoEm ? s.aceitoEm : std::optional<QDateTime>(agora)));
    return w.done();
}

}  // namespace termo_digital_pdf

namespace {

using termo_digital_pdf::FotoEvidencia;
using termo_digital_pdf::textoPdfSeguro;

// A4 in PDF points, 72 to the inch; the second size is the same sheet turned on its side.
constexpr QSizeF kTermoA4Portrait(595.28, 841.89);
constexpr QSizeF kTermoA4Landscape(841.89, 595.28);
// In points, so 36 is half an inch.
constexpr double kTermoMargin = 36;
constexpr double kTermoFooterSize = 8;

// Uses Brazilian separators whatever the system locale is: 1234.5 gives "R$ 1.234,50".
QString termoMoney(double value) {
    return u"R$ "_s + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(value, 'f', 2);
}

QString termoQuantidade(double value) {
    // Whole quantities lose their decimals: 3.0 prints as "3" and 2.5 as "2.50", with a point
    // rather than a comma. The finite test comes first because infinity equals its own floor and
    // must not reach the integer cast.
    if (std::isfinite(value) && value == std::floor(value)) {
        return QString::number(static_cast<qint64>(value));
    }
    return QString::number(value, 'f', 2);
}

QString termoDataHora(const std::optional<QDateTime> &time) {
    if (!time || !time->isValid()) {
        return u"-"_s;
    }
    return time->toLocalTime().toString(u"dd/MM/yyyy HH:mm:ss"_s);
}

QString termoOrDash(const std::optional<QString> &text) {
    const QString t = text.value_or(QString()).trimmed();
    return t.isEmpty() ? u"-"_s : t;
}

// Unlike termoOrDash, this tests the trimmed text but returns the original with its spaces.
QString termoDashIfBlank(const QString &text) { return text.trimmed().isEmpty() ? u"-"_s : text; }

// The flowing main section. It is laid out twice: once to count its pages
// (nothing drawn), once to draw with the total known for the footers.
class TermoPdfFlow {
public:
    // Opening the first page here means a flow has at least one page. In drawing mode it adds that
    // page to the writer at once and prints the footer, so the total and the evidence hash have to
    // be final when the object is built.
    TermoPdfFlow(PdfWriter &writer, bool drawing, int totalPages, QString evidencia)
        : m_w(writer), m_drawing(drawing), m_total(totalPages), m_evidencia(std::move(evidencia)) {
        newPage();
    }

    // The number of pages opened so far; after a complete layout it is the length of the main
    // section.
    int pages() const { return m_page; }
    double width() const { return kTermoA4Portrait.width() - 2 * kTermoMargin; }
    // The lowest point the body may reach: 841.89 - 36 - 14 = 791.89. The footer is placed at
    // 805.89, so the 14 points keep the two apart.
    double bottom() const { return kTermoA4Portrait.height() - kTermoMargin - 14; }

    // Doesn't check the page end. A gap that runs past it is caught by the next ensure, and the
    // new page then starts at the top margin without the gap.
    void space(double points) { m_y += points; }

    // Opens at most one page and doesn't split anything. A page holds 791.89 - 36 = 755.89 points,
    // so a taller request would still overrun the fresh page.
    void ensure(double height) {
        if (m_y + height > bottom()) {
            newPage();
        }
    }

    // Breaks pages between wrapped lines, so a paragraph may continue on the next page. The indent
    // narrows the wrapping width by as much as it shifts the text, which keeps the right edge in
    // place.
    void text(const QString &text, PdfFace face, double size, double indent = 0) {
        const double lh = m_w.lineHeight(face, size) + 2;
        for (const QString &line : m_w.wrapText(text, face, size, width() - indent)) {
            ensure(lh);
            if (m_drawing) {
                m_w.drawText(kTermoMargin + indent, m_y, line, face, size);
            }
            // Moves down in both passes. If only the drawing pass advanced, the two would break
            // pages at different lines and the printed total would be wrong.
            m_y += lh;
        }
    }

    // The text inside a grey box with 10 points of padding; the box is split
    // at page ends.
    void boxedText(const QString &text, PdfFace face, double size) {
        const double pad = 10;
        const double lh = m_w.lineHeight(face, size) + 2;
        const QStringList lines = m_w.wrapText(text, face, size, width() - 2 * pad);
        qsizetype i = 0;
        while (i < lines.size()) {
            // Asks for room for both paddings and one line, so each box takes at least one line
            // and the outer loop moves forward.
            ensure(2 * pad + lh);
            const double top = m_y;
            m_y += pad;
            // Keeps the bottom padding free while filling. With a line height of 15 and a start at
            // 700, lines go at 710, 725, 740 and 755; a fifth at 770 would need 795, past 791.89.
            // The box closes at 780, and the next round of the outer loop opens a new page.
            while (i < lines.size() && m_y + lh + pad <= bottom()) {
                if (m_drawing) {
                    m_w.drawText(kTermoMargin + pad, m_y, lines.at(i), face, size);
                }
                m_y += lh;
                ++i;
            }
            m_y += pad;
            // The frame is drawn after its text because its height is known only once the lines
            // are placed.
            if (m_drawing) {
                m_w.strokeRect(QRectF(kTermoMargin, top, width(), m_y - top), 0.8, 0.6);
            }
        }
    }

    // Runs `draw` with the top of a block of `height` points, on a new page
    // when it does not fit.
    void block(double height, const std::function<void(double top)> &draw) {
        // The caller has to state the full height in advance. The callback runs in the drawing
        // pass alone, so whatever it measures or draws can't influence the page count, and it must
        // not move the flow itself.
        ensure(height);
        if (m_drawing) {
            draw(m_y);
        }
        m_y += height;
    }

    // Also needed in the counting pass, where it supplies font metrics without drawing.
    PdfWriter &writer() { return m_w; }
    bool drawing() const { return m_drawing; }

private:
    void newPage() {
        // Counted before the drawing test so that both passes number pages alike. The counting
        // pass stops there and leaves the writer without a page.
        ++m_page;
        m_y = kTermoMargin;
        if (!m_drawing) {
            return;
        }
        m_w.addPage(kTermoA4Portrait);
        // The footer can be printed as soon as the page opens, because the total comes from the
        // finished counting pass.
        m_w.drawText(kTermoMargin, kTermoA4Portrait.height() - kTermoMargin, u"SHA-256 evidencia: "_s + m_evidencia +
                                                                  u"  |  pagina "_s + QString::number(m_page) +
                                                                  u"/"_s + QString::number(m_total),
                     PdfFace::helvetica, kTermoFooterSize);
    }

    PdfWriter &m_w;
    bool m_drawing;
    int m_total;
    QString m_evidencia;
    int m_page = 0;
    // Top of the next free line, in points from the top of the page.
    double m_y = kTermoMargin;
};

// Runs once per pass with the same arguments. What it prints and the heights it reserves must
// depend on those arguments alone, not on whether the flow is drawing, or the page total in the
// footers stops matching. The carga flag switches the headings and the party lines; the rest is
// common to both kinds of term.
void layoutTermoMain(TermoPdfFlow &f, const TermoDigitalSession &s, const QList<FotoEvidencia> &fotos, const QString &evidencia,
                const std::optional<QString> &codigo, const std::optional<QString> &url, const QDateTime &agora) {
    const TermoDigitalPayload &p = s.payload;
    const bool carga = p.isCargaSaida();
    const PdfFace regular = PdfFace::helvetica;
    const PdfFace bold = PdfFace::helveticaBold;
    f.text(carga ? u"TERMO DE CONFIRMACAO DE CARGA — SAIDA"_s : u"TERMO DE RESPONSABILIDADE PESSOAL"_s, bold, 16);
    f.text(carga ? u"Confirmacao de conteudo, placa e motorista (Velmora)"_s
                 : u"Lei Estadual do Parana n. 21.154/2022, art. 3.o, § 2.o"_s,
           regular, 10);
    f.space(8);
    f.text(u"Empresa: "_s + p.nomeEmpresa, regular, 10);
    f.text((carga ? u"Operacao: "_s : u"Pedido: "_s) + p.orderNumber, regular, 10);
    if (p.dataHoraPedido && p.dataHoraPedido->isValid()) {
        f.text((carga ? u"Data/hora da carga: "_s : u"Data/hora do pedido: "_s) + termoDataHora(p.dataHoraPedido), regular,
               10);
    }
    if (carga) {
        f.text(u"Placa: "_s + p.placa, regular, 10);
        f.text(u"Destinatario: "_s + textoPdfSeguro(p.destinatarioNome), regular, 10);
        f.text(u"Motorista: "_s + textoPdfSeguro(p.motoristaNome), regular, 10);
        if (!p.motoristaDocumento.trimmed().isEmpty()) {
            f.text(u"Documento (motorista): "_s + p.motoristaDocumento, regular, 10);
        }
        if (!p.responsavelMarcacao.trimmed().isEmpty()) {
            f.text(u"Responsavel: "_s + textoPdfSeguro(p.responsavelMarcacao), regular, 10);
        }
    } else {
        f.text(u"Quem trouxe: "_s + textoPdfSeguro(p.nomeQuemTrouxe), regular, 10);
        f.text(u"Documento (quem trouxe): "_s + p.documentoQuemTrouxe, regular, 10);
    }
    // One filled field is enough to print all three lines, with "-" for the blank ones. With only
    // a PIX key given, the name and document lines show a dash.
    if (!p.nomeBeneficiario.trimmed().isEmpty() || !p.documentoBeneficiario.trimmed().isEmpty() ||
        !p.chavePix.trimmed().isEmpty()) {
        f.text(u"Beneficiario / recebedor PIX: "_s + termoDashIfBlank(textoPdfSeguro(p.nomeBeneficiario)), regular, 10);
        f.text(u"Documento (beneficiario): "_s + termoDashIfBlank(p.documentoBeneficiario), regular, 10);
        f.text(u"Chave PIX: "_s + termoDashIfBlank(p.chavePix), regular, 10);
    }
    // Tests presence, not value, so an order of zero prints as "R$ 0,00".
    if (p.totalPedido) {
        f.text(u"Valor do pedido: "_s + termoMoney(*p.totalPedido), regular, 10);
    }
    f.space(8);
    f.text(u"Materiais declarados"_s, bold, 11);
    for (const TermoDigitalItem &item : p.itens) {
        // The "kg" default applies to the print only; the evidence record keeps the blank unit.
        const QString unit = item.unidade.trimmed().isEmpty() ? u"kg"_s : item.unidade;
        QString line = u"- "_s + textoPdfSeguro(item.nome) + u": "_s + termoQuantidade(item.quantidade) + u" "_s + unit;
        if (item.valorUnitario > 0) {
            line += u" - "_s + termoMoney(item.valorUnitario) + u" / "_s + unit;
        }
        // Needs both a name and a positive quantity. A full line reads "- Cobre: 12.50 kg - R$
        // 40,00 / kg [emb: Saco x 3]".
        if (!item.embalagemNome.trimmed().isEmpty() && item.embalagemQtd && *item.embalagemQtd > 0) {
            line += u" [emb: "_s + textoPdfSeguro(item.embalagemNome) + u" x "_s + termoQuantidade(*item.embalagemQtd) +
                    u"]"_s;
        }
        f.text(line, regular, 10, 6);
    }
    f.space(8);
    f.text(u"Texto do termo (ciencia inequívoca)"_s, bold, 11);
    f.space(4);
    // Prints the text with plain characters, whereas the record hashes it unchanged. Hashing the
    // printed wording can therefore give another value than the one for the stored text.
    f.boxedText(textoPdfSeguro(p.textoLegal), regular, 11);
    f.space(12);

    // Signature and selfie side by side, widths 2 to 1, 16 points apart.
    const double gap = 16;
    // With a flow width of 523.28, the signature gets (523.28 - 16) * 2/3 = 338.19 points, the
    // selfie starts at x = 390.19 and has the remaining 169.09.
    const double leftWidth = (f.width() - gap) * 2.0 / 3.0;
    const double rightX = kTermoMargin + leftWidth + gap;
    const double titleHeight = f.writer().lineHeight(bold, 10) + 4;
    // The height is fixed at the title, 120 points of image and 4 of spacing, whether or not the
    // images exist. That keeps the two passes equal and keeps titles and images on one page.
    f.block(titleHeight + 120 + 4, [&](double top) {
        PdfWriter &w = f.writer();
        w.drawText(kTermoMargin, top, u"Assinatura manuscrita digital"_s, bold, 10);
        w.drawText(rightX, top, u"Selfie de confirmacao"_s, bold, 10);
        const auto place = [&](const std::optional<QByteArray> &bytes, double x, double boxWidth) {
            // A missing, empty or unreadable image leaves its area blank under the title; the
            // document is still produced.
            if (!bytes || bytes->isEmpty()) {
                return;
            }
            if (const std::optional<PdfImage> image = w.loadImage(*bytes)) {
                QRectF rect = PdfWriter::fitCentered(QSizeF(image->width, image->height),
                                                     QRectF(x, top + titleHeight, boxWidth, 120));
                // Moves the fitted image to the left edge of its column, under the title, without
                // changing its size or vertical position.
                rect.moveLeft(x);
                w.drawImage(*image, rect);
            }
        };
        place(s.assinatura, kTermoMargin, leftWidth);
        place(s.selfie, rightX, f.width() - leftWidth - gap);
    });
    f.space(8);

    f.text(u"Metadados de evidencia"_s, bold, 11);
    f.text(u"IP do dispositivo: "_s + termoOrDash(s.clientIp), regular, 9);
    f.text(u"Identificador do dispositivo: "_s + termoOrDash(s.deviceId), regular, 9);
    // One coordinate alone counts as no location here, while the record writes latitude and
    // longitude separately.
    const QString geo = (s.latitude && s.longitude)
                            ? QString::number(*s.latitude, 'f', 6) + u", "_s + QString::number(*s.longitude, 'f', 6)
                            : u"Nao informada / nao autorizada"_s;
    f.text(u"Geolocalizacao: "_s + geo, regular, 9);
    f.text(u"Aplicativo / plataforma: "_s + termoOrDash(s.userAgent), regular, 9);
    f.text(u"Assinado em: "_s + termoDataHora(s.assinadoEm), regular, 9);
    f.text(u"Selfie em: "_s + termoDataHora(s.selfieEm), regular, 9);
    f.text(u"Aceito pelo operador: "_s + s.operador + u" em "_s +
               termoDataHora(s.aceitoEm ? s.aceitoEm : std::optional<QDateTime>(agora)),
           regular, 9);
    f.space(6);
    if (!fotos.isEmpty()) {
        f.text(u"Fotos de evidencia: "_s + QString::number(fotos.size()) +
                   u" (folhas paisagem 2x3 a seguir, SHA-256 por imagem)."_s,
               regular, 9);
    }
    f.text(u"SHA-256 da evidencia canonica: "_s + evidencia, bold, 9);
    f.text(u"Documento imutavel apos aceite. Alteracoes exigem novo termo (o anterior e excluido)."_s, regular, 9);

    const QString address = url.value_or(QString()).trimmed();
    if (!address.isEmpty()) {
        f.space(10);
        f.text(u"Validacao publica do documento"_s, bold, 10);
        f.space(4);
        // An address written without a scheme, such as exemplo/abc, has no host and is then named
        // whole in the sentence.
        const QString site = QUrl(address).host().isEmpty() ? address : QUrl(address).host();
        const QString code = codigo.value_or(QString()).trimmed();
        // 92 points of QR code and 4 of spacing. The text beside it starts at x = 36 + 92 + 14 =
        // 142 and keeps its own y; nothing in here breaks a page, so sentence, address and code
        // have to fit the reserved height.
        f.block(96, [&](double top) {
            PdfWriter &w = f.writer();
            w.drawQrCode(address, QRectF(kTermoMargin, top, 92, 92));
            const double x = kTermoMargin + 92 + 14;
            const double textWidth = f.width() - 92 - 14;
            double y = top;
            const QString sentence = u"Escaneie o QR Code para validar este termo em "_s + site +
                                     u". O codigo nao contem CPF, valor nem hash."_s;
            for (const QString &line : w.wrapText(sentence, PdfFace::helvetica, 9, textWidth)) {
                w.drawText(x, y, line, PdfFace::helvetica, 9);
                y += w.lineHeight(PdfFace::helvetica, 9) + 2;
            }
            for (const QString &line : w.wrapText(address, PdfFace::helvetica, 8, textWidth)) {
                w.drawText(x, y, line, PdfFace::helvetica, 8);
                y += w.lineHeight(PdfFace::helvetica, 8) + 2;
            }
            if (!code.isEmpty()) {
                w.drawText(x, y, u"Codigo: "_s + code, PdfFace::helvetica, 8);
            }
        });
    }
}

// Expects at most six photos, since the grid has three rows and a seventh would land below the
// page. `sheet` counts from 1. These pages carry the evidence hash in their heading and have no
// page footer.
void drawTermoPhotoSheet(PdfWriter &w, const TermoDigitalPayload &p, const QList<FotoEvidencia> &group, int sheet, int sheets,
               const QString &evidencia) {
    constexpr double margin = 20;
    w.addPage(kTermoA4Landscape);
    double y = margin;
    w.drawText(margin, y,
               u"Evidencias fotograficas — "_s + p.orderNumber + u" (folha "_s + QString::number(sheet) + u"/"_s +
                   QString::number(sheets) + u", ate 6 por folha, grade 2x3)"_s,
               PdfFace::helveticaBold, 11);
    y += w.lineHeight(PdfFace::helveticaBold, 11) + 3;
    w.drawText(margin, y, u"SHA-256 evidencia canonica: "_s + evidencia, PdfFace::helvetica, 8);
    y += w.lineHeight(PdfFace::helvetica, 8) + 6;
    const double gridWidth = kTermoA4Landscape.width() - 2 * margin;
    // The height left between the two heading lines and the bottom margin, so the rows shrink if
    // the heading grows.
    const double gridHeight = kTermoA4Landscape.height() - margin - y;
    const double cellW = gridWidth / 2;
    const double cellH = gridHeight / 3;
    for (qsizetype i = 0; i < group.size(); ++i) {
        const FotoEvidencia &foto = group.at(i);
        // Photos fill the rows from left to right: index 3 gives column 3 % 2 = 1 and row 3 / 2 =
        // 1, the right cell of the middle row. The inset of 4 on each side leaves 8 points between
        // neighbouring frames.
        const QRectF cell(margin + (i % 2) * cellW + 4, y + (i / 2) * cellH + 4, cellW - 8, cellH - 8);
        w.strokeRect(cell, 1, 0.6);
        const QRectF inner = cell.adjusted(4, 4, -4, -4);
        const double labelH = w.lineHeight(PdfFace::helvetica, 7) + 1;
        const double hashH = 2 * (w.lineHeight(PdfFace::helvetica, 6) + 1);
        // Room for one label line and two hash lines is taken off first, so captions line up
        // across a row whatever the shape of the images.
        const QRectF imageBox(inner.left(), inner.top(), inner.width(), inner.height() - labelH - hashH - 2);
        // When the image can't be loaded, the frame, label and hash are still printed, so the
        // photo remains listed as evidence.
        if (const std::optional<PdfImage> image = w.loadImage(foto.bytes)) {
            w.drawImage(*image, PdfWriter::fitCentered(QSizeF(image->width, image->height), imageBox));
        }
        double ty = imageBox.bottom() + 2;
        const QStringList label = w.wrapText(textoPdfSeguro(foto.rotulo), PdfFace::helvetica, 7, inner.width());
        // Only the first wrapped line is printed, as one line is all labelH reserves; value(0)
        // gives an empty string if there is no line.
        w.drawText(inner.left(), ty, label.value(0), PdfFace::helvetica, 7);
        ty += labelH;
        const QStringList hash = w.wrapText(u"SHA-256: "_s + foto.sha256, PdfFace::helvetica, 6, inner.width());
        // Two lines at most, matching the height reserved in hashH.
        for (qsizetype l = 0; l < std::min<qsizetype>(2, hash.size()); ++l) {
            w.drawText(inner.left(), ty, hash.at(l), PdfFace::helvetica, 6);
            ty += w.lineHeight(PdfFace::helvetica, 6) + 1;
        }
    }
}

}  // namespace

TermoDigitalPdfResult gerarTermoDigitalPdf(const TermoDigitalSession &session,
                                           const std::optional<QString> &codigoValidacao,
                                           const std::optional<QString> &urlVerificacao) {
    // Read once and passed on. Separate readings could give the record and the printed page
    // different acceptance times.
    const QDateTime agora = QDateTime::currentDateTime();
    const QList<FotoEvidencia> fotos = termo_digital_pdf::coletarFotosEvidencia(session.payload);
    const QString evidencia = QString::fromLatin1(
        crypto::sha256(termo_digital_pdf::registroEvidencia(session, fotos, agora)).toHex());
    // Rounds up: 0 photos need 0 sheets, 6 need (6 + 5) / 6 = 1, and 7 need 2.
    const int sheets = static_cast<int>((fotos.size() + 5) / 6);

    PdfWriter writer;
    writer.setTitle(session.titulo + u" "_s + session.payload.orderNumber);
    // Shares the writer for its font metrics but adds no page to it, so the drawing flow starts on
    // an empty document.
    TermoPdfFlow counting(writer, false, 0, evidencia);
    layoutTermoMain(counting, session, fotos, evidencia, codigoValidacao, urlVerificacao, agora);
    // The photo sheets count towards the total although they print no page number. Two main pages
    // and seven photos give 4, so the footers read 1/4 and 2/4.
    const int total = counting.pages() + sheets;
    TermoPdfFlow drawing(writer, true, total, evidencia);
    layoutTermoMain(drawing, session, fotos, evidencia, codigoValidacao, urlVerificacao, agora);
    for (int sheet = 0; sheet < sheets; ++sheet) {
        drawTermoPhotoSheet(writer, session.payload, fotos.mid(sheet * 6, 6), sheet + 1, sheets, evidencia);
    }
    TermoDigitalPdfResult result;
    result.bytes = writer.save();
    // Taken over the finished file, so it can't be printed inside it; the pages show the evidence
    // hash instead.
    result.sha256Pdf = QString::fromLatin1(crypto::sha256(result.bytes).toHex());
    result.sha256Evidencia = evidencia;
    return result;
}

}  // namespace qv
