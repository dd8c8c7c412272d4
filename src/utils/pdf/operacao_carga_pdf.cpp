#include "utils/pdf/operacao_carga_pdf.h"

#include "core/clock/clock.h"
#include "core/utils/number_text.h"
#include "utils/documents/cnpj_utils.h"
#include "utils/pdf/pdf_report_company_header.h"
#include "utils/pdf/pdf_writer.h"
#include "utils/preferences/company_preferences.h"

#include <QLocale>

#include <algorithm>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

constexpr double kOpCargaPageWidth = mmToPt(210.0);
constexpr double kOpCargaPageHeight = mmToPt(297.0);
constexpr double kOpCargaMargin = 28.0;
constexpr double kOpCargaContentWidth = kOpCargaPageWidth - 2 * kOpCargaMargin;

// The document's grays as levels of the writer (0 black, 1 white).
constexpr double kOpCargaGrayText = 0.445;      // #6B7280
constexpr double kOpCargaGrayRule = 0.636;      // #9CA3AF
constexpr double kOpCargaGrayLineBorder = 0.833;  // #D1D5DB

const QLocale &opCargaLocale() {
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

QString opCargaPeso(double value) { return quantityWithUnitText(value, 2, u"kg"_s); }

// A packaging count as a person reads it: "2", "2,5".
QString opCargaQuantidade(double value) { return quantityText(value, 3, QuantityDecimals::upTo); }

QString opCargaOuTraco(const QString &text) { return text.trimmed().isEmpty() ? u"—"_s : text.trimmed(); }

QString opCargaEmbalagem(const OperacaoCargaPdfLinha &linha) {
    const QString nome = linha.embalagemNome.value_or(QString()).trimmed();
    if (nome.isEmpty()) {
        return u"—"_s;
    }
    return linha.embalagemQtd ? nome + u" × "_s + opCargaQuantidade(*linha.embalagemQtd) : nome;
}

QString opCargaTextoPeso(const OperacaoCargaPdfLinha &linha) {
    return linha.pesado && linha.pesoKg ? opCargaPeso(*linha.pesoKg) : u"Sem peso"_s;
}

// Draws top to bottom on A4 pages, starting a new page when a block does not
// fit on the current one.
class OpCargaFluxo {
public:
    explicit OpCargaFluxo(PdfWriter &writer) : m_writer(writer) { novaPagina(); }

    double y() const { return m_y; }
    void espaco(double altura) { m_y += altura; }
    void avancar(double altura) { m_y += altura; }

    void garantir(double altura) {
        if (m_y + altura > kOpCargaPageHeight - kOpCargaMargin && m_y > kOpCargaMargin + 0.5) {
            novaPagina();
        }
    }

    // Wrapped text over the content width (or a narrower span).
    void texto(const QString &text, PdfFace face, double size, PdfAlign align = PdfAlign::left, double gray = 0,
               double x = kOpCargaMargin, double width = kOpCargaContentWidth) {
        const double lineHeight = m_writer.lineHeight(face, size);
        m_writer.setTextGray(gray);
        for (const QString &line : m_writer.wrapText(text, face, size, width)) {
            garantir(lineHeight);
            m_writer.drawTextAligned(x, m_y, width, line, face, size, align);
            m_y += lineHeight;
        }
        m_writer.setTextGray(0);
    }

private:
    void novaPagina() {
        m_writer.addPage(QSizeF(kOpCargaPageWidth, kOpCargaPageHeight));
        m_y = kOpCargaMargin;
    }

    PdfWriter &m_writer;
    double m_y = kOpCargaMargin;
};

struct OpCargaLinhaCabecalho {
    QString text;
    PdfFace face;
    double size;
    double espacoAntes;
};

void opCargaCabecalho(PdfWriter &writer, OpCargaFluxo &fluxo, const OperacaoCargaPdfDados &dados,
                       const std::optional<CompanyProfile> &perfil, const std::optional<QByteArray> &logo) {
    const double top = fluxo.y();
    const QRectF caixa(kOpCargaMargin, top, 120, 80);
    writer.strokeRect(caixa, 0.8, kOpCargaGrayRule);
    std::optional<PdfImage> imagem;
    if (logo && !logo->isEmpty()) {
        imagem = writer.loadImage(*logo);
    }
    if (imagem) {
        const QRectF dentro = caixa.adjusted(2, 2, -2, -2);
        writer.drawImage(*imagem, PdfWriter::fitCentered(QSizeF(imagem->width, imagem->height), dentro));
    } else {
        const double altura = writer.lineHeight(PdfFace::helvetica, 10);
        writer.setTextGray(kOpCargaGrayText);
        writer.drawTextAligned(caixa.left(), caixa.center().y() - altura / 2.0, caixa.width(), u"Logomarca"_s,
                               PdfFace::helvetica, 10, PdfAlign::center);
        writer.setTextGray(0);
    }

    QList<OpCargaLinhaCabecalho> linhas;
    if (perfil) {
        const QString fantasia = perfil->tradeName.trimmed();
        const QString razao = perfil->corporateName.trimmed();
        const QString nome = fantasia.isEmpty() ? razao : fantasia;
        if (!nome.isEmpty()) {
            linhas.append({nome, PdfFace::helveticaBold, 12, 0});
        }
        if (!fantasia.isEmpty() && !razao.isEmpty() && fantasia != razao) {
            linhas.append({razao, PdfFace::helvetica, 8, 0});
        }
        if (!perfil->cnpj.trimmed().isEmpty()) {
            linhas.append({u"CNPJ: "_s + formatCnpjMask(perfil->cnpj.trimmed()), PdfFace::helvetica, 8, 0});
        }
    }
    linhas.append({u"Comprovante de "_s + dados.sentidoRotulo, PdfFace::helveticaBold, 11, 8});

    const double x = caixa.right() + 12;
    const double largura = kOpCargaPageWidth - kOpCargaMargin - x;
    double y = top;
    bool primeira = true;
    for (const OpCargaLinhaCabecalho &linha : std::as_const(linhas)) {
        if (!primeira) {
            y += linha.espacoAntes;
        }
        primeira = false;
        for (const QString &parte : writer.wrapText(linha.text, linha.face, linha.size, largura)) {
            writer.drawTextAligned(x, y, largura, parte, linha.face, linha.size, PdfAlign::right);
            y += writer.lineHeight(linha.face, linha.size);
        }
    }
    fluxo.avancar(std::max(caixa.height(), y - top));
}

void opCargaInformacoes(PdfWriter &writer, OpCargaFluxo &fluxo, const OperacaoCargaPdfDados &dados) {
    const QList<std::pair<QString, QString>> linhas = {
        {u"Número"_s, dados.codigoOperacao},
        {u"Sentido"_s, dados.sentidoRotulo},
        {u"Status"_s, opCargaOuTraco(dados.status)},
        {u"Data"_s, opCargaOuTraco(dados.dataHora)},
        {u"Placa / caminhão"_s, opCargaOuTraco(dados.placa)},
        {u"Motorista"_s, opCargaOuTraco(dados.motorista.value_or(QString()))},
        {u"Responsável"_s, opCargaOuTraco(dados.responsavel)},
        {u"Cliente"_s, opCargaOuTraco(dados.cliente.value_or(QString()))},
    };
    constexpr double kColunaRotulo = 140;
    const double alturaLinha = writer.lineHeight(PdfFace::helvetica, 9);
    for (const auto &[rotulo, valor] : linhas) {
        const QStringList partes =
            writer.wrapText(valor, PdfFace::helvetica, 9, kOpCargaContentWidth - kColunaRotulo);
        const double altura = std::max<double>(partes.size(), 1) * alturaLinha;
        fluxo.garantir(altura);
        const double y = fluxo.y();
        writer.drawText(kOpCargaMargin, y, rotulo, PdfFace::helveticaBold, 9);
        double linhaY = y;
        for (const QString &parte : partes) {
            writer.drawText(kOpCargaMargin + kColunaRotulo, linhaY, parte, PdfFace::helvetica, 9);
            linhaY += alturaLinha;
        }
        fluxo.avancar(altura + 3);
    }
}

void opCargaLinha(PdfWriter &writer, OpCargaFluxo &fluxo, int numero, const OperacaoCargaPdfLinha &linha) {
    constexpr double kPadX = 6;
    constexpr double kPadY = 5;
    constexpr double kFoto = 28;
    const double interna = kOpCargaContentWidth - 2 * kPadX;

    const QString peso = opCargaTextoPeso(linha);
    const double pesoLargura = writer.textWidth(peso, PdfFace::helveticaBold, 9);
    const double nomeLargura = std::max(interna - 8 - pesoLargura, 1.0);
    const QStringList nome =
        writer.wrapText(QString::number(numero) + u". "_s + linha.materialNome, PdfFace::helveticaBold, 9, nomeLargura);
    const double alturaTexto9 = writer.lineHeight(PdfFace::helveticaBold, 9);
    const double primeiraAltura = std::max<double>(nome.size(), 1) * alturaTexto9;

    const bool comFotos = !linha.fotos.isEmpty();
    const double segundaAltura =
        comFotos ? kFoto : std::max(writer.lineHeight(PdfFace::helvetica, 7.5), writer.lineHeight(PdfFace::helvetica, 8));
    const double alturaCaixa = kPadY + primeiraAltura + 3 + segundaAltura + kPadY;

    fluxo.garantir(alturaCaixa);
    const double top = fluxo.y();
    const QRectF caixa(kOpCargaMargin, top, kOpCargaContentWidth, alturaCaixa);
    writer.strokeRoundedRect(caixa, 3, 1, kOpCargaGrayLineBorder);

    const double x = kOpCargaMargin + kPadX;
    double y = top + kPadY;
    for (const QString &parte : nome) {
        writer.drawText(x, y, parte, PdfFace::helveticaBold, 9);
        y += alturaTexto9;
    }
    writer.drawTextAligned(x, top + kPadY, interna, peso, PdfFace::helveticaBold, 9, PdfAlign::right);
    y = top + kPadY + primeiraAltura + 3;

    const QString embalagem = opCargaEmbalagem(linha);
    const auto centrado = [&](PdfFace face, double size) { return y + (segundaAltura - writer.lineHeight(face, size)) / 2.0; };
    if (!comFotos) {
        const QString rotulo = u"Embalagens: "_s;
        writer.setTextGray(kOpCargaGrayText);
        writer.drawText(x, centrado(PdfFace::helvetica, 7.5), rotulo, PdfFace::helvetica, 7.5);
        writer.setTextGray(0);
        const double rotuloLargura = writer.textWidth(rotulo, PdfFace::helvetica, 7.5);
        writer.drawTextAligned(x + rotuloLargura, centrado(PdfFace::helvetica, 8), interna - rotuloLargura, embalagem,
                               PdfFace::helvetica, 8, PdfAlign::right);
    } else {
        double fx = x;
        const qsizetype mostradas = std::min<qsizetype>(linha.fotos.size(), 2);
        for (qsizetype i = 0; i < mostradas; ++i) {
            const QRectF quadro(fx, y, kFoto, kFoto);
            const std::optional<PdfImage> foto = writer.loadImage(linha.fotos.at(i));
            if (foto) {
                writer.drawImageCropped(*foto, quadro);
            } else {
                writer.strokeRect(quadro, 0.5, kOpCargaGrayLineBorder);
            }
            fx += kFoto + 4;
        }
        if (linha.fotos.size() > 2) {
            const QString mais = u"+"_s + QString::number(linha.fotos.size() - 2) + u" · "_s;
            writer.setTextGray(kOpCargaGrayText);
            writer.drawText(fx, centrado(PdfFace::helvetica, 7.5), mais, PdfFace::helvetica, 7.5);
            writer.setTextGray(0);
            fx += writer.textWidth(mais, PdfFace::helvetica, 7.5);
        }
        writer.drawTextAligned(fx, centrado(PdfFace::helvetica, 8), x + interna - fx, u"Embalagens: "_s + embalagem,
                               PdfFace::helvetica, 8, PdfAlign::right);
    }
    fluxo.avancar(alturaCaixa + 4);
}

void opCargaAssinatura(PdfWriter &writer, OpCargaFluxo &fluxo, const OperacaoCargaPdfDados &dados) {
    const QString motorista = dados.motorista.value_or(QString()).trimmed();
    const double altura = 36 + writer.lineHeight(PdfFace::helvetica, 11) + 6 +
                          writer.lineHeight(PdfFace::helveticaBold, 10) +
                          (motorista.isEmpty() ? 0 : 4 + writer.lineHeight(PdfFace::helvetica, 8));
    fluxo.garantir(altura);
    fluxo.espaco(36);
    fluxo.texto(QString(32, u'_'), PdfFace::helvetica, 11, PdfAlign::center);
    fluxo.espaco(6);
    fluxo.texto(u"Assinatura do motorista"_s, PdfFace::helveticaBold, 10, PdfAlign::center);
    if (!motorista.isEmpty()) {
        fluxo.espaco(4);
        fluxo.texto(motorista, PdfFace::helvetica, 8, PdfAlign::center, kOpCargaGrayText);
    }
}

QByteArray opCargaDocumento(const OperacaoCargaPdfDados &dados, const std::optional<CompanyProfile> &perfil,
                             const std::optional<QByteArray> &logo, const QString &geradoEm) {
    PdfWriter writer;
    writer.setTitle(u"Operação de carga "_s + dados.codigoOperacao);
    OpCargaFluxo fluxo(writer);
    opCargaCabecalho(writer, fluxo, dados, perfil, logo);
    fluxo.espaco(10);
    fluxo.garantir(1);
    writer.drawLine(QPointF(kOpCargaMargin, fluxo.y()), QPointF(kOpCargaPageWidth - kOpCargaMargin, fluxo.y()), 1, kOpCargaGrayRule);
    fluxo.espaco(8);
    fluxo.texto(u"Operação de carga "_s + dados.codigoOperacao, PdfFace::helveticaBold, 14);
    fluxo.espaco(10);
    opCargaInformacoes(writer, fluxo, dados);
    fluxo.espaco(10);
    fluxo.texto(u"Materiais ("_s + QString::number(dados.linhas.size()) + u")"_s, PdfFace::helveticaBold, 11);
    fluxo.espaco(4);
    int numero = 1;
    for (const OperacaoCargaPdfLinha &linha : dados.linhas) {
        opCargaLinha(writer, fluxo, numero++, linha);
    }
    if (dados.assinaturaMotorista) {
        opCargaAssinatura(writer, fluxo, dados);
    }
    fluxo.espaco(12);
    fluxo.texto(u"Gerado em "_s + geradoEm, PdfFace::helvetica, 8, PdfAlign::left, kOpCargaGrayText);
    return writer.save();
}

}  // namespace

QCoro::Task<QByteArray> buildOperacaoCargaPdf(OperacaoCargaPdfDados dados) {
    auto leituraPerfil = PdfReportCompanyHeader::profileSeHabilitado();
    const std::optional<CompanyProfile> perfil = co_await std::move(leituraPerfil);
    auto leituraLogo = CompanyPreferences::getLogoBytes();
    const std::optional<QByteArray> logo = co_await std::move(leituraLogo);
    const QString geradoEm = opCargaLocale().toString(Clock::current().now().toLocalTime(), u"dd/MM/yyyy HH:mm"_s);
    co_return opCargaDocumento(dados, perfil, logo, geradoEm);
}

CouponLayoutCallback operacaoCargaPdfLayout(OperacaoCargaPdfDados dados) {
    return [dados = std::move(dados)](CouponPageFormat) -> QCoro::Task<QByteArray> {
        return buildOperacaoCargaPdf(dados);
    };
}

OperacaoCargaPdfDados operacaoCargaPdfFromCupom(const CargaCupomDados &cupom, std::optional<QString> cliente,
                                                bool assinaturaMotorista, std::optional<QString> motorista) {
    const auto escolher = [](const std::optional<QString> &dado, const QString &doCupom) -> std::optional<QString> {
        const QString valor = (dado && !dado->trimmed().isEmpty() ? *dado : doCupom).trimmed();
        if (valor.isEmpty()) {
            return std::nullopt;
        }
        return valor;
    };
    OperacaoCargaPdfDados dados;
    dados.codigoOperacao = cupom.codigoOperacao;
    dados.sentidoRotulo = tituloDocumento(cupom);
    dados.status = u"ATIVA"_s;
    dados.dataHora = opCargaLocale().toString(cupom.dataHora.toLocalTime(), u"dd/MM/yyyy HH:mm"_s);
    dados.placa = cupom.placa;
    dados.responsavel = cupom.responsavelMarcacao;
    dados.cliente = escolher(cliente, cupom.cliente);
    dados.motorista = escolher(motorista, cupom.motorista);
    for (const BalanceiroCargaCupomLinha &linha : cupom.linhas) {
        dados.linhas.append({linha.materialNome, linha.pesoKg, linha.pesado, linha.embalagemNome, linha.embalagemQtd, {}});
    }
    dados.assinaturaMotorista = assinaturaMotorista;
    return dados;
}

}  // namespace qv
