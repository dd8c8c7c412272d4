/*
 * Turns an operation's JSON record into coupon data and draws that data as a PDF on a narrow page.
 * Text and numbers are normalised while reading, so drawing deals with plain fields. The drawing
 * routine runs twice over the same data: the first pass only advances a vertical position to find
 * the height, the second adds a page of that height and draws. Both passes must take identical
 * steps, or the page would not fit its content. The callback form keeps the data and builds a
 * document for each page format it is asked for.
 */
#include "utils/receipts/carga_cupom_pdf.h"

#include "core/clock/clock.h"
#include "core/utils/json_values.h"
#include "utils/pdf/pdf_writer.h"

#include <QJsonArray>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <functional>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

const QLocale &cupomCargaLocale() {
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

QString cupomCargaPeso(double value) { return cupomCargaLocale().toString(value, 'f', 2); }

// "#,##0.##": 2 gives "2", 1.5 gives "1,5", 1234.25 gives "1.234,25".
QString cupomCargaQuantidade(double value) {
    // Two decimals come first, so the value is rounded before its zeros go. 10 becomes "10,00",
    // then "10," and then "10"; the separator stops the loop before it reaches the zero of 10.
    QString text = cupomCargaLocale().toString(value, 'f', 2);
    const QString decimal = cupomCargaLocale().decimalPoint();
    if (text.contains(decimal)) {
        while (text.endsWith(u'0')) {
            text.chop(1);
        }
        if (text.endsWith(decimal)) {
            text.chop(decimal.size());
        }
    }
    return text;
}

QString cupomCargaTexto(const QJsonObject &record, const char *key) { return jsonTextForm(record.value(QLatin1String(key))).trimmed(); }

// A number as it is; any other value read as text with "," taken for ".".
std::optional<double> cupomCargaNumero(const QJsonValue &value) {
    if (value.isDouble()) {
        return value.toDouble();
    }
    if (!jsonIsPresent(value)) {
        return std::nullopt;
    }
    QString text = jsonTextForm(value).trimmed();
    text.replace(u',', u'.');
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok || !std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

QDateTime cupomCargaDataHora(const QJsonObject &record) {
    // One value is picked and parsed; when its text is not a valid date the current time is used,
    // without trying the other keys.
    const QString text = jsonTextForm(jsonFirstOf(record, {"finalizado_em", "saida_em", "created_at"})).trimmed();
    if (!text.isEmpty()) {
        QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!parsed.isValid()) {
            parsed = QDateTime::fromString(text, Qt::ISODate);
        }
        if (parsed.isValid()) {
            return parsed.toLocalTime();
        }
    }
    return Clock::current().now().toLocalTime();
}

BalanceiroCargaCupomLinha cupomCargaLinha(const QJsonObject &record) {
    BalanceiroCargaCupomLinha linha;
    linha.pesado = jsonIsTrue(record.value(u"pesado"_s));
    // Presence of the key decides, not its value: a null peso_kg does not fall back to peso.
    const QJsonValue peso = record.contains(u"peso_kg"_s) ? record.value(u"peso_kg"_s) : record.value(u"peso"_s);
    if (linha.pesado) {
        linha.pesoKg = cupomCargaNumero(peso);
    }
    // Missing, unreadable, zero and negative quantities all leave the field unset, which
    // embalagemRotulo reads as no packaging.
    const double qtd = cupomCargaNumero(record.value(u"embalagem_qtd"_s)).value_or(0.0);
    if (qtd > 0) {
        linha.embalagemQtd = qtd;
    }
    const QString embalagem = cupomCargaTexto(record, "embalagem_nome");
    if (!embalagem.isEmpty()) {
        linha.embalagemNome = embalagem;
    }
    // The default name is for an absent key; a key present with blank text stays blank.
    linha.materialNome = record.contains(u"material_nome"_s) ? jsonTextForm(record.value(u"material_nome"_s))
                                                             : u"Material"_s;
    return linha;
}

// ---- the coupon on an 80 mm page ----

constexpr double kCupomCargaAltura = mmToPt(400.0);
constexpr double kCupomCargaMargem = mmToPt(4.0);
// Height of the band a rule takes, whatever its thickness; the stroke runs through its middle, 8
// points down.
constexpr double kCupomCargaFaixaRegua = 16.0;
// Beyond this a PDF reader may refuse the page; a longer coupon flows on.
constexpr double kCupomCargaAlturaMaxima = 14400.0;

// Lays the coupon out from the top; run once to measure, once to draw.
class CupomCargaLayout {
public:
    // Starts in measuring mode; until desenharEm is called the writer serves only for text
    // measurements. It is held by reference and must outlive the layout.
    CupomCargaLayout(PdfWriter &writer, double largura) : m_writer(writer), m_largura(largura) {}

    void desenharEm(double alturaPagina) {
        m_desenhar = true;
        m_alturaPagina = alturaPagina;
        m_writer.addPage(QSizeF(m_largura, alturaPagina));
        m_y = kCupomCargaMargem;
    }

    double y() const { return m_y; }
    void espaco(double altura) { m_y += altura; }

    void texto(const QString &text, bool bold, double size, PdfAlign align = PdfAlign::left) {
        const PdfFace face = bold ? PdfFace::helveticaBold : PdfFace::helvetica;
        const double lineHeight = m_writer.lineHeight(face, size);
        for (const QString &line : m_writer.wrapText(text, face, size, larguraUtil())) {
            reservar(lineHeight);
            if (m_desenhar) {
                m_writer.drawTextAligned(kCupomCargaMargem, m_y, larguraUtil(), line, face, size, align);
            }
            m_y += lineHeight;
        }
    }

    void regua(double espessura) {
        reservar(kCupomCargaFaixaRegua);
        if (m_desenhar) {
            const double meio = m_y + kCupomCargaFaixaRegua / 2.0;
            m_writer.drawLine(QPointF(kCupomCargaMargem, meio), QPointF(m_largura - kCupomCargaMargem, meio), espessura, 0);
        }
        m_y += kCupomCargaFaixaRegua;
    }

    // A label on the left (9) and the weight on the right (bold 10), one row.
    void linhaEmbalagemPeso(const QString &rotulo, const QString &peso) {
        const PdfFace pesoFace = PdfFace::helveticaBold;
        const double pesoLargura = m_writer.textWidth(peso, pesoFace, 10);
        // Leaves 8 points between label and weight. The floor of 1 keeps the wrapping width
        // positive when the weight fills the row.
        const double livre = std::max(larguraUtil() - pesoLargura - 8.0, 1.0);
        const QStringList rotulos = rotulo.isEmpty() ? QStringList{QString()}
                                                     : m_writer.wrapText(rotulo, PdfFace::helvetica, 9, livre);
        const double rotuloAltura = m_writer.lineHeight(PdfFace::helvetica, 9);
        // The row is as tall as the larger side and is reserved whole, so a wrapped label stays on
        // the same page as its weight.
        const double altura = std::max(rotulos.size() * rotuloAltura, m_writer.lineHeight(pesoFace, 10));
        reservar(altura);
        if (m_desenhar) {
            double y = m_y;
            for (const QString &line : rotulos) {
                m_writer.drawText(kCupomCargaMargem, y, line, PdfFace::helvetica, 9);
                y += rotuloAltura;
            }
            m_writer.drawTextAligned(kCupomCargaMargem, m_y, larguraUtil(), peso, pesoFace, 10, PdfAlign::right);
        }
        m_y += altura;
    }

private:
    double larguraUtil() const { return m_largura - 2 * kCupomCargaMargem; }

    // A block that passes the page's foot goes to a new page (only a coupon
    // taller than a reader takes needs one).
    void reservar(double altura) {
        // Pages break only while drawing; in the measuring pass the position keeps growing and
        // gives the full height. The last test stops a block taller than the page from leaving an
        // empty page behind when it already starts at the top.
        if (m_desenhar && m_y + altura > m_alturaPagina - kCupomCargaMargem && m_y > kCupomCargaMargem + 0.5) {
            m_writer.addPage(QSizeF(m_largura, m_alturaPagina));
            m_y = kCupomCargaMargem;
        }
    }

    PdfWriter &m_writer;
    double m_largura;
    double m_alturaPagina = kCupomCargaAltura;
    bool m_desenhar = false;
    double m_y = kCupomCargaMargem;
};

void cupomCargaLayout(CupomCargaLayout &layout, const CargaCupomDados &dados) {
    layout.texto(tituloDocumento(dados).toUpper(), true, 13, PdfAlign::center);
    layout.espaco(4);
    layout.texto(dados.codigoOperacao.trimmed().toUpper(), true, 12, PdfAlign::center);
    layout.espaco(2);
    layout.texto(dados.dataHora.toString(u"dd/MM/yyyy HH:mm:ss"_s), false, 9, PdfAlign::center);
    layout.espaco(6);
    layout.regua(0.6);
    // A blank field is skipped with its label, in both passes alike, so it takes no height.
    const auto campo = [&layout](const QString &rotulo, const QString &valor) {
        if (!valor.trimmed().isEmpty()) {
            layout.texto(rotulo + valor.trimmed(), false, 10);
        }
    };
    campo(u"Cliente: "_s, dados.cliente);
    campo(u"Caminhão: "_s, dados.placa.trimmed().toUpper());
    campo(u"Motorista: "_s, dados.motorista);
    campo(u"Responsável: "_s, dados.responsavelMarcacao);
    layout.espaco(4);
    layout.regua(0.6);
    if (dados.linhas.isEmpty()) {
        layout.texto(u"(sem materiais)"_s, false, 9);
    }
    for (const BalanceiroCargaCupomLinha &linha : dados.linhas) {
        layout.texto(linha.materialNome.trimmed(), true, 9);
        const QString peso = linha.pesado && linha.pesoKg ? cupomCargaPeso(*linha.pesoKg) + u" kg"_s : u"sem peso"_s;
        layout.linhaEmbalagemPeso(embalagemRotulo(linha), peso);
        layout.espaco(4);
    }
    layout.regua(0.6);
    layout.texto(u"Peso total: "_s + cupomCargaPeso(dados.pesoTotalKg) + u" kg"_s, true, 10);
    layout.espaco(14);
    layout.texto(u"Assinatura:"_s, false, 10);
    layout.espaco(18);
    // This rule is the line to sign on, with the space above it left for the signature.
    layout.regua(0.8);
    layout.espaco(4);
}

}  // namespace

QString embalagemRotulo(const BalanceiroCargaCupomLinha &linha) {
    // A label needs a quantity above 0 and a name: 2 and "caixa" give "2 CAIXA", while either one
    // alone gives an empty text.
    if (!linha.embalagemQtd || *linha.embalagemQtd <= 0 || !linha.embalagemNome ||
        linha.embalagemNome->trimmed().isEmpty()) {
        return {};
    }
    return (cupomCargaQuantidade(*linha.embalagemQtd) + u' ' + linha.embalagemNome->trimmed()).trimmed().toUpper();
}

QString tituloDocumento(const CargaCupomDados &dados) {
    const QString trimmed = dados.titulo.trimmed();
    const QString lower = trimmed.toLower();
    if (lower.contains(u"entrada"_s)) {
        return u"Entrada de carga"_s;
    }
    if (lower.contains(u"saida"_s) || lower.contains(u"saída"_s)) {
        return u"Saída de carga"_s;
    }
    return trimmed.isEmpty() ? u"Carga"_s : trimmed;
}

CargaCupomDados cargaCupomDadosFromOperacao(const QJsonObject &operacao) {
    CargaCupomDados dados;
    // An absent sentido counts as an exit, and so does any value other than ENTRADA after trimming
    // and upper-casing.
    const QString sentido =
        operacao.contains(u"sentido"_s) ? cupomCargaTexto(operacao, "sentido").toUpper() : u"SAIDA"_s;
    dados.titulo = sentido == u"ENTRADA"_s ? u"Entrada de carga"_s : u"Saída de carga"_s;
    dados.codigoOperacao = cupomCargaTexto(operacao, "codigo_operacao");
    dados.placa = cupomCargaTexto(operacao, "placa");
    dados.responsavelMarcacao = cupomCargaTexto(operacao, "responsavel_marcacao_nome");
    dados.cliente = cupomCargaTexto(operacao, "cliente_nome");
    dados.motorista = cupomCargaTexto(operacao, "motorista_nome");
    dados.dataHora = cupomCargaDataHora(operacao);

    const QJsonValue linhas = operacao.value(u"_carga_linhas"_s);
    // Without a lines array the operation itself is read as the single line. An empty array is
    // different: it leaves no lines, and the coupon says "(sem materiais)".
    const QList<QJsonObject> registros = linhas.isArray() ? jsonObjects(linhas) : QList<QJsonObject>{operacao};
    for (const QJsonObject &registro : registros) {
        const BalanceiroCargaCupomLinha linha = cupomCargaLinha(registro);
        // Only weighed lines with a readable weight count: 10.5 weighed, 4 not weighed and 2
        // weighed total 12.5.
        if (linha.pesado && linha.pesoKg) {
            dados.pesoTotalKg += *linha.pesoKg;
        }
        dados.linhas.append(linha);
    }
    return dados;
}

QCoro::Task<QByteArray> buildCargaCupomPdf(CargaCupomDados dados, CouponPageFormat format) {
    const double largura = format.width > 0 ? format.width : mmToPt(80.0);
    PdfWriter writer;
    writer.setTitle(u"Cupom "_s + dados.codigoOperacao);
    // This layout never adds a page; it uses the writer for font measurements and ends with the
    // coupon's height in y().
    CupomCargaLayout medida(writer, largura);
    cupomCargaLayout(medida, dados);
    // 400 mm, or as tall as the coupon when it is longer.
    const double altura = std::min(std::max(kCupomCargaAltura, medida.y() + kCupomCargaMargem), kCupomCargaAlturaMaxima);
    // A fresh layout starts at the top again. When the height was capped, this pass breaks the
    // coupon into further pages of the same height.
    CupomCargaLayout layout(writer, largura);
    layout.desenharEm(altura);
    cupomCargaLayout(layout, dados);
    co_return writer.save();
}

CouponLayoutCallback cargaCupomPdfLayout(CargaCupomDados dados) {
    // The lambda copies its data into each build, so it can be called again and the running task
    // does not rely on the lambda staying alive.
    return [dados = std::move(dados)](CouponPageFormat format) -> QCoro::Task<QByteArray> {
        return buildCargaCupomPdf(dados, format);
    };
}

}  // namespace qv
