/*
 * Turns a signing session into the JSON that creates it, picks the tablet it goes to, and folds
 * each poll answer back into the same session object. The functions keep no state of their own:
 * what must survive between polls lives in the session passed by reference. Loosely typed JSON is
 * first reduced to text or to an empty optional, so a missing or malformed date or coordinate
 * becomes "no value", not an error. The remaining functions turn phases, exceptions and hashes
 * into display text.
 */
#include "presentation/features/velmora/state/order_termo_session_rules.h"

#include "core/utils/number_text.h"

#include "core/http/api_failure.h"
#include "infrastructure/velmora/velmora_remote_client.h"

#include <QJsonArray>

#include <cmath>

namespace qv::termo_session {

using namespace Qt::StringLiterals;

namespace {

// Numbers without a fraction lose the decimal part, so 12.0 gives "12" while 12.5 gives "12.5".
// Null, undefined, arrays and objects give an empty string, which callers treat as absent.
QString textOf(const QJsonValue &value) {
    if (value.isString()) {
        return value.toString();
    }
    if (value.isDouble()) {
        const double d = value.toDouble();
        const qint64 whole = static_cast<qint64>(d);
        return static_cast<double>(whole) == d ? QString::number(whole) : QString::number(d);
    }
    if (value.isBool()) {
        return value.toBool() ? u"true"_s : u"false"_s;
    }
    return {};
}

// Blank text counts as absent, so an optional filled from here never holds an empty string.
std::optional<QString> trimmedOrNone(const QJsonValue &value) {
    const QString text = textOf(value).trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return text;
}

}  // namespace

QJsonObject sessionBody(const TermoDigitalSession &session, const QString &codigoCliente,
                        const QString &targetDeviceUuid) {
    const TermoDigitalPayload &p = session.payload;
    QJsonArray itens;
    for (const TermoDigitalItem &item : p.itens) {
        itens.append(item.toJson(true));
    }
    // An unknown total is sent as an explicit null, so the key is present in either case.
    QJsonObject body{
        {u"codigo_cliente"_s, codigoCliente.trimmed()},
        {u"order_number"_s, p.orderNumber},
        {u"texto_legal"_s, p.textoLegal},
        {u"itens"_s, itens},
        {u"nome_quem_trouxe"_s, p.nomeQuemTrouxe},
        {u"documento_quem_trouxe"_s, p.documentoQuemTrouxe},
        {u"nome_beneficiario"_s, p.nomeBeneficiario},
        {u"documento_beneficiario"_s, p.documentoBeneficiario},
        {u"chave_pix"_s, p.chavePix},
        {u"nome_empresa"_s, p.nomeEmpresa},
        {u"total_pedido"_s, p.totalPedido ? QJsonValue(*p.totalPedido) : QJsonValue(QJsonValue::Null)},
        {u"operador"_s, session.operador},
        {u"target_device_uuid"_s, targetDeviceUuid},
    };
    // Runs last because insert replaces an existing key: an extra that shares a name with a field
    // above wins.
    for (const auto &[key, value] : p.toVelmoraApiExtras()) {
        body.insert(key, value);
    }
    return body;
}

// A preferred tablet is binding: when it is not in the list the result is an error, even if
// exactly one other tablet is online. Without a preference, a lone tablet is taken automatically
// and several require the operator to choose. On success uuid is set and erro is empty; otherwise
// it is the reverse.
TabletChoice escolherTablet(const QList<QJsonObject> &devices, const std::optional<QString> &preferredUuid,
                            const std::optional<QString> &preferredNome) {
    // A preference made only of spaces is the same as none. Both sides of the comparison below are
    // trimmed, so stray spaces don't hide a match.
    const QString preferred = preferredUuid.value_or(QString()).trimmed();
    if (!preferred.isEmpty()) {
        for (const QJsonObject &device : devices) {
            if (textOf(device.value(u"device_uuid"_s)).trimmed() == preferred) {
                return {preferred, {}};
            }
        }
        const QString nome = preferredNome.value_or(QString()).trimmed();
        return {std::nullopt, u"O tablet Velmora preferido"_s + (nome.isEmpty() ? QString() : u" ("_s + nome + u")"_s) +
                                  u" esta offline. Abra o app no tablet ou escolha outro em Configuracoes > Quarvex "
                                  u"Velmora."_s};
    }
    if (devices.isEmpty()) {
        return {std::nullopt, Texts::kNenhumOnline};
    }
    if (devices.size() == 1) {
        const QString uuid = textOf(devices.first().value(u"device_uuid"_s)).trimmed();
        if (uuid.isEmpty()) {
            return {std::nullopt, Texts::kSemIdentificador};
        }
        return {uuid, {}};
    }
    return {std::nullopt, u"Ha "_s + QString::number(devices.size()) +
                              u" tablets Velmora online. Escolha qual usar em Configuracoes > Operacoes > Quarvex "
                              u"Velmora."_s};
}

// Text with an offset is converted to this computer's zone: 15:00:00Z becomes 12:00 at UTC-3. Text
// without an offset is already read as local time. Unparseable text gives no value.
std::optional<QDateTime> dataRemota(const QJsonValue &value) {
    const QString text = textOf(value).trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid()) {
        return std::nullopt;
    }
    return time.toLocalTime();
}

std::optional<double> numeroRemoto(const QJsonValue &value) {
    return tryParseServiceDecimal(value);
}

// Images and plain fields follow different rules. A signature or selfie missing from an answer
// doesn't by itself erase the one held, whereas address, agent, device, position and signing time
// are overwritten on each call and become empty when absent.
QString aplicarEspelho(TermoDigitalSession &s, const QJsonObject &sessao) {
    const QString fase = textOf(sessao.value(u"fase"_s));
    const std::optional<QByteArray> assinatura =
        VelmoraRemoteClient::decodeDataUrl(textOf(sessao.value(u"assinatura_png"_s)));
    const std::optional<QByteArray> selfie =
        VelmoraRemoteClient::decodeDataUrl(textOf(sessao.value(u"selfie_jpeg"_s)));
    // Only a JSON true confirms; the text "true", the number 1 or a missing key all count as
    // false.
    s.dadosConfirmados = sessao.value(u"dados_confirmados"_s) == QJsonValue(true);
    if (assinatura) {
        s.assinatura = assinatura;
    }
    if (selfie) {
        // Without a new image the phase decides. In these earlier phases the held selfie is
        // dropped together with its time; in any other, such as "selfie_capturada", it stays.
        s.selfie = selfie;
    } else if (fase == u"assinado"_s || fase == u"em_assinatura"_s || fase == u"lendo"_s ||
               fase == u"aguardando"_s) {
        // The tablet went back before the selfie step (or the selfie was refused).
        s.selfie.reset();
        s.selfieEm.reset();
    }
    s.clientIp = trimmedOrNone(sessao.value(u"client_ip"_s));
    s.userAgent = trimmedOrNone(sessao.value(u"user_agent"_s));
    s.deviceId = trimmedOrNone(sessao.value(u"device_id"_s));
    s.latitude = numeroRemoto(sessao.value(u"latitude"_s));
    s.longitude = numeroRemoto(sessao.value(u"longitude"_s));
    s.assinadoEm = dataRemota(sessao.value(u"assinado_em"_s));
    // The time is written only along with its image, so a later answer without the image doesn't
    // clear the time of a selfie still held.
    if (selfie) {
        s.selfieEm = dataRemota(sessao.value(u"selfie_em"_s));
    }
    // The session stores the mapped phase, while the caller gets the raw word, which is the form
    // faseLabel compares.
    s.fase = termoDigitalFaseFromRemote(fase);
    return fase;
}

// Matching is exact, and any word not listed, the empty one included, gets the last label.
QString faseLabel(const QString &faseRemota, bool temAssinatura, bool temSelfie) {
    if (faseRemota == u"aguardando"_s) {
        return u"Aguardando confirmacao dos materiais no Velmora"_s;
    }
    if (faseRemota == u"lendo"_s || faseRemota == u"em_assinatura"_s) {
        return u"Materiais aceitos — cliente assinando o termo"_s;
    }
    if (faseRemota == u"assinado"_s) {
        return temAssinatura && !temSelfie ? u"Aguardando nova selfie no Velmora"_s
                                           : u"Assinatura recebida — aguardando selfie"_s;
    }
    if (faseRemota == u"selfie_capturada"_s) {
        return u"Selfie recebida — Aceitar ou Recusar"_s;
    }
    if (faseRemota == u"aceito"_s) {
        return u"Aceito e gravado"_s;
    }
    if (faseRemota == u"cancelado"_s) {
        return u"Cancelado (materiais recusados ou operador)"_s;
    }
    return u"Aguardando Quarvex Velmora no tablet"_s;
}

// The pointer must hold an exception, since rethrowing a null one is undefined. Rethrowing lets
// the handlers select by type, with ApiFailure first so that the service's answer is used before
// any generic description.
QString erroAoIniciar(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const ApiFailure &failure) {
        if (failure.response) {
            // A body that is not an object, or whose two fields are both empty, falls through to
            // the fixed text. A numeric error still shows: 42 becomes "42".
            if (failure.response->data.isObject()) {
                const QJsonObject body = failure.response->data.toObject();
                const QString message = textOf(body.value(u"message"_s));
                if (!message.isEmpty()) {
                    return message;
                }
                const QString err = textOf(body.value(u"error"_s));
                if (!err.isEmpty()) {
                    return err;
                }
            }
            return Texts::kEnvioFalhou;
        }
        return Texts::kIniciarFalhou + failure.message;
    } catch (const std::exception &e) {
        return Texts::kIniciarFalhou + QString::fromUtf8(e.what());
    } catch (...) {
        return Texts::kIniciarFalhou + u"erro desconhecido"_s;
    }
}

// Shorter text, the empty one included, comes back whole and without an ellipsis.
QString hashCurto(const QString &hash) { return hash.size() >= 12 ? hash.left(12) + u"…"_s : hash; }

}  // namespace qv::termo_session
