/*
 * Runs a term signing session between this program and a tablet. iniciar() picks the device,
 * creates the remote session and starts a timer; atualizar() then mirrors the remote state into
 * the shared m_session until signature and selfie are there. From that point the operator can
 * accept, which builds the PDF, stores it and closes the session, or refuse the selfie and wait
 * for another. The flags m_polling, m_aceitando, m_recusando and m_ended keep these steps from
 * overlapping. Coroutines check a guarded pointer after waiting, because the controller may be
 * destroyed meanwhile.
 */
#include "presentation/features/velmora/controller/order_termo_session_controller.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/errors/user_facing_exception.h"
#include "core/http/api_failure.h"
#include "core/logging/logger.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "infrastructure/sales/sales_local_data_source_orders_attachments.h"
#include "infrastructure/sales/sales_local_data_source_orders_deletion.h"
#include "infrastructure/sales/sales_local_data_source_saidas_carga.h"
#include "presentation/features/velmora/state/order_termo_session_rules.h"
#include "services/termo_digital/termo_speech.h"
#include "utils/pdf/termo_digital_pdf.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/preferences/velmora_preferences.h"

#include <QPointer>

namespace qv {

using namespace Qt::StringLiterals;
using TermoTexts = termo_session::Texts;

namespace {

// Turns the caught exception into text for the operator. ApiFailure is handled first so that its
// own message is used; anything that is not a standard exception gets a fixed text.
QString termoErrorText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const ApiFailure &failure) {
        return failure.message;
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return u"erro desconhecido"_s;
}

QString termoText(const QJsonValue &value) {
    if (value.isString()) {
        return value.toString();
    }
    if (value.isDouble()) {
        // Ids and codes may arrive as JSON numbers. The cast drops any fraction, so 42.0 becomes
        // "42" and not "42.0"; null, booleans and objects give an empty text.
        return QString::number(static_cast<qint64>(value.toDouble()));
    }
    return {};
}

// Cancels a session whose dialog is gone; its failure is of no use to anyone.
QCoro::Task<> cancelTermoSessionDetached(VelmoraRemoteClient client, QString id) {
    try {
        auto cancelling = client.cancelar(std::move(id));
        co_await std::move(cancelling);
    } catch (...) {
    }
}

QCoro::Task<> termoReadingFor(const QString &secao, const TermoDigitalPayload &payload) {
    if (secao == u"dados"_s) {
        return TermoSpeech::lerDados(payload);
    }
    if (secao == u"materiais"_s) {
        return TermoSpeech::lerMateriais(payload);
    }
    if (secao == u"termo"_s) {
        return TermoSpeech::lerTermo(payload);
    }
    // Any other section name reads everything in sequence.
    return TermoSpeech::lerTudoEmSequencia(payload);
}

}  // namespace

TermoSessionController::TermoSessionController(std::shared_ptr<TermoDigitalSession> session, QObject *parent)
    : QObject(parent), m_session(std::move(session)) {
    m_timer.setInterval(std::chrono::seconds(2));
    connect(&m_timer, &QTimer::timeout, this, &TermoSessionController::onTick);
}

TermoSessionController::~TermoSessionController() {
    m_timer.stop();
    // Speech runs through static functions and is not owned by the controller, so without this a
    // reading would go on after the controller is gone.
    TermoSpeech::parar();
}

QString TermoSessionController::faseLabel() const {
    return termo_session::faseLabel(m_faseRemota, m_session->assinatura.has_value(), m_session->selfie.has_value());
}

bool TermoSessionController::podeDecidir() const {
    // The phase alone is not enough: both pieces of evidence must also have reached the local
    // session, since the PDF is made from it.
    return m_session->fase == TermoDigitalFase::selfieCapturada && m_session->assinatura && m_session->selfie;
}

// Also clears the error when given none. Callers change their busy flags first, so the one
// changed() signal shows the flag and the error together.
void TermoSessionController::setErro(std::optional<QString> erro) {
    m_erro = std::move(erro);
    Q_EMIT changed();
}

QCoro::Task<> TermoSessionController::iniciar() {
    const QPointer<TermoSessionController> self(this);
    TermoSpeech::preparar();
    const QString code = AuthPreferences::resolveTenantDisplayCode().value_or(QString()).trimmed();
    if (code.isEmpty()) {
        m_iniciando = false;
        setErro(TermoTexts::kSemCodigo);
        co_return;
    }
    VelmoraRemoteClient client = m_client;
    try {
        auto resolving = resolverTablet();
        const std::optional<QString> uuid = co_await std::move(resolving);
        // No device means that resolverTablet() has already reported the reason, so nothing is
        // added here.
        if (!self || !uuid) {
            co_return;
        }
        const QJsonObject body = termo_session::sessionBody(*m_session, code, *uuid);
        auto creating = client.criarSessao(body);
        const QJsonObject answer = co_await std::move(creating);
        const QJsonObject sessao = answer.value(u"sessao"_s).toObject();
        const QString id = termoText(sessao.value(u"id"_s));
        if (id.isEmpty()) {
            throw UserFacingException(TermoTexts::kSemIdSessao);
        }
        // The remote session exists by now even if the controller has gone, so it is cancelled in
        // the background and not left open on the service.
        if (!self) {
            spawn(cancelTermoSessionDetached(client, id));
            co_return;
        }
        m_sessaoId = id;
        m_iniciando = false;
        const QString fase = termoText(sessao.value(u"fase"_s));
        m_faseRemota = fase.isEmpty() ? u"aguardando"_s : fase;
        m_timer.start();
        Q_EMIT changed();
        // Reads the state at once; the timer alone would bring the first update only after 2
        // seconds.
        spawn(atualizar());
    } catch (...) {
        if (self) {
            m_iniciando = false;
            setErro(termo_session::erroAoIniciar(std::current_exception()));
        }
    }
}

QCoro::Task<std::optional<QString>> TermoSessionController::resolverTablet() {
    const QPointer<TermoSessionController> self(this);
    VelmoraRemoteClient client = m_client;
    QList<QJsonObject> devices;
    bool listed = false;
    try {
        auto listing = client.listarDispositivos();
        devices = co_await std::move(listing);
        listed = true;
    } catch (...) {
    }
    if (!self) {
        co_return std::nullopt;
    }
    // The flag separates a failed listing from a successful empty one: only the latter goes on to
    // the device choice, which gives its own error.
    if (!listed) {
        m_iniciando = false;
        setErro(TermoTexts::kListarFalhou);
        co_return std::nullopt;
    }
    const termo_session::TabletChoice choice = termo_session::escolherTablet(
        devices, VelmoraPreferences::carregarDeviceUuid(), VelmoraPreferences::carregarDeviceNome());
    if (!choice.uuid) {
        m_iniciando = false;
        setErro(choice.erro);
    }
    co_return choice.uuid;
}

void TermoSessionController::onTick() {
    // One poll at a time, and none while the term is being accepted: an older
    // answer must never drop the selfie the evidence needs.
    if (m_polling || m_aceitando || m_ended) {
        return;
    }
    spawn(atualizar());
}

QCoro::Task<> TermoSessionController::atualizar() {
    const QPointer<TermoSessionController> self(this);
    if (!m_sessaoId || m_ended || m_polling || m_aceitando) {
        co_return;
    }
    m_polling = true;
    VelmoraRemoteClient client = m_client;
    const QString id = *m_sessaoId;
    try {
        auto reading = client.obterSessao(id);
        const std::optional<QJsonObject> sessao = co_await std::move(reading);
        if (!self) {
            co_return;
        }
        m_polling = false;
        // Checked again after the wait, because accepting or closing may have begun while this
        // request was under way. Its answer is then thrown away, so it cannot overwrite the
        // session the PDF is made from.
        if (m_aceitando || m_ended) {
            co_return;
        }
        // A session the service no longer returns is treated as cancelled, both in the remote
        // phase and in the local session.
        if (!sessao) {
            m_faseRemota = u"cancelado"_s;
            m_session->fase = TermoDigitalFase::cancelado;
        } else {
            m_faseRemota = termo_session::aplicarEspelho(*m_session, *sessao);
        }
        Q_EMIT changed();
    } catch (...) {
        // A failed read only shows an error. The timer keeps running, so the next tick tries
        // again.
        if (self) {
            m_polling = false;
            setErro(TermoTexts::kEspelharFalhou + termoErrorText(std::current_exception()));
        }
    }
}

namespace {

// The verification code and address reserved for a term bound to an order.
struct VerificacaoTermo {
    std::optional<QString> codigo;
    std::optional<QString> url;
};

// Reserves them; none when the service gives no code (the term goes without).
QCoro::Task<VerificacaoTermo> reservarVerificacaoTermo(SalesLocalDataSource source,
                                                        std::shared_ptr<TermoDigitalSession> sessao, QString id) {
    // These references stay valid across the waits because the coroutine holds the session through
    // its own shared pointer.
    const TermoDigitalSession &s = *sessao;
    const TermoDigitalPayload &p = s.payload;
    VerificacaoTermo verificacao;
    try {
        auto reserving = source.reservarTermoVerificacao(p.orderNumber, p.nomeQuemTrouxe, p.nomeEmpresa, p.totalPedido,
                                                         s.assinadoEm, s.aceitoEm, id);
        const std::optional<QJsonObject> reserved = co_await std::move(reserving);
        if (reserved) {
            const QString c = termoText(reserved->value(u"codigo_validacao"_s)).trimmed();
            const QString u = termoText(reserved->value(u"url_verificacao"_s)).trimmed();
            // Code and address are judged separately, and blank counts as none. A code with a
            // blank address is still kept, but the final notice then does not mention a QR.
            verificacao.codigo = c.isEmpty() ? std::nullopt : std::optional<QString>(c);
            verificacao.url = u.isEmpty() ? std::nullopt : std::optional<QString>(u);
        } else {
            debugPrint(u"Termo: falha ao reservar codigo de verificacao: resposta sem codigo"_s);
        }
    } catch (...) {
        debugPrint(u"Termo: falha ao reservar codigo de verificacao: "_s + termoErrorText(std::current_exception()));
    }
    co_return verificacao;
}

// The names of the order's terms stored before this one.
QStringList termosAnteriores(const QList<QJsonObject> &attachments) {
    QStringList older;
    for (const QJsonObject &record : attachments) {
        // The type is compared trimmed and in lower case, so " Termo " counts as a term while
        // other attachments are never listed for deletion.
        if (termoText(record.value(u"tipo"_s)).trimmed().toLower() != u"termo"_s) {
            continue;
        }
        QString name = termoText(record.value(u"name"_s));
        if (name.isEmpty()) {
            name = termoText(record.value(u"filename"_s));
        }
        // Deletion goes by name, so a record with neither name nor filename is left alone.
        if (!name.isEmpty()) {
            older.append(name);
        }
    }
    return older;
}

// The term stored with the order. The new term is stored first; the older
// ones go only once it is, so a failed upload never leaves the order without
// a signed term; then the reserved code is confirmed. False when the upload
// failed; it stops wherever the controller is gone.
QCoro::Task<bool> anexarTermoAoPedido(QPointer<TermoSessionController> self, SalesLocalDataSource source,
                                      std::shared_ptr<TermoDigitalSession> sessao, TermoDigitalPdfResult pdf,
                                      QString stamp, std::optional<QString> codigo) {
    const TermoDigitalSession &s = *sessao;
    const TermoDigitalPayload &p = s.payload;
    const QString order = p.orderNumber;
    auto listing = source.fetchOrderAttachments(order);
    const QList<QJsonObject> attachments = co_await std::move(listing);
    // Taken before the upload, so the list holds only terms that were there earlier.
    const QStringList older = termosAnteriores(attachments);
    // The millisecond stamp keeps names apart: order 1042 gives something like
    // termo_1042_1700000000000.pdf, and a repeated attempt gets a new name.
    const QString fileName = u"termo_"_s + order + u"_"_s + stamp + u".pdf"_s;
    auto uploading = source.uploadOrderAttachment(pdf.bytes, fileName, u"application/pdf"_s, order, u"termo"_s);
    const std::optional<QJsonObject> answer = co_await std::move(uploading);
    if (!self || !answer) {
        co_return false;
    }
    // The answer may wrap the record in "attachment" or be the record itself. The stored name
    // comes from its name, then its id, then the name that was sent.
    const QJsonObject stored =
        answer->value(u"attachment"_s).isObject() ? answer->value(u"attachment"_s).toObject() : *answer;
    QString storedName = termoText(stored.value(u"name"_s));
    if (storedName.isEmpty()) {
        storedName = termoText(stored.value(u"id"_s));
    }
    if (storedName.isEmpty()) {
        storedName = fileName;
    }
    for (const QString &name : older) {
        // Guards the term just uploaded: if the service stored it under a name that was already
        // listed, deleting that name would remove the new term.
        if (name == storedName || name == fileName) {
            continue;
        }
        auto deleting = source.deleteOrderAttachment(name, order);
        co_await std::move(deleting);
    }
    if (!self || !codigo) {
        co_return true;
    }
    // Confirmation needs the hashes and the stored name, so it comes last. Its failure is only
    // logged, because the signed term is already stored with the order.
    try {
        auto confirming = source.confirmarTermoVerificacao(order, *codigo, pdf.sha256Pdf, pdf.sha256Evidencia,
                                                           storedName, p.nomeQuemTrouxe, p.nomeEmpresa,
                                                           p.totalPedido, s.assinadoEm, s.aceitoEm);
        co_await std::move(confirming);
    } catch (...) {
        debugPrint(u"Termo: falha ao confirmar codigo de verificacao: "_s + termoErrorText(std::current_exception()));
    }
    co_return true;
}

// Stores the PDF for a cargo exit, using the order number as the operation code and the trimmed
// group id to tie it to the group. No result makes aceitar() stop with an error.
QCoro::Task<std::optional<QJsonObject>> enviarTermoDaCarga(SalesLocalDataSource source,
                                                           std::shared_ptr<TermoDigitalSession> sessao,
                                                           TermoDigitalPdfResult pdf, QString stamp) {
    const TermoDigitalSession &s = *sessao;
    const QString order = s.payload.orderNumber;
    SalesLocalDataSource::SaidaCargaTermoUpload upload;
    upload.bytes = pdf.bytes;
    upload.codigoOperacao = order;
    upload.fileName = u"termo_"_s + order + u"_"_s + stamp + u".pdf"_s;
    upload.hashEvidencia = pdf.sha256Evidencia;
    upload.hashSha256Pdf = pdf.sha256Pdf;
    upload.operacaoGrupoId = s.operacaoGrupoId.trimmed();
    auto uploading = source.uploadSaidaCargaTermo(upload);
    co_return co_await std::move(uploading);
}

// What the operator is told of the accepted term.
QString avisoTermoAceito(const TermoDigitalSession &s, const QString &hash, bool comQr) {
    const QString order = s.payload.orderNumber;
    // Tested in the same order as in aceitar(), so with both links set the notice speaks of the
    // order, which is where the term was stored.
    if (s.vincularPedido) {
        return u"Termo vinculado ao pedido "_s + order + u". SHA-256: "_s + hash +
               (comQr ? u" QR de validacao embutido."_s : QString());
    }
    if (s.vincularSaidaCarga && !s.operacaoGrupoId.trimmed().isEmpty()) {
        return u"Termo da carga "_s + order + u" gravado. SHA-256: "_s + hash;
    }
    return s.titulo + u" aceito ("_s + order + u"). SHA-256: "_s + hash;
}

}  // namespace

// The document is stored before the remote session is accepted, so a failed upload leaves the
// session open and the operator can try again. The reservation comes before the PDF, which takes
// the code and address, and the confirmation after it, since that needs the PDF's hashes.
QCoro::Task<> TermoSessionController::aceitar() {
    const QPointer<TermoSessionController> self(this);
    if (!podeDecidir() || m_aceitando || m_recusando || !m_sessaoId || m_ended) {
        co_return;
    }
    m_aceitando = true;
    Q_EMIT changed();
    pararLeitura();
    TermoDigitalSession &s = *m_session;
    // Keeps the session alive for the whole coroutine, so the reference s stays valid even if the
    // controller is destroyed during a wait.
    const std::shared_ptr<TermoDigitalSession> keep = m_session;
    const QString id = *m_sessaoId;
    VelmoraRemoteClient client = m_client;
    SalesLocalDataSource source;
    try {
        // Set before the reservation because that request and its later confirmation both carry
        // this time. A new attempt sets it afresh.
        s.aceitoEm = Clock::current().now();
        VerificacaoTermo verificacao;
        if (s.vincularPedido) {
            auto reserving = reservarVerificacaoTermo(source, keep, id);
            verificacao = co_await std::move(reserving);
            if (!self) {
                co_return;
            }
        }
        const TermoDigitalPdfResult pdf = gerarTermoDigitalPdf(s, verificacao.codigo, verificacao.url);
        const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
        if (s.vincularPedido) {
            auto anexando = anexarTermoAoPedido(self, source, keep, pdf, stamp, verificacao.codigo);
            const bool anexado = co_await std::move(anexando);
            // The result is also false when the controller went away during the upload, so that
            // case is sorted out before the error is shown.
            if (!self) {
                co_return;
            }
            if (!anexado) {
                m_aceitando = false;
                setErro(TermoTexts::kAnexoFalhou);
                co_return;
            }
        } else if (s.vincularSaidaCarga && !s.operacaoGrupoId.trimmed().isEmpty()) {
            auto uploading = enviarTermoDaCarga(source, keep, pdf, stamp);
            const std::optional<QJsonObject> answer = co_await std::move(uploading);
            if (!self) {
                co_return;
            }
            if (!answer) {
                m_aceitando = false;
                setErro(TermoTexts::kCargaFalhou);
                co_return;
            }
        }
        auto accepting = client.aceitar(id);
        co_await std::move(accepting);
        if (!self) {
            co_return;
        }
        s.fase = TermoDigitalFase::aceito;
        m_faseRemota = u"aceito"_s;
        // The timer stops and m_ended is set before the signals go out, so a listener that closes
        // the dialog from finished() cannot cancel the accepted session through fechar().
        m_timer.stop();
        m_ended = true;
        const QString notice = avisoTermoAceito(s, termo_session::hashCurto(pdf.sha256Pdf), verificacao.url.has_value());
        Q_EMIT changed();
        Q_EMIT finished(true, notice);
    } catch (...) {
        if (self) {
            m_aceitando = false;
            setErro(TermoTexts::kFinalizarFalhou + termoErrorText(std::current_exception()));
        }
    }
}

QCoro::Task<> TermoSessionController::recusarSelfie() {
    const QPointer<TermoSessionController> self(this);
    // Goes by the phase last reported by the service, so a selfie can be refused only while the
    // remote side is waiting for a decision on it.
    if (!m_sessaoId || m_aceitando || m_recusando || m_faseRemota != u"selfie_capturada"_s) {
        co_return;
    }
    m_recusando = true;
    // Clears an old error and, through its signal, shows the busy state set just above.
    setErro(std::nullopt);
    VelmoraRemoteClient client = m_client;
    try {
        auto refusing = client.recusarSelfie(*m_sessaoId);
        co_await std::move(refusing);
        if (!self) {
            co_return;
        }
        // The local session changes only after the service has agreed. The signature stays, the
        // selfie and its time go, and the phase steps back to signed, so podeDecidir() is false
        // until a new selfie arrives.
        m_session->selfie.reset();
        m_session->selfieEm.reset();
        m_session->fase = TermoDigitalFase::assinado;
        m_faseRemota = u"assinado"_s;
        m_recusando = false;
        Q_EMIT changed();
    } catch (...) {
        if (self) {
            m_recusando = false;
            setErro(TermoTexts::kRecusarFalhou + termoErrorText(std::current_exception()));
        }
    }
}

QCoro::Task<> TermoSessionController::fechar() {
    // Closing is ignored while a decision is being sent, so a cancel cannot cross an acceptance on
    // the service. After the end it does nothing, which keeps finished() from being sent twice.
    if (m_aceitando || m_recusando || m_ended) {
        co_return;
    }
    pararLeitura();
    m_timer.stop();
    m_ended = true;
    m_session->fase = TermoDigitalFase::cancelado;
    if (m_sessaoId) {
        // Sent in the background so that the dialog closes without waiting for the network. When
        // no session was created yet there is nothing to cancel.
        spawn(cancelTermoSessionDetached(m_client, *m_sessaoId));
    }
    Q_EMIT finished(false, QString());
}

QCoro::Task<> TermoSessionController::lerSecao(QString secao) {
    const QPointer<TermoSessionController> self(this);
    m_lendo = true;
    m_secaoLendo = secao;
    setErro(std::nullopt);
    // A local copy, passed on by reference, so the payload remains valid for the reading even when
    // the controller goes.
    const TermoDigitalPayload payload = m_session->payload;
    try {
        QCoro::Task<> reading = termoReadingFor(secao, payload);
        co_await std::move(reading);
        if (!self) {
            co_return;
        }
        // Speech can fail without throwing, so its last failure is asked for as well. The error is
        // set directly here because changed() follows at the end.
        if (const std::optional<QString> falha = TermoSpeech::ultimaFalha(); falha && !falha->isEmpty()) {
            m_erro = TermoTexts::kLeitura + *falha;
        }
    } catch (...) {
        if (!self) {
            co_return;
        }
        m_erro = TermoTexts::kLeituraFalhou + termoErrorText(std::current_exception());
    }
    if (!self) {
        co_return;
    }
    // Asks the speech service whether it is still talking, since another reading may be running by
    // the time this one returns; the section mark is cleared only in silence.
    m_lendo = TermoSpeech::falando();
    if (!m_lendo) {
        m_secaoLendo.reset();
    }
    Q_EMIT changed();
}

void TermoSessionController::pararLeitura() {
    TermoSpeech::parar();
    m_lendo = false;
    m_secaoLendo.reset();
    Q_EMIT changed();
}

}  // namespace qv
