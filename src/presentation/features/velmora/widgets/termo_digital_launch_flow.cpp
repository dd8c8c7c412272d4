/*
 * Gathers the data of two kinds of digital term, one for a purchase order and one for an outgoing
 * load, and hands both to the same session dialog. Each flow asks before replacing a term that
 * exists, fills a shared TermoDigitalSession, shows the dialog and returns its answer; false also
 * stands for any early stop. The order flow reads header, lines, photos and payees through the
 * local data source, while the load flow receives nearly everything from its caller. The page may
 * close during any co_await, so a QPointer is tested before the widget is used again. The image
 * helpers turn raw bytes into the same JPEG data URL entries that order photos become.
 */
#include "presentation/features/velmora/widgets/termo_digital_launch_flow.h"

#include "domain/entities/order_detail.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "infrastructure/sales/sales_local_data_source_orders_attachments.h"
#include "infrastructure/sales/sales_local_data_source_orders_read.h"
#include "infrastructure/sales/sales_local_data_source_payees.h"
#include "infrastructure/sales/sales_local_data_source_saidas_carga.h"
#include "presentation/features/velmora/widgets/termo_digital_session_dialog.h"
#include "presentation/widgets/galeria_item_pedido_dialog.h"
#include "presentation/features/velmora/state/termo_digital_order_reading.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "utils/images/image_upload_compression.h"
#include "utils/preferences/company_preferences.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/receipts/coupon_termo.h"

#include <QPointer>

namespace qv {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Shared by the two payee lookups in lerPartesDoTermo, so the payee and the person who brought the
// material are read from their records by the same keys.
const QStringList kTermoNomeUsuario{u"nome_completo"_s, u"nome"_s, u"nome_pix"_s, u"razao_social"_s};
const QStringList kTermoDocumentoUsuario{u"cpf_cnpj"_s, u"cpfCnpj"_s, u"documento"_s};

// Reads a field that may arrive as text or as a number. Text comes back untouched, spaces
// included; a number loses its fraction, so 42.9 gives "42"; a bool, null, object or missing key
// gives an empty string, which callers take as absent.
QString termoJsonText(const QJsonValue &value) {
    if (value.isString()) {
        return value.toString();
    }
    if (value.isDouble()) {
        return QString::number(static_cast<qint64>(value.toDouble()));
    }
    return {};
}

// The photos of one order item, compressed for sending; a photo that cannot
// be read is left out.
QCoro::Task<QList<TermoDigitalItemImagem>> termoImagensDoItem(SalesLocalDataSource source, QJsonObject item) {
    // Photos already carried by the item win; the data source is asked only when there are none.
    QList<QJsonObject> records = imagensDoItemPedido(item);
    QString idText = termoJsonText(item.value(u"id"_s));
    if (idText.isEmpty()) {
        idText = termoJsonText(item.value(u"itemId"_s));
    }
    if (idText.isEmpty()) {
        idText = termoJsonText(item.value(u"item_id"_s));
    }
    // toLongLong gives 0 for empty or non-numeric text, so the itemId > 0 test below also rejects
    // an id that could not be read.
    const qint64 itemId = idText.toLongLong();
    if (records.isEmpty() && itemId > 0 && itemPedidoTemImagens(item)) {
        auto fetching = source.fetchItemPedidoImagens(itemId);
        records = co_await std::move(fetching);
    }
    QList<TermoDigitalItemImagem> photos;
    for (const QJsonObject &record : std::as_const(records)) {
        QString path = termo_order::pick(record, {u"content_url"_s, u"contentUrl"_s});
        if (path.isEmpty()) {
            path = termo_order::pick(record, {u"caminho_arquivo"_s, u"caminhoArquivo"_s});
        }
        if (path.isEmpty()) {
            continue;
        }
        // The try covers a single photo: an exception while reading or compressing drops that one
        // and the loop goes on with the next. The listing above is outside it, so a failure there
        // reaches the caller.
        try {
            auto reading = source.fetchItemPedidoImagemBytes(path);
            const std::optional<QByteArray> bytes = co_await std::move(reading);
            if (!bytes || bytes->isEmpty()) {
                continue;
            }
            auto compressing = compressImageForUpload(*bytes);
            const QByteArray compressed = co_await std::move(compressing);
            const QJsonValue tipo = record.value(u"tipo"_s);
            // Only a missing or null tipo becomes "foto". A numeric tipo is written as text, so 3
            // gives "3", and an empty string stays empty.
            photos.append({tipo.isUndefined() || tipo.isNull() ? u"foto"_s : termoJsonText(tipo),
                           u"data:image/jpeg;base64,"_s + QString::fromLatin1(compressed.toBase64())});
        } catch (...) {
        }
    }
    co_return photos;
}

}  // namespace

namespace {

// Whether to go on when the order has terms already: the operator is asked
// to replace them.
QCoro::Task<bool> substituirTermosDoPedido(QPointer<QWidget> alive, SalesLocalDataSource source, QString orderNumber) {
    auto listing = source.fetchOrderAttachments(orderNumber);
    const QList<QJsonObject> attachments = co_await std::move(listing);
    // The type is compared without case or outer spaces, so " Termo" counts too. The count goes
    // into the question's text.
    qsizetype termos = 0;
    for (const QJsonObject &record : attachments) {
        termos += termoJsonText(record.value(u"tipo"_s)).trimmed().toLower() == u"termo"_s ? 1 : 0;
    }
    // With nothing to replace there is no question, and the page is not checked here; the caller
    // does that before it touches the widget.
    if (termos == 0) {
        co_return true;
    }
    // A closed page counts as a refusal, so the caller stops without reading the order.
    if (!alive) {
        co_return false;
    }
    // This only gets the operator's answer; no attachment is removed here.
    auto asking = showConfirmActionDialog(alive.data(), u"Termo ja existe"_s, termo_order::textoTermoExistente(termos),
                                          u"Substituir e continuar"_s);
    co_return co_await std::move(asking);
}

// The order's header and lines, whole or read in two parts.
struct PedidoDoTermo {
    // Empty means the order was not found, and the caller then stops with a message. An empty
    // items list does not stop it.
    std::optional<QVariantMap> header;
    QList<QJsonObject> items;
};

// Tries the whole order first and falls back to separate reads of header and lines. The fallback
// may still leave the header empty, and the lines are read either way. The parameters are by value
// because a coroutine keeps its own copies across each suspension, whereas a reference could
// outlive what it points to.
QCoro::Task<PedidoDoTermo> lerPedidoDoTermo(SalesLocalDataSource source, QString orderNumber) {
    PedidoDoTermo pedido;
    auto readingOrder = source.fetchOrder(orderNumber);
    const std::optional<OrderDetail> detail = co_await std::move(readingOrder);
    if (detail) {
        pedido.header = detail->header;
        pedido.items = detail->items;
    } else {
        auto readingHeader = source.fetchOrderHeader(orderNumber);
        pedido.header = co_await std::move(readingHeader);
        auto readingItems = source.fetchOrderDetails(orderNumber);
        pedido.items = co_await std::move(readingItems);
    }
    co_return pedido;
}

// The payee and who brought the material: the order's own fields, completed
// from their payee records.
struct PartesDoTermo {
    // All five fields are QString and are filled by position in lerPartesDoTermo's co_return, so
    // reordering them here without changing that line would still compile and would swap names
    // with documents.
    QString nomeBeneficiario;
    QString documentoBeneficiario;
    QString chavePix;
    QString nomeTrouxe;
    QString documentoTrouxe;
};

// The order's own fields come first and payee records only fill the blanks. For example, an order
// naming "Ana" whose payee record says "Bia" keeps Ana as beneficiary, but with no one recorded as
// bringing the material, that role goes to Bia.
QCoro::Task<PartesDoTermo> lerPartesDoTermo(SalesLocalDataSource source, QVariantMap h) {
    QString nomeBeneficiario =
        termo_order::pick(h, {u"nome_pix"_s, u"pixBeneficiaryName"_s, u"beneficiario"_s, u"nome_completo"_s});
    QString documentoBeneficiario =
        termo_order::pick(h, {u"cpf_cnpj"_s, u"cpfCnpj"_s, u"documento"_s, u"document"_s});
    QString chavePix = termo_order::pick(h, {u"chave_pix"_s, u"pixKey"_s, u"pix"_s});
    qint64 pagamentoId = termo_order::toInt(h.value(u"pagamento_id"_s));
    // Zero or a negative id counts as absent, so the other spelling of the key is tried before
    // giving up on the record.
    if (pagamentoId <= 0) {
        pagamentoId = termo_order::toInt(h.value(u"pagamentoId"_s));
    }
    // Kept apart from the beneficiary fields, even when those are already filled, because the
    // fallbacks for who brought the material look at the payee record first.
    QString nomeUsuario;
    QString documentoUsuario;
    if (pagamentoId > 0) {
        auto readingPayee = source.getUsuarioPagamento(pagamentoId);
        const std::optional<QJsonObject> payee = co_await std::move(readingPayee);
        if (payee) {
            nomeUsuario = termo_order::pick(*payee, kTermoNomeUsuario);
            documentoUsuario = termo_order::pick(*payee, kTermoDocumentoUsuario);
            if (nomeBeneficiario.isEmpty()) {
                nomeBeneficiario = nomeUsuario;
            }
            if (documentoBeneficiario.isEmpty()) {
                documentoBeneficiario = documentoUsuario;
            }
            if (chavePix.isEmpty()) {
                chavePix = termo_order::pick(*payee, {u"chave_pix"_s, u"pix"_s, u"chave"_s});
            }
        }
    }

    QString nomeTrouxe = termo_order::pick(h, {u"responsavel_trouxe_nome"_s, u"responsavelTrouxeNome"_s});
    QString documentoTrouxe =
        termo_order::pick(h, {u"responsavel_trouxe_cpf_cnpj"_s, u"responsavelTrouxeCpfCnpj"_s});
    qint64 trouxeId = termo_order::toInt(h.value(u"responsavel_trouxe_pagamento_id"_s));
    if (trouxeId <= 0) {
        trouxeId = termo_order::toInt(h.value(u"responsavelTrouxePagamentoId"_s));
    }
    // The second record is read only if the name or the document is still missing, and it fills
    // just the missing one.
    if (trouxeId > 0 && (nomeTrouxe.isEmpty() || documentoTrouxe.isEmpty())) {
        auto readingTrouxe = source.getUsuarioPagamento(trouxeId);
        const std::optional<QJsonObject> trouxe = co_await std::move(readingTrouxe);
        if (trouxe) {
            if (nomeTrouxe.isEmpty()) {
                nomeTrouxe = termo_order::pick(*trouxe, kTermoNomeUsuario);
            }
            if (documentoTrouxe.isEmpty()) {
                documentoTrouxe = termo_order::pick(*trouxe, kTermoDocumentoUsuario);
            }
        }
    }
    // Last resorts for the name, in order: the payee record, the beneficiary, then the supplier or
    // client named on the order. These must stay after the bringer's own record, or a payee's name
    // would take the place of the real one.
    if (nomeTrouxe.isEmpty()) {
        nomeTrouxe = !nomeUsuario.isEmpty() ? nomeUsuario : nomeBeneficiario;
    }
    if (nomeTrouxe.isEmpty()) {
        nomeTrouxe = termo_order::pick(h, {u"supplier"_s, u"clientName"_s, u"nome_cliente"_s, u"fornecedor"_s});
    }
    if (documentoTrouxe.isEmpty()) {
        documentoTrouxe = !documentoUsuario.isEmpty() ? documentoUsuario : documentoBeneficiario;
    }
    co_return PartesDoTermo{nomeBeneficiario, documentoBeneficiario, chavePix, nomeTrouxe, documentoTrouxe};
}

}  // namespace


// Runs the whole order flow and returns the dialog's answer. False also means that the operator
// refused to replace a term, the page closed or the order was not found, so a caller cannot tell
// these apart by the result.
QCoro::Task<bool> abrirTermoDigitalParaPedido(QWidget *context, QString operador, QString orderNumber) {
    const QPointer<QWidget> alive(context);
    SalesLocalDataSource source;

    // Asked before anything else is loaded, so a refusal costs only the attachment listing.
    auto replacing = substituirTermosDoPedido(alive, source, orderNumber);
    const bool replaced = co_await std::move(replacing);
    if (!replaced) {
        co_return false;
    }

    auto readingOrder = lerPedidoDoTermo(source, orderNumber);
    const PedidoDoTermo pedido = co_await std::move(readingOrder);
    // These references point into pedido, which lives in the coroutine frame, so they stay valid
    // across the later co_awaits.
    const std::optional<QVariantMap> &header = pedido.header;
    const QList<QJsonObject> &items = pedido.items;
    // Comes before the header check because the error message needs the page: context is a raw
    // pointer and would dangle once the widget is destroyed, while alive turns null.
    if (!alive) {
        co_return false;
    }
    if (!header) {
        QuarvFeedback::showErrorSnack(context, u"Pedido nao encontrado para o termo."_s, 4s);
        co_return false;
    }

    auto readingTexto = CouponPreferences::getTermoResponsabilidadeTexto();
    const QString textoSalvo = co_await std::move(readingTexto);
    const QString texto = textoTermoResponsabilidadeEfetivo(textoSalvo);

    auto session = std::make_shared<TermoDigitalSession>();
    // p refers into the session, so everything written through it is what the dialog receives.
    TermoDigitalPayload &p = session->payload;
    p.orderNumber = orderNumber;
    p.textoLegal = texto;
    for (const QJsonObject &item : std::as_const(items)) {
        std::optional<TermoDigitalItem> line = termo_order::itemDoPedido(item);
        // A line that itemDoPedido turns down is left out before its photos are fetched. The
        // others keep the order's sequence, since photos are loaded one item at a time.
        if (!line) {
            continue;
        }
        auto loading = termoImagensDoItem(source, item);
        line->imagens = co_await std::move(loading);
        p.itens.append(*line);
    }

    const QVariantMap &h = *header;
    auto readingPartes = lerPartesDoTermo(source, h);
    const PartesDoTermo partes = co_await std::move(readingPartes);

    auto readingEmpresa = CompanyPreferences::resolveDisplayCompanyName();
    const QString empresaSalva = co_await std::move(readingEmpresa);
    const QString empresa = empresaSalva.trimmed();

    // Only the person who brought the material and the company get placeholders; the beneficiary's
    // name, document and Pix key may go out empty.
    p.nomeQuemTrouxe = partes.nomeTrouxe.isEmpty() ? u"Nao informado"_s : partes.nomeTrouxe;
    p.documentoQuemTrouxe = partes.documentoTrouxe.isEmpty() ? u"-"_s : partes.documentoTrouxe;
    p.nomeBeneficiario = partes.nomeBeneficiario;
    p.documentoBeneficiario = partes.documentoBeneficiario;
    p.chavePix = partes.chavePix;
    p.nomeEmpresa = empresa.isEmpty() ? u"Empresa"_s : empresa;
    p.totalPedido = termo_order::toDouble(h.value(u"total"_s));
    // Accepts a date-time value or ISO text with optional milliseconds. If neither is valid,
    // dataHoraPedido keeps the payload's initial value.
    const QVariant timestamp = h.value(u"timestamp"_s);
    if (timestamp.typeId() == QMetaType::QDateTime && timestamp.toDateTime().isValid()) {
        p.dataHoraPedido = timestamp.toDateTime();
    } else if (const QDateTime parsed = QDateTime::fromString(timestamp.toString(), Qt::ISODateWithMs);
               parsed.isValid()) {
        p.dataHoraPedido = parsed;
    }
    p.tipoFluxo = u"compra"_s;

    // The trim only decides whether the name is blank; a non-blank operador is stored as it came,
    // spaces included.
    session->operador = operador.trimmed().isEmpty() ? u"operador"_s : operador;
    session->vincularPedido = true;
    session->vincularSaidaCarga = false;
    session->titulo = u"Termo digital"_s;

    // The photo, payee and company reads above all suspend, so the check made before them no
    // longer holds.
    if (!alive) {
        co_return false;
    }
    auto showing = showTermoDigitalSessionDialog(context, session);
    const bool accepted = co_await std::move(showing);
    co_return accepted;
}

// Gives no value for empty input, for an empty compression result and for any exception, so
// callers have one case to handle and nothing is thrown to them from the conversion.
QCoro::Task<std::optional<TermoDigitalItemImagem>> imagemBytesParaVelmora(QByteArray bytes, QString tipo) {
    if (bytes.isEmpty()) {
        co_return std::nullopt;
    }
    try {
        auto compressing = compressImageForUpload(std::move(bytes));
        const QByteArray compressed = co_await std::move(compressing);
        if (compressed.isEmpty()) {
            co_return std::nullopt;
        }
        co_return TermoDigitalItemImagem{tipo, u"data:image/jpeg;base64,"_s + QString::fromLatin1(compressed.toBase64())};
    } catch (...) {
        co_return std::nullopt;
    }
}

// Keeps the order but skips photos that fail, so positions may not match the input: of three
// photos with a bad second one, two come back and the third sits at index 1.
QCoro::Task<QList<TermoDigitalItemImagem>> imagensBytesParaVelmora(QList<QByteArray> fotos, QString tipo) {
    QList<TermoDigitalItemImagem> imagens;
    for (const QByteArray &bytes : std::as_const(fotos)) {
        auto converting = imagemBytesParaVelmora(bytes, tipo);
        const std::optional<TermoDigitalItemImagem> imagem = co_await std::move(converting);
        if (imagem) {
            imagens.append(*imagem);
        }
    }
    co_return imagens;
}

namespace {

QString textoTermoCargaExistente(const QString &codigo) {
    return u"A operação "_s + codigo +
           u" já possui um termo de carga. Gerar outro substituirá o antigo (o PDF atual será removido)."_s;
}

// Builds four paragraphs separated by blank lines, with the driver's name inside the first. The
// name is not checked here; the caller refuses an empty one beforehand.
QString textoLegalCargaSaida(const QString &motorista) {
    return QStringList{
        u"Eu ("_s + motorista + u") confirmo que todos os materiais listados anteriormente foram carregados."_s,
        u"Declaro que realizei a conferência visual da carga descrita neste documento no momento do carregamento, "
        u"verificando, dentro das condições possíveis, a compatibilidade dos materiais transportados com as "
        u"informações registradas."_s,
        u"Confirmo o recebimento da carga para transporte e declaro estar ciente de que as informações constantes "
        u"neste registro correspondem à operação realizada."_s,
        u"Ao realizar a assinatura eletrônica deste documento, confirmo a conferência visual e o recebimento da "
        u"carga nas condições apresentadas."_s}
        .join(u"\n\n"_s);
}

// The text, or the fallback when it is blank (outside the coroutines: GCC 12
// destroys the temporaries of a conditional expression twice inside one).
QString termoOu(const QString &text, const QString &fallback) { return text.trimmed().isEmpty() ? fallback : text; }

// Either sign is enough: exists as a JSON true, or a non-empty file path. The comparison is typed,
// so exists as 1 or "true" does not count by itself.
bool termoCargaGravado(const QJsonObject &record) {
    if (record.value(u"exists"_s) == QJsonValue(true)) {
        return true;
    }
    return !termoJsonText(record.value(u"caminho_arquivo"_s)).isEmpty();
}

}  // namespace

// Takes dados by value, so the coroutine owns it across suspensions and can later move the lists
// out of it.
QCoro::Task<bool> abrirTermoConfirmacaoCargaSaida(QWidget *context, TermoConfirmacaoCargaSaida dados) {
    const QPointer<QWidget> alive(context);
    SalesLocalDataSource source;

    // Trimmed and uppercased, so " gc-12 " becomes "GC-12"; a blank code becomes "GC".
    const QString codigo = termoOu(dados.codigoOperacao.trimmed().toUpper(), u"GC"_s);
    const QString grupo = dados.operacaoGrupoId.trimmed();
    const QString motorista = dados.motoristaNome.trimmed();
    const QString documento = dados.motoristaDocumento.trimmed();
    const QString marcacao = dados.responsavelMarcacao.trimmed();
    const QString placa = dados.placa.trimmed().toUpper();
    const QString destinatario = termoOu(dados.clienteNome.trimmed(), u"Não identificado"_s);

    // Without a group there is no stored term to look up, and the session is later left unlinked
    // from the load.
    if (!grupo.isEmpty()) {
        auto reading = source.fetchSaidaCargaTermo(grupo);
        const std::optional<QJsonObject> termo = co_await std::move(reading);
        if (termo && termoCargaGravado(*termo)) {
            if (!alive) {
                co_return false;
            }
            auto asking = showConfirmActionDialog(context, TermoCargaSaidaTexts::kTermoExiste,
                                                  textoTermoCargaExistente(codigo), TermoCargaSaidaTexts::kSubstituir);
            const bool replace = co_await std::move(asking);
            if (!replace) {
                co_return false;
            }
        }
    }

    // Only the first missing item is reported: with both driver and plate empty, the message is
    // about the driver. If the page is gone, the flow still stops, just without a message.
    const QString *refusal = nullptr;
    if (motorista.isEmpty()) {
        refusal = &TermoCargaSaidaTexts::kSemMotorista;
    } else if (placa.isEmpty()) {
        refusal = &TermoCargaSaidaTexts::kSemPlaca;
    } else if (dados.itens.isEmpty()) {
        refusal = &TermoCargaSaidaTexts::kSemMateriais;
    }
    if (refusal) {
        if (alive) {
            QuarvFeedback::showErrorSnack(context, *refusal, 4s);
        }
        co_return false;
    }

    auto readingEmpresa = CompanyPreferences::resolveDisplayCompanyName();
    const QString empresaSalva = co_await std::move(readingEmpresa);
    const QString empresa = empresaSalva.trimmed();

    auto session = std::make_shared<TermoDigitalSession>();
    TermoDigitalPayload &p = session->payload;
    p.orderNumber = codigo;
    p.textoLegal = textoLegalCargaSaida(motorista);
    // Moves the lists out, so the empty check on dados.itens has to stay above this and neither
    // list should be read from dados afterwards.
    p.itens = std::move(dados.itens);
    p.imagensExtras = std::move(dados.fotosCarga);
    // The load reuses the order payload's roles: the driver stands as the one who brought the
    // material and the recipient as beneficiary. Both are also stored in the load's own fields
    // below.
    p.nomeQuemTrouxe = motorista;
    p.documentoQuemTrouxe = termoOu(documento, u"-"_s);
    p.nomeBeneficiario = destinatario;
    p.nomeEmpresa = termoOu(empresa, u"Empresa"_s);
    // A load term carries no total, which is different from a total of zero.
    p.totalPedido = std::nullopt;
    p.dataHoraPedido = dados.dataHora;
    p.tipoFluxo = u"carga_saida"_s;
    p.placa = placa;
    p.motoristaNome = motorista;
    p.motoristaDocumento = documento;
    p.destinatarioNome = destinatario;
    p.responsavelMarcacao = marcacao;
    p.embalagemCargaNome = dados.embalagemCargaNome.value_or(QString()).trimmed();
    p.embalagemCargaQtd = dados.embalagemCargaQtd;

    session->operador = termoOu(dados.operador, u"operador"_s);
    session->vincularPedido = false;
    // Linked to the load only when there is a group id to link to; the order link stays off
    // because orderNumber holds the operation code here.
    session->vincularSaidaCarga = !grupo.isEmpty();
    session->operacaoGrupoId = grupo;
    session->titulo = TermoCargaSaidaTexts::kTitulo;

    if (!alive) {
        co_return false;
    }
    auto showing = showTermoDigitalSessionDialog(context, session);
    const bool accepted = co_await std::move(showing);
    co_return accepted;
}

}  // namespace qv
